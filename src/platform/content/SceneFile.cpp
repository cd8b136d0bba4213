// Scene, template and data asset files: JSON to definitions, field by field against the
// classes' field tables. Only this file and the asset loader include the full JSON library.
#include "content/SceneFile.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <unordered_map>
#include <vector>

#include <glm/gtx/euler_angles.hpp>

#include "content/DataAsset.h"
#include "content/JsonText.h"
#include "content/Template.h"
#include "core/Log.h"

namespace wb {

using nlohmann::json;

std::string jsonShown(const json& j) {
  switch (j.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return j.get<bool>() ? "true" : "false";
    // The text goes in raw, where dump would escape it, so a quote inside the string is shown as
    // it stands.
    case json::value_t::string: return "\"" + j.get<std::string>() + "\"";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    // The library formats the parsed number afresh: 1.50 in the file is shown as 1.5.
    case json::value_t::number_float: return j.dump();
    case json::value_t::array: return "a list";
    case json::value_t::object: return "an object";
    // Binary and discarded values end here; neither turns up inside a document parsed from JSON
    // text.
    default: return "something else";
  }
}

namespace {

// Shows the value itself, not only its type, so a message reads: expected a boolean, got "yes".
std::string kindOf(const json& j) { return jsonShown(j); }

// Beyond these no level is meant: an arena is a few hundred metres across. Far larger numbers
// lose the precision physics and the nav mesh build need, and sizes beyond them allocate
// without end.
constexpr double kMaxCoordinate = 10000;  // metres from the parent, and degrees
// Compared by absolute value on each axis, so zero and negative (mirroring) scales pass, and 1000
// itself is still allowed.
constexpr double kMaxScale = 1000;

// JSON pointers escape "/" and "~" in keys.
std::string pointerKey(const std::string& key) {
  std::string out;
  // One pass over the characters, so the "~" of an escape just written is not escaped again:
  // "a/b~c" becomes "a~1b~0c".
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

// Takes exactly three numbers, each within the limit on either side of zero. On failure `out` may
// already hold the first one or two, so callers read into a local and use it only after true.
bool readVec3(const json& j, glm::vec3& out, double limit = kMaxCoordinate) {
  if (!j.is_array() || j.size() != 3) return false;
  for (int i = 0; i < 3; ++i) {
    if (!j[i].is_number()) return false;
    const double d = j[i].get<double>();
    // Written as a negated "<=" so that NaN is refused too: every comparison with NaN is false,
    // and "> limit" would let it through. The test is made on the double, before narrowing to
    // float.
    if (!(std::fabs(d) <= limit)) return false;
    out[i] = float(d);
  }
  return true;
}

// The wording of readVec3's limit for error messages; pass the same limit to both. With 1000 it
// ends "from -1000 to 1000".
std::string vectorWithin(double limit) {
  char text[96];
  std::snprintf(text, sizeof text, "a vector [x, y, z] of numbers from -%g to %g", limit, limit);
  return text;
}

// Content gives degrees as [x, y, z]. The matrix is Y * X * Z, so a vector is turned about Z
// first, then X, then Y. [0, 90, 0] gives w and y of about 0.707 and turns +Z to +X. Changing the
// order would turn every object that is rotated about more than one axis.
glm::quat fromEuler(glm::vec3 degrees) {
  glm::vec3 r = glm::radians(degrees);
  return glm::normalize(glm::quat_cast(glm::eulerAngleYXZ(r.y, r.x, r.z)));
}

// Adds to what `def` already holds, which is how overrides work: fields that are not named keep
// their earlier values. A bad field is reported and skipped, and the loop goes on, so one read
// reports all the problems. def.type must be set before the call.
void parseComponentFields(const json& fields, const std::string& pointer, ComponentDefinition& def,
                          ContentErrors& errors) {
  if (!fields.is_object()) {
    errors.add(pointer, "expected an object of field values, got " + kindOf(fields));
    return;
  }
  for (const auto& [name, value] : fields.items()) {
    const std::string at = pointer + "/" + pointerKey(name);
    // Taken before the field table is asked, because it belongs to the component definition. A
    // field of the class with this same name cannot be reached from content.
    if (name == "enabled") {
      if (value.is_boolean()) def.enabled = value.get<bool>();
      else errors.add(at, "expected a boolean, got " + kindOf(value));
      continue;
    }
    const FieldInfo* info = def.type->field(name);
    if (!info) {
      errors.add(at, def.type->name + " has no field \"" + name + "\"");
      continue;
    }
    Value v;
    std::string why;
    if (!parseFieldValue(value, info->type, v, why)) {
      errors.add(at, why);
      continue;
    }
    // A later value for the same field (an override) replaces the earlier one.
    auto same = std::find_if(def.fields.begin(), def.fields.end(), [&](const auto& f) { return f.info == info; });
    // The pointer is replaced along with the value, so an error found while building names the
    // override and not the value it displaced. The field keeps its place in the list, and so its
    // turn when fields are set.
    if (same != def.fields.end()) *same = {info, std::move(v), at};
    else def.fields.push_back({info, std::move(v), at});
  }
}

// "components": {"Type": {fields}} or {"Type": [{fields}, {fields}]} for several of one type.
// With `merge`, fields go into an existing component of that type (a template override).
void parseComponents(const json& comps, const std::string& pointer, std::vector<ComponentDefinition>& out,
                     bool merge, ContentErrors& errors) {
  if (!comps.is_object()) {
    errors.add(pointer, "expected an object of components by type name, got " + kindOf(comps));
    return;
  }
  for (const auto& [typeName, body] : comps.items()) {
    const std::string at = pointer + "/" + pointerKey(typeName);
    const TypeInfo* type = types::find(typeName);
    // The table also holds types that are not components, data classes among them, so being found
    // by name is not enough.
    if (!type || !type->isA(typeOf<Component>())) {
      errors.add(at, "unknown component \"" + typeName + "\"");
      continue;
    }
    if (!type->create) {
      errors.add(at, typeName + " cannot be added on its own");
      continue;
    }
    // With merge on, the first component of the type takes the fields; a second one of that type
    // is not reached. With no match a new, enabled component is added, so an override can also
    // give a child a component that the template lacks.
    auto addOne = [&](const json& fields, const std::string& p) {
      ComponentDefinition* target = nullptr;
      if (merge) {
        for (auto& c : out) {
          if (c.type == type) {
            target = &c;
            break;
          }
        }
      }
      if (!target) {
        out.push_back({type, true, {}, p});
        // Points into `out` and holds only until the next push_back; it is used up by the call
        // below before another component can be added.
        target = &out.back();
      }
      parseComponentFields(fields, p, *target, errors);
    };
    if (body.is_array()) {
      for (std::size_t i = 0; i < body.size(); ++i) {
        merge = false;  // a list always adds
        addOne(body[i], at + "/" + std::to_string(i));
      }
    } else {
      addOne(body, at);
    }
  }
}

// Writes only the keys that are present, so whatever a template put in `def` stays unless it is
// named here. The JSON library keeps object keys sorted, not in file order: "children" and
// "components" are handled before "overrides", so an override can reach a child added by the same
// object and has the last word over "components".
void applyObjectKeys(const json& j, const std::string& pointer, ObjectDefinition& def, bool fromTemplate,
                     ContentErrors& errors) {
  for (const auto& [key, value] : j.items()) {
    const std::string at = pointer + "/" + pointerKey(key);
    if (key == "name") {
      if (value.is_string()) def.name = value.get<std::string>();
      else errors.add(at, "expected a string, got " + kindOf(value));
    } else if (key == "tag") {
      if (value.is_string()) def.tag = value.get<std::string>();
      else errors.add(at, "expected a string, got " + kindOf(value));
    } else if (key == "active") {
      if (value.is_boolean()) def.active = value.get<bool>();
      else errors.add(at, "expected a boolean, got " + kindOf(value));
    } else if (key == "position" || key == "scale" || key == "rotation") {
      glm::vec3 v;
      // Rotation shares the coordinate limit, here counted in degrees: 720 is accepted, 10001 is
      // not.
      const double limit = key == "scale" ? kMaxScale : kMaxCoordinate;
      if (!readVec3(value, v, limit)) {
        errors.add(at, "expected " + vectorWithin(limit) + ", got " + kindOf(value));
        continue;
      }
      if (key == "position") def.position = v;
      else if (key == "scale") def.scale = v;
      else def.rotation = fromEuler(v);
    } else if (key == "components") {
      parseComponents(value, at, def.components, fromTemplate, errors);
    } else if (key == "children") {
      if (!value.is_array()) {
        errors.add(at, "expected a list of objects, got " + kindOf(value));
        continue;
      }
      for (std::size_t i = 0; i < value.size(); ++i) {
        // New children go after those from the template. An "overrides" path takes the first child
        // of a given name, so an added child with the name of a template child is not the one it
        // finds.
        def.children.push_back(parseObject(value[i], at + "/" + std::to_string(i), errors));
      }
    } else if (key == "overrides") {
      // Also reached when the object names a template that could not be loaded; the object then
      // gets both errors.
      if (!fromTemplate) {
        errors.add(at, "overrides need a template");
        continue;
      }
      if (!value.is_object()) {
        errors.add(at, "expected an object of component overrides by child path");
        continue;
      }
      for (const auto& [path, comps] : value.items()) {
        // The path "." or "" finds the object itself, so its own components can be overridden here
        // as well.
        ObjectDefinition* child = def.find(path);
        if (!child) {
          errors.add(at + "/" + pointerKey(path), "the template has no child \"" + path + "\"");
          continue;
        }
        parseComponents(comps, at + "/" + pointerKey(path), child->components, true, errors);
      }
    } else if (key == "template" || key == "kind") {
      // Handled by the caller.
    } else {
      errors.add(at, "unknown key \"" + key + "\"");
    }
  }
}

}  // namespace

namespace {

// The deepest nesting, walked with a stack of its own: a recursive walk is what deep content
// would overflow. Cheap (no names), as every content file passes through it when it loads.
bool deeperThanAllowed(const json& document) {
  std::vector<std::pair<const json*, int>> stack{{&document, 0}};
  while (!stack.empty()) {
    // Copied out before pop_back, which destroys the entry.
    const auto [value, depth] = stack.back();
    stack.pop_back();
    // The document itself is at depth 0, so depth 128 passes and 129 does not: 129 empty lists
    // inside each other are accepted, but a number in the innermost one is too deep.
    if (depth > kMaxContentDepth) return true;
    if (value->is_structured()) {
      for (const json& child : *value) stack.emplace_back(&child, depth + 1);
    }
  }
  return false;
}

}  // namespace

// Two walks with the same depth test: the first builds no strings, and only a document that fails
// it pays for the second. The stack gives back the last child first, so when both items of a
// two-item list are too deep, the pointer starts with "/1".
std::optional<std::string> tooDeep(const json& document) {
  if (!deeperThanAllowed(document)) return std::nullopt;
  // Walked again, only now, to name where: with each value's JSON pointer.
  struct Visit {
    const json* value;
    int depth;
    std::string pointer;
  };
  std::vector<Visit> stack{{&document, 0, ""}};
  while (!stack.empty()) {
    Visit v = std::move(stack.back());
    stack.pop_back();
    if (v.depth > kMaxContentDepth) return v.pointer;
    if (v.value->is_array()) {
      for (std::size_t i = 0; i < v.value->size(); ++i) {
        stack.push_back({&(*v.value)[i], v.depth + 1, v.pointer + "/" + std::to_string(i)});
      }
    } else if (v.value->is_object()) {
      for (const auto& [key, child] : v.value->items()) stack.push_back({&child, v.depth + 1, v.pointer + "/" + pointerKey(key)});
    }
  }
  return std::nullopt;
}

// Walks one name at a time and takes the first child that matches. Empty parts and "." are passed
// over, so "/a//./b" finds the same as "a/b", and an empty path gives this object. The result
// points into a `children` vector and is lost when that vector grows or is copied over.
ObjectDefinition* ObjectDefinition::find(std::string_view path) {
  ObjectDefinition* at = this;
  while (!path.empty() && at) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    ObjectDefinition* next = nullptr;
    for (auto& c : at->children) {
      if (c.name == part) {
        next = &c;
        break;
      }
    }
    at = next;
  }
  return at;
}

// Turns one JSON value into the Value form of a field type. On true `out` is set; on false `out`
// is untouched and `why` holds the reason, without file or pointer, which the caller adds. Lists
// and records call it again for their items.
bool parseFieldValue(const json& j, const FieldType& type, Value& out, std::string& why) {
  auto expected = [&](const std::string& what) {
    why = "expected " + what + ", got " + kindOf(j);
    return false;
  };
  switch (type.kind) {
    case FieldKind::Bool:
      if (!j.is_boolean()) return expected("a boolean");
      out = j.get<bool>();
      return true;
    case FieldKind::Int:
      // The field checks the range of its own type when the value is set.
      if (j.is_number_unsigned() && j.get<std::uint64_t>() > std::uint64_t(INT64_MAX)) return expected("an integer");
      // The library counts unsigned numbers as integers too, so the test above has to come first:
      // 9223372036854775808 would otherwise be read as a negative number.
      if (j.is_number_integer()) {
        out = j.get<std::int64_t>();
        return true;
      }
      // A number written as 3.0 or 1e3 is parsed as floating point even though it is whole, so it
      // gets a second chance here.
      if (auto whole = j.is_number_float() ? detail::wholeNumber(Value(j.get<double>())) : std::nullopt) {
        out = *whole;
        return true;
      }
      return expected("an integer");
    case FieldKind::Float:
      // Integers are numbers too, so a Float field accepts 3 as well as 3.0.
      if (!j.is_number() || !std::isfinite(j.get<double>())) return expected("a finite number");
      out = j.get<double>();
      return true;
    case FieldKind::String:
      if (!j.is_string()) return expected("a string");
      out = j.get<std::string>();
      return true;
    case FieldKind::Vec3: {
      glm::vec3 v;
      // Every Vec3 field has the coordinate limit, whatever it is used for: one component of 10001
      // refuses the whole vector.
      if (!readVec3(j, v)) return expected(vectorWithin(kMaxCoordinate));
      out = v;
      return true;
    }
    case FieldKind::Quat: {
      glm::vec3 v;
      // Written as three angles like an object's "rotation"; a list of four quaternion numbers is
      // refused.
      if (!readVec3(j, v)) return expected("a rotation [x, y, z] in degrees");
      out = fromEuler(v);
      return true;
    }
    case FieldKind::Enum:
      if (j.is_string()) {
        if (!type.enumTable->find(j.get<std::string>())) return expected("a value of " + type.enumTable->name());
        out = *type.enumTable->find(j.get<std::string>());
        return true;
      }
      // The parser stores 2 as unsigned and -1 as signed, so numeric enum values need two
      // branches. The unsigned one checks the upper bound before converting, so a huge number
      // cannot wrap round to a valid negative value.
      if (j.is_number_integer() && !j.is_number_unsigned() && type.enumTable->hasValue(j.get<std::int64_t>())) {
        out = j.get<std::int64_t>();
        return true;
      }
      if (j.is_number_unsigned() && j.get<std::uint64_t>() <= std::uint64_t(INT64_MAX) &&
          type.enumTable->hasValue(j.get<std::int64_t>())) {
        out = j.get<std::int64_t>();
        return true;
      }
      return expected("a value of " + type.enumTable->name());
    case FieldKind::Object:
    case FieldKind::Component:
      // Null is a valid reference to nothing and becomes an empty Value, so it needs no lookup
      // later.
      if (j.is_null()) {
        out = Value();
        return true;
      }
      if (!j.is_string()) return expected(type.describe());
      // The object may not exist yet, so only the path is kept. Building turns it into a link once
      // all the objects are made.
      out = ValuePath{j.get<std::string>()};
      return true;
    case FieldKind::Asset: {
      if (j.is_null()) {
        out = Value();
        return true;
      }
      if (!j.is_string()) return expected(type.describe());
      std::string error;
      // Loaded during parsing, so the definition already holds the asset when objects are built.
      // Only the loading is tested here; the asset's class is not compared with what the field
      // wants.
      auto asset = AssetLibrary::shared().load(j.get<std::string>(), &error);
      if (!asset) {
        why = "cannot load the asset \"" + j.get<std::string>() + "\"";
        return false;
      }
      out = asset;
      return true;
    }
    case FieldKind::List: {
      if (!j.is_array()) return expected(type.describe());
      ValueList list;
      for (std::size_t i = 0; i < j.size(); ++i) {
        Value v;
        std::string inner;
        // One bad item refuses the whole list. Reasons nest from the outside in, as in "item 2:
        // item 0: expected a boolean, got 5", because the caller's pointer stops at the field.
        if (!parseFieldValue(j[i], *type.element, v, inner)) {
          why = "item " + std::to_string(i) + ": " + inner;
          return false;
        }
        list.push_back(std::move(v));
      }
      out = std::move(list);
      return true;
    }
    case FieldKind::Record: {
      if (!j.is_object()) return expected(type.describe());
      const TypeInfo* record = type.target();
      ValueRecord fields;
      // Holds only the fields that the JSON names; those left out are not filled in here. An
      // unknown name refuses the whole record, where a component would skip just that field.
      for (const auto& [name, value] : j.items()) {
        const FieldInfo* f = record->field(name);
        if (!f) {
          why = record->name + " has no field \"" + name + "\"";
          return false;
        }
        Value v;
        std::string inner;
        if (!parseFieldValue(value, f->type, v, inner)) {
          why = name + ": " + inner;
          return false;
        }
        fields.emplace_back(name, std::move(v));
      }
      out = std::move(fields);
      return true;
    }
  }
  return expected("a value");
}

// Returns a definition even when there are errors, so lists of objects keep the same indexes as
// the JSON; whether the result is usable has to be read from `errors`. The template is taken first
// and the object's own keys go on top: one that gives only "position" keeps the template's scale.
ObjectDefinition parseObject(const json& j, const std::string& pointer, ContentErrors& errors) {
  ObjectDefinition def;
  def.pointer = pointer;
  if (!j.is_object()) {
    errors.add(pointer, "expected an object, got " + kindOf(j));
    return def;
  }
  bool fromTemplate = false;
  if (auto t = j.find("template"); t != j.end()) {
    if (!t->is_string()) {
      errors.add(pointer + "/template", "expected a template id, got " + kindOf(*t));
    } else if (auto tmpl = AssetLibrary::shared().get<Template>(t->get<std::string>())) {
      std::string keepPointer = pointer;
      // A full copy, so the keys applied below change this object and leave the shared template as
      // it was. It also overwrites def.pointer, which is why the pointer is put back afterwards.
      def = tmpl->definition();
      def.pointer = keepPointer;
      def.templateRoot = true;
      fromTemplate = true;
    } else {
      errors.add(pointer + "/template", "cannot load the template \"" + t->get<std::string>() + "\"");
    }
  }
  applyObjectKeys(j, pointer, def, fromTemplate, errors);
  return def;
}

// Gives nullopt only when the document as a whole cannot be used. Errors inside single objects
// still give a scene, so callers have to look at `errors` as well as at the result.
std::optional<SceneDefinition> parseScene(const std::string& name, const std::string& text, ContentErrors& errors) {
  SceneDefinition scene;
  scene.name = name;
  scene.file = errors.file();
  // With exceptions turned off, bad text gives a discarded value instead of a throw.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    errors.add("", "not valid JSON");
    return std::nullopt;
  }
  if (!doc.is_object()) {
    errors.add("", "expected an object with \"objects\"");
    return std::nullopt;
  }
  // Must come before any parseObject call: that function and parseFieldValue recurse as deep as
  // the content nests.
  if (auto deep = tooDeep(doc)) {
    errors.add(*deep, "nested deeper than " + std::to_string(kMaxContentDepth) + " levels");
    return std::nullopt;
  }
  for (const auto& [key, value] : doc.items()) {
    if (key == "objects") {
      if (!value.is_array()) {
        errors.add("/objects", "expected a list of objects, got " + kindOf(value));
        continue;
      }
      for (std::size_t i = 0; i < value.size(); ++i) {
        scene.objects.push_back(parseObject(value[i], "/objects/" + std::to_string(i), errors));
      }
    } else if (key != "kind" && key != "about") {
      errors.add("/" + pointerKey(key), "unknown key \"" + key + "\"");
    }
  }
  return scene;
}

