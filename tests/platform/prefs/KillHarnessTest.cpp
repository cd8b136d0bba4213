// Kills a writer at random moments, over and over, while it saves the game's kinds of
// change, and checks after each kill that the store opens and holds exactly the changes it
// confirmed, plus at most the whole change in flight: nothing lost, nothing half-written,
// nothing gone back. WB_PREFS_KILLS sets the number of kills (the soak runs a long one).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "PrefsTestKit.h"
#include "core/Log.h"

namespace wb {
namespace {

using Changes = std::vector<std::pair<std::string, Value>>;
using State = std::map<std::string, Value>;

// Change number i, one commit each, in the shapes the game saves: a level's result (cash,
// an unlock and the rate counter together), a fighter bought, a fighter chosen, a setting.
// Every value grows with i, so a value that went back would show.
Changes changeNumber(int i) {
  switch (i % 4) {
    case 0:
      return {{"Cash", 10 * i}, {"UnlockLevel" + std::to_string(i / 4 % 10), i}, {"RateUsCounter", i}};
    case 1: return {{"Fighter" + std::to_string(i % 8), i}};
    case 2: return {{"selectedCharacter", "fighter " + std::to_string(i)}};
    default: return {{"Sensitivity", static_cast<float>(i) / 4}};
  }
}

void save(PreferenceStore& prefs, const Changes& changes) {
  prefs.inOneCommit([&] {
    for (const auto& [key, value] : changes) {
      if (auto* number = std::get_if<int>(&value)) prefs.setInt(key, *number);
      if (auto* real = std::get_if<float>(&value)) prefs.setFloat(key, *real);
      if (auto* text = std::get_if<std::string>(&value)) prefs.setString(key, *text);
    }
  });
}

State stateAfter(int changes) {
  State state;
  for (int i = 0; i < changes; ++i) {
    for (auto& [key, value] : changeNumber(i)) state[key] = value;
  }
  return state;
}

// Whether the store holds exactly `state` on every key the writer may have touched.
bool holds(const PreferenceStore& prefs, const State& state, int reach) {
  for (const auto& [key, value] : stateAfter(reach)) {
    auto it = state.find(key);
    if (it == state.end()) {
      if (prefs.has(key)) return false;
      continue;
    }
    const Value& want = it->second;
    if (auto* number = std::get_if<int>(&want); number && prefs.getInt(key, -1) != *number) return false;
    if (auto* real = std::get_if<float>(&want); real && !sameFloat(prefs.getFloat(key, -1), *real)) return false;
    if (auto* text = std::get_if<std::string>(&want); text && prefs.getString(key, "?") != *text) return false;
  }
  return true;
}

int killsAsked() {
  const char* text = std::getenv("WB_PREFS_KILLS");
  int kills = text ? std::atoi(text) : 0;
  return kills > 0 ? kills : 100;
}

using AKilledGame = InATempFolder;

TEST_F(AKilledGame, NeverLosesNorTearsNorRewindsASavedChange) {
  const int kills = killsAsked();
  std::mt19937 random(20261224);
  int saved = 0;        // changes the store holds
  long confirmed = 0;   // writes the writer was told were done, over all kills
  int inFlightKept = 0; // kills after which the change in flight was there, whole
  for (int k = 0; k < kills; ++k) {
    // Every tenth writer is a first run: killed while it creates the store, too.
    if (k % 10 == 0) {
      for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(file.string() + suffix);
      saved = 0;
    }
    const int acksBeforeKill = static_cast<int>(random() % 6);
    const int microsecondsAfter = static_cast<int>(random() % 3000);

    int ack[2];
    ASSERT_EQ(pipe(ack), 0);
    pid_t pid = fork();
    if (pid == 0) {
      close(ack[0]);
      auto prefs = PreferenceStore::openFile(file);
      if (!prefs) _exit(2);
      for (int i = saved;; ++i) {
        save(*prefs, changeNumber(i));
        if (write(ack[1], "+", 1) != 1) _exit(3);
      }
    }
    close(ack[1]);
    int acked = 0;
    char byte;
    while (acked < acksBeforeKill && read(ack[0], &byte, 1) == 1) ++acked;
    usleep(microsecondsAfter);
    kill(pid, SIGKILL);
    // Confirmations already in the pipe when the kill landed count too.
    while (read(ack[0], &byte, 1) == 1) ++acked;
    close(ack[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "kill " << k << ": the writer stopped on its own, status " << status;
    confirmed += acked;

    auto prefs = open();
    ASSERT_NE(prefs, nullptr) << "kill " << k;
    const int lower = saved + acked;
    if (holds(*prefs, stateAfter(lower + 1), lower + 1)) {
      saved = lower + 1;
      ++inFlightKept;
    } else {
      ASSERT_TRUE(holds(*prefs, stateAfter(lower), lower + 1))
          << "kill " << k << ": the store holds neither the " << lower
          << " confirmed changes nor those and the one in flight";
      saved = lower;
    }
    ASSERT_TRUE(asideFiles().empty()) << "kill " << k << " made the store be moved aside";
    auto log = log::takeRecent();
    ASSERT_TRUE(log.empty()) << "kill " << k << ":" << lines(log);
  }
  std::printf("kill harness: %d kills survived, %ld confirmed commits kept, %d kills kept the commit in flight\n",
              kills, confirmed, inFlightKept);
}

}  // namespace
}  // namespace wb
