// The level session controller: starts the level, opens stages as waves are cleared, ends the
// level in completion or failure, runs the continue offer and the level clock, and holds the
// flags that tell the fighters to hold still. The screens' buttons come with the screens work.
#pragma once

#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

#include "audio/AudioClip.h"
#include "core/Component.h"
#include "core/Describe.h"
#include "core/Routine.h"
#include "ui/Sprite.h"

namespace wb {
class AudioSource;
class Template;
class Image;
class SceneLoad;
class Text;
}  // namespace wb

using ObjectRef = wb::Ref<wb::SceneObject>;

// The scene's sound at a position, through the session controller's AddAudio (nothing without one).
void playSound(const std::shared_ptr<wb::AudioClip>& clip, glm::vec3 at);
// Turns `who` at once to face `target` across the ground (the height difference ignored).
void faceAcrossGround(wb::SceneObject& who, glm::vec3 target);

class GameManager : public wb::Component {
  WB_TYPE(GameManager, wb::Component)
 public:
  static inline wb::Ref<GameManager> instance;

  bool Testing = false;
  ObjectRef introductionPanel, gamePlayPanel, loadingPanel, pausePanel, levelCompletePanel, levelFailedPanel,
      rateUsPanel, mapPanel, rewardedVideoPanel, rewardedVideoBG;
  std::vector<ObjectRef> unArmedControls, swordControls, buntControls;
  wb::Ref<wb::Text> cashTxt, timeTxt;
  wb::Ref<wb::Text> playerNameTxt;
  wb::Ref<wb::Image> playerHealthBar;
  wb::Ref<wb::Text> playerHealthPercentageTxt;
  wb::Ref<wb::Image> enemyfillImg;
  wb::Ref<wb::Text> enemyNameTxt, enemyPercentageTxt;
  std::shared_ptr<wb::Sprite> sword_Drop_Icon, buntIcon_Drop_Icon, torch_Drop_Icon;
  ObjectRef pickupBtn, weaponDropBtn;
  wb::Ref<wb::Text> introductionTxt;
  std::shared_ptr<wb::Sprite> OffSprite, OnSprite;
  wb::Ref<wb::Image> lowSensitivity, mediumSensitivity, highSensitivity;
  wb::Ref<wb::Text> levelScoreTxt, timebounesTxt, totalTxt;
  std::shared_ptr<wb::AudioClip> levelCompleteSound;
  ObjectRef star1, star2, star3;
  std::shared_ptr<wb::AudioClip> levelFailedSound;
  ObjectRef player, arrow, levelObject, ActionCamera, levelKo, pickupItem, playerWeapon, startupCamera;
  int wave = 0;
  bool isGame = false;
  bool lastMove = false;
  bool lastObject = false;
  bool isPassued = false;  // the spelling is the callers' contract
  bool DontMove = false;
  bool DontAttack = false;
  bool DontApplyDemage = false;
  bool powerHit = false;
  bool isSword = false;
  wb::Ref<wb::Image> fadingImage;
  bool isadshow = false;
  bool onetime = false;
  // The background load the screens start; the loading screen releases it.
  std::shared_ptr<wb::SceneLoad> operation;
  // Links are configuration: this game's store page, the promotion page of the pause and complete
  // screens, and the ten promotion buttons' pages.
  std::string storeLink;
  std::string promotionLink;
  std::vector<std::string> promoLinks;
  // The buttons that open those pages (`promoButtons` index-aligned with `promoLinks`, the MORE
  // GAMES buttons with `promotionLink`): a button whose page is not configured is hidden, since
  // pressing it could do nothing.
  std::vector<ObjectRef> promoButtons, moreGamesButtons;
  // The failure screen's line saying why the level was lost.
  wb::Ref<wb::Text> levelFailedReasonTxt;

  static void describe(wb::Describe<GameManager>& d);

  void InvokeLevelComplete();
  void LevelComplete();
  void LevelFailed();
  void ActionCamera_Disable();
  void ShowRewardPanel();
  void RewardPlayer();
  void OnAdSkiped();
  // Plays `clip` once from a temporary object at `pos`, which goes when the clip ends.
  void AddAudio(glm::vec3 pos, const std::shared_ptr<wb::AudioClip>& clip);
  // The screens' buttons, each with the button number configured on the button (Screens.cpp).
  void IntroductionPanel(int btn);
  void GamePlayPanel(int btn);
  void PausePanel(int btn);
  void LevelCompletePanel(int btn);
  void LevelFailedPanel(int btn);
  void RateUsPanel(int btn);
  void Sensitivity(int btn);
  void Continue();
  void PromoLink1();
  void PromoLink2();
  void PromoLink3();
  void PromoLink4();
  void PromoLink5();
  void PromoLink6();
  void PromoLink7();
  void PromoLink8();
  void PromoLink9();
  void PromoLink10();
  // The black fade that brings the next wave in (scene index 1), run by the checkpoint `point`.
  wb::Routine FadingEffect(wb::Ref<wb::SceneObject> point);

  // The weapon loadout: animation set, weapon in the hand and on-screen control set per class.
  void Unarmed();
  void Use_Sword(int swordIndex);
  void UseBunt();
  void UseTorch();
  void UseHammar();  // the spelling is the callers' contract
  void Bunt_Torch_Controls();
  void MakePlayerWeaponsDisable();
  // The pick-up and drop buttons.
  void Grib();
  void DropWeapon();
  // Turns `obj` at once to face `toward` across the ground.
  void RotateObjectToward(wb::SceneObject& obj, const wb::SceneObject& toward);
  // The player's right-hand weapon holder, or nullptr.
  wb::SceneObject* weaponHolder() const;
  // A copy of `source` at the position and rotation of `at`.
  void InstantiateObject(const std::shared_ptr<wb::Template>& source, const wb::SceneObject& at);
  // The remaining level time in seconds.
  int remainingTime() const { return time; }

 protected:
  void onWake() override;
  void onBegin() override;
  void onFrame() override;

 private:
  void EanbleStars();  // the spelling is the callers' contract
  void DisableEnemies();
  void SoundFunction();
  void time_Fucntion();
  void openStage();
  wb::Routine LoadScene(ObjectRef PanelToHide, int SceneIndex);
  void load(const ObjectRef& panelToHide, int sceneIndex);
  void click();
  void promo(std::size_t i);
  void showLinkedPromotions();
  // A level ends once per scene load (complete or failed), however many endings fire.
  bool ended = false;
  // The introduction button has started the fight; from then on it only resumes a running one.
  bool fightBegun = false;

  ObjectRef target;
  wb::Ref<wb::AudioSource> audioSource;
  int time = 0;
  int mint = 0;
  int sec = 0;
};