bool sceneFileExists(const std::string& name) {
  // A scene name is a bare file name without its extension: "Level" is accepted, while "a/Level",
  // "..\\Level" and ".Level" are refused before any path is built from them.
  if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name[0] == '.') {
    return false;
  }
  return std::ifstream(AssetLibrary::shared().root() + "/scenes/" + name + ".json").good();
}

namespace {

// The scenes read so far, by file. The menu and the level are read again each time a level starts
// or ends, and parsing the level's file was most of the wait for it. A kept scene stands while its
// file holds the same text and the asset library has not changed under the assets it names; one
// read with errors is never kept, so its errors are told again each time.
struct ReadScene {
  std::string text;
  std::uint64_t assets = 0;
  std::shared_ptr<const SceneDefinition> scene;
};
// Guards readScenes. It is held for a lookup or a store, not while parsing, so a long parse does
// not hold up readers of other scenes.
std::mutex readScenesMutex;
std::unordered_map<std::string, ReadScene> readScenes;

}  // namespace

std::shared_ptr<const SceneDefinition> readSceneFile(const std::string& name, ContentErrors& errors) {
  // Replaces whatever the caller's object held. It has to come first, because parseScene copies
  // the file label from it into the scene.
  errors = ContentErrors(AssetLibrary::shared().label("scenes/" + name + ".json"));
  if (!sceneFileExists(name)) {
    errors.add("", "no such scene file");
    return nullptr;
  }
  const std::string path = AssetLibrary::shared().root() + "/scenes/" + name + ".json";
  // Binary, so that the text compared with the kept copy is exactly the bytes of the file.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    errors.add("", "no such scene file");
    return nullptr;
  }
  std::stringstream read;
  read << in.rdbuf();
  std::string text = read.str();
  // Taken before parsing. If the library moves from 5 to 6 during the parse, the scene is stored
  // under 5 and the next read parses again; taken afterwards, 6 would vouch for assets that have
  // been replaced.
  const std::uint64_t assets = AssetLibrary::shared().generation();
  {
    std::lock_guard lock(readScenesMutex);
    auto it = readScenes.find(path);
    // The cheap number is compared before the whole text. A hit leaves `errors` empty, which is
    // true of the scene, as only those without errors are stored.
    if (it != readScenes.end() && it->second.assets == assets && it->second.text == text) return it->second.scene;
  }
  std::optional<SceneDefinition> parsed = parseScene(name, text, errors);
  if (!parsed) return nullptr;
  // Const, because later reads hand out this same scene to other callers.
  auto scene = std::make_shared<const SceneDefinition>(std::move(*parsed));
  if (errors.empty()) {
    std::lock_guard lock(readScenesMutex);
    // Two threads may parse the same file at once; the later store replaces the earlier one, and
    // each caller keeps the scene it was given.
    readScenes[path] = ReadScene{std::move(text), assets, scene};
  }
  return scene;
}

