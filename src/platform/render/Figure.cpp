// Building the figure: a chain of frames from the pelvis out to the hands and feet, each limb a
// cylinder with a ball at its far joint. Proportions are those of a 1.8 m fighter, scaled by the
// style's height, so the hands sit about where the fighter templates put their hand markers.
#include "render/Figure.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace wb {
namespace {

using J = BodyPose::Joint;

constexpr float hipHeight = 0.95f;
constexpr float spineLength = 0.55f;
constexpr float upperArm = 0.29f, foreArm = 0.27f;
constexpr float thigh = 0.45f, shin = 0.44f;

glm::quat rx(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0)); }
glm::quat ry(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }
glm::quat rz(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)); }

glm::mat4 frame(glm::vec3 at, glm::quat q) { return glm::translate(glm::mat4(1.f), at) * glm::mat4_cast(q); }

struct Builder {
  const glm::mat4& root;
  DrawList& out;

  void box(const glm::mat4& m, glm::vec3 centre, glm::vec3 size, glm::vec3 colour, bool lit = true) {
    out.add({MeshKind::Box, root * glm::scale(glm::translate(m, centre), size), glm::vec4(colour, 1.f), lit});
  }
  void ball(const glm::mat4& m, glm::vec3 centre, float radius, glm::vec3 colour, float alpha = 1.f, bool lit = true) {
    out.add({MeshKind::Sphere, root * glm::scale(glm::translate(m, centre), glm::vec3(radius * 2.f)),
             glm::vec4(colour, alpha), lit});
  }
  // A rod from `a` to `b` (in the frame `m`) of the given radius.
  void rod(const glm::mat4& m, glm::vec3 a, glm::vec3 b, float radius, glm::vec3 colour) {
    const glm::vec3 d = b - a;
    const float len = glm::length(d);
    if (len < 1e-5f) return;
    const glm::vec3 axis = d / len;
    // Turn the cylinder's +y onto the rod's direction.
    const glm::vec3 up(0, 1, 0);
    glm::quat q;
    const float c = glm::dot(up, axis);
    if (c > 0.9999f) q = glm::quat(1, 0, 0, 0);
    else if (c < -0.9999f) q = glm::angleAxis(3.14159265f, glm::vec3(1, 0, 0));
    else q = glm::angleAxis(std::acos(c), glm::normalize(glm::cross(up, axis)));
    const glm::mat4 local = glm::translate(glm::mat4(1.f), (a + b) * 0.5f) * glm::mat4_cast(q) *
                            glm::scale(glm::mat4(1.f), glm::vec3(radius * 2.f, len, radius * 2.f));
    out.add({MeshKind::Cylinder, root * m * local, glm::vec4(colour, 1.f), true});
  }
};

glm::vec3 point(const glm::mat4& root, const glm::mat4& m, glm::vec3 p) { return glm::vec3(root * m * glm::vec4(p, 1.f)); }

}  // namespace

