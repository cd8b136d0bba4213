// Reading a level's progress and result off the level scene: the session controller's panels
// and texts, the level clock, the saved cash and the fighters' health components.
#include "bot/Scorekeeper.h"

#include <algorithm>
#include <charconv>

#include "core/Engine.h"
#include "core/SceneObject.h"
#include "enemies/EnemyHealth.h"
#include "menu/Widgets.h"
#include "player/PlayerHealth.h"
#include "prefs/Prefs.h"
#include "scenes/SceneDirector.h"
#include "session/GameManager.h"
#include "session/Helper.h"
#include "session/LevelManager.h"
#include "ui/Text.h"

namespace wb::app {
namespace {

bool shown(const Ref<SceneObject>& o) { return o && o->activeInHierarchy(); }

// Enemies (objects with an enemy health) in `o` and below, active or not.
int enemiesUnder(const SceneObject& o) {
  int n = o.get<EnemyHealth>() ? 1 : 0;
  for (const SceneObject* child : o.children()) n += enemiesUnder(*child);
  return n;
}

// A screen's number, or `otherwise` when the text holds none. A number still counting up is read
// as the one it ends on: a rating panel shown first can start the count late.
int numberIn(const Ref<Text>& t, int otherwise) {
  if (!t) return otherwise;
  if (const auto* count = t->object().get<NumberEffect>(); count && count->thisTxt) return count->actualValue;
  const std::string& s = t->text;
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && end == s.data() + s.size() ? v : otherwise;
}

}  // namespace

void Scorekeeper::afterFrame() {
  GameManager* game = GameManager::instance.get();
  const HandleId id = game ? game->handle() : HandleId{};
  if (!(id == game_.id())) {
    // The level scene went or was loaded again: what was open ends here.
    if (open_) note(nullptr);
    game_ = Ref<GameManager>(game);
    if (game) begin(*game);
  }
  if (!open_ || !game) return;
  countFighters(*game);
  const Clock& clock = Engine::current().clock();
  if (timeline_ && clock.time() >= nextSample_) {
    sample(*game);
    nextSample_ += sampleEvery;
  }
  if (!ended_) {
    const bool complete = shown(game->levelCompletePanel) || shown(game->rateUsPanel);
    if (complete || shown(game->levelFailedPanel)) {
      ended_ = true;
      endedAt_ = clock.unscaledTime();
      open_->complete = complete;
      open_->gameSeconds = clock.time() - startedAt_;
      // The last enemy of a level won by a super move is knocked out, not dead: it keeps its
      // tag (and some health) until the scene goes, and it is beaten all the same.
      if (complete) {
        for (SceneObject* e : world().findAllWithTag(Helper::Tags::ENEMY)) {
          if (!e->get<EnemyHealth>() || std::find(beaten_.begin(), beaten_.end(), e->handle()) != beaten_.end()) continue;
          beaten_.push_back(e->handle());
          ++open_->enemiesDefeated;
        }
      }
    }
  } else if (clock.unscaledTime() - endedAt_ >= settleFor) {
    note(game);
  }
}

void Scorekeeper::begin(GameManager&) {
  open_ = LevelResult{};
  open_->level = prefs().getInt(Helper::PlayerPerfs::LEVEL);
  startedAt_ = Engine::current().clock().time();
  nextSample_ = startedAt_;
  ended_ = false;
  lastPlayerHealth_ = -1;
  beaten_.clear();
  counted_ = false;
}

void Scorekeeper::countFighters(GameManager& game) {
  // The layout's enemies, once it is alive (the other flows' pieces are gone by then): the stage
  // flows fight every group, the single arena (scene index 3) its first.
  if (!counted_ && game.levelObject && game.levelObject->activeInHierarchy()) {
    counted_ = true;
    if (SceneObject* groups = game.levelObject->find("Enemies")) {
      const bool firstOnly = scenes().activeIndex() == 3;
      for (std::size_t i = 0; i < groups->childCount() && !(firstOnly && i > 0); ++i) {
        open_->enemiesInLevel += enemiesUnder(*groups->child(i));
      }
    }
  }
  if (game.player) {
    if (auto* h = game.player->get<PlayerHealth>()) {
      if (lastPlayerHealth_ >= 0 && h->health < lastPlayerHealth_) open_->healthLost += lastPlayerHealth_ - h->health;
      lastPlayerHealth_ = h->health;
    }
  }
  for (EnemyHealth* h : world().findAll<EnemyHealth>()) {
    if (h->health > 0) continue;
    const HandleId id = h->object().handle();
    if (std::find(beaten_.begin(), beaten_.end(), id) != beaten_.end()) continue;
    beaten_.push_back(id);
    ++open_->enemiesDefeated;
  }
}

void Scorekeeper::sample(GameManager& game) {
  HealthSample s;
  s.time = Engine::current().clock().time() - startedAt_;
  if (game.player) {
    if (auto* h = game.player->get<PlayerHealth>()) s.player = h->health;
  }
  // Beaten enemies stay in it, at 0, until their bodies go.
  for (EnemyHealth* h : world().findAll<EnemyHealth>()) s.enemies.emplace_back(h->object().path(), h->health);
  open_->timeline.push_back(std::move(s));
}

void Scorekeeper::note(GameManager* game) {
  LevelResult r = std::move(*open_);
  open_.reset();
  if (!ended_) {
    r.complete = false;
    r.gameSeconds = Engine::current().clock().time() - startedAt_;
    problems_.push_back("level " + std::to_string(r.level) + " ended without a complete or failed screen after " +
                        std::to_string(int(r.gameSeconds)) + " s of game time");
  }
  r.cash = prefs().getInt(Helper::PlayerPerfs::CASH);
  if (game) {
    r.timeLeft = game->remainingTime();
    if (r.complete) {
      const LevelManager* levels = LevelManager::instance.get();
      // The stars are switched on at completion, before the rating panel may still cover them.
      auto on = [](const Ref<SceneObject>& o) { return o && o->activeSelf() ? 1 : 0; };
      r.stars = on(game->star1) + on(game->star2) + on(game->star3);
      r.score = numberIn(game->levelScoreTxt, levels ? levels->levelScore : 0);
      r.timeBonus = numberIn(game->timebounesTxt, 2 * r.timeLeft);
      r.total = numberIn(game->totalTxt, r.score + r.timeBonus);
    }
  }
  results_.push_back(std::move(r));
  ended_ = false;
}

void Scorekeeper::finish() {
  if (open_) note(GameManager::instance.get());
}

}  // namespace wb::app