void registerContentKinds() {
  AssetLibrary::registerKind("Template", [](const json& doc, ContentErrors& errors) -> std::shared_ptr<Asset> {
    // The file's top level is itself the object, so pointers start from the empty one
    // ("/position"). As parseObject does the work, a template can name another "template" and
    // build on it.
    ObjectDefinition def = parseObject(doc, "", errors);
    def.templateRoot = true;
    return std::make_shared<Template>(std::move(def), errors.file());
  });
}

void registerDataAsset(const TypeInfo& type) {
  types::add(type);
  // Captures `type` by reference, so it has to live as long as the registered parser.
  AssetLibrary::registerKind(type.name, [&type](const json& doc, ContentErrors& errors) -> std::shared_ptr<Asset> {
    std::unique_ptr<Reflected> made = type.create();
    auto* data = dynamic_cast<DataAsset*>(made.get());
    if (!data) {
      errors.add("/kind", type.name + " is not a data class");
      return nullptr;
    }
    // dynamic_cast has proved the class, so static_cast is enough. Ownership moves from `made` to
    // the shared pointer; until then `made` frees the object on the early return.
    std::shared_ptr<DataAsset> asset(static_cast<DataAsset*>(made.release()));
    for (const auto& [name, value] : doc.items()) {
      if (name == "kind") continue;
      const std::string at = "/" + pointerKey(name);
      const FieldInfo* f = type.field(name);
      if (!f) {
        errors.add(at, type.name + " has no field \"" + name + "\"");
        continue;
      }
      Value v;
      std::string why;
      if (!parseFieldValue(value, f->type, v, why)) {
        errors.add(at, why);
        continue;
      }
      // Nothing resolves paths for a data asset. A null reference gets past this, as it parses to
      // an empty Value and not to a path.
      if (v.as<ValuePath>()) {
        errors.add(at, "a data asset cannot refer to scene objects");
        continue;
      }
      // The setter makes the checks that parsing left open, such as the range of a small integer
      // type. A refused field is reported and the remaining ones are still set.
      if (why = f->set(fieldTarget(*asset), v); !why.empty()) errors.add(at, why);
    }
    // Returned even if some fields failed; the errors tell of those.
    return asset;
  });
}

}  // namespace wb
