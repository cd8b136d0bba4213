// Loading assets lazily by id, once each, from any thread; and the shared error form.
#include "content/AssetLibrary.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

#include "content/JsonText.h"
#include "core/Log.h"

#ifndef WB_CONTENT_DIR
// Turns asset ids into shared, cached objects: load looks in the cache, then reads the file under
// the root and passes it to the parser registered for its "kind", or to the reader registered for
// its extension. Faults gather in a ContentErrors, whose lines go to the log and, on failure, to
// the caller. One mutex guards the cached results, the failures and the set of ids being loaded.
// Parsers and readers must be registered before an asset that needs them is loaded, because a
// failure is remembered too.
#define WB_CONTENT_DIR "content"
#endif

namespace wb {

// An empty pointer stands for the whole document and is shown as "/", giving lines such as
// "content/a.json: /: not valid JSON".
void ContentErrors::add(std::string_view pointer, std::string_view message) {
  lines_.push_back(file_ + ": " + std::string(pointer.empty() ? "/" : pointer) + ": " + std::string(message));
}

std::string ContentErrors::joined() const {
  std::string out;
  for (const auto& l : lines_) out += (out.empty() ? "" : "\n") + l;
  return out;
}

void ContentErrors::merge(const ContentErrors& other) {
  lines_.insert(lines_.end(), other.lines_.begin(), other.lines_.end());
}

namespace {

// Built on first use, so registration works even during static initialisation. The transparent
// comparator allows lookup by string_view.
std::map<std::string, AssetParser, std::less<>>& parsers() {
  static std::map<std::string, AssetParser, std::less<>> p;
  return p;
}

std::map<std::string, AssetFileReader, std::less<>>& fileReaders() {
  static std::map<std::string, AssetFileReader, std::less<>> r;
  return r;
}

// The reader of an id that keeps its file's extension, or none for a JSON asset.
const AssetFileReader* fileReaderOf(std::string_view id) {
  const std::size_t dot = id.rfind('.');
  // A dot inside a folder name is no extension: "v1.2/wolf" has a slash after its last dot and
  // counts as JSON. The key passed on includes the dot, as in ".png".
  if (dot == std::string_view::npos || id.find('/', dot) != std::string_view::npos) return nullptr;
  auto it = fileReaders().find(id.substr(dot));
  return it == fileReaders().end() ? nullptr : &it->second;
}

// An id names a file under the content root; nothing may step outside it.
bool safeId(std::string_view id) {
  if (id.empty() || id.front() == '/' || id.find('\\') != std::string_view::npos) return false;
  std::size_t start = 0;
  // The <= lets the loop see the empty part after a trailing slash, so "a/" is refused like "a//b"
  // and "a/../b".
  while (start <= id.size()) {
    std::size_t slash = id.find('/', start);
    std::string_view part = id.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

}  // namespace

struct AssetLibrary::State {
  // Recursive: a template's parser loads the assets its fields name.
  std::recursive_mutex mutex;
  std::map<std::string, std::shared_ptr<Asset>, std::less<>> loaded;
  std::map<std::string, std::string, std::less<>> failed;  // id -> errors, so a bad file is read once
  std::set<std::string, std::less<>> loading;               // to catch an asset that names itself
  // Raised by setRoot, put, clear and forget, but not by load, so a holder of assets can tell when
  // to fetch them again.
  std::uint64_t generation = 0;
};

AssetLibrary::AssetLibrary() : state_(std::make_shared<State>()), root_(defaultRoot()) {}

std::string AssetLibrary::defaultRoot() {
  // A variable set to an empty string counts as unset and gives the compiled-in folder.
  if (const char* env = std::getenv("WB_CONTENT_DIR"); env && *env) return env;
  return WB_CONTENT_DIR;
}

AssetLibrary& AssetLibrary::shared() {
  static AssetLibrary library;
  return library;
}

void AssetLibrary::setRoot(std::string root) {
  std::lock_guard lock(state_->mutex);
  root_ = std::move(root);
  state_->loaded.clear();
  state_->failed.clear();
  ++state_->generation;
}

std::string AssetLibrary::label(const std::string& relative) const {
  std::string base = std::filesystem::path(root_).filename().string();
  // A root ending in a slash has an empty filename, so "/data/content/" takes "content" from its
  // parent path.
  if (base.empty()) base = std::filesystem::path(root_).parent_path().filename().string();
  return base + "/" + relative;
}

void AssetLibrary::registerKind(std::string kind, AssetParser parser) { parsers()[std::move(kind)] = std::move(parser); }

void AssetLibrary::registerFileKind(std::string extension, AssetFileReader reader) {
  fileReaders()[std::move(extension)] = std::move(reader);
}

void AssetLibrary::put(std::string id, std::shared_ptr<Asset> asset) {
  std::lock_guard lock(state_->mutex);
  // The asset must not be null. The id is given to it before the next line moves the string away.
  // An earlier failure under this id may stay, as load looks among the loaded assets first.
  asset->setId(id);
  state_->loaded[std::move(id)] = std::move(asset);
  ++state_->generation;
}

void AssetLibrary::clear() {
  std::lock_guard lock(state_->mutex);
  state_->loaded.clear();
  state_->failed.clear();
  ++state_->generation;
}

// Dropping the failure as well lets a corrected file be read again. Assets already handed out live
// on with their holders.
void AssetLibrary::forget(std::string_view id) {
  std::lock_guard lock(state_->mutex);
  if (auto it = state_->loaded.find(id); it != state_->loaded.end()) state_->loaded.erase(it);
  if (auto it = state_->failed.find(id); it != state_->failed.end()) state_->failed.erase(it);
  ++state_->generation;
}

std::uint64_t AssetLibrary::generation() const {
  std::lock_guard lock(state_->mutex);
  return state_->generation;
}

std::shared_ptr<Asset> AssetLibrary::load(std::string_view id, std::string* error) {
  std::lock_guard lock(state_->mutex);
  if (auto it = state_->loaded.find(id); it != state_->loaded.end()) return it->second;
  // A remembered failure returns its stored text without touching the disk or logging again.
  if (auto it = state_->failed.find(id); it != state_->failed.end()) {
    if (error) *error = it->second;
    return nullptr;
  }
  const std::string key(id);
  const AssetFileReader* reader = fileReaderOf(key);
  const std::string relative = reader ? key : key + ".json";
  const std::string file = root_ + "/" + relative;
  ContentErrors errors(label(relative));
  // Each failure from here on is recorded under the key, together with any faults the parser had
  // already added.
  auto fail = [&](std::string_view pointer, std::string_view message) -> std::shared_ptr<Asset> {
    errors.add(pointer, message);
    state_->failed[key] = errors.joined();
    for (const auto& l : errors.lines()) log::line(l);
    if (error) *error = errors.joined();
    return nullptr;
  };
  auto keep = [&](std::shared_ptr<Asset> asset) -> std::shared_ptr<Asset> {
    if (!asset) return fail("", "the asset cannot be used");
    // An asset with smaller faults is still used; the faults are reported once.
    for (const auto& l : errors.lines()) log::line(l);
    asset->setId(key);
    state_->loaded[key] = asset;
    return asset;
  };
  if (!safeId(id)) return fail("", "not an asset id: \"" + key + "\"");
  // The mutex is held for the whole load, so a key found here belongs to this thread's own chain
  // of nested loads, such as a naming b and b naming a.
  if (state_->loading.contains(key)) return fail("", "the asset refers to itself");

  std::ifstream in(file, std::ios::binary);
  if (!in) return fail("", "no such asset file");
  std::shared_ptr<Asset> asset;
  if (reader) {
    // Opening the stream only showed that the file exists; the reader gets the path and opens it
    // itself.
    in.close();
    state_->loading.insert(key);
    asset = (*reader)(file, errors);
    state_->loading.erase(key);
    return keep(asset);
  }
  // With exceptions switched off, a syntax error comes back as a discarded value, tested next.
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded()) return fail("", "not valid JSON");
  if (auto deep = tooDeep(doc)) return fail(*deep, "nested deeper than " + std::to_string(kMaxContentDepth) + " levels");
  // The object test comes first because a key lookup is only valid on an object.
  if (!doc.is_object() || !doc.contains("kind") || !doc["kind"].is_string()) {
    return fail("/kind", "expected the asset's kind as a string");
  }
  const std::string kind = doc["kind"].get<std::string>();
  auto parser = parsers().find(kind);
  if (parser == parsers().end()) return fail("/kind", "unknown asset kind \"" + kind + "\"");

  // The key is marked just while the parser runs, since that is when nested loads can come back to
  // it.
  state_->loading.insert(key);
  asset = parser->second(doc, errors);
  state_->loading.erase(key);
  return keep(asset);
}

}  // namespace wb
