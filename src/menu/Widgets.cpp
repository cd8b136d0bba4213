// The small widgets' behaviour.
#include "menu/Widgets.h"

#include <charconv>

#include "audio/AudioSource.h"
#include "core/SceneObject.h"
#include "menu/MainMenuManager.h"
#include "scenes/SceneDirector.h"
#include "session/GameManager.h"
#include "session/Helper.h"
#include "ui/ScrollBar.h"
#include "ui/Text.h"

// Gives the small widgets their behaviour; outside calls drive them, except the number, which
// starts counting at its first frame. LoadScene takes the pending load from the active scene's
// controller and permits its activation, doing nothing when either is absent. The count is a chain
// of routines sharing no and actualValue.
void Loading::LoadScene() {
  const std::string& scene = wb::scenes().activeName();
  std::shared_ptr<wb::SceneLoad> pending;
  if (scene == Helper::Scenes::MAINMENU) {
    if (MainMenuManager* menu = MainMenuManager::Instance.get()) pending = menu->asyncOperation;
  } else if (scene == Helper::Scenes::LEVEL) {
    if (GameManager* game = GameManager::instance.get()) pending = game->operation;
  }
  if (pending) pending->allowActivation = true;
}

void MessageTxt::DoDisable() { object().setActive(false); }

void NumberEffect::describe(wb::Describe<NumberEffect>& d) {
  d.field("actualValue", &NumberEffect::actualValue).field("no", &NumberEffect::no).field("thisTxt", &NumberEffect::thisTxt);
}

void NumberEffect::onBegin() {
  // Read at the first frame, not when shown: the screen that shows the text writes it after.
  thisTxt = wb::Ref<wb::Text>(object().get<wb::Text>());
  if (!thisTxt) return;
  const std::string& s = thisTxt->text;
  int value = 0;
  // The parse must also reach the end of the text, so "250$" is left alone just like a word.
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) return;  // not a number: left as it is
  actualValue = value;
  thisTxt->text = "1";
  no = 1;
  startRoutine(countStep());
}

// For 5 the text runs 1, 2, 4, 5: at 4, which exceeds 5 / 2, the step jumps to the value. Zero or
// a negative number ends on the first step.
wb::Routine NumberEffect::countStep() {
  co_await wb::seconds(0.07);
  // Doubling stops at the value, so a count toward a number above 2^30 cannot overflow.
  no = no > actualValue / 2 ? std::max(no, actualValue) : no * 2;
  const bool over = no >= actualValue;
  if (thisTxt) thisTxt->text = std::to_string(over ? actualValue : no);
  if (over) co_return;
  // The next step starts before this one waits, so the half second delays only the sound's stop,
  // not the count.
  startRoutine(countStep());
  co_await wb::seconds(0.5);
  if (auto* sound = object().get<wb::AudioSource>()) sound->stop();
}

void Imagies::describe(wb::Describe<Imagies>& d) {
  d.field("scrollbar", &Imagies::scrollbar).field("Image1", &Imagies::Image1).field("Image2", &Imagies::Image2);
  d.op("ValueChanged", &Imagies::ValueChanged);
}

void Imagies::ValueChanged() {
  if (!scrollbar) return;
  // Exactly 0.5 already shows the second image.
  const bool second = scrollbar->value >= 0.5f;
  if (Image1) Image1->setActive(!second);
  if (Image2) Image2->setActive(second);
}
