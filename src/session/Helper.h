// The texts both scenes must agree on: preference keys, scene names and object tags.
// Only the text counts: code that spells one as a literal must match it byte for byte.
#pragma once

#include <string>

struct Helper {
  struct PlayerPerfs {
    static inline const std::string CASH = "Cash";
    // The misspelling is the field's name in every caller; the key itself is spelled right.
    static inline const std::string SELECTED_CHARCATER = "selectedCharacter";
    static inline const std::string LEVEL = "Level";
    static inline const std::string UNLOCKLEVEL = "level";  // prefix: "level" + number
    static inline const std::string RATE_US_COUNTER = "rate";
    static inline const std::string RATE_US_DONE = "rateDone";
    static inline const std::string SOUND = "sound";
    static inline const std::string MUSIC = "music";
    static inline const std::string SENSITIVITY = "Sensitivity";
    static inline const std::string PANEL = "panel";
  };
  struct Scenes {
    static inline const std::string LEVEL = "Level";
    static inline const std::string MAINMENU = "MainMenu";
  };
  struct Tags {
    static inline const std::string PLAYER = "Player";
    static inline const std::string ENEMY = "Enemy";
  };
};
