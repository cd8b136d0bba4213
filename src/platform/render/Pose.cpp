// The pose families, each a few key poses over the clip's normalized time, and the layer blend.
// Key poses are eased with smoothstep so that a strike snaps out and settles back without the
// figure jerking between keys.
#include "render/Pose.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>

#include "animation/Animator.h"

namespace wb {
namespace {

using J = BodyPose::Joint;
// Computes a fighter's joint values from the names and times of an animator's states, with no
// stored clips. poseOf goes through the layers, gets a pose for the source and destination state
// of each from poseOfState, and folds them into one result with cover. poseOfState picks a pose
// family by the first name test that matches, so the order of its tests matters. The families
// build key poses, mostly as changes to guardPose, and let track ease between them. Nothing is
// kept between calls: equal inputs give equal poses.
constexpr float pi = 3.14159265f;

// `t` is the normalized time, 0 to 1, at which the pose is reached in full.
struct Key {
  float t;
  BodyPose pose;
};

// The slope is zero at both ends, so a joint eases to rest at each key. A quarter of the way gives
// 0.156, halfway gives 0.5.
float smooth(float x) {
  x = std::clamp(x, 0.f, 1.f);
  return x * x * (3.f - 2.f * x);
}

// The pose between the keys around `t` (keys in time order; before the first and after the last
// the end keys hold).
BodyPose track(std::initializer_list<Key> keys, float t) {
  // The list must hold at least one key, since the first is read without a check.
  const Key* prev = keys.begin();
  if (t <= prev->t) return prev->pose;
  for (const Key* k = keys.begin() + 1; k != keys.end(); ++k) {
    // In the jab, t = 0.31 lies halfway between the keys at 0.2 and 0.42, giving an even mix of
    // load and hit. The 1e-4 floor avoids a division by zero when two keys share a time.
    if (t <= k->t) return lerp(prev->pose, k->pose, smooth((t - prev->t) / std::max(1e-4f, k->t - prev->t)));
    prev = k;
  }
  return prev->pose;
}

// Sets joints to absolute values and leaves the others alone. It works on a copy, so a key pose
// can be reused as the base of several others.
BodyPose with(BodyPose p, std::initializer_list<std::pair<J, float>> changes) {
  for (auto [j, value] : changes) p[j] = value;
  return p;
}

// Shifts joints relative to the pose passed in. In `add(with(g, ...), ...)` the joints given to
// `with` lose their guard value, while those given to `add` keep it: a guard spine yaw of 8 with
// -28 added is -20.
BodyPose add(BodyPose p, std::initializer_list<std::pair<J, float>> changes) {
  for (auto [j, value] : changes) p[j] += value;
  return p;
}

BodyPose relaxed() {
  return with(BodyPose{}, {{J::LShoulderRoll, 8}, {J::RShoulderRoll, 8}, {J::LElbow, 12}, {J::RElbow, 12},
                           {J::LHipRoll, 3}, {J::RHipRoll, 3}, {J::LKnee, 3}, {J::RKnee, 3}});
}

BodyPose idle(bool armed, float t) {
  // One breath per cycle. The sine is zero at both ends, so the loop has no jump, and at t = 0 the
  // result is the plain guard pose.
  const float breath = std::sin(2 * pi * t);
  return add(guardPose(armed), {{J::SpinePitch, 1.5f * breath}, {J::RootDrop, 0.008f * breath},
                                {J::LElbow, 3 * breath}, {J::RElbow, -3 * breath}});
}

// One stride cycle at phase t; `amount` 0 is a stroll, 1 a run. Walking backwards plays the
// cycle in reverse.
BodyPose stride(BodyPose base, float t, float amount, float direction) {
  // Reversing the time flips the sine and keeps the cosine, so the hips swing the other way while
  // each knee still bends at the same moment.
  if (direction < 0) t = 1.f - t;
  const float s = std::sin(2 * pi * t);
  const float c = std::cos(2 * pi * t);
  // At a full run the hips swing 40, the knees bend up to 60 and the arms swing 35; the walk
  // states pass 0.15, giving 26.4, 34.5 and 13.75.
  const float hip = 24 + 16 * amount, knee = 30 + 30 * amount, arm = 10 + 25 * amount;
  // Each arm swings against the leg on its own side. A knee bends only while its hip is moving
  // forward, which is when the cosine term for that side is positive.
  return add(base, {{J::LHipPitch, hip * s},
                    {J::RHipPitch, -hip * s},
                    {J::LKnee, knee * std::max(0.f, c)},
                    {J::RKnee, knee * std::max(0.f, -c)},
                    {J::LShoulderPitch, -arm * s},
                    {J::RShoulderPitch, arm * s},
                    {J::SpinePitch, 4 + 8 * amount},
                    {J::SpineYaw, 6 * s},
                    {J::RootDrop, 0.02f + 0.03f * amount * std::abs(std::sin(4 * pi * t))}});
}

BodyPose jab(bool armed, float t) {
  const BodyPose g = guardPose(armed);
  // The spine turns back to 20 here and to -20 in the hit, so the torso adds a twist of 40 to the
  // straightening arm.
  const BodyPose load = add(g, {{J::SpineYaw, 12}, {J::RShoulderPitch, -5}, {J::RElbow, 15}});
  const BodyPose hit = add(with(g, {{J::RShoulderPitch, 88}, {J::RShoulderRoll, 4}, {J::RElbow, 4}}),
                           {{J::SpineYaw, -28}, {J::RootForward, 0.08f}, {J::LHipPitch, 12}, {J::RHipPitch, -14}});
  return track({{0.f, g}, {0.2f, load}, {0.42f, hit}, {0.58f, hit}, {1.f, g}}, t);
}

BodyPose uppercut(bool armed, float t) {
  const BodyPose g = guardPose(armed);
  // A positive RootDrop lowers the body: 0.16 here with the guard's own 0.04, then 0.02 in the
  // rise, so the legs push the fist up.
  const BodyPose dip = add(g, {{J::RootDrop, 0.12f}, {J::LKnee, 25}, {J::RKnee, 25}, {J::SpineYaw, 15},
                               {J::RShoulderPitch, -15}, {J::RElbow, 20}});
  const BodyPose rise = add(with(g, {{J::RShoulderPitch, 110}, {J::RElbow, 70}}),
                            {{J::SpinePitch, -12}, {J::SpineYaw, -25}, {J::RootDrop, -0.02f}});
  return track({{0.f, g}, {0.25f, dip}, {0.48f, rise}, {0.62f, rise}, {1.f, g}}, t);
}

// The three times must rise and lie between 0 and 1, because track walks the keys in order. The
// super punch uses a longer windup (0.45) than the strong attack (0.3).
BodyPose haymaker(bool armed, float t, float windupEnd, float strikeEnd, float holdEnd) {
  const BodyPose g = guardPose(armed);
  const BodyPose load = add(with(g, {{J::RShoulderPitch, 10}, {J::RShoulderRoll, 55}, {J::RElbow, 95}}),
                            {{J::SpineYaw, 40}, {J::RootDrop, 0.12f}, {J::LKnee, 22}, {J::RKnee, 30},
                             {J::SpinePitch, 6}});
  const BodyPose hit = add(with(g, {{J::RShoulderPitch, 92}, {J::RShoulderRoll, 0}, {J::RElbow, 0}}),
                           {{J::SpineYaw, -42}, {J::SpinePitch, 14}, {J::RootForward, 0.2f}, {J::LHipPitch, 25},
                            {J::LKnee, 20}, {J::RHipPitch, -20}});
  return track({{0.f, g}, {windupEnd, load}, {strikeEnd, hit}, {holdEnd, hit}, {1.f, g}}, t);
}

// A sword swing: 0 from the left, 1 from the right, 2 overhead.
BodyPose swing(int from, float t) {
  const BodyPose g = guardPose(true);
  BodyPose raise, cut;
  if (from == 2) {
    raise = add(with(g, {{J::RShoulderPitch, 165}, {J::RShoulderRoll, 5}, {J::RElbow, 50}, {J::LShoulderPitch, 150},
                         {J::LElbow, 60}}),
                {{J::SpinePitch, -10}});
    cut = add(with(g, {{J::RShoulderPitch, 55}, {J::RElbow, 0}, {J::LShoulderPitch, 50}, {J::LElbow, 20}}),
              {{J::SpinePitch, 22}, {J::RootDrop, 0.1f}, {J::RootForward, 0.15f}, {J::LHipPitch, 22}, {J::LKnee, 25}});
  } else {
    // Flips the spine twist with the side: from the left it goes from 43 to -27, from the right
    // from -27 to 43. The shoulder roll has its own numbers for each side because the right arm
    // makes both cuts.
    const float side = from == 0 ? 1.f : -1.f;
    raise = add(with(g, {{J::RShoulderPitch, 120}, {J::RShoulderRoll, from == 0 ? -25.f : 60.f}, {J::RElbow, 70}}),
                {{J::SpineYaw, 35 * side}});
    cut = add(with(g, {{J::RShoulderPitch, 70}, {J::RShoulderRoll, from == 0 ? 55.f : -30.f}, {J::RElbow, 5}}),
              {{J::SpineYaw, -35 * side}, {J::SpinePitch, 12}, {J::RootForward, 0.12f}, {J::LHipPitch, 15}});
  }
  return track({{0.f, g}, {0.3f, raise}, {0.5f, cut}, {0.62f, cut}, {1.f, g}}, t);
}

// 0: a front kick, 1: a side kick, 2: a roundhouse.
BodyPose kick(bool armed, int style, float t) {
  const BodyPose g = guardPose(armed);
  // These two poses are the front kick; the other styles adjust them. Style values other than 1
  // and 2 leave them as they are.
  BodyPose chamber = add(with(g, {{J::RHipPitch, 75}, {J::RKnee, 100}}), {{J::SpinePitch, -6}, {J::LKnee, 12}});
  BodyPose out = add(with(g, {{J::RHipPitch, 88}, {J::RKnee, 5}}), {{J::SpinePitch, -14}, {J::LKnee, 8}});
  if (style == 1) {
    chamber = add(chamber, {{J::RHipRoll, 40}, {J::SpineRoll, -15}});
    out = add(with(out, {{J::RHipPitch, 30}, {J::RHipRoll, 75}}), {{J::SpineRoll, -30}});
  } else if (style == 2) {
    chamber = add(chamber, {{J::RootYaw, -30}, {J::RHipRoll, 30}});
    out = add(with(out, {{J::RHipPitch, 70}, {J::RHipRoll, 50}}), {{J::RootYaw, -60}, {J::SpineRoll, -18}});
  }
  // The chamber is used again at 0.78, so the knee folds before the foot comes down instead of the
  // straight leg dropping.
  return track({{0.f, g}, {0.22f, chamber}, {0.42f, out}, {0.58f, out}, {0.78f, chamber}, {1.f, g}}, t);
}

// The player's slow super kick: a crouch, a leap with a spin, the leg out, the landing.
BodyPose superKick(float t) {
  const BodyPose g = guardPose(false);
  const BodyPose crouch = add(g, {{J::RootDrop, 0.3f}, {J::LHipPitch, 60}, {J::RHipPitch, 60}, {J::LKnee, 90},
                                  {J::RKnee, 90}, {J::SpinePitch, 25}});
  // A negative RootDrop lifts the body off the ground. RootYaw passes 180 here and reaches 360 in
  // the strike, making one whole turn.
  const BodyPose air = add(with(g, {{J::RHipPitch, 85}, {J::RKnee, 90}, {J::LHipPitch, 40}, {J::LKnee, 100}}),
                           {{J::RootDrop, -0.45f}, {J::RootYaw, 180}});
  const BodyPose strike = add(with(g, {{J::RHipPitch, 95}, {J::RKnee, 0}, {J::RHipRoll, 35}, {J::LHipPitch, 30},
                                       {J::LKnee, 80}}),
                              {{J::RootDrop, -0.35f}, {J::RootYaw, 360}, {J::SpineRoll, -20}, {J::SpinePitch, -10}});
  const BodyPose land = add(g, {{J::RootYaw, 360}, {J::RootDrop, 0.15f}, {J::LKnee, 40}, {J::RKnee, 40}});
  // The last key keeps RootYaw at 360 instead of the guard's value; otherwise the figure would
  // spin a full turn backwards between 0.92 and 1.
  return track({{0.f, g}, {0.3f, crouch}, {0.5f, air}, {0.62f, strike}, {0.82f, strike}, {0.92f, land},
                {1.f, with(g, {{J::RootYaw, 360}})}},
               t);
}

// Has no time input: the block is a held pose, and any movement into or out of it comes from the
// blend between states.
BodyPose block(bool armed) {
  if (armed) {
    return with(guardPose(true), {{J::RShoulderPitch, 80}, {J::RShoulderRoll, -20}, {J::RElbow, 70},
                                  {J::LShoulderPitch, 75}, {J::LElbow, 90}, {J::SpinePitch, 8}});
  }
  return with(guardPose(false), {{J::LShoulderPitch, 78}, {J::LShoulderRoll, -12}, {J::LElbow, 125},
                                 {J::RShoulderPitch, 82}, {J::RShoulderRoll, -14}, {J::RElbow, 125},
                                 {J::SpinePitch, 12}, {J::HeadPitch, 10}});
}

BodyPose swordBlock(bool left, float t) {
  const BodyPose g = guardPose(true);
  const BodyPose hold = add(with(g, {{J::RShoulderPitch, 85}, {J::RShoulderRoll, left ? -30.f : 35.f}, {J::RElbow, 85}}),
                            {{J::SpineYaw, left ? 15.f : -15.f}, {J::RootForward, -0.08f}});
  return track({{0.f, g}, {0.25f, hold}, {0.65f, hold}, {1.f, g}}, t);
}

// 0: the head snaps back, 1: doubled over, 2: a sword cut from the left, 3: from the right, 4: a
// cut from above, 5: a stagger (recoil).
BodyPose hit(bool armed, int kind, float t) {
  const BodyPose g = guardPose(armed);
  BodyPose struck;
  switch (kind) {
    // The offsets are added to the guard of the fighter's current stance, so a blow moves an armed
    // and an unarmed figure by the same amount.
    case 0: struck = add(g, {{J::SpinePitch, -22}, {J::HeadPitch, -25}, {J::RootForward, -0.12f}}); break;
    case 1: struck = add(g, {{J::SpinePitch, 32}, {J::HeadPitch, 15}, {J::RootDrop, 0.1f}, {J::LKnee, 25},
                             {J::RKnee, 25}, {J::RootForward, -0.1f}});
      break;
    case 2: struck = add(g, {{J::SpineRoll, 22}, {J::SpineYaw, 25}, {J::RootForward, -0.1f}, {J::LShoulderRoll, 35}}); break;
    case 3: struck = add(g, {{J::SpineRoll, -22}, {J::SpineYaw, -25}, {J::RootForward, -0.1f}, {J::RShoulderRoll, 35}}); break;
    case 4: struck = add(g, {{J::SpinePitch, 25}, {J::RootDrop, 0.18f}, {J::LKnee, 40}, {J::RKnee, 40}}); break;
    default:
      struck = add(with(g, {{J::LShoulderRoll, 40}, {J::RShoulderRoll, 40}, {J::LElbow, 40}, {J::RElbow, 40}}),
                   {{J::SpinePitch, -15}, {J::RootForward, -0.25f}, {J::LHipPitch, -15}, {J::RHipPitch, 20}});
      break;
  }
  // The blow lands within the first 0.18 of the clip, holds until 0.45 and takes the rest to
  // recover.
  return track({{0.f, g}, {0.18f, struck}, {0.45f, struck}, {1.f, g}}, t);
}

// Falling and lying: 0 on the back, 1 face down, 2 on the side, 3 thrown far back (a knock-out).
BodyPose fall(int how, float t) {
  const BodyPose start = guardPose(false);
  // What the ways of falling share; the switch adds the body's turn and shift. Each case changes
  // `lie` and `falling` together, so that the fall heads towards the way the body ends up lying.
  BodyPose lie = with(relaxed(), {{J::RootDrop, 0.8f}, {J::LShoulderRoll, 70}, {J::RShoulderRoll, 55},
                                  {J::LShoulderPitch, 20}, {J::LElbow, 30}, {J::RElbow, 50}, {J::RKnee, 25},
                                  {J::RHipPitch, 15}, {J::LHipRoll, 10}});
  BodyPose falling = add(start, {{J::RootDrop, 0.3f}, {J::LKnee, 50}, {J::RKnee, 40}, {J::SpinePitch, -15},
                                 {J::LShoulderRoll, 50}, {J::RShoulderRoll, 50}});
  switch (how) {
    case 1:
      lie = add(lie, {{J::RootPitch, 90}, {J::RootForward, 0.7f}, {J::HeadPitch, -30}});
      falling = add(falling, {{J::RootPitch, 40}, {J::SpinePitch, 40}});
      break;
    case 2:
      lie = add(lie, {{J::RootRoll, 90}, {J::RootPitch, -10}});
      falling = add(falling, {{J::RootRoll, 35}});
      break;
    case 3:
      lie = add(lie, {{J::RootPitch, -90}, {J::RootForward, -2.2f}});
      // The net RootDrop is 0.04 + 0.3 - 0.6 = -0.26, so a knocked-out fighter leaves the ground
      // before landing.
      falling = add(falling, {{J::RootPitch, -50}, {J::RootForward, -1.2f}, {J::RootDrop, -0.6f}});
      break;
    default:
      lie = add(lie, {{J::RootPitch, -90}, {J::RootForward, -0.7f}});
      falling = add(falling, {{J::RootPitch, -35}, {J::RootForward, -0.25f}});
      break;
  }
  const float land = how == 3 ? 0.45f : 0.32f;
  // The last two keys are equal, so the body stays down once it lands: at 0.32 of the clip, or
  // 0.45 when thrown far. The guard does not return as it does after a hit.
  return track({{0.f, start}, {land * 0.5f, falling}, {land, lie}, {1.f, lie}}, t);
}

BodyPose standUp(float t) {
  // Repeats the drop, pitch and shift that fall(0, t) ends with, so getting up starts where a fall
  // on the back finished. Change the two together or the body will jump.
  const BodyPose lying = with(relaxed(), {{J::RootDrop, 0.8f}, {J::RootPitch, -90}, {J::RootForward, -0.7f},
                                          {J::LShoulderRoll, 60}, {J::RShoulderRoll, 60}});
  const BodyPose sitting = with(relaxed(), {{J::RootDrop, 0.75f}, {J::RootPitch, -40}, {J::RootForward, -0.6f},
                                            {J::SpinePitch, 35}, {J::LHipPitch, 60}, {J::RHipPitch, 60},
                                            {J::LKnee, 80}, {J::RKnee, 80}, {J::LShoulderPitch, -20}, {J::RShoulderPitch, -20}});
  const BodyPose crouch = with(relaxed(), {{J::RootDrop, 0.42f}, {J::RootForward, -0.3f}, {J::SpinePitch, 35},
                                           {J::LHipPitch, 95}, {J::RHipPitch, 70}, {J::LKnee, 115}, {J::RKnee, 100},
                                           {J::LShoulderPitch, 30}, {J::RShoulderPitch, 30}});
  return track({{0.f, lying}, {0.3f, sitting}, {0.62f, crouch}, {1.f, guardPose(false)}}, t);
}

BodyPose throwing(bool armed, float t) {
  const BodyPose g = guardPose(armed);
  const BodyPose back = add(with(g, {{J::RShoulderPitch, 155}, {J::RShoulderRoll, 25}, {J::RElbow, 100}}),
                            {{J::SpineYaw, 30}, {J::SpinePitch, -8}, {J::RHipPitch, -15}});
  const BodyPose release = add(with(g, {{J::RShoulderPitch, 75}, {J::RShoulderRoll, 0}, {J::RElbow, 0}}),
                               {{J::SpineYaw, -30}, {J::SpinePitch, 15}, {J::RootForward, 0.1f}, {J::LHipPitch, 15}});
  return track({{0.f, g}, {0.35f, back}, {0.52f, release}, {0.65f, release}, {1.f, g}}, t);
}

BodyPose victory(float t) {
  // The absolute value gives two pumps per cycle, with the elbows bending between 10 and 55.
  const float pump = std::abs(std::sin(2 * pi * t));
  return with(relaxed(), {{J::LShoulderPitch, 160}, {J::RShoulderPitch, 160}, {J::LShoulderRoll, 25},
                          {J::RShoulderRoll, 25}, {J::LElbow, 10 + 45 * pump}, {J::RElbow, 10 + 45 * pump},
                          {J::SpinePitch, -8}, {J::HeadPitch, -15}, {J::RootDrop, -0.04f * pump}});
}

// The start of a level: a bow, then the guard.
BodyPose startPose(float t) {
  const BodyPose stand = relaxed();
  const BodyPose bow = with(relaxed(), {{J::SpinePitch, 45}, {J::HeadPitch, 15}, {J::LShoulderPitch, 35},
                                        {J::RShoulderPitch, 35}, {J::LShoulderRoll, -20}, {J::RShoulderRoll, -20},
                                        {J::LElbow, 95}, {J::RElbow, 95}});
  // Equal neighbouring keys are pauses: standing still until 0.25, the bow held to 0.6, the guard
  // held from 0.85.
  return track({{0.f, stand}, {0.25f, stand}, {0.45f, bow}, {0.6f, bow}, {0.85f, guardPose(false)}, {1.f, guardPose(false)}}, t);
}

BodyPose pickUp(float t) {
  const BodyPose low = with(relaxed(), {{J::RootDrop, 0.42f}, {J::LHipPitch, 95}, {J::RHipPitch, 70},
                                        {J::LKnee, 115}, {J::RKnee, 95}, {J::SpinePitch, 38},
                                        {J::RShoulderPitch, 65}, {J::RElbow, 10}});
  return track({{0.f, guardPose(false)}, {0.45f, low}, {0.6f, low}, {1.f, guardPose(false)}}, t);
}

BodyPose jump(float t) {
  const BodyPose g = guardPose(false);
  const BodyPose crouch = add(g, {{J::RootDrop, 0.18f}, {J::LKnee, 45}, {J::RKnee, 45}, {J::LHipPitch, 30},
                                  {J::RHipPitch, 30}});
  const BodyPose tuck = add(g, {{J::RootDrop, -0.4f}, {J::LHipPitch, 60}, {J::RHipPitch, 50}, {J::LKnee, 90},
                                {J::RKnee, 80}, {J::LShoulderPitch, 40}, {J::RShoulderPitch, 40}});
  // The same crouch serves as takeoff at 0.15 and as landing at 0.8.
  return track({{0.f, g}, {0.15f, crouch}, {0.45f, tuck}, {0.8f, crouch}, {1.f, g}}, t);
}

BodyPose roll(float t) {
  const BodyPose ball = with(relaxed(), {{J::RootDrop, 0.5f}, {J::SpinePitch, 50}, {J::LHipPitch, 110},
                                         {J::RHipPitch, 110}, {J::LKnee, 130}, {J::RKnee, 130},
                                         {J::LShoulderPitch, 60}, {J::RShoulderPitch, 60}, {J::LElbow, 90},
                                         {J::RElbow, 90}});
  // The last key keeps the full turn and the forward travel: going back to 0 would unroll the body
  // and slide it back before the clip ends.
  return track({{0.f, guardPose(false)},
                {0.15f, ball},
                {0.75f, with(ball, {{J::RootPitch, 360}, {J::RootForward, 1.2f}})},
                {1.f, with(guardPose(false), {{J::RootPitch, 360}, {J::RootForward, 1.4f}})}},
               t);
}

std::string lowered(std::string_view s) {
  // "Base Layer.Kick" is the state "Kick".
  if (auto dot = s.rfind('.'); dot != std::string_view::npos) s = s.substr(dot + 1);
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool has(const std::string& s, std::string_view part) { return s.find(part) != std::string::npos; }

// The digit a state name ends with (Punch2 -> 2), or 0.
int variant(const std::string& s) {
  // Searches backwards and returns the last digit wherever it stands: "punch2_a" gives 2, and so
  // does "punch12".
  for (auto it = s.rbegin(); it != s.rend(); ++it) {
    if (std::isdigit(static_cast<unsigned char>(*it))) return *it - '0';
  }
  return 0;
}

}  // namespace

// Plain per-joint interpolation, with `t` not clamped and no shortest way round for angles. That
// is what lets a key of 360 play as a whole turn.
BodyPose lerp(const BodyPose& a, const BodyPose& b, float t) {
  BodyPose out;
  for (std::size_t i = 0; i < out.v.size(); ++i) out.v[i] = a.v[i] + (b.v[i] - a.v[i]) * t;
  return out;
}

BodyPose mirrored(const BodyPose& p) {
  BodyPose m = p;
  const std::pair<J, J> sides[] = {{J::LShoulderPitch, J::RShoulderPitch}, {J::LShoulderRoll, J::RShoulderRoll},
                                   {J::LElbow, J::RElbow},                 {J::LHipPitch, J::RHipPitch},
                                   {J::LHipRoll, J::RHipRoll},             {J::LKnee, J::RKnee}};
  // Limb rolls are swapped without a sign change because a positive roll means outward on either
  // side. Only the root and spine turns listed below need their sign flipped.
  for (auto [l, r] : sides) std::swap(m[l], m[r]);
  for (J twist : {J::RootRoll, J::RootYaw, J::SpineYaw, J::SpineRoll}) m[twist] = -m[twist];
  return m;
}

// The common base: most families start and end here, so one state can follow another without a
// jump. A weapon changes only the right arm.
BodyPose guardPose(bool armed) {
  BodyPose g = with(BodyPose{}, {{J::RootDrop, 0.04f},     {J::SpinePitch, 6},      {J::LShoulderPitch, 40},
                                 {J::LShoulderRoll, 14},   {J::LElbow, 115},        {J::RShoulderPitch, 34},
                                 {J::RShoulderRoll, 16},   {J::RElbow, 110},        {J::LHipPitch, 12},
                                 {J::LHipRoll, 6},         {J::LKnee, 14},          {J::RHipPitch, -8},
                                 {J::RHipRoll, 6},         {J::RKnee, 16},          {J::SpineYaw, 8}});
  if (armed) g = with(g, {{J::RShoulderPitch, 30}, {J::RShoulderRoll, 12}, {J::RElbow, 75}});
  return g;
}

StatePose poseOfState(std::string_view state, double normalizedTime, bool loop, const PoseContext& cx) {
  const std::string s = lowered(state);
  // A looping state uses the fraction, so 2.25 plays as 0.25; any other state holds its last pose
  // once it is past 1.
  const float t = float(loop ? normalizedTime - std::floor(normalizedTime) : std::clamp(normalizedTime, 0.0, 1.0));
  const bool armed = cx.armed;
  const int n = variant(s);
  auto full = [](BodyPose p) { return StatePose{p, PoseCover::FullBody}; };

  // An empty state covers no joints, which is how a layer lets the layers below show through.
  if (s.empty() || s == "null") return {BodyPose{}, PoseCover::None};
  if (has(s, "locomotion") || s == "run" || s == "move") {
    const float amount = std::clamp(cx.moveAmount, 0.f, 1.f);
    if (amount < 0.02f) return full(idle(armed, t));
    // Standing blends into the stride over the first third of the speed range: 0.2 gives 60
    // percent stride, and from about 0.33 up it is all stride.
    return full(lerp(idle(armed, t), stride(guardPose(armed), t, amount, 1.f), std::min(1.f, amount * 3.f)));
  }
  // Must come before the plain "walk" test, which would match these names too and play them
  // forwards. The same holds for other pairs below, such as "sword_block" before "block" and
  // "superpunch" before "punch".
  if (has(s, "walkback") || has(s, "walk_back") || has(s, "walk back")) return full(stride(guardPose(armed), t, 0.15f, -1.f));
  if (has(s, "walk")) return full(stride(guardPose(armed), t, 0.15f, 1.f));
  if (s == "idle" || s == "stand") return full(idle(armed, t));
  if (has(s, "standingup") || has(s, "standup") || has(s, "getup")) return full(standUp(t));
  if (has(s, "sword_block")) return full(swordBlock(has(s, "left"), t));
  // Covers only the upper body, so on a layer above the base the legs keep doing what the lower
  // layers say.
  if (has(s, "block") || has(s, "defen")) return {block(armed), PoseCover::UpperBody};
  if (has(s, "sword_hit")) return full(hit(armed, has(s, "_l_") ? 2 : has(s, "_r_") ? 3 : 4, t));
  // One state name, two roles: the player performs the kick, while any other fighter is thrown by
  // it.
  if (s == "kick_ko") return full(cx.player ? superKick(t) : fall(3, t));
  if (has(s, "superpunch")) return full(haymaker(false, t, 0.45f, 0.58f, 0.82f));
  if (s == "ko") return full(fall(3, t));
  // The number wraps, so 3 falls on the back like 0. The "died" names below count from 1 instead:
  // 1 is on the back, 2 face down, 3 on the side.
  if (has(s, "r_dead")) return full(fall(n % 3, t));
  if (has(s, "died")) return full(fall(n == 2 ? 1 : n == 3 ? 2 : 0, t));
  if (has(s, "knockdown") || has(s, "death") || has(s, "dead")) return full(fall(0, t));
  if (has(s, "recoil")) return full(hit(armed, 5, t));
  if (s.rfind("hit", 0) == 0) return full(hit(armed, n == 2 ? 1 : 0, t));
  if (has(s, "throw") || has(s, "shuriken")) {
    BodyPose p = throwing(armed, t);
    return full(has(s, "left") ? mirrored(p) : p);
  }
  if (has(s, "victory") || has(s, "win")) return full(victory(t));
  if (s == "start") return full(startPose(t));
  if (has(s, "pick")) return full(pickUp(t));
  if (has(s, "jump")) return full(jump(t));
  if (has(s, "roll")) return full(roll(t));
  if (s == "a" || s == "b" || s == "c") return full(swing(s == "a" ? 0 : s == "b" ? 1 : 2, t));
  if (has(s, "strong")) return full(armed ? swing(2, t) : haymaker(false, t, 0.3f, 0.48f, 0.6f));
  if (has(s, "sword") || has(s, "slash") || has(s, "combo")) return full(swing(n % 3, t));
  // No digit or 1 is the front kick, 2 the side kick, 3 the roundhouse.
  if (has(s, "kick")) return full(kick(armed, n <= 1 ? 0 : n - 1, t));
  if (has(s, "punch")) {
    // A fighter with a weapon strikes with it: the punches of a weapon controller are swings.
    const char letter = s.back();
    // A closing letter wins over a digit, and neither means the first punch. Unarmed, 2 is a jab
    // with the other hand and 3 an uppercut; armed, 1 to 3 become swings from the left, from the
    // right and overhead.
    const int which = letter == 'a' ? 1 : letter == 'b' ? 2 : letter == 'c' ? 3 : std::max(1, n);
    if (armed) return full(swing((which - 1) % 3, t));
    if (which == 2) return full(mirrored(jab(false, t)));
    if (which == 3) return full(uppercut(false, t));
    return full(jab(false, t));
  }
  // An unknown name stands in guard and breathes, so a new state still shows a figure.
  return full(idle(armed, t));
}

namespace {

void cover(BodyPose& base, const BodyPose& over, PoseCover c, float amount) {
  if (c == PoseCover::None || amount <= 0.f) return;
  // Relies on the joint enum listing the whole upper body in one run from SpinePitch to RElbow; a
  // joint moved out of that run would change what a block covers.
  const int first = c == PoseCover::UpperBody ? int(J::SpinePitch) : 0;
  const int last = c == PoseCover::UpperBody ? int(J::RElbow) : int(J::Count) - 1;
  for (int j = first; j <= last; ++j) base.v[std::size_t(j)] += (over.v[std::size_t(j)] - base.v[std::size_t(j)]) * amount;
}

StatePose lookOf(const StateSample& s, const PoseContext& cx) {
  if (!s.valid()) return {BodyPose{}, PoseCover::None};
  return poseOfState(s.name(), s.normalizedTime(), s.loop(), cx);
}

}  // namespace

// Layers are applied from 0 up, each over the result so far, so a higher layer wins on the joints
// it covers in proportion to its amount.
BodyPose poseOf(const Animator& animator, const PoseContext& cx) {
  const int layers = animator.layerCount();
  if (layers <= 0) return idle(cx.armed, 0.f);
  BodyPose out = guardPose(cx.armed);
  for (int layer = 0; layer < layers; ++layer) {
    const LayerPose lp = animator.pose(layer);
    StatePose from = lookOf(lp.from, cx);
    StatePose to = lookOf(lp.to, cx);
    // A blend from an empty state grows the destination in; a blend to one lets the source go.
    BodyPose pose;
    PoseCover c;
    float amount;
    // No valid destination means no transition is running, so the source counts in full whatever
    // `blend` says. A valid but empty destination is handled below and fades the source out.
    if (to.cover == PoseCover::None && !lp.to.valid()) {
      pose = from.pose, c = from.cover, amount = 1.f;
    } else if (from.cover == PoseCover::None) {
      pose = to.pose, c = to.cover, amount = lp.blend;
    } else if (to.cover == PoseCover::None) {
      pose = from.pose, c = from.cover, amount = 1.f - lp.blend;
    } else {
      pose = lerp(from.pose, to.pose, lp.blend);
      // Takes the wider cover of the two, which depends on PoseCover's values rising from None to
      // FullBody.
      c = std::max(from.cover, to.cover);
      amount = 1.f;
    }
    // The base layer ignores its weight and poses the whole body even for a block, since nothing
    // lies beneath it but the guard. Higher layers multiply: a fade of 0.5 at weight 0.8 moves the
    // joints 40 percent of the way.
    cover(out, pose, layer == 0 && c != PoseCover::None ? PoseCover::FullBody : c,
          layer == 0 ? amount : amount * std::clamp(lp.weight, 0.f, 1.f));
  }
  return out;
}

}  // namespace wb
