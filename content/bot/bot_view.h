// What the built-in player sees of the game: store cards and ring gears as its policies read them.
#pragma once

#include "content/bot/bot_policy.h"

namespace gw {

enum class AttackKind;
class PlayfieldController;
struct GameContent;
struct GameUnitModel;

GearRole RoleOf(AttackKind kind);
// A gear's damage or healing per ring step, or a multiplier's boost factor.
float GearPower(const GameUnitModel& model, AttackKind kind);

// The store card's gear kind, looked up in the content; unknown titles count as weak attackers.
void DescribeOffer(StoreOffer& offer, const GameContent& content);
RingView SeeRing(const PlayfieldController& ring, const GameContent& content);

}  // namespace gw
