/*
 * Synthesises the demo's music and sound effects as float PCM. Each public maker allocates a
 * silent buffer with Silence, mixes notes into it with AddNote (or writes samples directly for the
 * click and the hum), and calls Normalise last. That last call puts the loudest sample on a fixed
 * peak however many notes overlap. Pitches are MIDI numbers turned into hertz by NoteFrequency,
 * and ShortTune and Click draw from Lcg, so a given seed always yields the same sound.
 */
#include "tools/demo/DemoSounds.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/demo/DemoRandom.h"

namespace vosk::demo {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Equal temperament around A4: MIDI 69 gives 440 Hz, 57 gives 220 Hz, 81 gives 880 Hz.
double NoteFrequency(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

Pcm Silence(i32 rate, i32 channels, double seconds) {
    Pcm pcm;
    pcm.rate = rate;
    pcm.channels = channels;
    // Samples are interleaved, so the buffer holds frames times channels values, with the frame
    // count truncated: 1.6 s mono at 22,050 Hz is 35,280 zeros.
    pcm.samples.assign(static_cast<size_t>(seconds * rate) * channels, 0.0f);
    return pcm;
}

// Adds a tone from `start` for `length` seconds: a sine with a second and third harmonic, a short
// attack and an exponential decay (`decay` seconds to fall by e), panned -1 left to 1 right.
void AddNote(Pcm& pcm, double start, double length, double frequency, double gain, double decay,
             double pan, double attack = 0.01) {
    // Start and length are truncated to whole frames, and the loop also stops at the buffer's end,
    // so a note running past it is cut off rather than written out of range.
    const size_t first = static_cast<size_t>(start * pcm.rate);
    const size_t count = static_cast<size_t>(length * pcm.rate);
    // Equal-power panning: pan 0 gives each side gain times about 0.707, and pan -1 puts all of it
    // left. Mono buffers ignore pan and use gain directly.
    const double left = gain * std::sqrt((1.0 - pan) / 2.0);
    const double right = gain * std::sqrt((1.0 + pan) / 2.0);
    for (size_t i = 0; i < count && first + i < pcm.Frames(); ++i) {
        const double t = static_cast<double>(i) / pcm.rate;
        // Fades linearly over the note's last 50 ms. It cannot go negative, because t stays below
        // length inside the loop.
        const double release = std::min(1.0, (length - t) / 0.05);  // no click at the end
        const double envelope = std::min(1.0, t / attack) * std::exp(-t / decay) * release;
        const double phase = 2 * kPi * frequency * t;
        // The harmonics sum to a peak above 1, and Normalise rescales afterwards, so only the
        // gains relative to other notes matter.
        const double v =
            envelope * (std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase));
        float* frame = &pcm.samples[(first + i) * pcm.channels];
        if (pcm.channels == 1) {
            frame[0] += static_cast<float>(v * gain);
        } else {
            frame[0] += static_cast<float>(v * left);
            frame[1] += static_cast<float>(v * right);
        }
    }
}

void Normalise(Pcm& pcm, float peak) {
    float most = 0;
    for (float s : pcm.samples) most = std::max(most, std::fabs(s));
    // An all-silent buffer is left as it is, which also avoids a division by zero.
    if (most <= 0) return;
    // Scales so the largest magnitude becomes `peak`: a most of 2.4 with a peak of 0.6 multiplies
    // every sample by 0.25.
    for (float& s : pcm.samples) s *= peak / most;
}

}  // namespace

Pcm ChordLoop(const Chords& chords, double bar, double arpeggioGain, i32 rate) {
    // One bar per chord: four chords of 3 s make 12 s. Notes do not wrap, so tails reaching past
    // the end are cut.
    Pcm pcm = Silence(rate, 2, bar * chords.size());
    for (size_t index = 0; index < chords.size(); ++index) {
        const double start = index * bar;
        const auto& chord = chords[index];
        // The bass sits two octaves below the root, centred, with a slower 50 ms attack.
        AddNote(pcm, start, bar, NoteFrequency(chord[0] - 24), 0.35, 2.5, 0.0, 0.05);  // bass
        for (size_t n = 0; n < chord.size(); ++n) {                                    // a soft pad
            // The three pad tones are spread at pans -0.3, 0 and 0.3.
            AddNote(pcm, start, bar, NoteFrequency(chord[n]), 0.12, 4.0, -0.3 + 0.3 * n, 0.4);
        }
        // Index 3 is not a chord tone. It stands for the root an octave up, so the figure climbs
        // root, third, fifth, octave and falls back.
        constexpr std::array<int, 8> kPattern = {0, 1, 2, 3, 2, 1, 0, 1};
        for (size_t step = 0; step < kPattern.size(); ++step) {
            const int note =
                kPattern[step] == 3 ? chord[0] + 12 : chord[static_cast<size_t>(kPattern[step])];
            const double pan = step % 2 == 0 ? -0.5 : 0.5;
            // Eight even steps a bar (a 3 s bar puts them 0.375 s apart), each an octave above the
            // chord tone, alternating left and right.
            AddNote(pcm, start + step * bar / kPattern.size(), 0.6, NoteFrequency(note + 12),
                    arpeggioGain, 0.25, pan);
        }
    }
    Normalise(pcm, 0.6f);
    return pcm;
}

