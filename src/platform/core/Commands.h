// The automation console's command table. Each engine piece adds the commands it answers
// (input adds `press`, animation adds `state`, ...); the executable reads lines and runs them.
// An answer is always one line: a value, "ok", or "error: <why>".
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/TypeInfo.h"
#include "core/Value.h"

namespace wb {
class SceneObject;
}

namespace wb::commands {

using Args = std::vector<std::string>;
// Gets the words after the command's name.
using Handler = std::function<std::string(const Args& args)>;

void add(std::string name, Handler handler);
const Handler* find(std::string_view name);

std::string error(std::string_view why);  // "error: <why>"

// An object by path from a scene root ("UI/GamePlayPanel"), by component type ("@Type", "@Type#2":
// the first or third object in creation order, active or not, with a component of that type or
// a derived one), or by tag ("@tag:Enemy#0": active objects with the tag, in tag-search order),
// optionally followed by "/child/path". Returns nullptr and the reason when nothing matches.
SceneObject* findObject(std::string_view selector, std::string* why);

// Values as the console prints them: integers in decimal, floats with up to 6 significant
// digits, true/false, enumerations by name, strings with line breaks as \n and backslashes as \\,
// vectors x,y,z, references as the object's path or null.
std::string format(const Value& value, const FieldType* type = nullptr);
// Parses console text into a value for a field of `type`; returns the reason on failure.
std::string parse(std::string_view text, const FieldType& type, Value& out);

}  // namespace wb::commands
