#pragma once
// The demo game's music and sounds, synthesised by the builder.
#include "tools/demo/DemoAudio.h"

namespace vosk::demo {

// Twelve seconds of a calm four-chord loop, 44,100 Hz stereo.
Pcm ThemeMusic();
// Sixteen seconds of a darker, slower loop for the night scenes, 44,100 Hz stereo.
Pcm NightMusic();
// A bell stroke, 22,050 Hz mono.
Pcm Chime();
// A short soft click, 22,050 Hz mono.
Pcm Click();
// A second of hummed, voice-like tone, 22,050 Hz mono.
Pcm HummedVoice();

}  // namespace vosk::demo
