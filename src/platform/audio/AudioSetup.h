// Setting up the audio piece: its classes by name, the audio system as a frame module, and the
// console command `sounds`.
#pragma once

#include <string>

#include "Platform.h"
#include "core/Commands.h"

namespace wb {

class Engine;

// AudioSource, AudioListener and the AudioClip asset kind.
void registerAudioTypes();
// Provides the AudioSystem (advanced in step 7). Headless: no sound device is opened at all;
// windowed: SDL's output, or its dummy driver when no device opens.
void installAudio(Engine& engine, const PlatformOptions& options = {});

namespace audio {
// `sounds`: the names of the clips started since the last `sounds`, in order, joined by " | ";
// empty when none. A clip's name is its configured "name", else the last part of its asset id.
std::string soundsCommand(const commands::Args& args);
}  // namespace audio

}  // namespace wb
