// The player fighter's combat component, on the character controller's input base. For now only
// what the enemies read (the registered instance, its animator and layer samples, the knock-down
// test and the sword-death flag); the moves, blocking and animation events come with the player
// combat work, which completes this class.
#pragma once

#include "animation/Animator.h"
#include "character/CharacterInput.h"
#include "core/Describe.h"

class MeleeCombatInput : public wb::CharacterInput {
  WB_TYPE(MeleeCombatInput, wb::CharacterInput)
 public:
  static inline wb::Ref<MeleeCombatInput> instance;

  wb::Ref<wb::Animator> anim;
  wb::StateSample stateInfo;   // layer 0, sampled every physics step
  wb::StateSample stateInfo5;  // layer 5, sampled every physics step
  bool DiedFromSword = false;

  static void describe(wb::Describe<MeleeCombatInput>& d);

  // True while the layer-5 sample is a knock-down, getting up, death or super move.
  bool isInknockDownState() const;

 protected:
  void onWake() override;
  void physicsStep() override;
};
