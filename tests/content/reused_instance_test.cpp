// The shipped enemy and shot templates rebuilt on a destroyed instance's storage play as freshly built ones.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/game_controller.h"
#include "levels/charachter_movement.h"
#include "levels/level_controller.h"
#include "levels/unit_death.h"
#include "platform/animation/animator.h"
#include "platform/inject/template.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/image.h"
#include "screens/unit_hud.h"
#include "support/play_scene.h"
#include "support/temp_dir.h"
#include "units/attack_base.h"
#include "units/damage_receiver.h"
#include "units/enemy_searcher.h"
#include "units/game_unit.h"
#include "units/projectiles.h"

namespace gw {
namespace {

// Whether a handle leads into the tree under `root` (null counts as outside).
template <class T>
bool InTree(const Handle<T>& h, GameObject& root) {
    // The handle is reduced to yes or no because two instances never share objects, yet their
    // descriptions have to match as text.
    const T* target = h.Get();
    if (!target) return false;
    // A component reaches its transform through its game object, while a game object has one
    // directly. The branch that does not fit T is discarded at compile time, so one template
    // serves both kinds of handle.
    if constexpr (std::is_base_of_v<Component, T>) {
        return target->gameObject().transform().IsChildOf(root.transform());
    } else {
        return target->transform().IsChildOf(root.transform());
    }
}

// Writes one line for the object, an indented line for each of its components, then does the same
// for its children in order. Two trees give equal text only if their shape, component order and
// listed values all agree.
void Describe(std::ostringstream& out, GameObject& object, GameObject& root) {
    out << object.name() << " tag=" << object.tag() << " layer=" << object.layer() << " active=" << object.activeSelf();
    // The root's position is left out because the test places its two instances at different
    // spots; children are compared by their local position.
    if (&object != &root) {
        const glm::vec3 p = object.transform().localPosition();
        out << " at=" << p.x << "," << p.y << "," << p.z;
    }
    out << "\n";
    for (const auto& owned : object.components()) {
        Component& c = *owned;
        out << "  " << typeid(c).name() << " on=" << c.isActiveAndEnabled();
        // The first cast that succeeds decides what is written, so a type derived from one tested
        // earlier is described by the earlier branch. A component that matches none still gets its
        // type name and enabled state.
        if (auto* unit = dynamic_cast<GameUnit*>(&c)) {
            // The model is written as an address, so both instances must point to the very same
            // model object, not to equal copies.
            out << " hp=" << unit->currentHP << " model=" << unit->charachterModel.get()
                << " animator=" << InTree(unit->animator, root) << " seen=" << unit->detectedEnemies.size();
        } else if (auto* agent = dynamic_cast<NavMeshAgent*>(&c)) {
            out << " radius=" << agent->radius << " speed=" << agent->speed;
        } else if (auto* attack = dynamic_cast<AttackBase*>(&c)) {
            out << " attacking=" << attack->isAttacking << " can=" << attack->isCanAttack
                << " cooldown=" << attack->currentCooldown << " unit=" << InTree(attack->gameUnit, root);
        } else if (auto* damage = dynamic_cast<DamageReceiver*>(&c)) {
            // With an empty renderer list, at(0) throws and fails the test instead of reading past
            // the end.
            out << " renderers=" << damage->renderes.size() << " first=" << InTree(damage->renderes.at(0), root)
                << " flashing=" << damage->isPlayingHitEffect << " unit=" << InTree(damage->gameUnit, root);
        } else if (auto* death = dynamic_cast<UnitDeath*>(&c)) {
            out << " unit=" << InTree(death->gameUnit, root) << " collider=" << InTree(death->collider, root);
        } else if (auto* movement = dynamic_cast<CharachterMovement*>(&c)) {
            out << " moves=" << movement->isCanMove << " agent=" << InTree(movement->navMeshAgent, root);
        } else if (auto* searcher = dynamic_cast<EnemySearcher*>(&c)) {
            out << " view=" << searcher->viewDistance << " rays=" << searcher->rayCount
                << " body=" << InTree(searcher->unitTransform, root) << " unit=" << InTree(searcher->unit, root);
        } else if (auto* hud = dynamic_cast<UnitHUD*>(&c)) {
            out << " holder=" << InTree(hud->sliderHolder, root) << " fill=" << InTree(hud->sliderFilledImage, root)
                << " unit=" << InTree(hud->gameUnit, root);
        } else if (auto* renderer = dynamic_cast<MeshRenderer*>(&c)) {
            out << " material=" << (renderer->sharedMaterial != nullptr);
            // Colour is compared by value, but floats, colors and keywords only by how many there
            // are. A keyword left on by an earlier flash would show up as a higher count.
            if (const Material* m = renderer->sharedMaterial.get()) {
                out << " shader=" << m->shader << " color=" << m->color.r << "," << m->color.g << "," << m->color.b
                    << "," << m->color.a << " floats=" << m->floats().size() << " colors=" << m->colors().size()
                    << " keywords=" << m->keywords().size();
            }
        } else if (auto* collider = dynamic_cast<Collider*>(&c)) {
            out << " trigger=" << collider->isTrigger;
        } else if (auto* shot = dynamic_cast<ProjectileBase*>(&c)) {
            // A target lies outside the shot's own tree, so only its presence is written. A target
            // kept from an earlier flight would make the texts differ.
            out << " hit=" << shot->isHited << " target=" << (shot->enemy.Get() != nullptr);
        }
        out << "\n";
    }
    for (std::size_t i = 0; i < object.transform().childCount(); ++i) {
        Describe(out, object.transform().GetChild(i).gameObject(), root);
    }
}

std::string Describe(GameObject& root) {
    std::ostringstream out;
    Describe(out, root, root);
    return out.str();
}

// Runs the same comparison for each template name given as the parameter. The constructor steps
// the scene twice and then stops play; Recipe() turns the name into a template, and Place() puts
// an instance of it into the scene.
class ReusedInstance : public ::testing::TestWithParam<const char*> {
protected:
    ReusedInstance() : play(test::TutorialSeen(dir)) {
        play.run.Step();
        play.run.Step();
        play.Find<GameController>().SetPlayingLevel(false, "test");  // everyone stands where placed
    }

