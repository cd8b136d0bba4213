// Registration of the audio classes, installation of the audio system and `sounds`.
// The clip parser is registered here so that content can name clips by id.
#include "audio/AudioSetup.h"

#include <nlohmann/json.hpp>

#include "audio/AudioClip.h"
#include "audio/AudioClipParser.h"
#include "audio/AudioSource.h"
#include "audio/AudioSystem.h"
#include "content/AssetLibrary.h"
#include "core/Engine.h"

namespace wb {

void registerAudioTypes() {
  types::add(typeOf<AudioSource>());
  types::add(typeOf<AudioListener>());
  AssetLibrary::registerKind(AudioClip::assetKind, [](const nlohmann::json& doc, ContentErrors& errors) {
    return std::static_pointer_cast<Asset>(parseAudioClip(doc, errors));
  });
}

void installAudio(Engine& engine, const PlatformOptions& options) {
  if (!engine.find<AudioSystem>()) engine.provide(std::make_unique<AudioSystem>(!options.headless));
  commands::add("sounds", audio::soundsCommand);
}

namespace audio {

std::string soundsCommand(const commands::Args&) {
  AudioSystem* sys = AudioSystem::current();
  if (!sys) return commands::error("no audio system is installed");
  std::string out;
  for (const std::string& name : sys->takePlayed()) out += (out.empty() ? "" : " | ") + name;
  return out;
}

}  // namespace audio
}  // namespace wb
