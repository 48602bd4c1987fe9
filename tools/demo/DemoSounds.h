#pragma once
// The demo game's music and sounds, synthesised by the builder.
#include <array>

#include "tools/demo/DemoAudio.h"

namespace vosk::demo {

using Chords = std::array<std::array<int, 3>, 4>;

// Four bars of bass, a soft pad and an eighth-note arpeggio moving between the speakers, one
// chord (MIDI notes: root, third, fifth) a bar; stereo at `rate`.
Pcm ChordLoop(const Chords& chords, double bar, double arpeggioGain, i32 rate = 44100);

// A tune of about four seconds made from `seed` alone: a melody wandering over a pentatonic
// scale above a bass of four bars, a key and a pace of its own; mono at 22,050 Hz, so that many
// of them stay small and quick to make.
Pcm ShortTune(u32 seed);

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
