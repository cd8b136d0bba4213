// The level's screens: the handlers their buttons call with a button number, leaving the scene
// behind the loading panel, the sensitivity selector, the promotion links and the wave fade.
#include "ads/AdManager.h"
#include "animation/Animator.h"
#include "audio/AudioSource.h"
#include "character/CameraLookup.h"
#include "core/Engine.h"
#include "core/SceneObject.h"
#include "enemies/EnemyAI_2.h"
#include "player/MeleeCombatInput.h"
#include "prefs/Prefs.h"
#include "scenes/SceneDirector.h"
#include "services/DeviceServices.h"
#include "session/DataScript.h"
#include "session/GameManager.h"
#include "session/Helper.h"
#include "ui/Image.h"

namespace {

// Handles the button presses of the level's panels: a press either stays in the scene and swaps
// panels, or leaves it through `load`, which shows the loading panel and starts a background load
// held back from activating. Pausing stops the engine's clock and silences the listener, so the
// pause buttons that resume, restart or quit set the clock running again. The wave fade is a
// separate routine that switches the next enemy group on while the screen is dark.
AdManager* ads() { return AdManager::Instance.get(); }

// Asks the ad facade for its requests in order, when there is one.
template <class... Calls>
void request(Calls... calls) {
  // The comma fold runs the calls from left to right, so the argument order at each call site is
  // the order of the requests.
  if (AdManager* a = ads()) (((*a).*calls)(), ...);
}

void show(const ObjectRef& o, bool on) {
  if (o) o->setActive(on);
}

void timeScale(double s) { wb::Engine::current().clock().setTimeScale(s); }

}  // namespace

void GameManager::click() {
  if (audioSource) audioSource->play();
}

void GameManager::IntroductionPanel(int btn) {
  if (btn != 1) return;
  // Once the fight has begun this button only resumes it (a checkpoint dialogue, the last stage's
  // fade): pressed while the fight stands still (the player down, the level over) it must not
  // play the start pose again and bring the player back to life.
  if (fightBegun && !isGame) return;
  click();
  // A running fight is resumed by bringing the controls back and switching on the brains of the
  // enemies found by tag. Otherwise this is the first press, which plays the start pose and places
  // the startup camera on the player.
  if (isGame) {
    show(gamePlayPanel, true);
    for (wb::SceneObject* e : world().findAllWithTag(Helper::Tags::ENEMY)) {
      if (auto* brain = e->get<EnemyAI_2>()) brain->setEnabled(true);
    }
  } else {
    fightBegun = true;
    MeleeCombatInput* input = MeleeCombatInput::instance.get();
    if (input && input->anim) input->anim->crossFadeSeconds("Start", 0);
    if (startupCamera && player) {
      startupCamera->setPosition(player->position());
      startupCamera->setRotation(player->rotation());
      startupCamera->setActive(true);
    }
  }
  // Set only after the branch above has tested it; set earlier, the first press would be taken for
  // a resume and skip the start pose.
  isGame = true;
  show(introductionPanel, false);
}

void GameManager::GamePlayPanel(int btn) {
  if (btn != 1) return;
  click();
  request(&AdManager::admob_unity, &AdManager::Google_Show_Banner);
  show(gamePlayPanel, false);
  show(pausePanel, true);
  // Stays at 0 until a pause button sets it back, so any new way out of the pause panel must
  // restore it too.
  timeScale(0);
  wb::AudioListener::setGlobalVolume(0);
}

void GameManager::PausePanel(int btn) {
  switch (btn) {
    case 1:
      click();
      request(&AdManager::Google_Hide_Banner);
      timeScale(1);
      // The volume "sound" asks for: a muted player stays muted after a pause.
      SoundFunction();
      show(pausePanel, false);
      show(gamePlayPanel, true);
      isPassued = true;
      break;
    case 2:
      request(&AdManager::Google_Hide_Banner);
      // The scale belongs to the engine's clock rather than to this component, so it is put back
      // before the scene is left.
      timeScale(1);
      isPassued = true;
      load(pausePanel, wb::scenes().activeIndex());
      DisableEnemies();
      break;
    case 3:
      request(&AdManager::Google_Hide_Banner, &AdManager::Intrestitial_Facebook_First);
      timeScale(1);
      isPassued = true;
      load(pausePanel, 0);
      DisableEnemies();
      break;
    case 4:
      wb::device::openLink(promotionLink);
      break;
    default: break;
  }
}

void GameManager::LevelCompletePanel(int btn) {
  click();
  switch (btn) {
    case 1:
      request(&AdManager::Google_Hide_Banner, &AdManager::Intrestitial_Google_First);
      load(levelCompletePanel, 0);
      break;
    case 2:
      request(&AdManager::Intrestitial_Google_First, &AdManager::Google_Hide_Banner);
      // The empty reference hides nothing, so the complete panel stays active while the loading
      // panel is shown.
      load(ObjectRef(), wb::scenes().activeIndex());
      break;
    case 3:
      request(&AdManager::Intrestitial_Facebook_First, &AdManager::Google_Hide_Banner);
      // Stored before the load starts, so the value is already in the preferences when scene 0
      // comes up.
      wb::prefs().setString(Helper::PlayerPerfs::PANEL, "Character");
      load(ObjectRef(), 0);
      break;
    case 4:
      wb::device::openLink(promotionLink);
      break;
    default: break;
  }
}

void GameManager::LevelFailedPanel(int btn) {
  click();
  switch (btn) {
    case 1:
      request(&AdManager::Intrestitial_Facebook_First, &AdManager::Google_Hide_Banner);
      load(levelFailedPanel, 0);
      break;
    case 2:
      request(&AdManager::Intrestitial_Facebook_First, &AdManager::Google_Hide_Banner);
      load(ObjectRef(), wb::scenes().activeIndex());
      break;
    default: break;
  }
}

