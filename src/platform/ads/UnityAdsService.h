// The third network's service as the game sees it, shaped like its SDK: placements that the
// service loads by itself once started, a readiness question and a show call per placement,
// and listeners that hear when a placement is ready, starts and finishes and when the service
// reports an error. Listeners are called on the main thread at the start of a frame.
#pragma once

#include <string>

namespace wb::ads::unity {

// How a showing ended, in the network's numbering.
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

class Listener {
 public:
  virtual ~Listener() = default;
  virtual void placementReady(const std::string& placement) = 0;
  virtual void serviceError(const std::string& message) = 0;
  virtual void placementStarted(const std::string& placement) = 0;
  virtual void placementFinished(const std::string& placement, ShowResult result) = 0;
};

// A listener must be removed before it goes.
void addListener(Listener& listener);
void removeListener(Listener& listener);

// Starts the service, which then loads every placement the network serves (once per run).
void start(const std::string& gameId, bool testMode);
bool started();
bool isReady(const std::string& placement);
// Shows a ready placement; a placement that is not ready is not shown.
void show(const std::string& placement);

}  // namespace wb::ads::unity
