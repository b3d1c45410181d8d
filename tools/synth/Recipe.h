#pragma once
// A sound recipe: what `synth` turns into a WAV file. See README.md beside this file for the JSON.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Synth {

enum class Wave { Sine, Triangle, Square, Saw, Noise };
enum class FilterType { None, Lowpass, Highpass, Bandpass };

// One component of a sine voice: a frequency ratio, an amplitude and an optional own decay time
// (seconds for the partial to fall to 1/e; 0: no decay of its own).
struct Partial {
  double ratio = 1;
  double amp = 1;
  double decay = 0;
};

// Attack to full level, decay towards the sustain level while the note is held, release after it.
struct Envelope {
  double attack = 0.005;
  double decay = 0.1;
  double sustain = 1;
  double release = 0.05;
};

struct Filter {
  FilterType type = FilterType::None;
  double cutoff = 1000;  // Hz at the start
  double cutoffEnd = 0;  // Hz after `sweep` seconds (0: no sweep)
  double sweep = 0;
  double q = 0.7071;
};

struct Vibrato {
  double rate = 0;   // Hz
  double depth = 0;  // semitones
  double delay = 0;  // seconds before it starts
};

// How a voice sounds, independent of its pitch and timing.
struct Instrument {
  Wave wave = Wave::Sine;
  std::vector<Partial> partials{Partial{}};
  double duty = 0.5;      // square waves
  double noise = 0;       // white noise mixed into a tone
  double noiseDecay = 0;  // seconds for that noise to fall to 1/e (0: lasts the whole note)
  double drive = 0;       // soft saturation (0: none)
  double gain = 1;
  double pitchDrop = 0;  // semitones above the note at the start, gliding down over pitchTime
  double pitchTime = 0;
  Envelope env;
  Filter filter;
  Vibrato vibrato;
};

// A voice of an effect: an instrument at a pitch, from `start` for `duration` seconds (then its
// release), optionally sweeping to `freqEnd` over `sweep` seconds.
struct Layer {
  Instrument inst;
  double start = 0;
  double duration = 0.1;
  double freq = 440;
  double freqEnd = 0;
  double sweep = 0;
};

struct Note {
  double beat = 0;            // start, in beats from the loop's start
  double beats = 1;           // length in beats
  std::vector<double> freqs;  // one per chord tone
  double velocity = 1;
};

struct Track {
  std::string instrument;
  double gain = 1;
  double gate = 0.9;  // the part of a note's length that it is held
  std::vector<Note> notes;
};

struct Echo {
  double delayBeats = 0;
  double feedback = 0;
  double mix = 0;
  double damping = 0.3;  // 0: bright repeats, towards 1: darker
};

// A sample-exact loop of `beats` beats: tails that run past the end sound again at the start.
struct Music {
  double bpm = 100;
  double beats = 16;
  std::vector<std::pair<std::string, Instrument>> instruments;
  std::vector<Track> tracks;
  Echo echo;
};

struct Recipe {
  int sampleRate = 44100;
  uint32_t seed = 1;
  double normalize = 0.9;  // peak level of the result (0: leave as mixed)
  double length = 0;       // effects: cut to this many seconds (0: until the last layer ends)
  double fadeOut = 0.005;  // effects: seconds of fade at a cut end
  std::vector<Layer> layers;
  std::optional<Music> music;

  // Parses and checks a recipe; nullopt with `error` set on any mistake (unknown keys included).
  static std::optional<Recipe> Parse(std::string_view json, std::string* error);
};

// "A4" -> 440 Hz; sharps "C#5", flats "Bb3". Nullopt when it is not a note name.
std::optional<double> NoteFrequency(std::string_view name);

}  // namespace Synth
