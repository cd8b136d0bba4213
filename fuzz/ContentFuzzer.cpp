// Feeds libFuzzer's inputs to every loader that reads files from outside the program: the first
// byte picks the loader, the rest is the file's text. A scene is parsed, its walkable geometry
// built into a nav mesh, and its colliders and bodies handed to Bullet for a few steps; an asset file (a template, an animator controller, a hit, a
// clip, a sprite) goes through the asset library, which loads what it names from the shipped
// content; a recording is read as a replay would read it. Any crash, hang or sanitizer report
// is a fault; content errors are the expected answer.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "GameComponents.h"
#include "Platform.h"
#include "bot/Recording.h"
#include "content/AssetLibrary.h"
#include "content/Instantiate.h"
#include "content/SceneFile.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "core/World.h"
#include "navigation/NavGeometry.h"
#include "navigation/NavMesh.h"
#include "physics/Collider.h"
#include "physics/PhysicsSetup.h"
#include "physics/RigidBody.h"

namespace {

namespace fs = std::filesystem;

// A content root of the fuzzer's own: the shipped folders linked in, and one file it rewrites.
fs::path root;

void writeFile(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

// The nav mesh of a floor a few hundred metres wide takes seconds to build; the unit tests
// cover those, the fuzzer looks for faults in smaller ones.
bool smallEnough(const wb::NavGeometry& geometry) {
  glm::vec3 low(1e30f), high(-1e30f);
  for (glm::vec3 p : geometry.vertices) {
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  return geometry.vertices.empty() || (high.x - low.x <= 100 && high.z - low.z <= 100);
}

// An engine with physics alone: what Bullet is given comes from content through it.
std::unique_ptr<wb::Engine> engine;

// Keeps the colliders and bodies only: the game's components would play the scene, which is
// not what is fuzzed here (and the scene's own nav mesh is built above).
void keepPhysics(wb::ObjectDefinition& object) {
  std::erase_if(object.components, [](const wb::ComponentDefinition& c) {
    return !c.type || !(c.type->isA(wb::typeOf<wb::Collider>()) || c.type->isA(wb::typeOf<wb::RigidBody>()));
  });
  for (wb::ObjectDefinition& child : object.children) keepPhysics(child);
}

void simulate(wb::SceneDefinition scene) {
  for (wb::ObjectDefinition& object : scene.objects) keepPhysics(object);
  wb::instantiateScene(engine->world(), scene);
  for (int i = 0; i < 3; ++i) engine->frame(0.02);
  engine->world().clearScene();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  wb::log::setEcho(false);
  wb::registerPlatformTypes();
  wb::game::registerGameTypes();
  std::string pattern = (fs::temp_directory_path() / "wb-fuzz-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  root = pattern;
  const fs::path shipped = wb::AssetLibrary::shared().root();
  for (const auto& entry : fs::directory_iterator(shipped)) {
    if (entry.is_directory()) fs::create_directory_symlink(fs::absolute(entry.path()), root / entry.path().filename());
  }
  fs::create_directory(root / "fuzz");
  // Only the links and the fuzzer's file go: removing a link leaves what it points to.
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(root, ec);
  });
  wb::AssetLibrary::shared().setRoot(root.string());
  engine = std::make_unique<wb::Engine>();
  wb::installPhysics(*engine);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0: {
      wb::ContentErrors errors("scenes/Fuzz.json");
      if (auto scene = wb::parseScene("Fuzz", text, errors)) {
        wb::NavGeometry geometry = wb::collectNavGeometry(*scene);
        if (smallEnough(geometry)) wb::NavMesh::build(std::move(geometry));
        simulate(std::move(*scene));
      }
      break;
    }
    case 1: {
      writeFile(root / "fuzz" / "input.json", text);
      // The shipped assets it names stay loaded (reading them again each run would cost ten
      // times the run); now and then everything goes, so that failed names cannot pile up.
      static int runs = 0;
      if (++runs % 10000 == 0) wb::AssetLibrary::shared().clear();
      wb::AssetLibrary::shared().forget("fuzz/input");
      wb::AssetLibrary::shared().load("fuzz/input");
      break;
    }
    default: {
      const fs::path file = root / "fuzz" / "input.rec";
      writeFile(file, text);
      std::string why;
      wb::app::Recording::read(file.string(), why);
      break;
    }
  }
  wb::log::takeRecent();  // the log keeps lines for the console; here nobody reads them
  return 0;
}
