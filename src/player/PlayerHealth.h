// The player's health. Only the base's value for now: the display, heals and death come with
// the player health work, which completes this class.
#pragma once

#include "enemies/HealthManager.h"

class PlayerHealth : public HealthManager {
  WB_TYPE(PlayerHealth, HealthManager)
};
