// An enemy's health. Only the base's value and damage for now: the death sequence and the
// weapon drop come with the enemy health work, which completes this class.
#pragma once

#include "enemies/HealthManager.h"

class EnemyHealth : public HealthManager {
  WB_TYPE(EnemyHealth, HealthManager)
};
