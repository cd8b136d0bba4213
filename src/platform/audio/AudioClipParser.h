// Reading an AudioClip from its JSON document, for the asset library. Only .cpp files include
// this, so that no JSON header reaches code that merely plays clips.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <memory>

#include "audio/AudioClip.h"
#include "content/AssetLibrary.h"

namespace wb {

// {"kind": "AudioClip", "name": "punch", "tone": {"frequency": 440, "endFrequency": 220,
//  "length": 0.3, "volume": 0.5, "attack": 0.005, "release": 0.05, "wave": "Sine"},
//  "noise": {"length": 0.2, "volume": 0.5, "smoothing": 0.6, "seed": 3}}: a tone, a noise or
// both mixed; or {"kind": "AudioClip", "file": "clips/punch.wav"}, a path under the content
// folder. Faults are reported into `errors`; nullptr when nothing playable is left.
std::shared_ptr<AudioClip> parseAudioClip(const nlohmann::json& doc, ContentErrors& errors);

}  // namespace wb
