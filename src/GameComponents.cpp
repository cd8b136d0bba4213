// Registers the game's component classes by name, for content and the console.
// Each game folder adds its classes here as it is built.
#include "GameComponents.h"

#include "ads/AdManager.h"
#include "ads/FacebookAds.h"
#include "ads/GoogleAds.h"
#include "ads/UnityAds.h"
#include "cameras/CameraLookAt.h"
#include "cameras/CameraLerp.h"
#include "cameras/DestroyByTime.h"
#include "cameras/MovementCamera.h"
#include "cameras/RotateObject.h"
#include "cameras/ToggleLight.h"
#include "cameras/rotationScript.h"
#include "cameras/MoveActionCamera.h"
#include "cameras/RayCastPoint.h"
#include "enemies/EnemyAI_2.h"
#include "content/DataAsset.h"
#include "enemies/Boss.h"
#include "enemies/BuntAI.h"
#include "enemies/CheckForObject.h"
#include "enemies/EnemyHealth.h"
#include "enemies/EnemyHit.h"
#include "enemies/EnemySettings.h"
#include "enemies/Shuriken_Enemy.h"
#include "enemies/SwordAI.h"
#include "player/Markers.h"
#include "player/MeleeCombatInput.h"
#include "player/Player.h"
#include "player/PickupScript.h"
#include "player/PlayerHealth.h"
#include "player/ShurikenScript.h"
#include "menu/CharactersData.h"
#include "menu/MainMenuManager.h"
#include "menu/Widgets.h"
#include "session/CheckPointScript.h"
#include "session/DataScript.h"
#include "session/GameManager.h"
#include "session/LastMove.h"
#include "session/LevelManager.h"
#include "session/SceneVariant.h"
#include "session/SoundManager.h"
#include "session/TimeScript.h"
#include "session/arrowScript.h"

namespace wb::game {

// Hands the type description of each listed component class to the type registry, then registers
// EnemyHit separately as a data asset. The bench and the fuzzer both call it after
// registerPlatformTypes and before they create an engine or load content, and new callers should
// keep that order. Content names its components, and a class left out of the list can't be found
// by that name.
void registerGameTypes() {
  // The list holds addresses, which works because typeOf returns a reference to a lasting
  // description, not a temporary. A new component class needs its header included above and one
  // entry here; each class appears once. Spellings such as Imagies and Heath are the C++ class
  // names, so renaming a class also affects whatever refers to it by name.
  for (const TypeInfo* type : {&typeOf<GameManager>(), &typeOf<LevelManager>(), &typeOf<DataScript>(),
                               &typeOf<SoundManager>(), &typeOf<PlayerSounds>(), &typeOf<TimeScript>(),
                               &typeOf<arrowScript>(), &typeOf<LastMove>(), &typeOf<DestroyByTime>(), &typeOf<CameraLerp>(), &typeOf<MovementCamera>(),
                               &typeOf<RotateObject>(), &typeOf<rotationScript>(), &typeOf<ToggleLight>(),
                               &typeOf<MoveActionCamera>(), &typeOf<Player>(), &typeOf<HealthManager>(),
                               &typeOf<PlayerHealth>(), &typeOf<EnemyHealth>(), &typeOf<EnemyAI_2>(),
                               &typeOf<AdManager>(), &typeOf<GoogleAds>(), &typeOf<FacebookAds>(), &typeOf<UnityAds>(),
                               &typeOf<EnemySettings>(), &typeOf<Boss>(),
                               &typeOf<SwordAI>(), &typeOf<BuntAI>(), &typeOf<RayCastPoint>(), &typeOf<CheckForObject>(), &typeOf<MeleeCombatInput>(),
                               &typeOf<leftHand>(), &typeOf<rightHand>(), &typeOf<leftFoot>(), &typeOf<rightFoot>(),
                               &typeOf<RightHandWeapons>(), &typeOf<Heath>(), &typeOf<ShurikenScript>(), &typeOf<Shuriken_Enemy>(), &typeOf<PickupScript>(), &typeOf<CheckPointScript>(),
                               &typeOf<Loading>(), &typeOf<MessageTxt>(), &typeOf<NumberEffect>(), &typeOf<Imagies>(),
                               &typeOf<MainMenuManager>(), &typeOf<CharactersData>(), &typeOf<CameraLookAt>(),
                               &typeOf<SceneVariant>()}) {
    types::add(*type);
  }
  // EnemyHit is data loaded from a file of its own, not a component placed on an object, so it
  // goes through the data asset registration and stays out of the list above.
  registerDataAsset(typeOf<EnemyHit>());
}

}  // namespace wb::game
