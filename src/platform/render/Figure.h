// The articulated fighter figure: head, torso, arms, legs and the held weapon built from
// primitives for a pose (Pose.h). Pure geometry: it adds draw items and reports where the
// hands and feet ended up, and reads nothing from the scene.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "render/DrawList.h"
#include "render/Pose.h"

namespace wb {

enum class WeaponKind { None, Sword, Bat, Torch, Hammer };

struct HeldWeapon {
  WeaponKind kind = WeaponKind::None;
  float length = 0.9f;  // metres from the hand to the tip
};

struct FigureStyle {
  glm::vec3 skin{0.85f, 0.66f, 0.5f};
  glm::vec3 top{0.2f, 0.4f, 0.8f};
  glm::vec3 bottom{0.13f, 0.13f, 0.17f};
  glm::vec3 accent{1.f};  // belt and fists
  glm::vec3 hair{0.16f, 0.11f, 0.08f};
  float height = 1.8f;  // metres, head to heel, standing
  float build = 1.f;    // widens the body and limbs
};

// Where the figure's parts are, in world space.
struct FigureJoints {
  glm::vec3 pelvis, head, leftHand, rightHand, leftFoot, rightFoot, weaponTip;
};

// Adds the figure standing at `root` (the fighter object's position and rotation: origin at its
// feet, +z its facing). `time` makes a torch flame flicker.
FigureJoints addFigure(const BodyPose& pose, const glm::mat4& root, const FigureStyle& style,
                       const HeldWeapon& weapon, double time, DrawList& out);

}  // namespace wb
