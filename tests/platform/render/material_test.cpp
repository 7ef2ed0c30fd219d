// Materials, per-renderer material copies, material tweens and line points.
#include "platform/render/material.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/render/line_renderer.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "support/test_engine.h"

namespace gw {
namespace {

// Checks that Material stores named properties and keywords with fallbacks, that a renderer edits
// its own copy of a shared material, that tweens write through that copy, and that a line yields
// its points in the right space. The renderer tests hang two renderers on one shared material, so
// an edit through one can be compared with both the original and its neighbour. Calling material()
// puts the copy into that renderer's sharedMaterial, so a check on the original pointer has to
// come before the call.
const Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
const Color kBlue{0.0f, 0.0f, 1.0f, 1.0f};

TEST(Material, UnsetPropertiesReadAsTheirFallbacks) {
    const Material m;
    EXPECT_FALSE(m.HasFloat("_Glossiness"));
    EXPECT_EQ(m.GetFloat("_Glossiness"), 0.0f);
    EXPECT_EQ(m.GetFloat("_Glossiness", 0.5f), 0.5f);
    EXPECT_FALSE(m.HasColor("_EmissionColor"));
    EXPECT_EQ(m.GetColor("_EmissionColor", kBlue), kBlue);
    EXPECT_FALSE(m.HasTexture("_MainTex"));
    EXPECT_EQ(m.GetTexture("_MainTex"), "");
    EXPECT_EQ(m.GetTextureScale("_MainTex"), glm::vec2(1.0f));
    EXPECT_EQ(m.GetTextureOffset("_MainTex"), glm::vec2(0.0f));
    // Asking for a missing slot must not create one, so the reads above leave the texture list
    // empty.
    EXPECT_TRUE(m.textures().empty());
}

TEST(Material, PropertiesKeepWhatWasSetUnderTheirNames) {
    Material m("Unlit/Dissolve");
    m.SetFloat("_Cutoff", 0.3f);
    m.SetFloat("_Cutoff", 0.4f);
    m.SetColor("_EmissionColor", kRed);
    m.SetTexture("_Noise", "perlin");
    m.SetTextureScale("_Noise", {2.0f, 3.0f});
    m.SetTextureOffset("_MainTex", {0.25f, 0.0f});  // a slot can get its offset before its texture
    EXPECT_EQ(m.shader, "Unlit/Dissolve");
    EXPECT_EQ(m.GetFloat("_Cutoff"), 0.4f);
    // Setting the same name twice overwrites the value, so one entry is left and not two.
    EXPECT_EQ(m.floats().size(), 1u);
    EXPECT_EQ(m.GetColor("_EmissionColor"), kRed);
    EXPECT_EQ(m.GetTexture("_Noise"), "perlin");
    EXPECT_EQ(m.GetTextureScale("_Noise"), glm::vec2(2.0f, 3.0f));
    EXPECT_EQ(m.GetTextureOffset("_Noise"), glm::vec2(0.0f));
    EXPECT_EQ(m.GetTextureOffset("_MainTex"), glm::vec2(0.25f, 0.0f));
    EXPECT_EQ(m.GetTextureScale("_MainTex"), glm::vec2(1.0f));
    EXPECT_EQ(m.GetTexture("_MainTex"), "");
    // One slot is _Noise; the other is _MainTex, which exists through its offset alone and still
    // reads as an empty texture at scale 1.
    EXPECT_EQ(m.textures().size(), 2u);
}

TEST(Material, TheMainColourIsTheColorProperty) {
    Material m;
    // The main colour's name is routed to the color field, so writing through either one must show
    // up in the other.
    m.SetColor(Material::kMainColor, kRed);
    EXPECT_EQ(m.color, kRed);
    m.color = kBlue;
    EXPECT_EQ(m.GetColor("_Color"), kBlue);
    EXPECT_TRUE(m.HasColor("_Color"));
    EXPECT_TRUE(m.colors().empty());  // not stored twice
}

TEST(Material, KeywordsToggleAndListSorted) {
    Material m;
    m.EnableKeyword("_EMISSION");
    m.EnableKeyword("_ALPHATEST_ON");
    m.EnableKeyword("_EMISSION");
    EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION"));
    EXPECT_FALSE(m.IsKeywordEnabled("_emission"));
    // The second enable of _EMISSION adds nothing, and the case-sensitive lookup above does not
    // either.
    EXPECT_EQ(m.keywords().size(), 2u);
    // _ALPHATEST_ON was enabled second but sorts first, so the order comes from the names and not
    // from the calls.
    EXPECT_EQ(*m.keywords().begin(), "_ALPHATEST_ON");
    m.DisableKeyword("_EMISSION");
    // Disabling a keyword that was never enabled has no effect on the others.
    m.DisableKeyword("_NEVER_ON");
    EXPECT_FALSE(m.IsKeywordEnabled("_EMISSION"));
    EXPECT_TRUE(m.IsKeywordEnabled("_ALPHATEST_ON"));
}

class MeshRendererTest : public testing::Test {
protected:
    MeshRendererTest()
        : run([this](Scene& s) {
              shared = std::make_shared<Material>();
              shared->name = "Enemy";
              shared->color = kBlue;
              shared->SetFloat("_Cutoff", 0.5f);
              shared->EnableKeyword("_EMISSION");
              a = &s.CreateObject("A").AddComponent<MeshRenderer>(shared);
              b = &s.CreateObject("B").AddComponent<MeshRenderer>(shared);
          }) {
        run.Step();
    }

