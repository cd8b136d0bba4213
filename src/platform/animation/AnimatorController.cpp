// Look-ups on a controller and the name hash. Parsing is in AnimatorControllerParser.cpp;
// playback in Animator.cpp.
#include "animation/AnimatorController.h"

namespace wb {

std::int32_t animatorHash(std::string_view name) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return std::int32_t(h);
}

int AnimatorLayer::findState(std::string_view stateName) const {
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == stateName) return int(i);
  }
  return -1;
}

int AnimatorController::findParameter(std::string_view name) const {
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].name == name) return int(i);
  }
  return -1;
}

int AnimatorController::findParameter(std::int32_t hash) const {
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].hash == hash) return int(i);
  }
  return -1;
}

int AnimatorController::findLayer(std::string_view name) const {
  for (std::size_t i = 0; i < layers.size(); ++i) {
    if (layers[i].name == name) return int(i);
  }
  return -1;
}

bool AnimatorController::findState(std::string_view name, int layer, int& outLayer, int& outState) const {
  auto tryLayer = [&](int l, std::string_view stateName) {
    if (l < 0 || l >= int(layers.size())) return false;
    int s = layers[std::size_t(l)].findState(stateName);
    if (s < 0) return false;
    outLayer = l;
    outState = s;
    return true;
  };
  // A plain name first: state names may themselves hold a dot.
  if (layer >= 0) {
    if (tryLayer(layer, name)) return true;
  } else {
    for (int l = 0; l < int(layers.size()); ++l) {
      if (tryLayer(l, name)) return true;
    }
  }
  // "Layer.State": the layer named by the prefix; a layer given as well has to be that one.
  for (std::size_t dot = name.find('.'); dot != std::string_view::npos; dot = name.find('.', dot + 1)) {
    int l = findLayer(name.substr(0, dot));
    if (l < 0 || (layer >= 0 && l != layer)) continue;
    if (tryLayer(l, name.substr(dot + 1))) return true;
  }
  return false;
}

}  // namespace wb
