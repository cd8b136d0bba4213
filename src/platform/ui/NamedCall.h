// A call by name configured in content: "call this operation on that component of that object,
// with this argument". Buttons, scroll bars and tweens run lists of them. Holds no widget.
#pragma once

#include <string>
#include <vector>

#include "core/Describe.h"
#include "core/SceneObject.h"

namespace wb {

// What the call passes: nothing, a configured number or text, or the value of the widget that
// makes the call (a scroll bar's new value; nothing for a button).
enum class CallArgument { None, Int, Float, Text, Bool, Value };
const EnumTable& enumTable(CallArgument);

struct NamedCall {
  static constexpr const char* typeName = "NamedCall";

  Ref<SceneObject> object;
  // A class name ("GameManager"): the first component of that class or a derived one. Empty:
  // every component of the object that has the operation, as a broadcast.
  std::string component;
  std::string operation;
  CallArgument argument = CallArgument::None;
  int intValue = 0;
  float floatValue = 0;
  std::string textValue;
  bool boolValue = false;

  static void describe(Describe<NamedCall>& d) {
    d.field("object", &NamedCall::object)
        .field("component", &NamedCall::component)
        .field("operation", &NamedCall::operation)
        .field("argument", &NamedCall::argument)
        .field("intValue", &NamedCall::intValue)
        .field("floatValue", &NamedCall::floatValue)
        .field("textValue", &NamedCall::textValue)
        .field("boolValue", &NamedCall::boolValue);
  }

  // Runs the call. A missing object or component, or an unknown operation, is logged once and
  // skipped: a half-configured button must not stop the frame.
  void run(const Value& widgetValue = {}) const;
};

// Runs every call of a list in order; each looks its target up again, so an earlier call that
// destroys a later target only makes that one skip.
void runCalls(const std::vector<NamedCall>& calls, const Value& widgetValue = {});

}  // namespace wb
