// Registering the player and sampling its animator for the enemies.
#include "player/MeleeCombatInput.h"

#include "core/SceneObject.h"

void MeleeCombatInput::describe(wb::Describe<MeleeCombatInput>& d) {
  d.field("anim", &MeleeCombatInput::anim)
      .field("DiedFromSword", &MeleeCombatInput::DiedFromSword)
      .op("isInknockDownState", &MeleeCombatInput::isInknockDownState);
}

void MeleeCombatInput::onWake() {
  instance = wb::Ref<MeleeCombatInput>(this);
  anim = wb::Ref<wb::Animator>(object().get<wb::Animator>());
  if (anim) stateInfo = anim->sample(0);
  CharacterInput::onWake();
}

void MeleeCombatInput::physicsStep() {
  if (anim) {
    stateInfo = anim->sample(0);
    stateInfo5 = anim->sample(5);
  }
  CharacterInput::physicsStep();
}

bool MeleeCombatInput::isInknockDownState() const {
  for (const char* s : {"KnockDown", "StandingUp", "Death", "Superpunch", "kick_ko"}) {
    if (stateInfo5.isName(s)) return true;
  }
  return false;
}
