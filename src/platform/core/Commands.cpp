// The console's command table, object selectors and value text.
#include "core/Commands.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>

#include <glm/gtx/euler_angles.hpp>

#include "content/AssetLibrary.h"
#include "core/Asset.h"
#include "core/Engine.h"
#include "core/SceneObject.h"
#include "core/World.h"

namespace wb::commands {
namespace {

// Built on first call, so a piece may add commands during static initialisation, whatever order
// the files start in. The transparent std::less<> lets find look up a string_view without making a
// string.
std::map<std::string, Handler, std::less<>>& table() {
  static std::map<std::string, Handler, std::less<>> t;
  return t;
}

// "Name#2" -> ("Name", 2); no suffix -> 0. Returns false for a bad number.
bool splitOrdinal(std::string_view text, std::string_view& name, int& ordinal) {
  std::size_t hash = text.find('#');
  name = text.substr(0, hash);
  ordinal = 0;
  if (hash == std::string_view::npos) return true;
  std::string_view digits = text.substr(hash + 1);
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), ordinal);
  // All three checks are needed: "Enemy#" has no digits and gives an error code, "Enemy#2x" stops
  // short of the end, and "Enemy#-1" parses but is negative. Callers rely on the last one when
  // they cast the ordinal to an unsigned index.
  return ec == std::errc() && end == digits.data() + digits.size() && ordinal >= 0;
}

std::string formatFloat(double d) {
  if (std::abs(d) < 5e-7) d = 0;  // -0 and rounding dust read as 0
  char buf[32];
  // Six significant digits, not six decimals: 0.1234567 prints as 0.123457 and 1234567 as
  // 1.23457e+06.
  std::snprintf(buf, sizeof buf, "%.6g", d);
  return buf;
}

bool parseFloat(std::string_view text, double& out) {
  std::string s(text);
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  // Without the empty check "" would pass, since strtod then stops where it began, which is also
  // the end. Comparing the end refuses "1.5x", and isfinite refuses "nan", "inf" and overflow such
  // as 1e999.
  return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}

bool parseVec3(std::string_view text, glm::vec3& out) {
  for (int i = 0; i < 3; ++i) {
    std::size_t comma = text.find(',');
    // The first two rounds must see a comma and the third must not: "1,2" fails in the second
    // round, "1,2,3,4" in the third. By then out may already hold the earlier coordinates, so
    // callers pass a local.
    if ((i < 2) != (comma != std::string_view::npos)) return false;
    double d;
    // Past the float's range there is no coordinate to become.
    if (!parseFloat(text.substr(0, comma), d) || std::fabs(d) > FLT_MAX) return false;
    out[i] = float(d);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  }
  return true;
}

}  // namespace

// Adding a name again replaces its handler.
void add(std::string name, Handler handler) { table()[std::move(name)] = std::move(handler); }

// The pointer stays valid while other commands are added, because map nodes do not move.
const Handler* find(std::string_view name) {
  auto it = table().find(name);
  return it == table().end() ? nullptr : &it->second;
}

std::string error(std::string_view why) { return "error: " + std::string(why); }