FigureJoints addFigure(const BodyPose& p, const glm::mat4& rootIn, const FigureStyle& style, const HeldWeapon& weapon,
                       double time, DrawList& out) {
  const float k = style.height / 1.8f;
  const glm::mat4 root = rootIn * glm::scale(glm::mat4(1.f), glm::vec3(k));
  Builder b{root, out};
  const float w = style.build;

  // Pelvis: turned, then tipped forward or back, then sideways, about its own centre.
  const glm::mat4 pelvis = frame({0.f, hipHeight - p[J::RootDrop], p[J::RootForward]},
                                 ry(p[J::RootYaw]) * rx(p[J::RootPitch]) * rz(-p[J::RootRoll]));
  b.box(pelvis, {0, 0.02f, 0}, {0.3f * w, 0.16f, 0.19f * w}, style.bottom);
  b.box(pelvis, {0, 0.1f, 0}, {0.31f * w, 0.04f, 0.2f * w}, style.accent);  // belt

  const glm::mat4 spine = pelvis * frame({0, 0.08f, 0}, ry(p[J::SpineYaw]) * rx(p[J::SpinePitch]) * rz(-p[J::SpineRoll]));
  b.box(spine, {0, 0.26f, 0}, {0.38f * w, 0.36f, 0.22f * w}, style.top);

  const glm::mat4 neck = spine * frame({0, spineLength - 0.08f, 0}, rx(p[J::HeadPitch]));
  b.rod(neck, {0, -0.02f, 0}, {0, 0.08f, 0}, 0.05f * w, style.skin);
  b.ball(neck, {0, 0.17f, 0.01f}, 0.115f, style.skin);
  b.box(neck, {0, 0.19f, 0.1f}, {0.15f, 0.035f, 0.04f}, {0.08f, 0.08f, 0.1f});  // eyes band: which way it faces
  b.box(neck, {0, 0.245f, -0.012f}, {0.2f, 0.05f, 0.21f}, style.hair);

  FigureJoints joints;
  joints.pelvis = point(root, pelvis, {0, 0, 0});
  joints.head = point(root, neck, {0, 0.17f, 0});

  // Arms: the shoulder raises the arm forward, then outwards; the elbow folds the forearm forward.
  auto arm = [&](float side, J pitch, J rollJ, J elbow, glm::vec3& hand, glm::mat4* handFrame) {
    const glm::vec3 shoulder(side * 0.2f * w, spineLength - 0.12f, 0.f);
    const glm::quat qa = rz(side * p[rollJ]) * rx(-p[pitch]);
    const glm::mat4 upper = spine * frame(shoulder, qa);
    const glm::mat4 fore = upper * frame({0, -upperArm, 0}, rx(-p[elbow]));
    b.ball(upper, {0, 0, 0}, 0.065f * w, style.top);
    b.rod(upper, {0, 0, 0}, {0, -upperArm, 0}, 0.055f * w, style.top);
    b.ball(fore, {0, 0, 0}, 0.05f * w, style.skin);
    b.rod(fore, {0, 0, 0}, {0, -foreArm, 0}, 0.045f * w, style.skin);
    b.ball(fore, {0, -foreArm - 0.03f, 0}, 0.058f * w, style.accent);  // fist
    hand = point(root, fore, {0, -foreArm - 0.03f, 0});
    if (handFrame) *handFrame = fore * frame({0, -foreArm - 0.03f, 0}, glm::quat(1, 0, 0, 0));
  };
  glm::mat4 rightHand(1.f);
  arm(-1.f, J::LShoulderPitch, J::LShoulderRoll, J::LElbow, joints.leftHand, nullptr);
  arm(1.f, J::RShoulderPitch, J::RShoulderRoll, J::RElbow, joints.rightHand, &rightHand);

  // Legs: the hip swings the thigh forward, then outwards; the knee folds the shin back.
  auto leg = [&](float side, J pitch, J rollJ, J knee, glm::vec3& foot) {
    const glm::mat4 upper = pelvis * frame({side * 0.1f * w, -0.03f, 0.f}, rz(side * p[rollJ]) * rx(-p[pitch]));
    const glm::mat4 lower = upper * frame({0, -thigh, 0}, rx(p[knee]));
    b.rod(upper, {0, 0.02f, 0}, {0, -thigh, 0}, 0.075f * w, style.bottom);
    b.ball(lower, {0, 0, 0}, 0.065f * w, style.bottom);
    b.rod(lower, {0, 0, 0}, {0, -shin, 0}, 0.06f * w, style.bottom);
    b.box(lower, {0, -shin - 0.01f, 0.06f}, {0.1f * w, 0.07f, 0.25f}, {0.1f, 0.08f, 0.07f});
    foot = point(root, lower, {0, -shin, 0.06f});
  };
  leg(-1.f, J::LHipPitch, J::LHipRoll, J::LKnee, joints.leftFoot);
  leg(1.f, J::RHipPitch, J::RHipRoll, J::RKnee, joints.rightFoot);

  joints.weaponTip = joints.rightHand;
  if (weapon.kind != WeaponKind::None) {
    // Held in the fist pointing forward of the forearm, a little down its length: a hanging arm
    // points the weapon ahead, a raised forearm holds it up.
    const glm::vec3 dir = glm::normalize(glm::vec3(0.f, -0.25f, 1.f));
    const float len = weapon.length / k;
    const glm::vec3 tip = dir * len;
    switch (weapon.kind) {
      case WeaponKind::Sword:
        b.rod(rightHand, -dir * 0.1f, dir * 0.06f, 0.022f, {0.2f, 0.15f, 0.1f});
        b.rod(rightHand, dir * 0.07f + glm::vec3(0.09f, 0, 0), dir * 0.07f - glm::vec3(0.09f, 0, 0), 0.018f,
              {0.75f, 0.65f, 0.3f});
        b.rod(rightHand, dir * 0.08f, tip, 0.02f, {0.82f, 0.84f, 0.9f});
        break;
      case WeaponKind::Bat:
        b.rod(rightHand, -dir * 0.08f, dir * (len * 0.4f), 0.025f, {0.55f, 0.36f, 0.18f});
        b.rod(rightHand, dir * (len * 0.4f), tip, 0.042f, {0.62f, 0.42f, 0.22f});
        break;
      case WeaponKind::Torch: {
        b.rod(rightHand, -dir * 0.08f, tip, 0.028f, {0.45f, 0.3f, 0.15f});
        const float flicker = 1.f + 0.15f * float(std::sin(time * 23.0) * std::sin(time * 7.0));
        b.ball(rightHand, tip + dir * 0.06f, 0.09f * flicker, {1.f, 0.55f, 0.1f}, 0.85f, false);
        b.ball(rightHand, tip + dir * 0.08f, 0.05f * flicker, {1.f, 0.95f, 0.5f}, 0.95f, false);
        break;
      }
      case WeaponKind::Hammer:
        b.rod(rightHand, -dir * 0.08f, tip, 0.025f, {0.45f, 0.32f, 0.2f});
        b.box(rightHand, tip, {0.26f, 0.14f, 0.14f}, {0.35f, 0.35f, 0.38f});
        break;
      case WeaponKind::None: break;
    }
    joints.weaponTip = point(root, rightHand, tip);
  }
  return joints;
}

}  // namespace wb
