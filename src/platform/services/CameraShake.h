// The CameraShake component: shakes of given magnitude and roughness that fade in and out,
// offsetting the position and rotation of the object it sits on (a camera or its holder).
// Which camera renders is the renderer's business.
#pragma once

#include <vector>

#include "core/Describe.h"

namespace wb {

class CameraShake : public Component {
  WB_TYPE(CameraShake, Component)
 public:
  // What the "ShakeOnce" operation (an event or a button) uses.
  float magnitude = 4.f;
  float roughness = 3.f;
  float fadeIn = 1.f;   // seconds
  float fadeOut = 1.f;  // seconds
  // How much of the magnitude goes into metres of movement and degrees of turn, per axis.
  glm::vec3 positionInfluence{0.15f, 0.15f, 0.15f};
  glm::vec3 rotationInfluence{1.f, 1.f, 1.f};

  static void describe(Describe<CameraShake>& d) {
    d.field("magnitude", &CameraShake::magnitude)
        .field("roughness", &CameraShake::roughness)
        .field("fadeIn", &CameraShake::fadeIn)
        .field("fadeOut", &CameraShake::fadeOut)
        .field("positionInfluence", &CameraShake::positionInfluence)
        .field("rotationInfluence", &CameraShake::rotationInfluence)
        .op("ShakeOnce", &CameraShake::shakeConfigured)
        .op("IsShaking", &CameraShake::shaking);
  }

  // One shake: grows to `magnitude` over `fadeIn` seconds, then dies away over `fadeOut`.
  // Roughness is how fast it jitters. Shakes started while one runs add to it. The jitter's
  // pattern is drawn from wb::random() when it starts, so a seeded run shakes the same way.
  void shakeOnce(float magnitude, float roughness, float fadeIn, float fadeOut);
  bool shaking() const { return !shakes_.empty(); }
  // The offsets applied in this frame (metres, degrees).
  glm::vec3 positionOffset() const { return positionOffset_; }
  glm::vec3 rotationOffset() const { return rotationOffset_; }

 protected:
  // After every frame update, so it shakes whatever the camera's own code placed this frame.
  void onAfterFrame() override;
  void onDisabled() override;

 private:
  void shakeConfigured() { shakeOnce(magnitude, roughness, fadeIn, fadeOut); }
  void removeOffset();

  struct Shake {
    float magnitude, roughness, fadeIn, fadeOut;
    float age = 0.f;    // seconds since it started
    float tick = 0.f;   // position along the noise
    float seed = 0.f;
  };
  std::vector<Shake> shakes_;
  glm::vec3 positionOffset_{0.f};
  glm::vec3 rotationOffset_{0.f};
  // Where the object would be without the shake, and what we last set: when the two differ
  // from what the object holds now, someone else moved it and that becomes the new rest.
  glm::vec3 restPosition_{0.f};
  glm::quat restRotation_{1.f, 0.f, 0.f, 0.f};
  glm::vec3 setPosition_{0.f};
  glm::quat setRotation_{1.f, 0.f, 0.f, 0.f};
  bool applied_ = false;
};

}  // namespace wb
