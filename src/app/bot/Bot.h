// The built-in player: goes from the main menu into each chosen level and plays it with the
// inputs and screen buttons a person has. It reads what is on screen and where things are, and
// never calls the game's operations itself. Recording and noting results are PlayRun's.
#pragma once

#include <glm/vec3.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "core/Handle.h"
#include "core/Random.h"

class EnemyAI_2;
class EnemyHealth;
class GameManager;
class MeleeCombatInput;

namespace wb {
class Button;
class SceneObject;
}  // namespace wb

namespace wb::app {

class Controls;

// A live enemy as the bot sees it.
struct Foe {
  SceneObject* object = nullptr;
  EnemyAI_2* brain = nullptr;
  EnemyHealth* health = nullptr;
  float distance = 0;  // as the fighters' strikes measure it while the brain runs
};

class Bot {
 public:
  // `seed` makes its choices; they come from a random source of its own, so that the game's
  // random draws are the same whether the bot plays or a recording of it is played back.
  Bot(std::uint64_t seed, std::vector<int> levels);

  // Looks at the game and acts, just before a frame. False once every level has been played
  // (the bot then stays on the last complete or failed screen).
  bool beforeFrame(Controls& controls);

  // Which level of the list it is at, and what it is doing (for messages).
  std::size_t levelIndex() const { return next_; }
  const char* phaseName() const;

 private:
  enum class Phase { Menu, Loading, Playing, EndScreen, Leaving, Done };
  struct Held {
    std::string name;
    float value = 0;
  };

  void enter(Phase p);
  double now() const;
  double inPhase() const { return now() - phaseSince_; }

  void atMenu(Controls& c);
  void playing(Controls& c, GameManager& game);
  bool screens(Controls& c, GameManager& game);
  void fight(Controls& c, GameManager& game, MeleeCombatInput& me);
  // Blocks, some of the time, an attack starting close by; true when it does.
  bool watchForWindUp(Controls& c, MeleeCombatInput& me, const std::vector<Foe>& foes);
  void leave(Controls& c, GameManager* game);

  // Presses `button` after a person's reaction time; true in the frame it was pressed.
  bool clickSoon(Controls& c, Button* button);
  void move(Controls& c, MeleeCombatInput& me, glm::vec3 direction, float amount);
  void walkTo(Controls& c, MeleeCombatInput& me, glm::vec3 to, float stopWithin);
  glm::vec3 wayTowards(glm::vec3 at, glm::vec3 to, glm::vec3 straight) const;
  void stopMoving(Controls& c, MeleeCombatInput& me);
  void setAxis(Controls& c, Held& axis, const std::string& name, float value);
  void setBlock(Controls& c, const std::string& key, bool on);
  void letGoOfEverything(Controls& c);

  Random random_;
  std::vector<int> levels_;
  std::size_t next_ = 0;
  Phase phase_ = Phase::Menu;
  double phaseSince_ = 0;

  // Screen buttons: the one about to be pressed and when.
  Ref<SceneObject> pendingButton_;
  int menuPresses_ = 0;  // presses on the way to the level buttons
  double pressAt_ = 0;
  double pendingSeenAt_ = 0;

  // Inputs held now.
  Held horizontal_, vertical_;
  std::string blockKey_;
  bool blocking_ = false;
  double blockUntil_ = 0;
  std::uint64_t lastWindUp_ = 0;  // the enemy attack last seen starting (object and state)

  double nextThink_ = 0;
  double nextStrike_ = 0;
  std::string chainKey_;  // the move being chained into its combo, and presses left
  int chainLeft_ = 0;
  bool resting_ = false;  // letting stamina come back before striking again
  double throwUntil_ = 0;  // standing still to throw a star
  bool throwPressed_ = false;
  double nextThrowThought_ = 0;

  // Getting unstuck: where the fighter was when last checked, and a sidestep under way.
  glm::vec3 lastCheckPosition_{0.f};
  double lastCheck_ = 0;
  double sidestepUntil_ = 0;
  glm::vec3 sidestep_{0.f};

  // Stepping out of a swing that no guard stops: which way, and until when.
  glm::vec3 dodge_{0.f};
  double dodgeUntil_ = 0;

  // The enemy waited for while it steps back, and since when.
  HandleId waitingFor_{};
  double waitingSince_ = 0;

  // The sword on the ground being walked to, and when to give up on it.
  Ref<SceneObject> pickup_;
  double pickupGiveUp_ = 0;
};

}  // namespace wb::app
