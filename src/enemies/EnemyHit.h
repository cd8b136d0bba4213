// One kind of enemy strike, as a data asset: the limb, effects, sounds, the player's reaction
// state, the enemy's block reaction, whether it can be blocked and its damage. Never changed.
#pragma once

#include <memory>

#include "audio/AudioClip.h"
#include "content/DataAsset.h"
#include "content/Template.h"

enum class HitPosition { LeftHand = 0, RightHand = 1, LeftFoot = 2, RightFoot = 3 };
// The value names are animator state names: a strike cross-fades to the state of its value's name.
enum class HitReactions { Hit1 = 0, Hit2 = 1, Sword_Hit_L_1 = 2, Sword_Hit_C_1 = 3, Sword_Hit_R_2 = 4 };
enum class BlockReaction { Recoil = 0 };

const wb::EnumTable& enumTable(HitPosition);
const wb::EnumTable& enumTable(HitReactions);
const wb::EnumTable& enumTable(BlockReaction);

class EnemyHit : public wb::DataAsset {
  WB_TYPE(EnemyHit, wb::DataAsset)
 public:
  HitPosition hitPosition = HitPosition::RightHand;
  std::shared_ptr<wb::Template> hitParticales;
  std::shared_ptr<wb::Template> blockParticales;
  std::shared_ptr<wb::AudioClip> hitSound;
  std::shared_ptr<wb::AudioClip> hurtSound;
  std::shared_ptr<wb::AudioClip> blockSound;
  std::shared_ptr<wb::AudioClip> femaleHurtSound;
  HitReactions hitReactions = HitReactions::Hit1;
  BlockReaction blockReaction = BlockReaction::Recoil;
  float force = 0;
  bool canBlock = true;
  int demage = 10;

  static void describe(wb::Describe<EnemyHit>& d);
};
