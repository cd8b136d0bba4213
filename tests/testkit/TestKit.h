// A small scene fixture for unit tests: an engine stepped by hand at a fixed frame time.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Engine.h"

namespace wb::test {

class SceneFixture : public ::testing::Test {
 protected:
  SceneFixture();
  ~SceneFixture() override;

  // Runs frames of `frameTime` seconds (default 1/60).
  void frames(int count);
  // Runs the nearest whole number of frames to `seconds`.
  void step(double seconds);

  // Replaces the engine with a fresh one (nothing set up in it), for a table of cases that each
  // need a clean start.
  void renewEngine();

  Engine& engine() { return *engine_; }
  World& world() { return engine_->world(); }

  double frameTime = 1.0 / 60.0;

 private:
  std::unique_ptr<Engine> engine_;
};

}  // namespace wb::test

namespace wb::test {

// A content folder of the test's own, made in a temporary folder and used as the asset
// library's root while the object lives; files are written with write().
class ContentFolder {
 public:
  ContentFolder();
  ~ContentFolder();
  void write(const std::string& relative, const std::string& text) const;
  const std::string& root() const { return root_; }

 private:
  std::string root_;
  std::string previousRoot_;
};

}  // namespace wb::test
