// The bat and torch fighters' add-on: resolves their swings against the player at the clips'
// impact frames. Their attacks themselves are the brain's ordinary ones.
#pragma once

#include <glm/vec3.hpp>
#include <memory>

#include "core/Component.h"
#include "core/Describe.h"

class EnemyAI_2;
class EnemyHit;
class EnemySettings;

class BuntAI : public wb::Component {
  WB_TYPE(BuntAI, wb::Component)
 public:
  wb::Ref<EnemyAI_2> enemyAI_2;
  wb::Ref<EnemySettings> enemySettings;

  static void describe(wb::Describe<BuntAI>& d);

  // The swing clips' impact event, with the clip's strike asset.
  void Check4BuntHit(std::shared_ptr<EnemyHit> enemyHit);
  glm::vec3 GetPositionByRayCast() const;

 protected:
  void onBegin() override;
};
