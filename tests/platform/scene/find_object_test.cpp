// FindObjectOfType: the first active holder in creation order, or none.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "platform/scene/find_object.h"
#include "support/param_name.h"
#include "support/test_engine.h"

namespace gw {
namespace {

// Each case builds a small scene, asks FindObjectOfType for a Marker and checks the name of the
// object that holds it. The build function runs when the TestEngine is constructed, so the scene
// is complete before the search. The cases put holders behind a plain object, behind inactive
// objects and under parents, so that a search ignoring creation order or hierarchy state would
// return the wrong name. No frame is stepped, so the result rests on the built scene alone.
struct Marker : Component {};
struct Other : Component {};

// With no parent the object is a root. The reference returned is to the object, not the Marker, so
// a case can deactivate the holder in the same expression.
GameObject& Marked(Scene& s, const std::string& name, Transform* parent = nullptr) {
    GameObject& object = s.CreateObject(name, parent);
    object.AddComponent<Marker>();
    return object;
}

struct FindCase {
    std::string label;
    std::function<void(Scene&)> build;
    std::string found;  // the holder's name; empty: none
};
void PrintTo(const FindCase& c, std::ostream* os) { *os << c.label; }

class FindObjectOfTypeTest : public testing::TestWithParam<FindCase> {};

TEST_P(FindObjectOfTypeTest, FindsTheFirstActiveHolder) {
    test::TestEngine run(GetParam().build);
    Marker* marker = FindObjectOfType<Marker>(run.scene());
    // A null result is turned into an empty name, so cases that expect no holder share this
    // comparison with the others. Comparing names instead of pointers lets the case table be
    // written before any scene exists.
    EXPECT_EQ(marker ? marker->gameObject().name() : "", GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    Scene, FindObjectOfTypeTest,
    testing::Values(FindCase{"FirstInCreationOrder",
                             [](Scene& s) {
                                 // This object comes first but holds no Marker, so the search has
                                 // to pass over it to reach A.
                                 s.CreateObject("Plain");
                                 Marked(s, "A");
                                 Marked(s, "B");
                             },
                             "A"},
                    FindCase{"SkipsAnInactiveObject",
                             [](Scene& s) {
                                 Marked(s, "A").SetActive(false);
                                 Marked(s, "B");
                             },
                             "B"},
                    FindCase{"SkipsTheChildOfAnInactiveParent",
                             [](Scene& s) {
                                 GameObject& parent = s.CreateObject("Parent");
                                 Marked(s, "Child", &parent.transform());
                                 // The child's own active flag stays true here. It is left out
                                 // because its parent is inactive, so a check of the object's own
                                 // flag would wrongly return Child instead of B.
                                 parent.SetActive(false);
                                 Marked(s, "B");
                             },
                             "B"},
                    FindCase{"FindsAChild",
                             [](Scene& s) {
                                 GameObject& parent = s.CreateObject("Parent");
                                 Marked(s, "Child", &parent.transform());
                             },
                             "Child"},
                    FindCase{"NoneWhenEveryHolderIsInactive", [](Scene& s) { Marked(s, "A").SetActive(false); }, ""},
                    FindCase{"NoneOfAnotherType", [](Scene& s) { s.CreateObject("A").AddComponent<Other>(); }, ""}),
    test::LabelName{});

}  // namespace
}  // namespace gw
