// The recording's text format: one record per line, strings quoted, floats written with enough
// digits to read back bit for bit. Line order is the order things happened.
#include "bot/Recording.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "prefs/Prefs.h"

namespace wb::app {
namespace {

// Saves a recording as lines of text and reads it back, and also captures and restores the stored
// preferences a game began with. Writer and reader spell the format separately, so a change to a
// line's words or field order must be made in both. The reader takes nothing on faith: this header
// must be the first line, an unknown line or a value out of range stops it with the file and line
// number, and a file without an end line is refused. The caller gets a complete recording or none.
constexpr const char* header = "wavebreaker recording 1";
// The reader's error text spells this number out, so the two change together.
constexpr int kLevelCount = 10;

// These names are what the file holds, so renaming one makes recordings already saved unreadable.
const char* kindName(InputEvent::Kind k) {
  switch (k) {
    case InputEvent::Kind::Key: return "Key";
    case InputEvent::Kind::MouseMotion: return "MouseMotion";
    case InputEvent::Kind::MouseWheel: return "MouseWheel";
    case InputEvent::Kind::Gamepad: return "Gamepad";
    case InputEvent::Kind::PointerDown: return "PointerDown";
    case InputEvent::Kind::PointerMove: return "PointerMove";
    case InputEvent::Kind::PointerUp: return "PointerUp";
    case InputEvent::Kind::Hold: return "Hold";
    case InputEvent::Kind::Press: return "Press";
    case InputEvent::Kind::ReleaseAll: return "ReleaseAll";
  }
  return "?";
}

// Tries each kind from 0 up to ReleaseAll, so the kinds must stay consecutive with ReleaseAll
// last: one added after it would be written but not read back. `out` is left alone when no name
// matches.
bool kindOf(const std::string& name, InputEvent::Kind& out) {
  for (int k = 0; k <= int(InputEvent::Kind::ReleaseAll); ++k) {
    if (name == kindName(InputEvent::Kind(k))) {
      out = InputEvent::Kind(k);
      return true;
    }
  }
  return false;
}

// %.9g reads back as the same float.
std::string exact(float f) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", double(f));
  return buf;
}

// The whole word must be a number: "1.5x" is refused because strtof stops at the x. strtof also
// takes "nan" and "inf", which is why events are checked for finite values afterwards.
bool readFloat(std::istream& in, float& out) {
  std::string word;
  if (!(in >> word)) return false;
  char* end = nullptr;
  out = std::strtof(word.c_str(), &end);
  return end && *end == '\0';
}

// Keys whose kind the game fixes: everything else it stores is an integer.
SavedValue::Kind kindOfKey(const std::string& key) {
  if (key == "Sensitivity") return SavedValue::Kind::Float;
  if (key == "panel") return SavedValue::Kind::String;
  return SavedValue::Kind::Int;
}

// Only keys listed here are captured, so a new preference that affects play has to be added for a
// replay to start from the same values. The loop gives "level-1" to "level9".
std::vector<std::string> knownKeys() {
  std::vector<std::string> keys{"Cash", "selectedCharacter", "Level", "rate", "rateDone", "sound",
                                "music", "Sensitivity", "panel", "currentSelectedCar"};
  // Completing a level writes "level" + (Level - 1), so a level 0 choice writes "level-1".
  for (int i = -1; i < 10; ++i) keys.push_back("level" + std::to_string(i));
  return keys;
}

}  // namespace

// Each known key gets an entry, even one the store lacks; that one keeps the kind a new SavedValue
// has.
std::vector<SavedValue> currentSavedValues() {
  std::vector<SavedValue> out;
  PreferenceStore& p = prefs();
  for (const std::string& key : knownKeys()) {
    SavedValue v;
    v.key = key;
    if (p.has(key)) {
      v.kind = kindOfKey(key);
      if (v.kind == SavedValue::Kind::Int) v.intValue = p.getInt(key);
      else if (v.kind == SavedValue::Kind::Float) v.floatValue = p.getFloat(key);
      else v.text = p.getString(key);
    }
    out.push_back(std::move(v));
  }
  return out;
}

