// The scene fixture's stepping.
#include "TestKit.h"

#include <cmath>

#include "core/Log.h"

namespace wb::test {

SceneFixture::SceneFixture() : engine_(std::make_unique<Engine>()) {
  log::setEcho(false);
  log::takeRecent();
}

SceneFixture::~SceneFixture() = default;

void SceneFixture::frames(int count) {
  for (int i = 0; i < count; ++i) engine_->frame(frameTime);
}

void SceneFixture::step(double seconds) { frames(int(std::lround(seconds / frameTime))); }

}  // namespace wb::test