// `why` must not be null: each failure writes to it unchecked. It is left untouched on success.
SceneObject* findObject(std::string_view selector, std::string* why) {
  World& w = world();
  std::string_view head = selector;
  std::string_view rest;
  SceneObject* base = nullptr;
  if (selector.starts_with("@")) {
    std::size_t slash = selector.find('/');
    // "@Enemy#1/Body/Hand" splits at the first slash into head "Enemy#1" and rest "Body/Hand"; the
    // ordinal therefore belongs to the head, and the rest is a path below the object found.
    head = selector.substr(1, slash == std::string_view::npos ? std::string_view::npos : slash - 1);
    rest = slash == std::string_view::npos ? std::string_view() : selector.substr(slash + 1);
    std::string_view name;
    int ordinal;
    if (head.starts_with("tag:")) {
      if (!splitOrdinal(head.substr(4), name, ordinal)) {
        *why = "bad selector " + std::string(selector);
        return nullptr;
      }
      auto tagged = w.findAllWithTag(name);
      if (std::size_t(ordinal) >= tagged.size()) {
        *why = "no active object tagged " + std::string(name) + " #" + std::to_string(ordinal);
        return nullptr;
      }
      base = tagged[std::size_t(ordinal)];
    } else {
      if (!splitOrdinal(head, name, ordinal)) {
        *why = "bad selector " + std::string(selector);
        return nullptr;
      }
      // Looked up before the scan so that a misspelt type is told apart from a known one that no
      // object carries.
      const TypeInfo* type = types::find(name);
      if (!type) {
        *why = "unknown component " + std::string(name);
        return nullptr;
      }
      // Objects in creation order, each counted once however many such components it has.
      int seen = 0;
      for (SceneObject* o : w.objects()) {
        if (!o || !o->get(*type)) continue;
        // Compares before counting, so "#0" takes the first match and "#2" the third.
        if (seen++ == ordinal) {
          base = o;
          break;
        }
      }
      if (!base) {
        *why = "no object with " + std::string(name) + " #" + std::to_string(ordinal);
        return nullptr;
      }
    }
    // Also covers a trailing slash: "@Enemy/" means the object itself.
    if (rest.empty()) return base;
    SceneObject* found = base->find(rest);
    if (!found) *why = "no object " + std::string(rest) + " under " + base->name();
    return found;
  }
  SceneObject* found = w.find(selector);
  if (!found) *why = "no object " + std::string(selector);
  return found;
}

