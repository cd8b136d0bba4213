// The frame loop of a bot game or a replay: before each frame the bot acts (or the recording's
// actions and events for that frame are put back), then the frame runs and the scorekeeper looks.
#include "bot/PlayRun.h"

#include <chrono>
#include <cstddef>

#include "bot/Bot.h"
#include "bot/Controls.h"
#include "bot/Scorekeeper.h"
#include "core/Engine.h"
#include "input/Input.h"

namespace wb::app {

PlayOutcome play(Engine& engine, const PlaySettings& s, const AfterLevel& afterLevel) {
  PlayOutcome out;
  const auto wallStart = std::chrono::steady_clock::now();
  const double frameTime = 1.0 / s.fps;
  const std::int64_t firstFrame = engine.clock().frameCount();
  const double firstTime = engine.clock().time();
  Input* input = engine.find<Input>();

  Recording& rec = out.recording;
  rec.seed = s.seed;
  rec.fps = s.fps;
  rec.levelSceneIndex = s.levelSceneIndex;
  rec.levels = s.levelsText;
  rec.startValues = s.startValues;
  if (s.record && input) {
    input->setRecorder([&rec](std::int64_t frame, const InputEvent& e) { rec.events.push_back({frame, e}); });
  }

  Controls controls(s.record ? &rec : nullptr);
  Bot bot(s.seed, s.levels);
  Scorekeeper scores(s.timeline);
  std::size_t nextAction = 0, nextEvent = 0;
  bool strayed = false;
  auto takeStock = [&] {
    // Only the levels noted since: copying all of them after every level costs a long run dearly.
    const auto& noted = scores.results();
    out.levels.insert(out.levels.end(), noted.begin() + std::ptrdiff_t(out.levels.size()), noted.end());
    rec.endFrame = engine.clock().frameCount();
    out.frames = rec.endFrame - firstFrame;
    out.gameSeconds = engine.clock().time() - firstTime;
    out.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  };

  while (!engine.quitRequested()) {
    const std::int64_t frame = engine.clock().frameCount() + 1;
    if (s.replay) {
      const Recording& r = *s.replay;
      if (frame > r.endFrame) break;
      for (; nextAction < r.actions.size() && r.actions[nextAction].frame <= frame; ++nextAction) {
        std::string why = controls.replay(r.actions[nextAction]);
        if (!why.empty() && !strayed) {
          strayed = true;
          out.problems.push_back("the replay went astray at frame " + std::to_string(frame) + ": " + why);
        }
      }
      for (; nextEvent < r.events.size() && r.events[nextEvent].frame <= frame; ++nextEvent) {
        if (input) input->feed(r.events[nextEvent].event);
      }
    } else {
      if (!bot.beforeFrame(controls)) break;
      // A bot that cannot get on (a screen it does not know) still ends; the bot gives up on a
      // level after ten minutes of its own, so this is only a guard.
      if (frame - firstFrame > std::int64_t(s.levels.size()) * 720 * s.fps) {
        out.problems.push_back(std::string("the bot stopped ") + bot.phaseName() + ": the run took too long");
        break;
      }
    }
    engine.frame(frameTime);
    scores.afterFrame();
    if (afterLevel && scores.results().size() > out.levels.size()) {
      takeStock();
      afterLevel(out);
    }
  }
  scores.finish();
  if (input) input->setRecorder(nullptr);

  takeStock();
  out.problems.insert(out.problems.end(), scores.problems().begin(), scores.problems().end());
  return out;
}

}  // namespace wb::app
