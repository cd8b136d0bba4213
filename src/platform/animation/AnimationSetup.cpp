// Registration of the animation piece and its console commands `state` and `param`.
// The commands read an animator; they never change one.
#include "animation/AnimationSetup.h"

#include <charconv>

#include "animation/AnimationSystem.h"
#include "animation/Animator.h"
#include "animation/AnimatorControllerParser.h"
#include "animation/GltfImport.h"
#include "animation/SkinnedModel.h"
#include "core/Commands.h"
#include "core/SceneObject.h"

namespace wb {
namespace {

// The animator of the selected object, or of the first object below it that has one.
Animator* findAnimator(const std::string& selector, std::string* why) {
  SceneObject* o = commands::findObject(selector, why);
  if (!o) return nullptr;
  Animator* a = o->get<Animator>();
  if (!a) a = o->getInChildren<Animator>(true);
  if (!a) *why = o->name() + " has no Animator";
  else if (!a->controller) *why = o->name() + "'s Animator has no controller";
  return a && a->controller ? a : nullptr;
}

// `state <object> <layer>`: the layer by index or by name.
std::string stateCommand(const commands::Args& args) {
  if (args.size() != 2) return commands::error("usage: state <object> <layer>");
  std::string why;
  Animator* a = findAnimator(args[0], &why);
  if (!a) return commands::error(why);
  int layer = -1;
  const std::string& l = args[1];
  auto [end, ec] = std::from_chars(l.data(), l.data() + l.size(), layer);
  if (ec != std::errc() || end != l.data() + l.size()) layer = a->layerIndex(l);
  if (layer < 0 || layer >= a->layerCount()) return commands::error("the animator has no layer " + l);
  std::string answer = a->sample(layer).name();
  if (a->inTransition(layer)) answer += " (transition)";
  return answer;
}

// `param <object> <name>`: a trigger reads true while it is set.
std::string paramCommand(const commands::Args& args) {
  if (args.size() != 2) return commands::error("usage: param <object> <name>");
  std::string why;
  Animator* a = findAnimator(args[0], &why);
  if (!a) return commands::error(why);
  std::optional<Value> v = a->parameterValue(args[1]);
  if (!v) return commands::error("the animator has no parameter " + args[1]);
  return commands::format(*v);
}

}  // namespace

void registerAnimationTypes() {
  types::add(typeOf<Animator>());
  types::add(typeOf<SkinnedModel>());
  types::add(typeOf<BoneAnchor>());
  AssetLibrary::registerKind(AnimatorController::assetKind,
                             [](const nlohmann::json& doc, ContentErrors& errors) -> std::shared_ptr<Asset> {
                               return parseAnimatorController(doc, errors);
                             });
  for (const char* extension : {".gltf", ".glb"}) {
    AssetLibrary::registerFileKind(extension, [](const std::string& path, ContentErrors& errors) -> std::shared_ptr<Asset> {
      return importGltf(path, errors);
    });
  }
}

void installAnimation(Engine& engine) {
  engine.provide(std::make_unique<AnimationSystem>(engine));
  commands::add("state", stateCommand);
  commands::add("param", paramCommand);
}

}  // namespace wb
