// How long the animators' frame step takes for a crowd of fighters, posing the shipped bodies and
// their limb markers, and how long reading a six-layer controller takes. Prints figures; asserts nothing.
#include <benchmark/benchmark.h>

#include "animation/AnimationSetup.h"
#include "animation/Animator.h"
#include "animation/AnimatorControllerParser.h"
#include "animation/SkinnedModel.h"
#include "content/AssetLibrary.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "core/SceneObject.h"

namespace {

// An enemy-like controller: locomotion, an attack from a trigger every second, a footstep
// event per loop, and a second layer that blends in and out on a bool.
constexpr const char* kController = R"({"parameters": [
    {"name": "walk", "type": "bool"}, {"name": "punch1", "type": "trigger"}, {"name": "guard", "type": "bool"}],
  "layers": [
    {"name": "Base Layer", "states": [
      {"name": "Idle", "length": 2, "loop": true, "transitions": [
        {"to": "Walk", "duration": 0.2, "conditions": [{"parameter": "walk", "equals": true}]},
        {"to": "Punch1", "duration": 0.1, "conditions": [{"parameter": "punch1"}]}]},
      {"name": "Walk", "length": 1, "loop": true, "events": [{"time": 0.5, "operation": "Step"}], "transitions": [
        {"to": "Idle", "duration": 0.2, "conditions": [{"parameter": "walk", "equals": false}]},
        {"to": "Punch1", "duration": 0.1, "conditions": [{"parameter": "punch1"}]}]},
      {"name": "Punch1", "tag": "Attack", "length": 0.8, "events": [{"time": 0.3, "operation": "Strike", "int": 1}],
       "transitions": [{"to": "Idle", "exitTime": 1, "duration": 0.15}]}]},
    {"name": "Guard", "states": [{"name": "Null", "loop": true, "transitions": [
        {"to": "Block", "duration": 0.1, "conditions": [{"parameter": "guard", "equals": true}]}]},
      {"name": "Block", "loop": true, "transitions": [
        {"to": "Null", "duration": 0.1, "conditions": [{"parameter": "guard", "equals": false}]}]}]}]})";

class Brain : public wb::Component {
  WB_TYPE(Brain, wb::Component)
 public:
  int steps = 0, strikes = 0, frame = 0;
  wb::Animator* animator = nullptr;
  void Step() { ++steps; }
  void Strike(int) { ++strikes; }
  static void describe(wb::Describe<Brain>& d) { d.op("Step", &Brain::Step).op("Strike", &Brain::Strike); }

 protected:
  // Drives the parameters the way the enemy brain does: walk for a while, punch, guard.
  void onFrame() override {
    ++frame;
    animator->setBool("walk", frame % 120 < 60);
    animator->setBool("guard", frame % 90 < 30);
    if (frame % 60 == 0) animator->setTrigger("punch1");
  }
};

void AnimatorsPerFrame(benchmark::State& state) {
  wb::log::setEcho(false);
  wb::registerAnimationTypes();
  wb::Engine engine;
  wb::installAnimation(engine);
  wb::ContentErrors errors("bench");
  auto controller = wb::parseAnimatorControllerText(kController, errors);
  for (int i = 0; i < state.range(0); ++i) {
    wb::SceneObject& o = engine.world().create("Enemy" + std::to_string(i));
    auto* a = o.add<wb::Animator>();
    a->setController(controller);
    o.add<Brain>()->animator = a;
  }
  for (auto _ : state) engine.frame(1.0 / 60);
  state.counters["animators"] = double(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(AnimatorsPerFrame)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Posing the shipped fighters and moving their limb markers, the work a frame does per fighter
// on top of advancing its animator: every fighter runs the player's controller with a shipped
// body and its four limb anchors, mid-way through locomotion so the blend samples two clips.
void PoseAndMarkersPerFrame(benchmark::State& state) {
  wb::log::setEcho(false);
  wb::registerAnimationTypes();
  wb::Engine engine;
  wb::installAnimation(engine);
  auto controller = wb::AssetLibrary::shared().get<wb::AnimatorController>("animators/PlayerUnarmed");
  auto model = wb::AssetLibrary::shared().get<wb::Model>("models/fighters/Fighter.gltf");
  if (!controller || !model) {
    state.SkipWithError("the shipped controller or body does not load");
    return;
  }
  std::vector<wb::SkinnedModel*> models;
  for (int i = 0; i < state.range(0); ++i) {
    wb::SceneObject& o = engine.world().create("Fighter" + std::to_string(i));
    o.setPosition({float(i % 40), 0.f, float(i / 40)});
    auto* a = o.add<wb::Animator>();
    a->setController(controller);
    a->setFloat("InputMagnitude", 0.6f);
    auto* m = o.add<wb::SkinnedModel>();
    m->model = model;
    for (const char* bone : {"Hand.L", "Hand.R", "Foot.L", "Foot.R"}) {
      wb::SceneObject& marker = engine.world().create(bone, &o);
      marker.add<wb::BoneAnchor>()->bone = bone;
    }
    models.push_back(m);
  }
  engine.frame(1.0 / 60);
  for (auto _ : state) {
    for (wb::SkinnedModel* m : models) m->refresh();
  }
  state.counters["fighters"] = double(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(PoseAndMarkersPerFrame)->Arg(12)->Arg(1000)->Unit(benchmark::kMicrosecond);

void ReadPlayerController(benchmark::State& state) {
  // Six layers of the size the player's controllers have.
  std::string layers;
  for (int l = 0; l < 6; ++l) {
    std::string states;
    for (int s = 0; s < 20; ++s) {
      states += std::string(s ? "," : "") + R"({"name": "S)" + std::to_string(s) +
                R"(", "length": 1, "events": [{"time": 0.5, "operation": "Check4Hit", "int": 1}],
                   "transitions": [{"to": "S0", "exitTime": 1, "duration": 0.1}]})";
    }
    layers += std::string(l ? "," : "") + R"({"name": "L)" + std::to_string(l) + R"(", "states": [)" + states + "]}";
  }
  const std::string json = R"({"kind": "AnimatorController", "layers": [)" + layers + "]}";
  for (auto _ : state) {
    wb::ContentErrors errors("bench");
    benchmark::DoNotOptimize(wb::parseAnimatorControllerText(json, errors));
  }
}
BENCHMARK(ReadPlayerController)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
