// Running configured calls by name: finding the target component and converting the argument.
// The conversion to the operation's parameter type is the core's invokeOperation.
#include "ui/NamedCall.h"

#include "core/Log.h"

namespace wb {

const EnumTable& enumTable(CallArgument) {
  static const EnumTable table("CallArgument",
                               {{"None", 0}, {"Int", 1}, {"Float", 2}, {"Text", 3}, {"Bool", 4}, {"Value", 5}});
  return table;
}

void NamedCall::run(const Value& widgetValue) const {
  SceneObject* target = object.get();
  if (!target) {
    log::once("a call to " + operation + " has no object");
    return;
  }
  if (operation.empty()) {
    log::once("a call on " + target->path() + " names no operation");
    return;
  }
  Value arg;
  switch (argument) {
    case CallArgument::None: break;
    case CallArgument::Int: arg = intValue; break;
    case CallArgument::Float: arg = floatValue; break;
    case CallArgument::Text: arg = textValue; break;
    case CallArgument::Bool: arg = boolValue; break;
    case CallArgument::Value: arg = widgetValue; break;
  }
  if (component.empty()) {
    target->broadcast(operation, arg);
    return;
  }
  const TypeInfo* type = types::find(component);
  Component* c = type ? target->get(*type) : nullptr;
  if (!c) {
    log::once(target->path() + " has no " + component + " for a call to " + operation);
    return;
  }
  c->invoke(operation, arg);
}

void runCalls(const std::vector<NamedCall>& calls, const Value& widgetValue) {
  // A copy: a call may change the list it came from (a handler reconfiguring its own button).
  const std::vector<NamedCall> copy = calls;
  for (const NamedCall& call : copy) call.run(widgetValue);
}

}  // namespace wb
