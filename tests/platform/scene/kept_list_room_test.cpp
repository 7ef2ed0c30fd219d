// Objects made after others have gone take their component and child lists' room, and the lists stay right.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "support/test_engine.h"

namespace gw {
namespace {

class Tag : public Component {
public:
    explicit Tag(int n) : number(n) {}
    int number;
};

// Three components and three children, then gone; where its list was.
const void* MakeAndDestroy(test::TestEngine& run) {
    GameObject& object = run.scene().CreateObject("Filled");
    for (int i = 0; i < 3; ++i) {
        object.AddComponent<Tag>(i);
        run.scene().CreateObject("Child" + std::to_string(i), &object.transform());
    }
    const void* room = object.components().data();
    run.scene().Destroy(object);
    run.Step();
    return room;
}

TEST(KeptListRoom, ANewObjectsComponentListTakesAGoneObjectsRoom) {
    test::TestEngine run;
    const void* room = MakeAndDestroy(run);
    // Blocks of every small size in between: freed to the heap, the room would go to one of these.
    std::vector<std::unique_ptr<char[]>> others;
    for (std::size_t size = 8; size <= 1024; size += 8) {
        for (int i = 0; i < 16; ++i) others.push_back(std::make_unique<char[]>(size));
    }
    EXPECT_EQ(MakeAndDestroy(run), room);
}

TEST(KeptListRoom, ListsBuiltOnKeptRoomHoldWhatWasAddedInOrder) {
    test::TestEngine run;
    for (int round = 0; round < 3; ++round) {
        std::vector<GameObject*> objects;
        for (int n = 1; n <= 6; ++n) {
            GameObject& object = run.scene().CreateObject("Object");
            for (int i = 0; i < n; ++i) {
                object.AddComponent<Tag>(round * 100 + i);
                run.scene().CreateObject(std::to_string(i), &object.transform());
            }
            objects.push_back(&object);
        }
        for (std::size_t k = 0; k < objects.size(); ++k) {
            GameObject& object = *objects[k];
            ASSERT_EQ(object.components().size(), k + 1);
            ASSERT_EQ(object.transform().childCount(), k + 1);
            for (std::size_t i = 0; i <= k; ++i) {
                EXPECT_EQ(static_cast<const Tag&>(*object.components()[i]).number, round * 100 + static_cast<int>(i));
                EXPECT_EQ(object.transform().GetChild(i).gameObject().name(), std::to_string(i));
            }
        }
        for (GameObject* object : objects) run.scene().Destroy(*object);
        run.Step();
        EXPECT_EQ(run.scene().ObjectCount(), 0u);
    }
}

}  // namespace
}  // namespace gw
