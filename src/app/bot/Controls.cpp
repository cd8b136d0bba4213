// Carrying out a person's actions on the engine, and noting them for a recording.
#include "bot/Controls.h"

#include "core/Commands.h"
#include "core/Engine.h"
#include "core/SceneObject.h"
#include "input/Input.h"
#include "prefs/Prefs.h"
#include "scenes/SceneDirector.h"
#include "session/Helper.h"
#include "ui/Button.h"

namespace wb::app {

namespace {
// Turns a person's actions into engine calls and, when a recording is attached, notes clicks,
// level choices and menu moves under the number of the frame about to run. Holding, releasing and
// pressing go straight to the current Input, if there is one, and leave no note here. Replaying
// goes through the same methods as live play, so a replayed action takes the same path and is
// noted again if a recording is attached.
std::int64_t nextFrame() { return Engine::current().clock().frameCount() + 1; }
}  // namespace

void Controls::hold(std::string_view input, float value) {
  if (Input* in = Input::current()) in->hold(input, value);
}

void Controls::release(std::string_view input) {
  if (Input* in = Input::current()) in->release(input);
}

void Controls::press(std::string_view input) {
  if (Input* in = Input::current()) in->pressOnce(input);
}

bool Controls::click(Button& button) {
  if (!button.whyNotClickable().empty()) return false;
  // Noted before the calls run: a call may destroy the button (a panel change, a scene load).
  RecordedAction a;
  a.frame = nextFrame();
  a.what = "click";
  a.object = selectorOf(button);
  note(std::move(a));
  button.click();
  return true;
}

void Controls::chooseLevel(int level) {
  RecordedAction a;
  a.frame = nextFrame();
  a.what = "level";
  a.level = level;
  note(a);
  // Stored before the load is asked for, so the choice is in place whenever the new scene starts.
  prefs().setInt(Helper::PlayerPerfs::LEVEL, level);
  scenes().loadInBackground(Helper::Scenes::LEVEL);
}

void Controls::openMenu() {
  RecordedAction a;
  a.frame = nextFrame();
  a.what = "menu";
  note(a);
  scenes().load(0);
}

std::string Controls::replay(const RecordedAction& action) {
  if (action.what == "level") {
    chooseLevel(action.level);
    return "";
  }
  if (action.what == "menu") {
    openMenu();
    return "";
  }
  std::string why;
  SceneObject* o = commands::findObject(action.object, &why);
  if (!o) return why;
  auto* button = o->get<Button>();
  if (!button) return action.object + " has no Button";
  // Asked here as well as in click, which returns only false, so that the caller gets the reason
  // as text.
  std::string refused = button->whyNotClickable();
  if (!refused.empty()) return refused;
  click(*button);
  return "";
}

void Controls::note(RecordedAction action) {
  if (recording_) recording_->actions.push_back(std::move(action));
}

std::string selectorOf(const Button& button) {
  const SceneObject& mine = button.object();
  const std::string path = mine.path();
  // The path serves only if looking it up leads back to this very object. Otherwise the buttons
  // created before it are counted, so the third one becomes "@Button#2".
  if (world().find(path) == &mine) return path;
  int index = 0;
  for (const SceneObject* o : world().objects()) {
    if (!o || !o->get<Button>()) continue;
    if (o == &mine) break;
    ++index;
  }
  return "@Button#" + std::to_string(index);
}

}  // namespace wb::app