Pcm ShortTune(u32 seed) {
    constexpr std::array<int, 5> kMajor = {0, 2, 4, 7, 9};
    constexpr std::array<int, 5> kMinor = {0, 3, 5, 7, 10};
    constexpr int kBars = 4, kBeats = 4;
    Lcg random(seed);
    // The order of these Next calls fixes what each seed produces, so reordering or inserting one
    // changes every tune.
    const bool major = random.Next(2) == 0;
    const auto& scale = major ? kMajor : kMinor;
    // The root is MIDI 57 to 66 and the beat 0.20 to 0.28 s, so the sixteen beats last 3.2 to 4.48
    // s, plus a 0.5 s tail for the final note.
    const int root = 57 + random.Next(10);
    const double beat = 0.2 + 0.02 * random.Next(5);
    // The second bar leans on the fourth or the sixth, the third on the fifth; the last comes home.
    const int sixth = major ? 9 : 8;
    // Offsets in semitones above the bass root: 5 is the fourth and 7 the fifth, while `sixth` is
    // 9 for major and 8 for minor.
    const std::array<int, kBars> bass = {0, random.Next(2) == 0 ? 5 : sixth, 7, 0};
    Pcm pcm = Silence(22050, 1, beat * kBars * kBeats + 0.5);
    int degree = 5 + random.Next(5);  // steps up the scale, five an octave
    for (int bar = 0; bar < kBars; ++bar) {
        const double start = bar * kBeats * beat;
        AddNote(pcm, start, kBeats * beat, NoteFrequency(root - 24 + bass[bar]), 0.5, 1.0, 0.0,
                0.03);
        for (int step = 0; step < kBeats; ++step) {
            const bool last = bar == kBars - 1 && step == kBeats - 1;
            // The final note snaps to the root (from degrees 3 to 6) or to its octave (from 7 to
            // 12).
            if (last) degree = degree < 7 ? 5 : 10;
            // Degree 5 is the root and 10 the octave above it. Degree 3 is scale step 3 an octave
            // down, which is root - 5 in either scale.
            const int note = root + 12 * (degree / 5) + scale[static_cast<size_t>(degree % 5)] - 12;
            AddNote(pcm, start + step * beat, last ? 0.5 + beat : 1.5 * beat, NoteFrequency(note),
                    0.4, last ? 0.4 : 0.2, 0.0);
            // A random walk of -2 to +2 steps, clamped to degrees 3 to 12, so the melody stays
            // under two octaves.
            degree = std::clamp(degree + random.Next(5) - 2, 3, 12);
        }
    }
    Normalise(pcm, 0.6f);
    return pcm;
}

Pcm ThemeMusic() {
    // C major, A minor, F major, G major.
    return ChordLoop({{{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}}}, 3.0, 0.18);
}

Pcm NightMusic() {
    // A minor, F major, D minor, E major, slower and with a quieter arpeggio.
    return ChordLoop({{{57, 60, 64}, {53, 57, 60}, {50, 53, 57}, {52, 56, 59}}}, 4.0, 0.1);
}

Pcm Chime() {
    Pcm pcm = Silence(22050, 1, 1.6);
    // Bell partials: not whole multiples of the fundamental.
    constexpr std::array<std::pair<double, double>, 4> kPartials = {
        {{1.0, 0.6}, {2.76, 0.3}, {5.40, 0.15}, {8.93, 0.08}}};
    for (const auto& [ratio, gain] : kPartials) {
        // Higher partials fade faster: the fundamental decays over 0.6 s and the 8.93 partial over
        // about 0.16 s. The 2 ms attack gives the strike.
        AddNote(pcm, 0.0, 1.6, 660.0 * ratio, gain, 0.5 / ratio + 0.1, 0.0, 0.002);
    }
    Normalise(pcm, 0.7f);
    return pcm;
}

Pcm Click() {
    Pcm pcm = Silence(22050, 1, 0.04);
    // A fixed seed, so the click comes out identical on every build.
    Lcg noise(12345);
    for (size_t i = 0; i < pcm.Frames(); ++i) {
        const double t = static_cast<double>(i) / pcm.rate;
        const double grain = noise.NextSigned();
        const double tone = std::sin(2 * kPi * 1800 * t);
        // Writes samples[i] directly, which relies on the buffer being mono. The 6 ms decay leaves
        // it near silent well before the 40 ms end.
        pcm.samples[i] = static_cast<float>((0.3 * grain + 0.7 * tone) * std::exp(-t / 0.006));
    }
    Normalise(pcm, 0.5f);
    return pcm;
}

Pcm HummedVoice() {
    Pcm pcm = Silence(22050, 1, 1.2);
    // A gliding hum with vowel-like overtones.
    for (size_t i = 0; i < pcm.Frames(); ++i) {
        const double t = static_cast<double>(i) / pcm.rate;
        // The pitch wobbles between 160 and 220 Hz 1.3 times a second, with odd harmonics only.
        const double pitch = 190 + 30 * std::sin(2 * kPi * 1.3 * t);
        const double phase = 2 * kPi * pitch * t;
        const double v = std::sin(phase) + 0.5 * std::sin(3 * phase) + 0.25 * std::sin(5 * phase);
        // An 80 ms fade-in and a 0.2 s fade-out that reaches zero at exactly 1.2 s, times a slow
        // tremolo between 0.8 and 1.
        const double envelope = std::min(1.0, t / 0.08) * std::min(1.0, (1.2 - t) / 0.2) *
                                (0.8 + 0.2 * std::sin(9 * t));
        pcm.samples[i] = static_cast<float>(v * envelope);
    }
    Normalise(pcm, 0.5f);
    return pcm;
}

}  // namespace vosk::demo
