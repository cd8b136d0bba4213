// The enemy fighter brain: walks to the player on the nav mesh, takes attack turns by the turn
// rule, attacks with pauses and heavy blows, walks back and comes forward again, and throws
// shurikens from its retreat point. The counters and flags the strike code reads live here.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "animation/Animator.h"
#include "core/Component.h"
#include "core/Describe.h"
#include "core/Routine.h"

#include <glm/vec3.hpp>
#include <memory>

namespace wb {
class NavAgent;
}
class Boss;
class EnemyHit;
enum class HitPosition;
class BuntAI;
class EnemySettings;
class SwordAI;

// The class name and the misspelled names below are the content's and callers' contract.
class EnemyAI_2 : public wb::Component {
  WB_TYPE(EnemyAI_2, wb::Component)
 public:
  wb::Ref<wb::Animator> anim;
  wb::Ref<wb::NavAgent> agent;
  wb::StateSample stateInfo;
  // Name hashes; only `walk` is used, the others are kept as the brain declares them.
  std::int32_t walk = wb::Animator::hashOf("walk");
  std::int32_t backWalk = wb::Animator::hashOf("backWalk");
  std::int32_t punch1 = wb::Animator::hashOf("punch1");
  std::int32_t punch2 = wb::Animator::hashOf("punch2");
  std::int32_t kick1 = wb::Animator::hashOf("kick1");
  std::int32_t IDLE = wb::Animator::hashOf("Base Layer.Idle");
  std::int32_t WALK = wb::Animator::hashOf("Base Layer.Walk");
  std::int32_t WALKBACK = wb::Animator::hashOf("Base Layer.WalkBack");
  bool wait = false;
  // Out of every reach until the brain first measures it (it measures only while enabled, so
  // not before the fight): a 0 here made the player turn to an enemy far away.
  float distance = std::numeric_limits<float>::infinity();
  int waitCounter = 0;
  int waitNumber = 0;
  int walkBackcounter = 0;
  int walkBackNumber = 0;
  bool walkBack = false;
  bool oneTime = false;
  bool oneTime1 = false;
  int hitCount = 0;
  bool knockdown = false;
  int hitRecived = 0;
  bool enemyKnockdown = false;
  float force = 0;
  bool shurikenBool = false;
  bool shurikenBool2 = false;
  bool thisEnemyState = false;
  bool stopForce = false;
  wb::Ref<SwordAI> swordAI;
  wb::Ref<BuntAI> buntAI;
  wb::Ref<EnemySettings> enemySettings;
  wb::Ref<Boss> bossScript;
  bool ShurikenAttack = false;
  int ShurikenCount = 0;
  int idlewalkbacknumber = 3;
  float idlewalckbackCounter = 0;
  bool one = false;
  int knockdownCount = 0;

  static void describe(wb::Describe<EnemyAI_2>& d);

  void ThisEnemyState();
  bool checkForOtherEnemies(const std::vector<wb::SceneObject*>& enemies);
  void Attack();
  // The start of an attack, shared by the brain, the sword add-on and the boss: stop and turn;
  // then, unless an attack is still pausing (or, with `needsIdle`, the enemy is not standing idle),
  // pull one of `triggers` (the first followed by a 0.8 s light pause, the others by 0.7 s) and
  // start the pause on `owner`: a heavy 2 s one once this cycle's light attacks are used up.
  void startAttack(wb::Component& owner, const std::array<const char*, 3>& triggers, bool needsIdle);
  // The post-attack pause and the heavy-attack bookkeeping; the sword and boss attacks start it too.
  wb::Routine SetWaitFalse(float time);
  void Rotate();
  bool CheckNockDownState() const;
  void DoWalkBackStuff(float wait);
  void SetBoolTrue();
  void Shuriken();
  void ResetTrigger(std::string id);

  // The enemy's own strikes, from its attack clips' events (EnemyStrikes.cpp).
  void Check4Hit(std::shared_ptr<EnemyHit> enemyHit);
  wb::Routine CheckForknockdown();
  void ApplyForce(int demage);
  glm::vec3 GetPosition(HitPosition hitPosition) const;
  void ShurikenInstantiate();

  // Reactions to the player's strikes (run by the player's component, which starts them).
  wb::Routine CheckForknockdown2();
  wb::Routine ApplyForce2();
  wb::Routine lastShort();
  // Animation events of the fall and hit clips.
  void ForceBolean();
  void Drop();
  void Hit1andHit2();
  void playerReactingTrue() {}

 protected:
  void onBegin() override;
  void onFrame() override;

 private:
  bool isState(const char* name) const { return stateInfo.isName(name); }
  void beginWalkBack();
  void chooseRetreatPoint();
  void atRetreatPoint();
  wb::Routine resetTriggerLater(std::string id);
};