// Keys that are not in `values` keep what they hold.
void restoreSavedValues(const std::vector<SavedValue>& values) {
  PreferenceStore& p = prefs();
  for (const SavedValue& v : values) {
    switch (v.kind) {
      case SavedValue::Kind::Absent:
        // Removed rather than set to zero, so that `has` answers as it did when the values were
        // captured.
        if (p.has(v.key)) p.remove(v.key);
        break;
      case SavedValue::Kind::Int: p.setInt(v.key, v.intValue); break;
      case SavedValue::Kind::Float: p.setFloat(v.key, v.floatValue); break;
      case SavedValue::Kind::String: p.setString(v.key, v.text); break;
    }
  }
}

// Returns "" on success, else the reason. Strings are quoted so that spaces and quotation marks in
// them survive the reader's splitting into words.
std::string Recording::write(const std::string& path) const {
  std::ofstream out(path);
  if (!out) return "cannot write " + path;
  out << header << '\n';
  out << "seed " << seed << '\n' << "fps " << fps << '\n' << "level-scene-index " << levelSceneIndex << '\n';
  out << "levels " << std::quoted(levels) << '\n';
  for (const SavedValue& v : startValues) {
    out << "saved " << std::quoted(v.key) << ' ';
    switch (v.kind) {
      case SavedValue::Kind::Absent: out << "absent"; break;
      case SavedValue::Kind::Int: out << "int " << v.intValue; break;
      case SavedValue::Kind::Float: out << "float " << exact(v.floatValue); break;
      case SavedValue::Kind::String: out << "string " << std::quoted(v.text); break;
    }
    out << '\n';
  }
  // Actions and events interleaved by frame, actions first: that is the order they took effect
  // (a frame's actions run before it, its events in its poll).
  std::size_t a = 0, e = 0;
  // Merges two lists that must each be in frame order already. Actions at frames 5 and 9 with
  // events at 5 and 7 come out as action 5, event 5, event 7, action 9.
  while (a < actions.size() || e < events.size()) {
    if (a < actions.size() && (e >= events.size() || actions[a].frame <= events[e].frame)) {
      const RecordedAction& r = actions[a++];
      out << "action " << r.frame << ' ' << r.what;
      // A menu action has no argument, and the reader expects none.
      if (r.what == "click") out << ' ' << std::quoted(r.object);
      if (r.what == "level") out << ' ' << r.level;
      out << '\n';
    } else {
      const RecordedEvent& r = events[e++];
      const InputEvent& ev = r.event;
      out << "event " << r.frame << ' ' << kindName(ev.kind) << ' ' << std::quoted(ev.name) << ' ' << exact(ev.value)
          << ' ' << ev.pointer << ' ' << exact(ev.position.x) << ' ' << exact(ev.position.y) << ' '
          << exact(ev.delta.x) << ' ' << exact(ev.delta.y) << '\n';
    }
  }
  out << "end " << endFrame << '\n';
  // Flushed before the stream is tested, so that a failure to write the last buffered text is
  // reported too.
  out.flush();
  return out ? "" : "cannot write " + path;
}

