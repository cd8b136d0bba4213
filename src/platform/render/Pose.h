// Procedural poses of the fighters' figures: joint angles for every animator state the fighters
// use (idle, walks, punches, kicks, swings, block, hits, falls, stand-ups, throws, victory, super
// moves), and the blend of an Animator's layers into one pose. Building and drawing the figure
// from a pose is Figure.h's; nothing here touches the animator or the scene.
#pragma once

#include <array>
#include <string_view>

namespace wb {

class Animator;

// Joint angles in degrees and root offsets in metres, in the fighter's own frame (x right,
// y up, z forward). Arm and leg rolls are "outwards" on both sides, so mirroring a pose swaps
// the sides and turns the twists round.
struct BodyPose {
  enum Joint {
    RootDrop,     // metres the pelvis sinks (negative: in the air)
    RootForward,  // metres the body moves forward (negative: back)
    RootPitch,    // the whole body tips forward (90: face down, -90: on its back)
    RootRoll,     // the whole body tips to its right
    RootYaw,      // the whole body turns to its right
    SpinePitch,   // the chest leans forward
    SpineYaw,     // the chest turns to the right
    SpineRoll,    // the chest leans to the right
    HeadPitch,    // nod forward
    LShoulderPitch, LShoulderRoll, LElbow,  // the arm raised forward, raised outwards; the elbow bent
    RShoulderPitch, RShoulderRoll, RElbow,
    LHipPitch, LHipRoll, LKnee,             // the leg swung forward, outwards; the knee bent
    RHipPitch, RHipRoll, RKnee,
    Count
  };
  std::array<float, Count> v{};

  float& operator[](Joint j) { return v[j]; }
  float operator[](Joint j) const { return v[j]; }
  friend bool operator==(const BodyPose&, const BodyPose&) = default;
};

// How much of the body a state's pose covers when a layer lays it over the layers below.
enum class PoseCover { None, UpperBody, FullBody };

struct StatePose {
  BodyPose pose;
  PoseCover cover = PoseCover::FullBody;
};

// What a pose depends on besides the state.
struct PoseContext {
  bool player = false;     // "kick_ko" is the player's super kick but an enemy's knock-out
  float moveAmount = 0.f;  // 0..1, how fast a locomotion state moves (the player's InputMagnitude)
  bool armed = false;      // holding a weapon: the guard holds it up
};

BodyPose lerp(const BodyPose& a, const BodyPose& b, float t);
BodyPose mirrored(const BodyPose& p);
// The fighting guard that idles breathe around, and the one states fall back to.
BodyPose guardPose(bool armed = false);

// The pose of a state by name ("Punch1", "Base Layer.Kick", "Free Locomotion") at a normalized
// time (0..1 is one play of its clip; loops wrap, one-shots hold their last pose). Names are
// matched without regard to case, by the families listed in the header comment; an unknown
// state is the guard. "Null" (an empty layer) covers nothing.
StatePose poseOfState(std::string_view state, double normalizedTime, bool loop, const PoseContext& context);

// The animator's current pose: its first layer, with every further layer laid over by its weight
// and cross-fades blended by their progress.
BodyPose poseOf(const Animator& animator, const PoseContext& context);

}  // namespace wb
