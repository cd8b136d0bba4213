// Reading the command line, with a clear message for every mistake.
// The values' effects are main.cpp's; nothing here touches the engine.
#include "Options.h"

#include <charconv>
#include <filesystem>
#include <cstring>

namespace wb::app {
namespace {

template <class T>
bool number(std::string_view text, T& out) {
  // The whole text must be the number: 12x, +12 and a leading space all fail. After a failure
  // `out` may still have changed, as 12x stores 12 first, so callers must give up the value.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// The messages below spell out both limits, as 10 levels and 86400 seconds, so they have to change
// together.
constexpr int levelCount = 10;
constexpr double kMaxSeconds = 86400;

}  // namespace

const char* usage() {
  return "usage: wavebreaker [--headless] [--seed N] [--data-dir DIR] [--content DIR] [--fps N]\n"
         "                   [--level-scene-index 1|2|3] [--exec FILE|-] [--bot] [--levels A-B]\n"
         "                   [--json FILE] [--record FILE] [--replay FILE] [--seconds S] [--screenshot-at S FILE.png]\n"
         "                   [--seeds A-B --report FILE.md [--jobs N]]\n"
         "                   [--window WxH]\n";
}

// Returns an empty string on success and the message otherwise. Order and repeats are kept:
// 1-3,7,3 gives 1, 2, 3, 7, 3. `out` is replaced only when the whole text is good.
std::string parseLevels(const std::string& text, std::vector<int>& out) {
  std::vector<int> levels;
  std::string_view rest = text;
  const std::string why = "--levels needs level numbers from 1 to 10: 3, 1-3 or 1,4,7";
  while (true) {
    const std::size_t comma = rest.find(',');
    // Without a comma the position is npos, and substr() then takes all that is left.
    std::string_view part = rest.substr(0, comma);
    const std::size_t dash = part.find('-');
    int first = 0, last = 0;
    if (dash == std::string_view::npos) {
      if (!number(part, first)) return why;
      last = first;
    } else if (!number(part.substr(0, dash), first) || !number(part.substr(dash + 1), last) || last < first) {
      return why;
    }
    // first <= last holds by now, so these two tests bound the whole range, before a range like
    // 1-2000000000 could be expanded.
    if (first < 1 || last > levelCount) return why;
    for (int l = first; l <= last; ++l) levels.push_back(l);
    if (comma == std::string_view::npos) break;
    // A trailing comma leaves an empty part for the next round, where number() refuses it.
    rest = rest.substr(comma + 1);
  }
  out = std::move(levels);
  return "";
}

std::optional<Options> parseOptions(int argc, char** argv, std::string& error) {
  Options o;
  auto fail = [&](std::string why) -> std::optional<Options> {
    // The first message wins: for a final --fps, value() has already written that it needs a
    // value, and the general text must not replace it. This relies on the caller passing `error`
    // in empty.
    if (error.empty()) error = std::move(why);
    return std::nullopt;
  };
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) {
        error = arg + " needs a value";
        return nullptr;
      }
      // Moving i here makes the loop skip the word just used. That word is taken as the value even
      // if it begins with dashes.
      return argv[++i];
    };
    if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--bot") {
      o.bot = true;
    } else if (arg == "--seed") {
      const char* v = value();
      if (!v || !number(std::string_view(v), o.seed)) return fail("--seed needs a whole number");
    } else if (arg == "--fps") {
      const char* v = value();
      if (!v || !number(std::string_view(v), o.fps) || o.fps < 1 || o.fps > 1000) {
        return fail("--fps needs a number of frames per second from 1 to 1000");
      }
    } else if (arg == "--level-scene-index") {
      const char* v = value();
      if (!v || !number(std::string_view(v), o.levelSceneIndex) || o.levelSceneIndex < 1 || o.levelSceneIndex > 3) {
        return fail("--level-scene-index needs 1, 2 or 3");
      }
    } else if (arg == "--seconds") {
      const char* v = value();
      char* end = nullptr;
      if (v) o.seconds = std::strtod(v, &end);
      // A missing value is tested first because `end` is still null then. The negated range also
      // refuses NaN.
      if (!v || *end || !(o.seconds > 0 && o.seconds <= kMaxSeconds)) {
        return fail("--seconds needs a number of seconds above 0, at most a day (86400)");
      }
    } else if (arg == "--levels") {
      const char* v = value();
      // value() has already written the message.
      if (!v) return std::nullopt;
      o.levels = v;
      if (auto why = parseLevels(o.levels, o.levelList); !why.empty()) return fail(why);
    } else if (arg == "--seeds") {
      const char* v = value();
      std::uint64_t first = 0, last = 0;
      const std::string_view text = v ? v : "";
      const std::size_t dash = text.find('-');
      const bool range = dash != std::string_view::npos;
      // A single seed is parsed as both ends, so 7 means 7-7. last < first is tested before the
      // subtraction, which would wrap around otherwise; 1-20 has a difference of 19 and so counts
      // as 20 seeds.
      if (!v || !number(range ? text.substr(0, dash) : text, first) ||
          !number(range ? text.substr(dash + 1) : text, last) || last < first || last - first >= maxSeeds) {
        return fail("--seeds needs a seed or a range of at most " + std::to_string(maxSeeds) + " seeds: 7 or 1-20");
      }
      // A repeated --seeds replaces the earlier range instead of adding to it.
      o.seeds.clear();
      for (std::uint64_t s = first; s <= last; ++s) o.seeds.push_back(s);
    } else if (arg == "--jobs") {
      const char* v = value();
      if (!v || !number(std::string_view(v), o.jobs) || o.jobs < 1 || o.jobs > 16) {
        return fail("--jobs needs a number of games at once from 1 to 16");
      }
    } else if (arg == "--data-dir" || arg == "--content" || arg == "--exec" || arg == "--json" || arg == "--record" ||
               arg == "--replay" || arg == "--report") {
      const char* v = value();
      if (!v) return std::nullopt;
      if (arg == "--data-dir") o.dataDir = v;
      else if (arg == "--content") o.contentDir = v;
      else if (arg == "--exec") o.exec = v;
      else if (arg == "--json") o.json = v;
      else if (arg == "--record") o.record = v;
      else if (arg == "--report") o.report = v;
      else o.replay = v;
    } else if (arg == "--window") {
      const char* v = value();
      const std::string_view text = v ? std::string_view(v) : std::string_view();
      // A missing value becomes empty text, which has no x and so takes the same failing path as a
      // malformed size.
      const std::size_t x = text.find('x');
      if (x == std::string_view::npos || !number(text.substr(0, x), o.windowWidth) ||
          !number(text.substr(x + 1), o.windowHeight) || o.windowWidth < 64 || o.windowHeight < 64 ||
          o.windowWidth > 8192 || o.windowHeight > 8192) {
        return fail("--window needs a size like 1280x720 (64 to 8192 pixels each way)");
      }
    } else if (arg == "--screenshot-at") {
      const char* at = value();
      // The option takes two words, seconds and then file; the second is not asked for when the
      // first is missing.
      const char* file = at ? value() : nullptr;
      char* end = nullptr;
      const double seconds = at ? std::strtod(at, &end) : -1;
      if (!at || !file || *end || !(seconds >= 0 && seconds <= kMaxSeconds)) {
        return fail("--screenshot-at needs seconds (at most a day) and a .png file");
      }
      o.screenshotAt = seconds;
      o.screenshotFile = file;
    } else if (arg == "--help" || arg == "-h") {
      // No options together with an empty error means that help was asked for, which sets it apart
      // from a mistake.
      error = "";
      return std::nullopt;
    } else {
      return fail("unknown option " + arg);
    }
  }
  // Checks between options wait until all are read, so the order on the command line does not
  // matter.
  if (o.replay && o.record) return fail("--record and --replay cannot be used together");
  std::error_code ec;
  // The error_code form does not throw; a path that cannot be examined counts as no folder.
  if (!o.contentDir.empty() && !std::filesystem::is_directory(o.contentDir, ec)) {
    return fail("--content needs a folder of content; " + o.contentDir + " is none");
  }
  // Only a folder is refused here; a script that does not exist passes this check.
  if (o.exec && *o.exec != "-" && std::filesystem::is_directory(*o.exec, ec)) {
    return fail("--exec needs a script file or -; " + *o.exec + " is a folder");
  }
  if (o.report && (!o.bot || o.replay || o.record || o.json || o.exec)) {
    return fail("--report plays the bot's games itself: use it with --bot, without --replay, --record, --json or --exec");
  }
  if (!o.seeds.empty() && !o.report) return fail("--seeds goes with --report");
  if (o.exec && (o.bot || o.replay)) {
    return fail("--exec runs a console script; it cannot be combined with --bot or --replay");
  }
  return o;
}

}  // namespace wb::app
