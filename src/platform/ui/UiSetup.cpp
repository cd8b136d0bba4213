// Registration of the UI classes and the `text` and `click` commands.
// The commands resolve objects through the console's selectors (commands::findObject).
#include "ui/UiSetup.h"

#include <nlohmann/json.hpp>

#include "content/AssetLibrary.h"
#include "core/Engine.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Layout.h"
#include "ui/ScrollBar.h"
#include "ui/Sprite.h"
#include "ui/SpriteParser.h"
#include "ui/Text.h"

namespace wb {

// Makes the UI classes and the Sprite asset kind known by name, and answers two console commands.
// registerUiTypes makes parseSprite the reader of Sprite documents; installUi ties `text` and
// `click` to the functions below. Each command takes exactly one argument, finds the object, then
// its component, and returns an error at the first step that fails.
void registerUiTypes() {
  types::add(typeOf<ScreenRect>());
  types::add(typeOf<Text>());
  types::add(typeOf<Image>());
  types::add(typeOf<Button>());
  types::add(typeOf<ScrollBar>());
  AssetLibrary::registerKind(Sprite::assetKind, [](const nlohmann::json& doc, ContentErrors& errors) {
    return std::static_pointer_cast<Asset>(parseSprite(doc, errors));
  });
}

void installUi(Engine&) {
  commands::add("text", ui::textCommand);
  commands::add("click", ui::clickCommand);
}

namespace ui {

std::string textCommand(const commands::Args& args) {
  if (args.size() != 1) return commands::error("usage: text <object>");
  std::string why;
  SceneObject* o = commands::findObject(args[0], &why);
  if (!o) return commands::error(why);
  const Text* t = o->get<Text>();
  // The object's own Text wins over one below it, so naming a button can read its label.
  if (!t) t = o->getInChildren<Text>();
  if (!t) return commands::error("no Text on " + o->path());
  return commands::format(Value(t->text));
}

std::string clickCommand(const commands::Args& args) {
  if (args.size() != 1) return commands::error("usage: click <object>");
  std::string why;
  SceneObject* o = commands::findObject(args[0], &why);
  if (!o) return commands::error(why);
  Button* b = o->get<Button>();
  if (!b) return commands::error("no Button on " + o->path());
  // click() returns an empty text on success, otherwise the reason no calls ran.
  why = b->click();
  return why.empty() ? std::string("ok") : commands::error(why);
}

}  // namespace ui
}  // namespace wb
