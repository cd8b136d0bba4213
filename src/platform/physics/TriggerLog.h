// TriggerLog: a component that writes its object's trigger entries and exits into the log,
// for demo scenes and console checks. It has no other behaviour.
#pragma once

#include <string>

#include "core/Component.h"
#include "core/Describe.h"

namespace wb {

// Logs "<label> entered by <other>" and "<label> left by <other>"; the label defaults to the
// object's name.
class TriggerLog : public Component {
  WB_TYPE(TriggerLog, Component)
 public:
  std::string label;
  int entries = 0;
  int exits = 0;
  static void describe(Describe<TriggerLog>& d) {
    d.field("label", &TriggerLog::label).field("entries", &TriggerLog::entries).field("exits", &TriggerLog::exits);
  }
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;
};

}  // namespace wb
