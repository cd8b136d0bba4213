// The strike asset's field table and its enumerations' names.
#include "enemies/EnemyHit.h"

// Gives the strike enumerations their text names and lists the fields content can fill. The
// argument of enumTable only selects the overload, and each table is built once, on the first
// call. Check4Hit turns these names into animator states, so renaming an entry changes the state a
// strike plays.
const wb::EnumTable& enumTable(HitPosition) {
  static wb::EnumTable t("HitPosition", {{"LeftHand", 0}, {"RightHand", 1}, {"LeftFoot", 2}, {"RightFoot", 3}});
  return t;
}

const wb::EnumTable& enumTable(HitReactions) {
  // The numbers must stay equal to the enumerators' values, because strikes look names up by
  // number: 3 gives "Sword_Hit_C_1".
  static wb::EnumTable t("HitReactions",
                         {{"Hit1", 0}, {"Hit2", 1}, {"Sword_Hit_L_1", 2}, {"Sword_Hit_C_1", 3}, {"Sword_Hit_R_2", 4}});
  return t;
}

const wb::EnumTable& enumTable(BlockReaction) {
  static wb::EnumTable t("BlockReaction", {{"Recoil", 0}});
  return t;
}

void EnemyHit::describe(wb::Describe<EnemyHit>& d) {
  d.field("hitPosition", &EnemyHit::hitPosition)
      .field("hitParticales", &EnemyHit::hitParticales)
      .field("blockParticales", &EnemyHit::blockParticales)
      .field("hitSound", &EnemyHit::hitSound)
      .field("hurtSound", &EnemyHit::hurtSound)
      .field("blockSound", &EnemyHit::blockSound)
      .field("femaleHurtSound", &EnemyHit::femaleHurtSound)
      .field("hitReactions", &EnemyHit::hitReactions)
      .field("blockReaction", &EnemyHit::blockReaction)
      .field("force", &EnemyHit::force)
      .field("canBlock", &EnemyHit::canBlock)
      .field("demage", &EnemyHit::demage);
}
