// Physics and navigation at the sizes of a level: building the nav mesh of a 40 x 40 m arena
// with 20 obstacles, re-carving under a fence, one crowd step of 100 agents, 100 raycasts.
#include <benchmark/benchmark.h>

#include <cmath>

#include "core/Engine.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "navigation/NavAgent.h"
#include "navigation/NavGeometry.h"
#include "navigation/NavMesh.h"
#include "navigation/NavObstacle.h"
#include "navigation/NavSurface.h"
#include "navigation/NavigationService.h"
#include "navigation/NavigationSetup.h"
#include "physics/Collider.h"
#include "physics/PhysicsSetup.h"
#include "physics/PhysicsWorld.h"
#include "physics/RigidBody.h"

namespace {

// The 20 obstacles: pillars and low walls of 1 to 3 m, spread over the arena by a fixed rule.
struct Block {
  glm::vec3 at;
  glm::vec3 size;
  float yaw;
};
std::vector<Block> blocks() {
  std::vector<Block> out;
  for (int i = 0; i < 20; ++i) {
    float x = -16.f + float((i * 7) % 9) * 4.f;
    float z = -16.f + float((i * 5) % 8) * 4.5f;
    glm::vec3 size(1.f + float(i % 3), 1.f + float(i % 2) * 1.5f, 1.f + float((i + 1) % 3));
    out.push_back({{x, size.y * 0.5f, z}, size, float(i) * 17.f});
  }
  return out;
}

glm::quat yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

// A live arena: floor and the 20 obstacles under a NavSurface, with physics and navigation.
struct Arena {
  wb::Engine engine;
  Arena() {
    wb::log::setEcho(false);
    wb::installPhysics(engine);
    wb::installNavigation(engine);
    wb::SceneObject& level = engine.world().create("Level");
    level.add<wb::NavSurface>();
    wb::SceneObject& floor = engine.world().create("Floor", &level);
    floor.setPosition({0, -0.5f, 0});
    floor.add<wb::BoxCollider>()->size = {40, 1, 40};
    for (const Block& b : blocks()) {
      wb::SceneObject& o = engine.world().create("Block", &level);
      o.setPosition(b.at);
      o.setRotation(yaw(b.yaw));
      o.add<wb::BoxCollider>()->size = b.size;
    }
    engine.frame(1.0 / 60);
  }
  wb::NavigationService& nav() { return *engine.find<wb::NavigationService>(); }
};

void NavMeshBuild40x40With20Obstacles(benchmark::State& state) {
  wb::NavGeometry geometry;
  geometry.addBox({0, -0.5f, 0}, yaw(0), {20, 0.5f, 20});
  for (const Block& b : blocks()) geometry.addBox(b.at, yaw(b.yaw), b.size * 0.5f);
  for (auto _ : state) {
    auto mesh = wb::NavMesh::build(geometry);
    benchmark::DoNotOptimize(mesh.get());
  }
  state.counters["polygons"] = wb::NavMesh::build(geometry)->polygonCount();
}
BENCHMARK(NavMeshBuild40x40With20Obstacles)->Unit(benchmark::kMillisecond);

// Showing and hiding a 10 m fence: the tiles under it are built again each time.
void FenceShownAndHidden(benchmark::State& state) {
  Arena arena;
  wb::SceneObject& fence = arena.engine.world().create("Fence");
  fence.setPosition({0, 1, 0});
  fence.add<wb::BoxCollider>()->size = {0.3f, 2, 10};
  fence.add<wb::NavObstacle>();
  bool shown = true;
  for (auto _ : state) {
    shown = !shown;
    fence.setActive(shown);
    benchmark::DoNotOptimize(arena.nav().mesh());
  }
}
BENCHMARK(FenceShownAndHidden)->Unit(benchmark::kMillisecond);

// One navigation step (crowd update and write-back) of 100 agents crossing the arena; an agent
// that arrives is sent back, so they keep walking.
void CrowdStep100Agents(benchmark::State& state) {
  Arena arena;
  std::vector<wb::NavAgent*> agents;
  for (int i = 0; i < 100; ++i) {
    wb::SceneObject& o = arena.engine.world().create("Agent");
    o.setPosition({-18.f + float(i % 10) * 0.3f, 0, -15.f + float(i / 10) * 3.f});
    agents.push_back(o.add<wb::NavAgent>());
  }
  auto target = [](int i, bool east) { return glm::vec3(east ? 18.f : -18.f, 0, -15.f + float(i / 10) * 3.f); };
  std::vector<bool> east(agents.size(), true);
  for (std::size_t i = 0; i < agents.size(); ++i) agents[i]->headFor(target(int(i), true));
  for (int i = 0; i < 60; ++i) arena.engine.frame(1.0 / 60);  // past the first path searches
  for (auto _ : state) {
    arena.nav().advance();
    for (std::size_t i = 0; i < agents.size(); ++i) {
      if (agents[i]->pathActive && !agents[i]->pathSearching && agents[i]->remainingDistance < 0.5f) {
        east[i] = !east[i];
        agents[i]->headFor(target(int(i), east[i]));
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(CrowdStep100Agents)->Unit(benchmark::kMicrosecond);

// 100 rays of 10 m from the middle of the arena, fanned round, among the 20 obstacles and 10
// fighters on rigid bodies.
template <bool all>
void Raycasts100(benchmark::State& state) {
  Arena arena;
  for (int i = 0; i < 10; ++i) {
    wb::SceneObject& o = arena.engine.world().create("Fighter");
    o.setPosition({std::cos(float(i)) * 6.f, 0.f, std::sin(float(i)) * 6.f});
    auto* c = o.add<wb::CapsuleCollider>();
    c->offset = {0, 1, 0};
    c->radius = 0.4f;
    o.add<wb::RigidBody>()->lockRotation = true;
  }
  for (int i = 0; i < 5; ++i) arena.engine.frame(1.0 / 60);
  auto* physics = arena.engine.find<wb::PhysicsWorld>();
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (int i = 0; i < 100; ++i) {
      float a = float(i) * 0.0628f;
      glm::vec3 dir(std::cos(a), -0.05f, std::sin(a));
      if constexpr (all) {
        hits += int(physics->castRayAll({0, 1, 0}, dir, 10.f).size());
      } else {
        hits += physics->castRay({0, 1, 0}, dir, 10.f) ? 1 : 0;
      }
    }
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = hits;
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK_TEMPLATE(Raycasts100, false)->Name("Raycasts100FirstHit")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(Raycasts100, true)->Name("Raycasts100AllHits")->Unit(benchmark::kMicrosecond);

}  // namespace
