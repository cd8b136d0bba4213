// Camera shake: smooth value noise per axis, scaled by a fade-in/fade-out envelope, applied on
// top of the object's rest placement and taken off again before the next frame's offset.
#include "services/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "core/Engine.h"

namespace wb {
namespace {

// A fixed hash of an integer lattice point to -1..1.
float lattice(int i, int channel) {
  std::uint32_t h = std::uint32_t(i) * 0x9E3779B1u ^ std::uint32_t(channel) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return float(h) / 2147483648.f - 1.f;
}

// Value noise: smooth between lattice points, so the camera sways rather than teleports.
float noise(float x, int channel) {
  const float f = std::floor(x);
  const float t = x - f;
  const float s = t * t * (3.f - 2.f * t);
  const int i = int(f);
  return lattice(i, channel) + (lattice(i + 1, channel) - lattice(i, channel)) * s;
}

}  // namespace

void CameraShake::shakeOnce(float mag, float rough, float in, float out) {
  Shake s{mag, rough, std::max(0.f, in), std::max(0.f, out)};
  s.seed = wb::random().range(0.f, 1000.f);
  shakes_.push_back(s);
}

void CameraShake::removeOffset() {
  if (!applied_) return;
  SceneObject& o = object();
  if (o.localPosition() == setPosition_) o.setLocalPosition(restPosition_);
  if (o.localRotation() == setRotation_) o.setLocalRotation(restRotation_);
  applied_ = false;
}

void CameraShake::onDisabled() {
  removeOffset();
  positionOffset_ = rotationOffset_ = glm::vec3(0.f);
}

void CameraShake::onAfterFrame() {
  SceneObject& o = object();
  // Rest placement: ours if nobody moved the object since we set it, else theirs.
  restPosition_ = applied_ && o.localPosition() == setPosition_ ? restPosition_ : o.localPosition();
  restRotation_ = applied_ && o.localRotation() == setRotation_ ? restRotation_ : o.localRotation();
  if (shakes_.empty()) {
    removeOffset();
    positionOffset_ = rotationOffset_ = glm::vec3(0.f);
    return;
  }
  const float dt = float(wb::clock().deltaTime());
  glm::vec3 sum{0.f};
  for (Shake& s : shakes_) {
    s.age += dt;
    s.tick += dt * s.roughness;
    float envelope;
    if (s.age < s.fadeIn) envelope = s.age / s.fadeIn;
    else envelope = s.fadeOut > 0.f ? std::max(0.f, 1.f - (s.age - s.fadeIn) / s.fadeOut) : 0.f;
    const float x = s.seed + s.tick;
    sum += glm::vec3(noise(x, 0), noise(x, 1), noise(x, 2)) * s.magnitude * envelope;
  }
  std::erase_if(shakes_, [](const Shake& s) { return s.age >= s.fadeIn + s.fadeOut; });
  positionOffset_ = sum * positionInfluence;
  rotationOffset_ = sum * rotationInfluence;
  setPosition_ = restPosition_ + positionOffset_;
  setRotation_ = glm::normalize(restRotation_ * glm::quat(glm::radians(rotationOffset_)));
  o.setLocalPosition(setPosition_);
  o.setLocalRotation(setRotation_);
  setRotation_ = o.localRotation();  // as the object stores it, so the next comparison holds
  applied_ = true;
}

}  // namespace wb
