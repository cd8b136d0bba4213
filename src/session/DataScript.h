// The level scene's registry of clips, effect templates, fighter templates, weapon dummies and
// animation controllers, configured once on one object and reached through DataScript::Instance.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "animation/AnimatorController.h"
#include "audio/AudioClip.h"
#include "content/Template.h"
#include "core/Component.h"
#include "core/Describe.h"

using Clip = std::shared_ptr<wb::AudioClip>;
using Clips = std::vector<Clip>;
using TemplateRef = std::shared_ptr<wb::Template>;
using ControllerRef = std::shared_ptr<wb::AnimatorController>;

// Holds the shared assets of a level as plain public fields and publishes itself through a static
// reference when it wakes. Users fetch Instance, check it for null and then read the field they
// need. Since clips and templates are shared pointers, an unset one is null and has to be
// tolerated by its user.
class DataScript : public wb::Component {
  WB_TYPE(DataScript, wb::Component)
 public:
  static inline wb::Ref<DataScript> Instance;

  std::vector<std::string> PlayerName;
  std::vector<std::string> enemynames;
  Clip whooshAudio;
  // Lists may be empty or short, so check the size before indexing, as the super kick does with
  // hurtSounds.
  Clips punchHit1, punchHit2, punchHit3;
  Clip dropClip, heavyHit2, heavyHit3;
  Clips hurtSounds;
  // GameManager::AddAudio ignores a null clip, so one left unset is simply silent.
  Clip EnemyDeathSound, playerDeathSoundEffect, knifeHit, levelStartVocalSound1_Male, blockingSound,
      healthGainSoundEffect, _superPunchPlayerSoundEffect, _superHitStartSoundFemale, _superPunchSoundEffectFemale;
  Clips _femaleHurtSound;
  Clip _femaleDeathSound;
  Clips blockSounds, swordHitSounds;
  Clip waveEndSound, waveStartSound, kosound, koyouwinSound, bodyHitStarupSound;
  // Unlike clips, templates are dereferenced for wb::spawn, so each needs its own null check
  // first.
  TemplateRef bloodEffect, dustEffect, GroundHitParticals_levelStart, playerHitParticals_Unarmed, blockParticle,
      enemyHitParticals, _powerHitPartical, SwordHitParticals, SwordBlockParticals, jumpParticle;
  TemplateRef PlayerShuriken, enemyShuriken;
  TemplateRef hammarDummy, buntDummy, torchDummy;
  std::vector<TemplateRef> swordDummy;
  std::vector<TemplateRef> players;
  ControllerRef SwordAnimator, UnarmedAnimator, BuntAnimator, MutantAnimator;
  ControllerRef playerSwordAnimator, playerUnarmedAnimator, playerBunt_Torch_Animator;

  static void describe(wb::Describe<DataScript>& d);

 protected:
  // Each level scene's registry replaces the one before.
  void onWake() override { Instance = wb::Ref<DataScript>(this); }
};
