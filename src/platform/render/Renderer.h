// The OpenGL 3.3 renderer: every active camera in depth order (the first clears to the sky, the
// later ones draw over it with fresh depth), the scene's draw list lit by one sun and the lamps
// nearest to the camera (SceneLights.h), then the UI pass on top. It reads the world and never changes it. GL lives in Renderer.cpp only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Handle.h"

namespace wb {

class World;

struct FrameSize {
  int width = 1280;      // framebuffer pixels
  int height = 720;
  float uiScale = 1.f;   // window pixels per UI pixel
};

struct RenderStats {
  int cameras = 0;               // cameras drawn in the last frame
  std::size_t sceneItems = 0;    // instances drawn over all cameras
  int lights = 0;                // lamps lighting the last camera's view
  std::size_t uiVertices = 0;
};

class Renderer {
 public:
  // Needs a current OpenGL 3.3 core context; `lookup` is its function loader. nullptr with the
  // reason when a function is missing or a shader does not build.
  static std::unique_ptr<Renderer> create(void* (*lookup)(const char*), std::string* why);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws the world (its cameras, then the current engine's UI) at game time `time`.
  void draw(const World& world, double time, const FrameSize& size);
  // Objects (with everything under them) that the next draws leave out, until called again.
  void leaveOut(std::vector<HandleId> objects);
  // The picture just drawn: RGBA, 8 bits a channel, top row first.
  std::vector<std::uint8_t> readPixels(int width, int height) const;
  // Waits until the GPU has finished (benchmarks time whole frames with it).
  void finish() const;
  const RenderStats& stats() const;

 private:
  Renderer();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace wb