void GameManager::RateUsPanel(int btn) {
  click();
  if (btn == 1) {
    wb::device::openLink(storeLink);
    show(rateUsPanel, false);
    show(levelCompletePanel, true);
    wb::prefs().setInt(Helper::PlayerPerfs::RATE_US_DONE, 1);
  } else if (btn == 2) {
    show(rateUsPanel, false);
    show(levelCompletePanel, true);
  }
}

void GameManager::Sensitivity(int btn) {
  float value;
  switch (btn) {
    case 1: value = 0.3f; break;
    case 2: value = 0.5f; break;
    case 3: value = 1.0f; break;
    // An unknown number leaves before anything is stored, so the saved value and the highlighted
    // choice stay in step.
    default: return;
  }
  wb::prefs().setFloat(Helper::PlayerPerfs::SENSITIVITY, value);
  const wb::Ref<wb::Image>* chosen[] = {&lowSensitivity, &mediumSensitivity, &highSensitivity};
  for (int i = 0; i < 3; ++i) {
    // Buttons count from 1 and the images from 0: button 2 lights index 1, the medium image, and
    // gives the other two the off sprite.
    if (wb::Image* image = chosen[i]->get()) image->sprite = i == btn - 1 ? OnSprite : OffSprite;
  }
  // The preference alone would not reach a fighter already in the scene, so the live input gets
  // the value as well.
  if (wb::SceneObject* p = world().findWithTag(Helper::Tags::PLAYER)) {
    if (auto* input = p->get<wb::CharacterInput>()) input->Sensitivity = value;
  }
}

void GameManager::Continue() {
  click();
  show(mapPanel, false);
}

void GameManager::promo(std::size_t i) {
  // An index past the configured links does nothing, so the list may be shorter than the ten
  // handlers.
  if (i < promoLinks.size()) wb::device::openLink(promoLinks[i]);
}

void GameManager::PromoLink1() { promo(0); }
void GameManager::PromoLink2() { promo(1); }
void GameManager::PromoLink3() { promo(2); }
void GameManager::PromoLink4() { promo(3); }
void GameManager::PromoLink5() { promo(4); }
void GameManager::PromoLink6() { promo(5); }
void GameManager::PromoLink7() { promo(6); }
void GameManager::PromoLink8() { promo(7); }
void GameManager::PromoLink9() { promo(8); }
void GameManager::PromoLink10() { promo(9); }

void GameManager::load(const ObjectRef& panelToHide, int sceneIndex) { startRoutine(LoadScene(panelToHide, sceneIndex)); }

// The panel is taken by value because the coroutine keeps its own copy of its parameters; a
// reference to the temporary `ObjectRef()` some callers pass would dangle after the first
// suspension.
wb::Routine GameManager::LoadScene(ObjectRef PanelToHide, int SceneIndex) {
  show(PanelToHide, false);
  show(loadingPanel, true);
  operation = wb::scenes().loadInBackground(SceneIndex);
  // Keeps the loaded scene from taking over until `operation` is released, so the loading panel
  // stays in view.
  operation->allowActivation = false;
  co_await wb::nextFrame();
}

wb::Routine GameManager::FadingEffect(wb::Ref<wb::SceneObject> point) {
  wb::Image* fade = fadingImage.get();
  if (!fade) co_return;
  // Fetches the image afresh at every step, because it may have gone between two frames.
  auto opacity = [this](float a) {
    if (wb::Image* f = fadingImage.get()) f->setColour({0, 0, 0, a});
  };
  fade->object().setActive(true);
  float a = 0;
  opacity(a);
  co_await wb::nextFrame();
  for (;;) {
    a += float(wb::clock().deltaTime());
    // Tested before drawing, so the opacity never passes 1. With frames of 0.25 s the steps drawn
    // are 0.25, 0.5, 0.75 and 1, and the next one ends the loop after about a second.
    if (a > 1) break;
    opacity(a);
    co_await wb::nextFrame();
  }
  co_await wb::seconds(0.3);
  // The change of stage happens here, between the two fades, so the player does not see the group
  // appear.
  wb::SceneObject* layout = levelObject.get();
  wb::SceneObject* enemies = layout ? layout->find("Enemies") : nullptr;
  // `wave` is used directly as a child index: a value of 1 switches on the second group under
  // "Enemies".
  if (enemies && enemies->child(std::size_t(wave))) enemies->child(std::size_t(wave))->setActive(true);
  show(arrow, false);
  if (point) {
    // Out of "Points" at once: the frame check offers child 0 of it, and a group beaten before
    // the destroy below must open the stage after this one, not this one again.
    if (point->parent() && point->parent()->parent()) point->setParent(point->parent()->parent());
    glm::vec3 p = point->position();
    // Lifts the checkpoint to height 100, keeping x and z, so it is away from the ground during
    // the 2 s before it is destroyed. That delay also outlasts the fade-out of about one second.
    point->setPosition({p.x, 100.f, p.z});
    world().destroyAfter(*point, 2);
  }
  if (DataScript* r = DataScript::Instance.get()) {
    wb::SceneObject* cam = wb::thirdPersonCamera();
    AddAudio(cam ? cam->position() : glm::vec3(0.f), r->waveStartSound);
  }
  // The first loop may have stopped short of full black, so the fade-out starts from exactly 1.
  a = 1;
  opacity(a);
  co_await wb::nextFrame();
  for (;;) {
    a -= float(wb::clock().deltaTime());
    // Leaves before drawing an opacity of 0 or less; switching the image's object off below
    // removes the last faint step.
    if (a <= 0) break;
    opacity(a);
    co_await wb::nextFrame();
  }
  if (fadingImage) fadingImage->object().setActive(false);
}