// `type` only refines the text and may be null: without it an enumeration value prints as its
// number. Lists and records call back into this function with the type of each element or field.
std::string format(const Value& v, const FieldType* type) {
  struct Visitor {
    const FieldType* type;
    std::string operator()(std::monostate) const { return "null"; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(std::int64_t i) const {
      if (type && type->kind == FieldKind::Enum) return type->enumTable->nameOf(i);
      if (type && type->kind == FieldKind::Float) return formatFloat(double(i));
      return std::to_string(i);
    }
    std::string operator()(double d) const { return formatFloat(d); }
    // Escaping keeps an answer on one line. The String case of parse undoes these escapes, so the
    // two must change together.
    std::string operator()(const std::string& s) const {
      std::string out;
      for (char c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
      }
      return out;
    }
    std::string operator()(const glm::vec3& x) const {
      return formatFloat(x.x) + "," + formatFloat(x.y) + "," + formatFloat(x.z);
    }
    std::string operator()(const glm::quat& q) const {
      float yaw, pitch, roll;
      // The angles come out in the same Y, X, Z order that parse builds from, but are printed as
      // x,y,z, that is pitch, yaw, roll.
      glm::extractEulerAngleYXZ(glm::mat4_cast(q), yaw, pitch, roll);
      glm::vec3 d = glm::degrees(glm::vec3(pitch, yaw, roll));
      for (int i = 0; i < 3; ++i) {
        // Brings negative angles into the positive turn: -90 prints as 270. The next check then
        // turns a near-full circle such as 359.9995 into 0.
        if (d[i] < -1e-3f) d[i] += 360.f;
        if (std::abs(d[i] - 360.f) < 1e-3f) d[i] = 0;
      }
      return (*this)(d);
    }
    std::string operator()(const ValueLink& l) const {
      // A link holds an id, not a pointer, so a target that no longer resolves prints as null. A
      // component prints as its object's path, which findObject can read back.
      Tracked* t = Tracked::resolve(l.id);
      if (!t) return "null";
      if (auto* o = dynamic_cast<SceneObject*>(t)) return o->path();
      if (auto* c = dynamic_cast<Component*>(t)) return c->object().path();
      return "null";
    }
    std::string operator()(const ValuePath& p) const { return p.path; }
    std::string operator()(const std::shared_ptr<Asset>& a) const { return a ? a->id() : "null"; }
    std::string operator()(const ValueList& l) const {
      std::string out = "[";
      for (std::size_t i = 0; i < l.size(); ++i) {
        out += (i ? ", " : "") + format(l[i], type && type->element ? type->element.get() : nullptr);
      }
      return out + "]";
    }
    std::string operator()(const ValueRecord& r) const {
      std::string out = "{";
      for (std::size_t i = 0; i < r.size(); ++i) {
        // A field the record's type does not know is still printed, just without type hints.
        const FieldInfo* f = type && type->target() ? type->target()->field(r[i].first) : nullptr;
        out += (i ? ", " : "") + r[i].first + ": " + format(r[i].second, f ? &f->type : nullptr);
      }
      return out + "}";
    }
  };
  return std::visit(Visitor{type}, v.data);
}

// An empty result means success. `out` is assigned only then, so a failed parse leaves the
// caller's value as it was.
std::string parse(std::string_view text, const FieldType& type, Value& out) {
  double d;
  switch (type.kind) {
    case FieldKind::Bool:
      if (text == "true" || text == "1") out = true;
      else if (text == "false" || text == "0") out = false;
      else return "expected true or false";
      return {};
    case FieldKind::Int:
    case FieldKind::Enum: {
      // Names are tried first; text that matches none falls through to the number path, so an
      // enumeration can also be given by its number.
      if (type.kind == FieldKind::Enum) {
        if (auto found = type.enumTable->find(text)) {
          out = *found;
          return {};
        }
      }
      // The field or the operation checks the range of what it takes.
      std::optional<std::int64_t> whole;
      if (parseFloat(text, d)) whole = detail::wholeNumber(Value(d));
      if (whole) {
        out = *whole;
        return {};
      }
      return type.kind == FieldKind::Enum ? "expected a value of " + type.enumTable->name()
                                          : std::string("expected an integer");
    }
    case FieldKind::Float:
      if (!parseFloat(text, d)) return "expected a number";
      out = d;
      return {};
    case FieldKind::String: {
      std::string s;
      for (std::size_t i = 0; i < text.size(); ++i) {
        // Skipping the escaped character here matters: in "\\n" written with two backslashes, the
        // second is consumed with the first and the n stays a letter. A lone backslash at the end
        // is kept.
        if (text[i] == '\\' && i + 1 < text.size()) {
          char n = text[++i];
          s += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        } else {
          s += text[i];
        }
      }
      out = s;
      return {};
    }
    case FieldKind::Vec3: {
      glm::vec3 v;
      if (!parseVec3(text, v)) return "expected x,y,z";
      out = v;
      return {};
    }
    case FieldKind::Quat: {
      glm::vec3 v;
      if (!parseVec3(text, v)) return "expected x,y,z in degrees";
      glm::vec3 r = glm::radians(v);
      // eulerAngleYXZ takes yaw, pitch, roll, hence y before x: "0,90,0" is a quarter turn about
      // the y axis.
      out = glm::normalize(glm::quat_cast(glm::eulerAngleYXZ(r.y, r.x, r.z)));
      return {};
    }
    case FieldKind::Object:
    case FieldKind::Component: {
      if (text == "null") {
        out = Value();
        return {};
      }
      std::string why;
      SceneObject* o = findObject(text, &why);
      if (!o) return why;
      // A Component field also gets the handle of the object, not of a component on it.
      out = ValueLink{o->handle()};
      return {};
    }
    case FieldKind::Asset: {
      if (text == "null") {
        out = Value();
        return {};
      }
      std::string why;
      auto asset = AssetLibrary::shared().load(text, &why);
      if (!asset) return "no asset " + std::string(text);
      out = asset;
      return {};
    }
    default:
      return "this field cannot be set from the console";
  }
}

}  // namespace wb::commands
