// Running the report's games as child processes of the same program, reading back their JSON
// results, and summing them up per flow and level.
#include "bot/Report.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "bot/Chart.h"

// Plays a grid of games, one child process per flow and seed, and turns their JSON files into a
// Markdown table and a chart. runReport drives it: start launches a child, waitpid tells when one
// ends, and readResults fills that game's entry in the shared list. Table and chart both take
// their figures from tally, which groups that list by flow and level. A game that fails keeps its
// reason in `problem` and adds nothing to the sums. Children inherit this process's environment
// through environ.
extern char** environ;

namespace wb::app {
namespace {

namespace fs = std::filesystem;

// Ties a process id to its game's index in runReport's list, because children end in any order.
struct Child {
  pid_t pid = -1;
  std::size_t game = 0;
};

// Rounds to the nearest second and never shows a negative time: 110.5 becomes 111 and prints as
// "1:51".
std::string clockText(double seconds) {
  const int s = std::max(0, int(seconds + 0.5));
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d", s / 60, s % 60);
  return text;
}

// Starts one game: the bot at `flow` with `seed`, its saved progress and results in `folder`.
pid_t start(const ReportSettings& s, const ReportGame& g, const fs::path& folder) {
  // runReport builds this same name to find the JSON file, so the two must stay alike.
  const std::string name = "flow" + std::to_string(g.flow) + "-seed" + std::to_string(g.seed);
  // Each game gets its own data folder, so games running at the same time do not share saved
  // progress.
  std::vector<std::string> args{s.program, "--headless", "--bot", "--levels", s.levels,
                                "--seed", std::to_string(g.seed), "--level-scene-index", std::to_string(g.flow),
                                "--fps", std::to_string(s.fps), "--data-dir", (folder / name).string(),
                                "--json", (folder / (name + ".json")).string()};
  if (!s.contentDir.empty()) {
    args.push_back("--content");
    args.push_back(s.contentDir);
  }
  // argv points into the strings of args, so args must not change from here until the spawn. The
  // list has to end in a null pointer.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The game's own lines go to its log; the report prints them from the results.
  const std::string log = (folder / (name + ".log")).string();
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  // Order matters: stdout is opened on the log first, then stderr is made a copy of it. The other
  // way round, stderr would follow the stdout inherited from the report.
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = -1;
  // posix_spawn returns an error number and leaves the pid unspecified on failure, so it is set
  // back to -1, which the caller tests for.
  if (posix_spawn(&pid, s.program.c_str(), &files, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

// The game's results from its JSON file; "" or why not.
std::string readResults(const fs::path& file, ReportGame& g) {
  std::ifstream in(file);
  if (!in) return "no results (" + file.filename().string() + " was not written)";
  // With exceptions turned off, malformed text gives a discarded value, which the next check turns
  // into a message.
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.contains("levels") || !doc["levels"].is_array()) {
    return "unreadable results in " + file.filename().string();
  }
  // A missing key takes the default given here. The key names and the word "complete" must match
  // what writeJson writes.
  for (const auto& l : doc["levels"]) {
    LevelResult r;
    r.level = l.value("level", 0);
    r.complete = l.value("result", "") == "complete";
    r.stars = l.value("stars", 0);
    r.score = l.value("score", 0);
    r.timeBonus = l.value("timeBonus", 0);
    r.total = l.value("total", 0);
    r.cash = l.value("cash", 0);
    r.timeLeft = l.value("timeLeft", 0);
    r.gameSeconds = l.value("gameSeconds", 0.0);
    r.enemiesDefeated = l.value("enemiesDefeated", 0);
    r.enemiesInLevel = l.value("enemiesInLevel", 0);
    r.healthLost = l.value("healthLost", 0);
    g.levels.push_back(r);
  }
  return "";
}

// Takes a copy because it sorts. An even count averages the middle two: 90, 100, 121, 130 gives
// 110.5. An empty list gives 0, so callers that must tell the two apart check first.
double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// The sums of one level in one flow.
struct Tally {
  // `games` counts level results, and everything but timeLeft includes failed levels too, so the
  // means are over wins and losses alike.
  int games = 0, wins = 0, threeStars = 0, stars = 0, defeated = 0, inLevel = 0, healthLost = 0;
  std::vector<double> timeLeft;  // of the games won
  double winRate() const { return games ? double(wins) / games : 0; }
  double meanStars() const { return games ? double(stars) / games : 0; }
};

// Keyed by flow, then level. A pair that no game reported has no entry, and readers must use find
// and handle its absence.
std::map<std::pair<int, int>, Tally> tally(const std::vector<ReportGame>& games) {
  std::map<std::pair<int, int>, Tally> out;
  for (const ReportGame& g : games) {
    for (const LevelResult& r : g.levels) {
      Tally& t = out[{g.flow, r.level}];
      ++t.games;
      t.wins += r.complete ? 1 : 0;
      t.threeStars += r.stars == 3 ? 1 : 0;
      t.stars += r.stars;
      t.defeated += r.enemiesDefeated;
      t.inLevel += r.enemiesInLevel;
      t.healthLost += r.healthLost;
      if (r.complete) t.timeLeft.push_back(r.timeLeft);
    }
  }
  return out;
}

const char* flowName(int flow) {
  switch (flow) {
    case 1: return "scene index 1 (waves by the fade)";
    case 2: return "scene index 2 (walked stages)";
    case 3: return "scene index 3 (one fight)";
  }
  return "?";
}

}  // namespace

// Replaces the last extension or adds one: "out/balance.md" gives "out/balance.png", and "balance"
// gives "balance.png".
std::string chartPathFor(const std::string& file) {
  fs::path p(file);
  p.replace_extension(".png");
  return p.string();
}

std::string reportTable(const ReportSettings& s, const std::vector<ReportGame>& games) {
  const auto sums = tally(games);
  std::ostringstream md;
  md << "# Balance report\n\n"
     << "The built-in bot played levels " << s.levels << " with seeds ";
  // front and back need at least one seed.
  if (!s.seeds.empty()) md << s.seeds.front() << " to " << s.seeds.back();
  md << " (" << s.seeds.size() << " games per level and flow). Time left is the median of the games won; stars "
     << "are the mean over every game (a failed level earns none) and how many earned three; enemies beaten are the "
     << "mean per game against the enemies the flow fights in the level; health lost is the mean per game.\n\n"
     << "![Win rate and stars per level](" << fs::path(chartPathFor(s.file)).filename().string() << ")\n";
  int failedGames = 0;
  for (const ReportGame& g : games) failedGames += g.problem.empty() ? 0 : 1;
  if (failedGames) md << "\n" << failedGames << " game(s) gave no results and are left out.\n";
  for (int flow : s.flows) {
    md << "\n## " << flowName(flow) << "\n\n"
       << "| Level | Won | Median time left | Stars (mean) | 3 stars | Enemies beaten | Health lost |\n"
       << "|---|---|---|---|---|---|---|\n";
    for (int level : s.levelList) {
      auto it = sums.find({flow, level});
      // A level without results gets no row, which also keeps the divisions by t.games below away
      // from zero.
      if (it == sums.end()) continue;
      const Tally& t = it->second;
      char row[256];
      std::snprintf(row, sizeof row, "| %d | %d/%d (%.0f %%) | %s | %.2f | %d | %.1f / %.1f | %.0f |\n", level, t.wins,
                    t.games, 100 * t.winRate(), t.timeLeft.empty() ? "-" : clockText(median(t.timeLeft)).c_str(),
                    t.meanStars(), t.threeStars, double(t.defeated) / t.games, double(t.inLevel) / t.games,
                    double(t.healthLost) / t.games);
      md << row;
    }
  }
  return md.str();
}

int runReport(const ReportSettings& s) {
  std::vector<ReportGame> games;
  for (int flow : s.flows) {
    for (std::uint64_t seed : s.seeds) games.push_back({flow, seed, {}, ""});
  }
  std::error_code ec;
  // The process id keeps reports running at the same time in separate folders.
  fs::path folder = fs::temp_directory_path(ec) / ("wavebreaker-report-" + std::to_string(getpid()));
  fs::remove_all(folder, ec);
  // create_directories returns true only if it made the folder, so a leftover that could not be
  // removed stops the report here too.
  if (!fs::create_directories(folder, ec)) {
    std::fprintf(stderr, "wavebreaker: cannot make a folder for the report's games in %s\n", folder.c_str());
    return 2;
  }

  // Up to `jobs` games at once; their lines are printed in game order as soon as the games before
  // them have finished too.
  std::vector<Child> running;
  std::vector<bool> done(games.size(), false);
  // `next` is the first game not yet started, `printed` the first whose lines are still held back.
  // If game 1 ends before game 0, nothing is printed until game 0 is done, then both are.
  std::size_t next = 0, printed = 0;
  auto printReady = [&] {
    for (; printed < games.size() && done[printed]; ++printed) {
      const ReportGame& g = games[printed];
      if (!g.problem.empty()) {
        std::fprintf(stderr, "wavebreaker: flow %d seed %llu: %s\n", g.flow, static_cast<unsigned long long>(g.seed),
                     g.problem.c_str());
      }
      for (const LevelResult& r : g.levels) {
        std::printf("flow %d seed %llu %s\n", g.flow, static_cast<unsigned long long>(g.seed), summaryLine(r).c_str());
      }
      std::fflush(stdout);
    }
  };
  while (next < games.size() || !running.empty()) {
    while (next < games.size() && int(running.size()) < s.jobs) {
      const pid_t pid = start(s, games[next], folder);
      if (pid < 0) {
        games[next].problem = "could not start " + s.program;
        // A game that cannot start counts as done, or it would hold back the lines of all games
        // after it.
        done[next] = true;
      } else {
        running.push_back({pid, next});
      }
      ++next;
    }
    // Nothing is left to wait for, as when the last games could not be started.
    if (running.empty()) break;
    int status = 0;
    const pid_t ended = waitpid(-1, &status, 0);
    if (ended < 0) break;
    auto it = std::find_if(running.begin(), running.end(), [ended](const Child& c) { return c.pid == ended; });
    // waitpid takes any child of this process, so an unknown pid is passed over.
    if (it == running.end()) continue;
    ReportGame& g = games[it->game];
    const std::string name = "flow" + std::to_string(g.flow) + "-seed" + std::to_string(g.seed);
    // The JSON file decides whether the game counts; the exit status is not consulted.
    g.problem = readResults(folder / (name + ".json"), g);
    done[it->game] = true;
    running.erase(it);
    printReady();
  }
  // Covers games that failed to start after the last child was reaped.
  printReady();
  fs::remove_all(folder, ec);

  int code = 0;
  // One failed game is enough for code 1, but the table and chart are still written from the
  // others.
  for (const ReportGame& g : games) code = g.problem.empty() ? code : 1;
  if (fs::path(s.file).has_parent_path()) fs::create_directories(fs::path(s.file).parent_path(), ec);
  std::ofstream out(s.file);
  out << reportTable(s, games);
  // Flushing first lets the check below see errors from buffered writes.
  out.flush();
  if (!out) {
    std::fprintf(stderr, "wavebreaker: cannot write %s\n", s.file.c_str());
    return 2;
  }

  Chart chart;
  chart.title = "Bot balance: levels " + s.levels + ", " + std::to_string(s.seeds.size()) + " seeds per flow";
  for (int level : s.levelList) chart.categories.push_back("level " + std::to_string(level));
  for (int flow : s.flows) chart.series.push_back("scene index " + std::to_string(flow));
  ChartPanel wins{"Levels won (%)", 100, {}}, stars{"Stars (mean per game)", 3, {}};
  const auto sums = tally(games);
  for (int flow : s.flows) {
    std::vector<float> w, st;
    for (int level : s.levelList) {
      auto it = sums.find({flow, level});
      // A level without results is drawn as 0 rather than skipped, so values stay lined up with
      // the categories.
      w.push_back(it == sums.end() ? 0.f : float(100 * it->second.winRate()));
      st.push_back(it == sums.end() ? 0.f : float(it->second.meanStars()));
    }
    wins.values.push_back(w);
    stars.values.push_back(st);
  }
  chart.panels = {wins, stars};
  if (auto why = writeChart(chart, chartPathFor(s.file)); !why.empty()) {
    std::fprintf(stderr, "wavebreaker: %s\n", why.c_str());
    return 2;
  }
  return code;
}

}  // namespace wb::app
