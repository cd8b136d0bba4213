// The console's line runner and its built-in commands.
#include "Console.h"

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iostream>

#include "core/Commands.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "ui/Layout.h"
#include "core/SceneObject.h"
#include "prefs/Prefs.h"
#include "scenes/SceneDirector.h"

namespace wb::app {

using commands::Args;
using commands::error;

namespace {
// The most frames one command runs: over four hours of game at 60 frames a second.
constexpr long kMaxFrames = 1'000'000;
}  // namespace

std::vector<std::string> splitWords(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  // `any` records that a word has begun even when it has no characters yet, so "" yields an empty
  // word while a run of spaces yields none.
  bool quoted = false, any = false;
  for (char c : line) {
    if (c == '"') {
      // A quote only switches the mode and does not end a word: a"b c"d becomes the one word ab
      // cd. An unclosed quote runs to the end of the line.
      quoted = !quoted;
      any = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) words.push_back(word);
  return words;
}

namespace {

// The words from `from` on, joined by single spaces: the free text at the end of a command.
std::string rest(const Args& a, std::size_t from) {
  // Spaces inside a quoted word survive, but the gap between two words comes back as one space,
  // however wide it was typed.
  std::string out;
  for (std::size_t i = from; i < a.size(); ++i) out += (i > from ? " " : "") + a[i];
  return out;
}

// The component named on the console: a type name, matching that type or one derived from it.
Component* componentOf(SceneObject& o, const std::string& typeName, std::string& why) {
  const TypeInfo* type = types::find(typeName);
  if (!type) {
    why = "unknown component " + typeName;
    return nullptr;
  }
  // `why` is written only when the result is null, so callers read it only after a failed lookup.
  Component* c = o.get(*type);
  if (!c) why = o.name() + " has no " + typeName;
  return c;
}

// Accepts exactly these two lower-case words. On anything else `out` keeps its value, which is why
// callers must not read it after false.
bool parseBool(const std::string& s, bool& out) {
  if (s == "true") out = true;
  else if (s == "false") out = false;
  else return false;
  return true;
}

}  // namespace

// Several handlers registered here capture this console, so it has to outlive their last call.
Console::Console(Engine& engine, double frameTime) : engine_(engine), frameTime_(frameTime) { registerBuiltins(); }

void Console::frames(long count) {
  // A quit request to the engine ends a long run early; the command that asked for the frames
  // still answers ok.
  for (long i = 0; i < count && !engine_.quitRequested(); ++i) engine_.frame(frameTime_);
}

bool Console::run(const std::string& line, std::string& answer) {
  Args words = splitWords(line);
  // `answer` is left as it was for such a line, so it means something only when run() returns
  // true.
  if (words.empty() || words[0].starts_with("#")) return false;
  const commands::Handler* handler = commands::find(words[0]);
  if (!handler) {
    answer = error("unknown command " + words[0]);
    return true;
  }
  // Handlers get the words after the command name, so a[0] in them is the first argument.
  Args args(words.begin() + 1, words.end());
  try {
    answer = (*handler)(args);
  } catch (const std::exception& e) {
    // A throwing handler becomes an error answer, which keeps one answer per command and lets the
    // script go on.
    answer = error(e.what());
  }
  // An answer is one line, whatever a handler produced.
  for (char& c : answer) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return true;
}

void Console::runAll(std::istream& in, std::ostream& out) {
  std::string line, answer;
  // quit_ is tested before the read, so the quit command's own answer is written and the lines
  // after it stay unread in the stream.
  while (!quit_ && std::getline(in, line)) {
    // std::endl flushes each answer, so a program driving the console through a pipe can wait for
    // it before sending the next line.
    if (run(line, answer)) out << answer << std::endl;
  }
}

void Console::registerBuiltins() {
  // Gives a usage error when there are fewer than `min` words and an empty string otherwise, so
  // each handler can return it straight away. Surplus words are not refused here.
  auto needs = [](const Args& a, std::size_t min, const char* form) -> std::string {
    return a.size() < min ? error(std::string("usage: ") + form) : std::string();
  };

  commands::add("load", [this, needs](const Args& a) {
    if (auto u = needs(a, 1, "load <scene name or index>"); !u.empty()) return u;
    SceneDirector& s = scenes();
    if (!s.load(a[0])) return error("no scene " + a[0]);
    // The load activates at the start of the next frame; that frame is the scene's first.
    frames(1);
    return std::string("ok");
  });
  commands::add("scene", [](const Args&) {
    return scenes().activeName() + " " + std::to_string(scenes().activeIndex());
  });
  commands::add("step", [this, needs](const Args& a) {
    if (auto u = needs(a, 1, "step <seconds>"); !u.empty()) return u;
    char* end = nullptr;
    double s = std::strtod(a[0].c_str(), &end);
    // *end catches trailing text such as 2s, and the negated comparison refuses NaN along with
    // negative numbers.
    if (a[0].empty() || *end || !(s >= 0)) return error("step needs seconds");
    // Time is rounded to the nearest whole frame: at 1/60 second a frame, 0.5 runs 30 frames and
    // 0.005 runs none. The count stays a double until it has passed the limit, since a huge or
    // infinite value cannot be converted to long.
    const double count = std::round(s / frameTime_);
    if (count > kMaxFrames) {
      return error("step takes at most " + commands::format(kMaxFrames * frameTime_) + " seconds");
    }
    frames(long(count));
    return std::string("ok");
  });
  commands::add("frames", [this, needs](const Args& a) {
    if (auto u = needs(a, 1, "frames <count>"); !u.empty()) return u;
    long n = 0;
    auto [end, ec] = std::from_chars(a[0].data(), a[0].data() + a[0].size(), n);
    // A number too big for long gets the same answer as 2000000, that of the limit. Text such as
    // 5x and a plain negative number fall through to the whole-number message below.
    if (ec == std::errc::result_out_of_range || (ec == std::errc() && end == a[0].data() + a[0].size() && n > kMaxFrames)) {
      return error("frames takes at most " + std::to_string(kMaxFrames));
    }
    if (ec != std::errc() || end != a[0].data() + a[0].size() || n < 0) return error("frames needs a whole number");
    frames(n);
    return std::string("ok");
  });
  commands::add("timescale", [this](const Args& a) {
    if (a.empty()) return commands::format(engine_.clock().timeScale());
    char* end = nullptr;
    double v = std::strtod(a[0].c_str(), &end);
    // Written as a negated range so that NaN, for which each comparison is false, is refused too.
    if (a[0].empty() || *end || !(v >= 0 && v <= Clock::maxTimeScale)) {
      return error("timescale takes a number from 0 to " + commands::format(Clock::maxTimeScale));
    }
    engine_.clock().setTimeScale(v);
    return std::string("ok");
  });
  commands::add("quit", [this](const Args&) {
    // Only runAll() looks at this flag; it does not stop frames or the engine.
    quit_ = true;
    return std::string("ok");
  });

  commands::add("prefs.set", [needs](const Args& a) {
    if (auto u = needs(a, 3, "prefs.set <key> int|float|string <value>"); !u.empty()) return u;
    // The value takes all remaining words, so text with single spaces needs no quotes.
    const std::string value = rest(a, 2);
    char* end = nullptr;
    if (a[1] == "int") {
      // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
      // refuse a good number. The INT32 bounds are needed as well where long is wider than 32
      // bits.
      errno = 0;
      long v = std::strtol(value.c_str(), &end, 10);
      if (value.empty() || *end || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) {
        return error("expected an integer from " + std::to_string(INT32_MIN) + " to " + std::to_string(INT32_MAX));
      }
      prefs().setInt(a[0], int(v));
    } else if (a[1] == "float") {
      double v = std::strtod(value.c_str(), &end);
      if (value.empty() || *end) return error("expected a number");
      // 1e39 is finite as a double but has no float value, so it is refused before the conversion;
      // a typed inf has one and passes.
      if (std::isfinite(v) && std::fabs(v) > FLT_MAX) return error("expected a number within the range of a float");
      prefs().setFloat(a[0], float(v));
    } else if (a[1] == "string") {
      Value v;
      commands::parse(value, FieldType::of(FieldKind::String), v);  // \n and \\ as the answers write them
      prefs().setString(a[0], *v.as<std::string>());
    } else {
      return error("the kind is int, float or string");
    }
    return std::string("ok");
  });
  commands::add("prefs.get", [needs](const Args& a) {
    if (auto u = needs(a, 2, "prefs.get <key> int|float|string"); !u.empty()) return u;
    if (a[1] == "int") return std::to_string(prefs().getInt(a[0]));
    if (a[1] == "float") return commands::format(double(prefs().getFloat(a[0])));
    if (a[1] == "string") return commands::format(prefs().getString(a[0]));
    return error("the kind is int, float or string");
  });
  commands::add("prefs.has", [needs](const Args& a) {
    if (auto u = needs(a, 1, "prefs.has <key>"); !u.empty()) return u;
    return std::string(prefs().has(a[0]) ? "true" : "false");
  });

  commands::add("get", [needs](const Args& a) {
    if (auto u = needs(a, 3, "get <object> <Component> <field>"); !u.empty()) return u;
    std::string why;
    SceneObject* o = commands::findObject(a[0], &why);
    if (!o) return error(why);
    // These values belong to the scene object itself, so they are answered before any component
    // type is looked up. Here scale means the local scale.
    if (a[1] == "transform") {
      if (a[2] == "position") return commands::format(o->position());
      if (a[2] == "rotation") return commands::format(o->rotation());
      if (a[2] == "localPosition") return commands::format(o->localPosition());
      if (a[2] == "scale") return commands::format(o->localScale());
      return error("transform has position, rotation, localPosition and scale");
    }
    Component* c = componentOf(*o, a[1], why);
    if (!c) return error(why);
    // enabled is a property of every component and not one of its described fields, so it is taken
    // before the field lookup.
    if (a[2] == "enabled") return std::string(c->enabled() ? "true" : "false");
    const FieldInfo* f = c->type().field(a[2]);
    if (!f) return error(a[1] + " has no field " + a[2]);
    return commands::format(f->get(fieldTarget(*c)), &f->type);
  });
  commands::add("set", [needs](const Args& a) {
    if (auto u = needs(a, 4, "set <object> <Component> <field> <value>"); !u.empty()) return u;
    std::string why;
    SceneObject* o = commands::findObject(a[0], &why);
    if (!o) return error(why);
    const std::string text = rest(a, 3);
    if (a[1] == "transform") {
      Value v;
      // Rotation alone is read as a quaternion. An unknown name is read as a vector first and
      // refused only once its text has parsed.
      FieldType t = FieldType::of(a[2] == "rotation" ? FieldKind::Quat : FieldKind::Vec3);
      if (auto e = commands::parse(text, t, v); !e.empty()) return error(e);
      if (a[2] == "position") o->setPosition(*v.as<glm::vec3>());
      else if (a[2] == "rotation") o->setRotation(*v.as<glm::quat>());
      else if (a[2] == "localPosition") o->setLocalPosition(*v.as<glm::vec3>());
      else if (a[2] == "scale") o->setLocalScale(*v.as<glm::vec3>());
      else return error("transform has position, rotation, localPosition and scale");
      return std::string("ok");
    }
    Component* c = componentOf(*o, a[1], why);
    if (!c) return error(why);
    if (a[2] == "enabled") {
      bool on;
      if (!parseBool(text, on)) return error("expected true or false");
      c->setEnabled(on);
      return std::string("ok");
    }
    const FieldInfo* f = c->type().field(a[2]);
    if (!f) return error(a[1] + " has no field " + a[2]);
    Value v;
    if (auto e = commands::parse(text, f->type, v); !e.empty()) return error(e);
    // A value that parses can still be refused by the field's setter, whose message then becomes
    // the answer.
    if (auto e = f->set(fieldTarget(*c), v); !e.empty()) return error(e);
    return std::string("ok");
  });
  commands::add("call", [needs](const Args& a) {
    if (auto u = needs(a, 3, "call <object> <Component> <operation> [arg]"); !u.empty()) return u;
    std::string why;
    SceneObject* o = commands::findObject(a[0], &why);
    if (!o) return error(why);
    Component* c = componentOf(*o, a[1], why);
    if (!c) return error(why);
    const OperationInfo* op = c->type().operation(a[2]);
    if (!op) return error(a[1] + " has no operation " + a[2]);
    Value arg;
    // Without a fourth word `arg` stays empty, and it is left to invokeOperation() to accept or
    // refuse that. With one, the operation's declared kind decides how the text is read.
    if (a.size() > 3) {
      FieldType t = FieldType::of(FieldKind::String);
      if (op->arg == ArgKind::Int) t = FieldType::of(FieldKind::Int);
      else if (op->arg == ArgKind::Float) t = FieldType::of(FieldKind::Float);
      else if (op->arg == ArgKind::Bool) t = FieldType::of(FieldKind::Bool);
      else if (op->arg != ArgKind::String) return error(a[2] + " takes no argument from the console");
      if (auto e = commands::parse(rest(a, 3), t, arg); !e.empty()) return error(e);
    }
    Value result;
    if (!invokeOperation(*c, *op, arg, &result, &why)) return error(why);
    // An operation that returns nothing still needs an answer line, hence ok.
    return result.isNone() ? std::string("ok") : commands::format(result);
  });
  commands::add("active", [needs](const Args& a) {
    if (auto u = needs(a, 1, "active <object> [true|false]"); !u.empty()) return u;
    std::string why;
    SceneObject* o = commands::findObject(a[0], &why);
    if (!o) return error(why);
    // With the object alone the command only reads the flag; a second word sets it.
    if (a.size() == 1) return std::string(o->activeSelf() ? "true" : "false");
    bool on;
    if (!parseBool(a[1], on)) return error("expected true or false");
    o->setActive(on);
    return std::string("ok");
  });
  commands::add("destroy", [needs](const Args& a) {
    if (auto u = needs(a, 1, "destroy <object>"); !u.empty()) return u;
    std::string why;
    SceneObject* o = commands::findObject(a[0], &why);
    if (!o) return error(why);
    world().destroy(*o);
    return std::string("ok");
  });
  commands::add("count-tag", [needs](const Args& a) {
    if (auto u = needs(a, 1, "count-tag <tag>"); !u.empty()) return u;
    return std::to_string(world().countWithTag(a[0]));
  });
  commands::add("area", [needs](const Args& a) {
    if (auto u = needs(a, 1, "area <object>"); !u.empty()) return u;
    std::string why;
    SceneObject* o = commands::findObject(a[0], &why);
    if (!o) return error(why);
    const ScreenArea r = ui::areaOf(*o);
    // The four numbers are joined by commas without spaces, in the order x, y, width, height.
    return commands::format(double(r.x)) + "," + commands::format(double(r.y)) + "," +
           commands::format(double(r.width)) + "," + commands::format(double(r.height));
  });
  commands::add("log", [](const Args&) {
    std::string out;
    // Entries are joined with a bar because an answer is a single line; with no entries the answer
    // is an empty line.
    for (const auto& l : log::takeRecent()) out += (out.empty() ? "" : " | ") + l;
    return out;
  });
}

}  // namespace wb::app
