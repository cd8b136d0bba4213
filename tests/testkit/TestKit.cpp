// The scene fixture's stepping.
#include "TestKit.h"

#include <cmath>
#include <cstdlib>

#include "core/Log.h"

namespace wb::test {

SceneFixture::SceneFixture() : engine_(std::make_unique<Engine>()) {
  log::setEcho(false);
  log::takeRecent();
}

SceneFixture::~SceneFixture() = default;

void SceneFixture::renewEngine() {
  // Assignment alone would build the new engine before destroying the old; references from
  // engine() or world() end here.
  engine_.reset();  // one engine at a time
  engine_ = std::make_unique<Engine>();
}

void SceneFixture::frames(int count) {
  for (int i = 0; i < count; ++i) engine_->frame(frameTime);
}

// At 1/60, 0.02 seconds is 1.2 frames and runs one; under half a frame runs none.
void SceneFixture::step(double seconds) { frames(int(std::lround(seconds / frameTime))); }

}  // namespace wb::test

#include <filesystem>
#include <fstream>

#include "content/AssetLibrary.h"

namespace wb::test {

ContentFolder::ContentFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "wb-content-XXXXXX").string();
  // mkdtemp fills in the X's in place, so pattern must be writable.
  root_ = mkdtemp(pattern.data());
  root_ += "/content";
  std::filesystem::create_directories(root_ + "/scenes");
  previousRoot_ = AssetLibrary::shared().root();
  AssetLibrary::shared().setRoot(root_);
}

ContentFolder::~ContentFolder() {
  AssetLibrary::shared().setRoot(previousRoot_);
  // The parent is the unique temporary folder, one level above "content".
  std::filesystem::remove_all(std::filesystem::path(root_).parent_path());
}

void ContentFolder::write(const std::string& relative, const std::string& text) const {
  std::filesystem::path file = std::filesystem::path(root_) / relative;
  std::filesystem::create_directories(file.parent_path());
  // The temporary stream closes at the end of this statement, so the text is flushed before write
  // returns.
  std::ofstream(file) << text;
}

}  // namespace wb::test