    std::shared_ptr<Material> shared;
    MeshRenderer* a = nullptr;
    MeshRenderer* b = nullptr;
    // Must stay the last member: the setup lambda runs while run is being constructed and fills
    // shared, a and b. Declared earlier, run would write to members whose own initialisers come
    // later and set a and b back to null.
    test::TestEngine run;
};

TEST_F(MeshRendererTest, ChangingOnesMaterialLeavesTheSharedOneAndOthersAlone) {
    Material& own = a->material();
    EXPECT_EQ(own.color, kBlue);  // a copy of everything
    EXPECT_EQ(own.GetFloat("_Cutoff"), 0.5f);
    EXPECT_TRUE(own.IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(own.name, "Enemy (Instance)");
    own.color = Color::White();
    own.SetFloat("_Cutoff", 0.9f);
    own.DisableKeyword("_EMISSION");

    EXPECT_EQ(shared->color, kBlue);
    EXPECT_EQ(shared->GetFloat("_Cutoff"), 0.5f);
    EXPECT_TRUE(shared->IsKeywordEnabled("_EMISSION"));
    // Has to come before b->material(), because that call replaces b's sharedMaterial with b's own
    // copy.
    EXPECT_EQ(b->sharedMaterial, shared);
    EXPECT_EQ(b->material().color, kBlue);
    // What gets drawn for A is its copy.
    EXPECT_EQ(a->sharedMaterial.get(), &own);
    EXPECT_EQ(a->sharedMaterial->color, Color::White());
}

TEST_F(MeshRendererTest, TheCopyIsMadeOnceAndAgainAfterANewSharedMaterial) {
    EXPECT_FALSE(a->HasOwnMaterial());
    Material* first = &a->material();
    EXPECT_TRUE(a->HasOwnMaterial());
    EXPECT_EQ(&a->material(), first);

    auto other = std::make_shared<Material>();
    other->color = kRed;
    // Assigning a new shared material ends the ownership of the old copy, so the next material()
    // call copies again instead of handing back the first one.
    a->sharedMaterial = other;
    EXPECT_FALSE(a->HasOwnMaterial());
    Material& second = a->material();
    EXPECT_NE(&second, other.get());
    EXPECT_EQ(second.color, kRed);
    second.color = kBlue;
    EXPECT_EQ(other->color, kRed);
}

TEST_F(MeshRendererTest, AMaterialGivenAsItsOwnIsEditedInPlaceUntilANewSharedOne) {
    auto made = std::make_shared<Material>("Lit");
    a->SetOwnMaterial(made);
    EXPECT_TRUE(a->HasOwnMaterial());
    // The given material is adopted without a copy, so edits through the renderer reach the
    // caller's object.
    EXPECT_EQ(&a->material(), made.get());
    a->material().SetColor("_EmissionColor", kRed);
    EXPECT_EQ(made->GetColor("_EmissionColor"), kRed);

    a->sharedMaterial = shared;
    EXPECT_FALSE(a->HasOwnMaterial());
    EXPECT_NE(&a->material(), shared.get());  // a shared one is copied again
    EXPECT_FALSE(shared->HasColor("_EmissionColor"));
}

TEST_F(MeshRendererTest, ARendererWithoutAMaterialGetsADefaultOne) {
    // With no material to copy, material() creates a white Standard one and installs it, so the
    // caller still gets a usable reference.
    a->sharedMaterial.reset();
    Material& own = a->material();
    EXPECT_EQ(own.shader, "Standard");
    EXPECT_EQ(own.color, Color::White());
    EXPECT_EQ(a->sharedMaterial.get(), &own);
}

TEST_F(MeshRendererTest, MaterialColourTweenGoesFromTheCurrentValueToTheTarget) {
    // This edit makes a's copy and gives the tween its starting value; the shared material never
    // gets the property.
    a->material().SetColor("_EmissionColor", kRed);
    const TweenRef ref = tween::MaterialColor(*a, "_EmissionColor", kBlue, 0.5f).SetEase(Ease::Linear);
    // 15 frames are half of 0.5 s, so the tween moves 1/30 (about 0.033) per frame. The 0.02
    // tolerance is smaller than that, so being one frame off would fail.
    run.StepFrames(15);  // half way
    const Color mid = a->material().GetColor("_EmissionColor");
    EXPECT_NEAR(mid.r, 0.5f, 0.02f);
    EXPECT_NEAR(mid.b, 0.5f, 0.02f);
    run.StepFrames(20);
    EXPECT_FALSE(ref.IsActive());
    // Compared exactly: the last step must land on the target itself, not on a rounded blend close
    // to it.
    EXPECT_EQ(a->material().GetColor("_EmissionColor"), kBlue);
    EXPECT_FALSE(shared->HasColor("_EmissionColor"));
    EXPECT_FALSE(b->material().HasColor("_EmissionColor"));
}

TEST_F(MeshRendererTest, MainColourFlashMakesItsOwnCopy) {
    tween::MaterialColor(*b, "_Color", Color::White(), 0.1f);
    // Checked before a frame runs: creating the tween already makes the copy, so no step can write
    // to the shared material.
    EXPECT_TRUE(b->HasOwnMaterial());
    run.StepFrames(10);
    EXPECT_EQ(b->sharedMaterial->color, Color::White());
    EXPECT_EQ(shared->color, kBlue);
    EXPECT_EQ(a->sharedMaterial->color, kBlue);
}

TEST_F(MeshRendererTest, MaterialFloatTweenReachesItsTarget) {
    tween::MaterialFloat(*a, "_Cutoff", 1.0f, 0.25f);
    // 20 frames are about 0.33 s, past the 0.25 s duration.
    run.StepFrames(20);
    EXPECT_EQ(a->material().GetFloat("_Cutoff"), 1.0f);
    EXPECT_EQ(shared->GetFloat("_Cutoff"), 0.5f);
}

TEST_F(MeshRendererTest, MaterialTweensDieWithTheirRenderer) {
    const TweenRef colour = tween::MaterialColor(*a, "_Color", kRed, 1.0f);
    const TweenRef number = tween::MaterialFloat(*a, "_Cutoff", 0.0f, 1.0f);
    // The control: it sits on the other renderer and must survive when a is destroyed.
    const TweenRef other = tween::MaterialColor(*b, "_Color", kRed, 1.0f);
    run.StepFrames(5);
    run.scene().Destroy(*a);  // the component only; its object stays
    // Only 8 frames of these one-second tweens have run by now, so they can be inactive only
    // because their renderer is gone.
    run.StepFrames(3);
    EXPECT_FALSE(colour.IsActive());
    EXPECT_FALSE(number.IsActive());
    EXPECT_TRUE(other.IsActive());
    run.scene().Destroy(b->gameObject());
    run.StepFrames(3);
    EXPECT_FALSE(other.IsActive());
    // Dead tweens must also leave the scene's list, not just report themselves inactive.
    EXPECT_EQ(run.scene().tweens().Count(), 0u);
}

class LineRendererTest : public testing::Test {
protected:
    LineRendererTest()
        : run([this](Scene& s) {
              GameObject& o = s.CreateObject("Line");
              o.transform().SetPosition({10.0f, 0.0f, 0.0f});
              o.transform().SetEulerAngles({0.0f, 90.0f, 0.0f});  // local +z is world +x
              line = &o.AddComponent<LineRenderer>();
          }) {}

    LineRenderer* line = nullptr;
    // Kept after line for the same reason as in the fixture above: the setup lambda assigns line
    // during run's construction.
    test::TestEngine run;
};

TEST_F(LineRendererTest, NeedsTwoPointsAndAWidthToDraw) {
    EXPECT_FALSE(line->IsDrawable());
    line->points = {{0, 0, 0}};
    EXPECT_FALSE(line->IsDrawable());
    line->points.push_back({1, 0, 0});
    // The width has not been touched, so its default must be above zero.
    EXPECT_TRUE(line->IsDrawable());
    line->width = 0.0f;
    EXPECT_FALSE(line->IsDrawable());
}

TEST_F(LineRendererTest, WorldPointsFollowTheObjectOnlyInLocalSpace) {
    line->points = {{0, 0, 0}, {0, 0, 2}};
    std::vector<glm::vec3> world{{9, 9, 9}, {9, 9, 9}, {9, 9, 9}};  // a kept list: what it held goes
    line->WorldPoints(world);
    // World space is the default: the points come back unchanged although the object stands at x =
    // 10 and is turned.
    EXPECT_EQ(world, line->points);
    line->useWorldSpace = false;
    // Back to three entries for two points, so the size check fails if the list is appended to or
    // left partly filled.
    world.push_back({9, 9, 9});
    line->WorldPoints(world);
    ASSERT_EQ(world.size(), 2u);
    EXPECT_NEAR(glm::distance(world[0], glm::vec3(10, 0, 0)), 0.0f, 1e-5f);
    // Local (0, 0, 2) turns into (2, 0, 0) and the object's position adds 10, which gives (12, 0,
    // 0).
    EXPECT_NEAR(glm::distance(world[1], glm::vec3(12, 0, 0)), 0.0f, 1e-5f);
}

}  // namespace
}  // namespace gw
