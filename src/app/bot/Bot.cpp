// The bot's decisions: which screen it is on and what a person would press there, and in the
// fight where to walk, when to strike, block, throw, pick up and finish with a super move.
#include "bot/Bot.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "bot/Controls.h"
#include "character/CharacterMotor.h"
#include "core/Engine.h"
#include "core/SceneObject.h"
#include "navigation/NavigationService.h"
#include "navigation/NavPath.h"
#include "enemies/EnemyAI_2.h"
#include "enemies/EnemyHealth.h"
#include "enemies/SwordAI.h"
#include "player/MeleeCombatInput.h"
#include "player/PickupScript.h"
#include "player/Player.h"
#include "player/PlayerHealth.h"
#include "scenes/SceneDirector.h"
#include "session/GameManager.h"
#include "session/Helper.h"
#include "session/arrowScript.h"
#include "ui/Button.h"

namespace wb::app {
namespace {

bool shown(const Ref<SceneObject>& o) { return o && o->activeInHierarchy(); }

glm::vec3 flat(glm::vec3 v) { return {v.x, 0.f, v.z}; }
float flatDistance(glm::vec3 a, glm::vec3 b) { return glm::length(flat(b - a)); }

// A call of `b` to `operation`, with the number `number` when one is asked for.
const NamedCall* callTo(const Button& b, std::string_view operation, std::optional<int> number = {}) {
  for (const NamedCall& call : b.calls) {
    if (call.operation != operation) continue;
    if (number && !(call.argument == CallArgument::Int && call.intValue == *number)) continue;
    return &call;
  }
  return nullptr;
}

// Of `buttons` (the world's, found once for all the presses a look at the screen tries), the
// first shown, pressable one that calls `operation` (with that number). A button shrunk to
// nothing (a panel tweened away but left active) is not there for a person.
Button* buttonCalling(const std::vector<Button*>& buttons, std::string_view operation,
                      std::optional<int> number = {}) {
  for (Button* b : buttons) {
    if (!callTo(*b, operation, number)) continue;
    const ScreenArea area = b->area();
    if (area.width <= 0 || area.height <= 0) continue;
    if (b->whyNotClickable().empty()) return b;
  }
  return nullptr;
}

// The level a level button of the menu starts (its own number), or -1.
int levelStartedBy(const Button& b) {
  const NamedCall* call = callTo(b, "LevelSelection_SelectBtn");
  return call && call->argument == CallArgument::Int ? call->intValue : -1;
}

// The live enemies, nearest first.
std::vector<Foe> liveFoes(glm::vec3 from) {
  std::vector<Foe> out;
  for (SceneObject* e : world().findAllWithTag(Helper::Tags::ENEMY)) {
    Foe f{e, e->get<EnemyAI_2>(), e->get<EnemyHealth>(), flatDistance(from, e->position())};
    if (f.brain && f.brain->enabled()) f.distance = f.brain->distance;
    out.push_back(f);
  }
  std::stable_sort(out.begin(), out.end(), [](const Foe& a, const Foe& b) { return a.distance < b.distance; });
  return out;
}

// The keys of the moves a fighter of this weapon class has on screen.
std::vector<const std::string*> movesOf(Player::PlayerType type, const MeleeCombatInput& me) {
  switch (type) {
    case Player::PlayerType::Unarmed:
      return {&me.weakAttackInput.keyboard, &me.weakAttackInput.keyboard, &me.strongAttackInput.keyboard,
              &me.kickAttackInput.keyboard};
    case Player::PlayerType::Sword:
      return {&me.swordAttack1.keyboard, &me.swordAttack2.keyboard, &me.swordCombo1.keyboard,
              &me.swordCombo2.keyboard, &me.swordCombo3.keyboard};
    case Player::PlayerType::Bunt:
    case Player::PlayerType::Torch:
    case Player::PlayerType::Hammer: return {&me.buntAttackInput.keyboard};
  }
  return {&me.weakAttackInput.keyboard};
}

// The enemy is walking back to gather itself (its "WalkBack" state).
bool steppingBack(const Foe& f) {
  const Animator* anim = f.object->get<Animator>();
  if (!anim) return false;
  const StateSample s = anim->inTransition(0) ? anim->nextSample(0) : anim->sample(0);
  return s.valid() && s.isName("WalkBack");
}

// A sword fighter: the one kind a blade cuts, and the one whose cuts only a raised sword stops.
bool wieldsSword(const Foe& f) { return f.object->get<SwordAI>() != nullptr; }

// How close the fighter must stand for a strike of its class to land.
float reachOf(Player::PlayerType type) { return type == Player::PlayerType::Unarmed ? 1.05f : 1.7f; }

// The buttons a person presses to get on with the game, in the order they are looked for:
// start the fight (and close a checkpoint dialogue), close the map, take the continue offer,
// put off the rating, resume from pause.
struct Press {
  const char* operation;
  std::optional<int> number;
};
const Press getOnButtons[] = {{"IntroductionPanel", 1}, {"Continue", {}}, {"OnButtonClick", {}},
                              {"RateUsPanel", 2},       {"PausePanel", 1}};
// The main menu's way to its level buttons: open the fighters, then take the one shown.
const Press towardLevels[] = {{"MainMenu", 1}, {"CharacterSelection", 4}};

}  // namespace

Bot::Bot(std::uint64_t seed, std::vector<int> levels)
    : random_(seed ^ 0x9e3779b97f4a7c15ull), levels_(std::move(levels)) {
  horizontal_.name = "Horizontal";
  vertical_.name = "Vertical";
}

const char* Bot::phaseName() const {
  switch (phase_) {
    case Phase::Menu: return "at the main menu";
    case Phase::Loading: return "waiting for the level";
    case Phase::Playing: return "playing";
    case Phase::EndScreen: return "on the end screen";
    case Phase::Leaving: return "going back to the menu";
    case Phase::Done: return "done";
  }
  return "?";
}

double Bot::now() const { return Engine::current().clock().unscaledTime(); }

void Bot::enter(Phase p) {
  phase_ = p;
  phaseSince_ = now();
  pendingButton_ = {};
  if (p == Phase::Menu) menuPresses_ = 0;
}

bool Bot::beforeFrame(Controls& c) {
  if (levels_.empty()) return false;
  GameManager* game = GameManager::instance.get();
  switch (phase_) {
    case Phase::Menu: atMenu(c); break;
    case Phase::Loading:
      if (game && scenes().activeName() == Helper::Scenes::LEVEL) {
        enter(Phase::Playing);
        nextStrike_ = nextThink_ = throwUntil_ = nextThrowThought_ = sidestepUntil_ = dodgeUntil_ = 0;
        pickup_ = {};
      } else if (inPhase() > 10) {
        // The menu's loading screen never let the level through: choose it the menu's way.
        c.chooseLevel(levels_[next_]);
        phaseSince_ = now();
      }
      break;
    case Phase::Playing:
      if (!game) {
        if (inPhase() > 5) enter(Phase::EndScreen);
        break;
      }
      if (shown(game->levelCompletePanel) || shown(game->levelFailedPanel)) {
        letGoOfEverything(c);
        enter(Phase::EndScreen);
        break;
      }
      // A level that never ends (no screen comes) is left to the clock, and then given up on.
      if (inPhase() > 600) {
        letGoOfEverything(c);
        enter(Phase::EndScreen);
        break;
      }
      playing(c, *game);
      break;
    case Phase::EndScreen:
      // A person reads the result before going on.
      if (inPhase() < 2.5) break;
      if (next_ + 1 >= levels_.size()) {
        enter(Phase::Done);
        return false;
      }
      ++next_;
      leave(c, game);
      break;
    case Phase::Leaving:
      if (!game && scenes().activeName() == Helper::Scenes::MAINMENU) {
        enter(Phase::Menu);
      } else if (inPhase() > 4) {
        // The level's loading screen did not let the menu through: start the game again.
        c.openMenu();
        phaseSince_ = now();
      }
      break;
    case Phase::Done: return false;
  }
  return true;
}

void Bot::atMenu(Controls& c) {
  if (GameManager::instance) {
    enter(Phase::Loading);
    return;
  }
  // A person looks at the menu before pressing anything.
  if (inPhase() < 0.6) return;
  const int level = levels_[next_];
  for (Button* b : world().findAll<Button>()) {
    if (b->whyNotClickable().empty() && levelStartedBy(*b) == level) {
      if (clickSoon(c, b)) enter(Phase::Loading);
      return;
    }
  }
  // On the way to the level buttons: from the main panel to the fighters, and on with the
  // fighter shown. A few presses at most; a menu without the way goes the menu's way below.
  if (menuPresses_ < 3) {
    const std::vector<Button*> buttons = world().findAll<Button>();
    for (const Press& p : towardLevels) {
      if (Button* b = buttonCalling(buttons, p.operation, p.number)) {
        if (clickSoon(c, b)) ++menuPresses_;
        return;
      }
    }
  }
  // The menu offers no button for this level: choose it the way the menu's button does.
  c.chooseLevel(level);
  enter(Phase::Loading);
}

void Bot::leave(Controls& c, GameManager* game) {
  const std::vector<Button*> buttons = world().findAll<Button>();
  Button* home = buttonCalling(buttons, "LevelCompletePanel", 1);
  if (!home) home = buttonCalling(buttons, "LevelFailedPanel", 1);
  if (!(home && c.click(*home))) {
    if (game) c.openMenu();
  }
  enter(Phase::Leaving);
}

void Bot::playing(Controls& c, GameManager& game) {
  MeleeCombatInput* me = MeleeCombatInput::instance.get();
  if (screens(c, game)) {
    if (me) stopMoving(c, *me);
    return;
  }
  if (!me) return;
  if (!shown(game.gamePlayPanel) || me->isInknockDownState()) {
    // Nothing to steer: the start pose, a cut-scene, a super move, or lying on the ground.
    stopMoving(c, *me);
    if (blocking_) setBlock(c, blockKey_, false);
    return;
  }
  fight(c, game, *me);
}

bool Bot::screens(Controls& c, GameManager&) {
  const std::vector<Button*> buttons = world().findAll<Button>();
  for (const Press& p : getOnButtons) {
    if (Button* b = buttonCalling(buttons, p.operation, p.number)) {
      clickSoon(c, b);
      return true;
    }
  }
  return false;
}

bool Bot::clickSoon(Controls& c, Button* button) {
  Ref<SceneObject> it(&button->object());
  // A button that has just come up (or come back) is pressed after a person's reaction time.
  const bool fresh = !(pendingButton_ == it) || now() - pendingSeenAt_ > 0.25;
  pendingSeenAt_ = now();
  if (fresh) {
    pendingButton_ = it;
    pressAt_ = now() + double(random_.range(0.35f, 1.0f));
    return false;
  }
  if (now() < pressAt_) return false;
  // The same button again only after another look (an offer that did nothing stays up).
  pressAt_ = now() + 3.0;
  return c.click(*button);
}

void Bot::fight(Controls& c, GameManager& game, MeleeCombatInput& me) {
  const glm::vec3 at = me.object().position();
  // Enemies are watched every frame: an attack starting close by is the one thing a person
  // answers at once, and sometimes with the block (which holds even in the middle of a punch).
  if (!blocking_ && watchForWindUp(c, me, liveFoes(at))) return;
  if (now() < dodgeUntil_) {
    move(c, me, dodge_, 1.f);
    return;
  }
  if (now() < nextThink_) return;
  nextThink_ = now() + double(random_.range(0.05f, 0.12f));

  Player* fighter = game.player ? game.player->get<Player>() : nullptr;
  const Player::PlayerType type = fighter ? fighter->playerType : Player::PlayerType::Unarmed;

  if (blocking_) {
    if (now() < blockUntil_) {
      stopMoving(c, me);
      return;
    }
    setBlock(c, blockKey_, false);
  }

  // Between stages: to the checkpoint the arrow points at.
  if (shown(game.arrow)) {
    auto* arrow = game.arrow->get<arrowScript>();
    if (arrow && arrow->target) {
      walkTo(c, me, arrow->target->position(), 0.2f);
      return;
    }
  }

  std::vector<Foe> foes = liveFoes(at);
  const float nearest = foes.empty() ? 1e9f : foes.front().distance;

  // Hurt, a person takes the health lying near when no enemy is on top of them.
  if (const PlayerHealth* health = game.player ? game.player->get<PlayerHealth>() : nullptr;
      health && health->health <= 65 && nearest > 2.f) {
    const Heath* closest = nullptr;
    for (const Heath* h : world().findAll<Heath>()) {
      const float d = flatDistance(at, h->object().position());
      if (d < 16.f && (!closest || d < flatDistance(at, closest->object().position()))) closest = h;
    }
    if (closest) {
      walkTo(c, me, closest->object().position(), 0.f);
      return;
    }
  }

  // A sword is worth having against sword fighters (a bare guard does not stop a blade, and only a
  // blade cuts them back), and worth nothing against anyone else: a person takes one up when sword
  // fighters are about and puts it down when only others are left.
  const bool swordsAbout = std::any_of(foes.begin(), foes.end(), wieldsSword);
  if (type == Player::PlayerType::Unarmed && swordsAbout) {
    if (!pickup_ && nearest > 2.5f) {
      float best = 20.f;
      for (PickupScript* p : world().findAll<PickupScript>()) {
        if (p->enemyType != EnemySettings::EnemyType::Sword || !p->object().activeInHierarchy()) continue;
        const float d = flatDistance(at, p->object().position());
        if (d < best) {
          best = d;
          pickup_ = Ref<SceneObject>(&p->object());
          pickupGiveUp_ = now() + 8.0;
        }
      }
    }
    if (pickup_ && (now() > pickupGiveUp_ || !pickup_->activeInHierarchy())) pickup_ = {};
    if (pickup_ && nearest > 2.f) {
      if (shown(game.pickupBtn)) {
        if (auto* grab = game.pickupBtn->get<Button>(); grab && grab->whyNotClickable().empty()) {
          stopMoving(c, me);
          if (clickSoon(c, grab)) pickup_ = {};
          return;
        }
      }
      walkTo(c, me, pickup_->position(), 0.1f);
      return;
    }
  } else {
    pickup_ = {};
  }
  if (type == Player::PlayerType::Sword && !foes.empty() && !swordsAbout && nearest > 1.5f && shown(game.weaponDropBtn)) {
    if (auto* drop = game.weaponDropBtn->get<Button>(); drop && drop->whyNotClickable().empty()) {
      stopMoving(c, me);
      clickSoon(c, drop);
      return;
    }
  }

  if (foes.empty()) {
    stopMoving(c, me);
    return;
  }
  const Foe& foe = foes.front();

  // The last enemy of a wave close to the end: a combo would beat it in the ordinary way, so a
  // person strikes once at a time and keeps the punch or kick for the super move at 5 or less.
  const int foeHealth = foe.health ? foe.health->health : 100;
  const bool lastOne = foes.size() == 1 && foe.brain;
  const bool careful = lastOne && foeHealth <= 15;
  const bool finishing = lastOne && foeHealth <= 5 && foe.brain->CheckNockDownState();

  // Now and then a star at an enemy still far off, standing still to throw.
  if (now() < throwUntil_) {
    stopMoving(c, me);
    if (!throwPressed_ && me.speed < 0.5f) {
      c.press(me.throwAttackInput.keyboard);
      throwPressed_ = true;
    }
    return;
  }
  if (!finishing && foe.distance > 4.5f && foe.distance < 10.f && now() >= nextThrowThought_) {
    nextThrowThought_ = now() + 1.0;
    if (random_.unit() < 0.15) {
      throwUntil_ = now() + 0.9;
      throwPressed_ = false;
      stopMoving(c, me);
      return;
    }
  }

  const float reach = finishing ? 1.5f : reachOf(type);
  // An enemy stepping back keeps its eyes on the fighter and walks away from wherever the fighter
  // goes: following it only drives it on (into the walls). A person waits for it to come back.
  // One that stands there stepping back for long is stuck, and is gone after.
  if (foe.distance > reach && steppingBack(foe)) {
    if (!(waitingFor_ == foe.object->handle())) {
      waitingFor_ = foe.object->handle();
      waitingSince_ = now();
    }
    if (now() - waitingSince_ < 2.5) {
      stopMoving(c, me);
      return;
    }
  } else {
    waitingFor_ = {};
  }
  if (foe.distance > reach) {
    walkTo(c, me, foe.object->position(), reach * 0.8f);
    return;
  }
  stopMoving(c, me);
  // Strikes spend stamina and the block needs some: a person watching the bar stops hitting
  // when it runs low and waits, guard up, until it has come back.
  if (const CharacterMotor* motor = me.character(); motor && motor->maxStamina > 0) {
    const float stamina = motor->currentStamina / motor->maxStamina;
    if (stamina < 0.3f) resting_ = true;
    else if (stamina > 0.6f) resting_ = false;
  }
  if (resting_ && !finishing) {
    chainLeft_ = 0;
    return;
  }
  if (now() < nextStrike_) return;
  if (careful) {
    chainLeft_ = 0;
    // One blow at a time, each from a standing start, on an enemy on its feet.
    if (me.isAttacking() || !me.stateInfo.isName("Free Locomotion") || !foe.brain->CheckNockDownState()) return;
    const std::string* key = nullptr;
    // The last enemy, nearly beaten and close: a punch or a kick becomes the super move.
    if (finishing) key = random_.unit() < 0.5 ? &me.weakAttackInput.keyboard : &me.kickAttackInput.keyboard;
    else key = random_.choice(movesOf(type, me));
    c.press(*key);
    nextStrike_ = now() + double(random_.range(0.4f, 0.7f));
    return;
  }
  // Pressing a move again while it plays chains it into its combo, as a person mashing does.
  if (chainLeft_ == 0 || chainKey_.empty()) {
    chainKey_ = *random_.choice(movesOf(type, me));
    chainLeft_ = random_.range(1, 4);
  }
  c.press(chainKey_);
  --chainLeft_;
  nextStrike_ = now() + double(chainLeft_ > 0 ? random_.range(0.22f, 0.35f) : random_.range(0.4f, 0.75f));
}

bool Bot::watchForWindUp(Controls& c, MeleeCombatInput& me, const std::vector<Foe>& foes) {
  auto holdsSword = [](const MeleeCombatInput& m) {
    const Player* p = m.object().get<Player>();
    return p && p->playerType == Player::PlayerType::Sword;
  };
  for (const Foe& f : foes) {
    if (f.distance > 2.3f || !f.brain || !f.brain->enabled()) continue;
    const Animator* anim = f.object->get<Animator>();
    if (!anim) continue;
    // A swing shows from the start of the blend into it.
    const StateSample s = anim->inTransition(0) ? anim->nextSample(0) : anim->sample(0);
    // Early in the swing: the blow lands about a third of a second in.
    const bool swing = s.valid() && s.hasTag("Swing");
    if (!s.valid() || !(swing || s.hasTag("Attack")) || s.normalizedTime() * s.length() > 0.25) continue;
    const std::uint64_t windUp =
        (std::uint64_t(f.object->handle().index) << 32) ^ std::hash<std::string>{}(s.fullPath());
    if (windUp == lastWindUp_) continue;
    lastWindUp_ = windUp;
    // A blade or a bat is stopped by a raised sword only, against a blade: anything else is
    // better stepped away from, back and aside, out of the swing's reach and arc.
    const bool guardHolds = !swing || (wieldsSword(f) && holdsSword(me));
    if (!guardHolds) {
      if (random_.unit() < 0.8) {
        const glm::vec3 away = flat(me.object().position() - f.object->position());
        const float len = glm::length(away);
        const glm::vec3 back = len > 1e-3f ? away / len : glm::vec3(0, 0, -1);
        const glm::vec3 side(-back.z, 0.f, back.x);
        dodge_ = glm::normalize(back + (random_.unit() < 0.5 ? side : -side) * 0.7f);
        dodgeUntil_ = now() + 0.45;
        chainLeft_ = 0;
        move(c, me, dodge_, 1.f);
        return true;
      }
      continue;
    }
    // A blade is watched for more keenly than a fist: one cut costs a fifth of the fighter's health.
    if (random_.unit() < (swing ? 0.97 : resting_ ? 0.95 : 0.85)) {
      blockKey_ = me.blockInput.keyboard;
      setBlock(c, blockKey_, true);
      blockUntil_ = now() + double(random_.range(0.5f, 0.9f));
      stopMoving(c, me);
      chainLeft_ = 0;
      return true;
    }
  }
  return false;
}

void Bot::walkTo(Controls& c, MeleeCombatInput& me, glm::vec3 to, float stopWithin) {
  const glm::vec3 at = me.object().position();
  glm::vec3 d = flat(to - at);
  const float distance = glm::length(d);
  if (distance <= stopWithin) {
    stopMoving(c, me);
    return;
  }
  if (now() < sidestepUntil_) {
    move(c, me, sidestep_, 1.f);
    return;
  }
  const bool walking = horizontal_.value != 0.f || vertical_.value != 0.f;
  if (!walking) {
    lastCheck_ = now();
    lastCheckPosition_ = at;
  } else if (now() - lastCheck_ > 1.0) {
    // Pushing on without getting anywhere: something is in the way, so step aside for a while.
    if (flatDistance(at, lastCheckPosition_) < 0.25f && !me.isAttacking()) {
      const glm::vec3 across(-d.z / distance, 0.f, d.x / distance);
      sidestep_ = random_.unit() < 0.5 ? across : -across;
      sidestepUntil_ = now() + double(random_.range(0.5f, 1.1f));
    }
    lastCheck_ = now();
    lastCheckPosition_ = at;
  }
  move(c, me, wayTowards(at, to, d / distance), distance > 1.5f ? 1.f : 0.6f);
}

glm::vec3 Bot::wayTowards(glm::vec3 at, glm::vec3 to, glm::vec3 straight) const {
  // A person walks round a tower or a wall end instead of into it: the way the walkable ground
  // leads, to its next turn (the straight line when no way is known, or past its last turn).
  const NavigationService* nav = NavigationService::current();
  if (!nav) return straight;
  NavPath path;
  nav->pathAsItStands(at, to, path);  // a partial way still leads round what is in the way
  for (const glm::vec3& corner : path.corners) {
    const glm::vec3 d = flat(corner - at);
    if (const float len = glm::length(d); len > 0.3f) return d / len;
  }
  return straight;
}

void Bot::move(Controls& c, MeleeCombatInput& me, glm::vec3 direction, float amount) {
  // The stick moves the fighter relative to the camera's view, as a person sees it.
  glm::vec3 forward(0, 0, 1), right(1, 0, 0);
  if (CharacterMotor* motor = me.character(); motor && motor->referenceCamera) {
    forward = flat(motor->referenceCamera->forward());
    right = flat(motor->referenceCamera->right());
  }
  if (glm::length(forward) < 1e-3f) forward = {0, 0, 1};
  if (glm::length(right) < 1e-3f) right = {1, 0, 0};
  forward = glm::normalize(forward);
  right = glm::normalize(right);
  // A thumb is not that precise: twentieths of the stick's travel.
  auto step = [](float v) { return std::round(std::clamp(v, -1.f, 1.f) * 20.f) / 20.f; };
  setAxis(c, horizontal_, me.horizontalInput, step(glm::dot(direction, right) * amount));
  setAxis(c, vertical_, me.verticalInput, step(glm::dot(direction, forward) * amount));
}

void Bot::stopMoving(Controls& c, MeleeCombatInput& me) {
  setAxis(c, horizontal_, me.horizontalInput, 0.f);
  setAxis(c, vertical_, me.verticalInput, 0.f);
}

void Bot::setAxis(Controls& c, Held& axis, const std::string& name, float value) {
  if (axis.name != name) {
    if (axis.value != 0.f) c.release(axis.name);
    axis.name = name;
    axis.value = 0.f;
  }
  if (std::abs(axis.value - value) < 1e-4f) return;
  if (value == 0.f) c.release(name);
  else c.hold(name, value);
  axis.value = value;
}

void Bot::setBlock(Controls& c, const std::string& key, bool on) {
  if (key.empty()) return;
  if (on) c.hold(key);
  else c.release(key);
  blocking_ = on;
}

void Bot::letGoOfEverything(Controls& c) {
  if (horizontal_.value != 0.f) c.release(horizontal_.name);
  if (vertical_.value != 0.f) c.release(vertical_.name);
  horizontal_.value = vertical_.value = 0.f;
  if (blocking_) setBlock(c, blockKey_, false);
}

}  // namespace wb::app
