// Loading assets by id from content/ through the parser of their kind, and the one form of
// content errors. The Asset base class itself is in core/Asset.h.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Asset.h"

namespace wb {

// Collects content errors in one form: "<file>: <JSON pointer>: <what was expected>".
class ContentErrors {
 public:
  explicit ContentErrors(std::string file) : file_(std::move(file)) {}
  void add(std::string_view pointer, std::string_view message);
  bool empty() const { return lines_.empty(); }
  const std::vector<std::string>& lines() const { return lines_; }
  std::string joined() const;  // one line per error
  const std::string& file() const { return file_; }
  void merge(const ContentErrors& other);

 private:
  std::string file_;
  std::vector<std::string> lines_;
};

// Builds an asset of one kind from its parsed JSON document. Reports problems into `errors`
// (with JSON pointers such as "/states/2/name") and returns nullptr when the asset is unusable.
using AssetParser = std::function<std::shared_ptr<Asset>(const nlohmann::json& doc, ContentErrors& errors)>;
// Builds an asset from a file that is not JSON (a model exported by a 3D editor), by its path.
using AssetFileReader = std::function<std::shared_ptr<Asset>(const std::string& path, ContentErrors& errors)>;

// Where assets come from. Loading is lazy and thread-safe (background scene loads use it).
class AssetLibrary {
 public:
  // The folder that holds content/: WB_CONTENT_DIR from the environment, else the build's own.
  static std::string defaultRoot();
  static AssetLibrary& shared();

  void setRoot(std::string root);
  const std::string& root() const { return root_; }
  // How errors name a file under the root: "content/scenes/Level.json".
  std::string label(const std::string& relative) const;

  // Each asset file names its kind: { "kind": "AudioClip", ... }. Kinds register their parser
  // once at start-up (from the registration function of the piece that owns them).
  static void registerKind(std::string kind, AssetParser parser);
  // Files of other formats keep their extension in their id ("models/Fighter.gltf") and are
  // read by the reader registered for it (".gltf").
  static void registerFileKind(std::string extension, AssetFileReader reader);

  // Loads (once) and returns the asset with this id; on failure returns nullptr and the errors.
  std::shared_ptr<Asset> load(std::string_view id, std::string* error = nullptr);
  template <class T>
  std::shared_ptr<T> get(std::string_view id, std::string* error = nullptr) {
    return std::dynamic_pointer_cast<T>(load(id, error));
  }
  // Adds an asset made in code (tests, generated content) under an id.
  void put(std::string id, std::shared_ptr<Asset> asset);
  // Forgets every loaded asset (tests; a content reload).
  void clear();
  // Forgets one asset, loaded or failed, so its file is read again (a reload of one file).
  void forget(std::string_view id);
  // Moves whenever what is loaded may change under something that holds an asset from it (a new
  // root, an asset put, forgotten or cleared); loading an asset for the first time does not.
  std::uint64_t generation() const;

 private:
  struct State;
  AssetLibrary();
  std::shared_ptr<State> state_;
  std::string root_;
};

}  // namespace wb
