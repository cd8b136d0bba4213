// Setting up the animation piece: its classes known by name, the controller asset kind, the
// frame module and the console commands. Platform.cpp calls both at start-up.
#pragma once

namespace wb {

class Engine;

// Makes Animator known by name and registers the "AnimatorController" asset kind.
void registerAnimationTypes();

// Adds the AnimationSystem frame module to `engine` and the console commands `state` and `param`.
void installAnimation(Engine& engine);

}  // namespace wb