    const Template& Recipe() {
        const std::string name = GetParam();
        // "Enemies/" is 8 characters long, so "Enemies/grunt" asks the level for "grunt", while
        // "Projectiles/GearShot" is looked up in the engine's templates by its full name.
        const Template* recipe = name.starts_with("Enemies/")
                                     ? play.Find<LevelController>().GetEnemyByTitle(name.substr(8))
                                     : play.run.engine.templates().Find(name);
        if (!recipe) detail::NullHandleDereferenced();
        return *recipe;
    }

    GameObject& Place(glm::vec3 at) {
        GameObject& made = play.run.scene().Instantiate(Recipe());
        // The position is set after the instance is made, so wherever a reused one stood before
        // does not matter.
        made.transform().SetPosition(at);
        return made;
    }

    test::TempDir dir;
    test::PlaySceneRun play;
};

TEST_P(ReusedInstance, PlaysAsAFreshOne) {
    // Enemies of the level already have spares waiting from its start; the last one back goes out first.
    GameObject& first = Place({12.0f, 0.0f, 12.0f});
    // Five frames of life let the first instance gather state that its reuse then has to clear.
    play.run.StepFrames(5);
    // Counted while the first instance is out, so its return must add exactly one: 3 spares become
    // 4.
    const std::size_t spares = play.run.scene().SpareInstanceCount(Recipe());
    play.run.scene().Destroy(first);
    // The destroyed instance is counted as a spare only after this step.
    play.run.Step();
    ASSERT_EQ(play.run.scene().SpareInstanceCount(Recipe()), spares + 1);

    GameObject& reused = Place({12.0f, 0.0f, 12.0f});
    // Only the addresses are compared here. Without this match the test could compare two
    // instances that were never used and still pass.
    ASSERT_EQ(&reused, &first);
    // Placed with no step after the reused one, so both have lived the same five frames when they
    // are described.
    GameObject& fresh = Place({-12.0f, 0.0f, 12.0f});
    play.run.StepFrames(5);
    EXPECT_EQ(Describe(reused), Describe(fresh));
    // A flash on one must not show on the other.
    for (MeshRenderer* renderer : reused.GetComponentsInChildren<MeshRenderer>(true)) {
        for (MeshRenderer* other : fresh.GetComponentsInChildren<MeshRenderer>(true)) {
            // Compares every renderer of one tree with every renderer of the other, hidden ones
            // included. Two null materials would count as equal and fail too.
            EXPECT_NE(renderer->sharedMaterial, other->sharedMaterial);
        }
    }
    if (const GameUnit* unit = reused.GetComponent<GameUnit>()) {
        // The reused unit has to take a new number when it is placed, not keep the one from its
        // first life: if it gets 41, the fresh one gets 42. A template without a GameUnit on its
        // root skips this check.
        EXPECT_EQ(fresh.GetComponent<GameUnit>()->id, unit->id + 1);  // numbered in spawn order as ever
    }
}

INSTANTIATE_TEST_SUITE_P(Templates, ReusedInstance,
                         ::testing::Values("Enemies/grunt", "Enemies/runner", "Enemies/brute", "Enemies/spitter",
                                           "Enemies/mite", "Enemies/juggernaut", "Projectiles/GearShot",
                                           "Projectiles/EnemyShot"));

}  // namespace
}  // namespace gw