std::optional<Recording> Recording::read(const std::string& path, std::string& why) {
  std::ifstream in(path);
  if (!in) {
    why = "cannot read " + path;
    return std::nullopt;
  }
  Recording r;
  std::string line;
  int number = 0;
  // Sets `why` and gives the empty result in one step, so each check can return it directly.
  // `number` is captured by reference and is the current line's, as in "path:12: expected a seed".
  auto bad = [&](const std::string& what) {
    why = path + ":" + std::to_string(number) + ": " + what;
    return std::nullopt;
  };
  bool ended = false;
  while (std::getline(in, line)) {
    ++number;
    if (number == 1) {
      if (line != header) return bad("not a wavebreaker recording");
      continue;
    }
    if (line.empty()) continue;
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "seed") {
      if (!(words >> r.seed)) return bad("expected a seed");
    } else if (kind == "fps") {
      // Zero would leave no usable frame time. The end line's limit is worked out from this rate,
      // so this line has to come before it, as the writer puts it: at 60 the limit is 5184000
      // frames.
      if (!(words >> r.fps) || r.fps < 1 || r.fps > 1000) return bad("expected frames per second");
    } else if (kind == "level-scene-index") {
      if (!(words >> r.levelSceneIndex) || r.levelSceneIndex < 1 || r.levelSceneIndex > 3) {
        return bad("expected a level scene index of 1, 2 or 3");
      }
    } else if (kind == "levels") {
      if (!(words >> std::quoted(r.levels))) return bad("expected the levels");
    } else if (kind == "saved") {
      SavedValue v;
      std::string type;
      if (!(words >> std::quoted(v.key) >> type)) return bad("expected a key and a kind");
      // The value is read only once its type word has matched, so a wrong value, as in "int x",
      // falls through to the same error as an unknown type.
      if (type == "absent") v.kind = SavedValue::Kind::Absent;
      else if (type == "int" && (words >> v.intValue)) v.kind = SavedValue::Kind::Int;
      else if (type == "float" && readFloat(words, v.floatValue)) v.kind = SavedValue::Kind::Float;
      else if (type == "string" && (words >> std::quoted(v.text))) v.kind = SavedValue::Kind::String;
      else return bad("expected absent, int, float or string and a value");
      r.startValues.push_back(std::move(v));
    } else if (kind == "action") {
      RecordedAction a;
      if (!(words >> a.frame >> a.what) || a.frame < 0) return bad("expected a frame and an action");
      if (a.what == "click") {
        if (!(words >> std::quoted(a.object))) return bad("expected the clicked object");
      } else if (a.what == "level") {
        // The range is checked here because replaying stores the number in the preferences as it
        // stands.
        if (!(words >> a.level) || a.level < 1 || a.level > kLevelCount) return bad("expected a level number from 1 to 10");
      } else if (a.what != "menu") {
        return bad("unknown action " + a.what);
      }
      r.actions.push_back(std::move(a));
    } else if (kind == "event") {
      RecordedEvent e;
      std::string type;
      // Refers into `e`, so filling it fills the record that is stored below.
      InputEvent& ev = e.event;
      if (!(words >> e.frame >> type) || e.frame < 0 || !kindOf(type, ev.kind)) {
        return bad("expected a frame and an event kind");
      }
      if (!(words >> std::quoted(ev.name)) || !readFloat(words, ev.value) || !(words >> ev.pointer) ||
          !readFloat(words, ev.position.x) || !readFloat(words, ev.position.y) || !readFloat(words, ev.delta.x) ||
          !readFloat(words, ev.delta.y)) {
        return bad("expected name, value, pointer, position and motion");
      }
      // No person's input is NaN or infinite, and either would spread through the game.
      for (float f : {ev.value, ev.position.x, ev.position.y, ev.delta.x, ev.delta.y}) {
        if (!std::isfinite(f)) return bad("expected finite numbers in an event");
      }
      r.events.push_back(std::move(e));
    } else if (kind == "end") {
      // A day of frames at the recording's rate is far more than any game; more would never end.
      if (!(words >> r.endFrame) || r.endFrame < 0 || r.endFrame > std::int64_t(r.fps) * 86400) {
        return bad("expected the last frame, from 0 to a day of frames");
      }
      // Lets the check after the loop tell a whole file from one cut off between two lines, where
      // each line by itself reads well.
      ended = true;
    } else {
      // Refused rather than skipped, since a replay that lacks some of its input would drift from
      // the game that was recorded.
      return bad("unknown line " + kind);
    }
  }
  // No line was read at all, so the header check inside the loop never ran.
  if (number == 0) {
    why = path + ": empty file";
    return std::nullopt;
  }
  if (!ended) {
    why = path + ": the recording has no end line (cut short?)";
    return std::nullopt;
  }
  return r;
}

}  // namespace wb::app
