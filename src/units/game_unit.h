// The core of every gear and enemy: hit points, stats and the per-unit events.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/kept_block_allocator.h"
#include "platform/flow/event.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "units/unit_type.h"

namespace gw {

class Animator;
class Multiplier;
struct GameUnitModel;

class GameUnit : public Component {
public:
    Event<float> OnDamageReceiveEventHandler;
    Event<> OnUpdateHPEventHandler;
    Event<GameUnit*> OnAttackEventHandler;
    Event<bool> OnMoveEventHandler;
    Event<> OnDeathEventHandler;
    Event<> OnStartDragEventHandler;
    Event<> OnEndDragEventHandler;

    UnitType unitType = UnitType::Enemy;
    std::shared_ptr<const GameUnitModel> charachterModel;  // set with the content
    // Index 0 is the target. Room for a fan's finds and a few close ones from
    // the start, in a block a gone unit left.
    std::vector<Handle<GameUnit>, KeptBlockAllocator<Handle<GameUnit>>> detectedEnemies;
    Handle<Animator> animator;
    // The multiplier gears boosting this one; room for the ring's usual few from the start.
    std::vector<Handle<Multiplier>, KeptBlockAllocator<Handle<Multiplier>>> multipliersList;
    float currentHP = 0.0f;
    int id = 0;  // the scene's number for this unit, for the event log

    static constexpr std::size_t kDetectedRoom = 40;
    static constexpr std::size_t kMultiplierRoom = 8;

    GameUnit() {
        detectedEnemies.reserve(kDetectedRoom);
        multipliersList.reserve(kMultiplierRoom);
    }
    void Awake() override;
    void Start() override;

    void ReceiveDamage(float damage);
    void Attack(GameUnit* target) { OnAttackEventHandler.Raise(target); }
    void MoveUnit(bool isMove) { OnMoveEventHandler.Raise(isMove); }
    void Death();
    void UpdateHP() { OnUpdateHPEventHandler.Raise(); }

private:
    void ClearEventsListeners();
};

}  // namespace gw
