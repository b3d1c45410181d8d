/*
 * Turns the JSON text of a recipe into a Recipe with defaults filled in and values range-checked,
 * so the renderer can divide and size its buffers from them. Parse walks the document from the top
 * and hands each part to a helper along with its path. The first mistake throws a RecipeError
 * naming that path, which Parse turns into nullopt and a message. Pitches become Hz and note
 * strings become lists of timed notes on the way.
 */
#include "tools/synth/Recipe.h"

#include <cmath>
#include <set>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace Synth {
namespace {

using nlohmann::json;

// Parse catches this type alone. The helpers therefore check a JSON value's type before reading
// it, since the library's own type errors would pass through Parse to its caller.
struct RecipeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// `where` is the path to the faulty value, such as "layers[2].env.attack". Being noreturn, it lets
// callers go on to use a value it has just vouched for, and ParseWave end without a return.
[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw RecipeError(where + ": " + what); }

// Runs before an object's values are read. The lookups below treat a missing key as "use the
// default", so without this check a misspelt "atack", or a number where an object belongs, would
// silently give defaults.
void CheckKeys(const json& j, const std::string& where, std::initializer_list<const char*> allowed) {
  if (!j.is_object()) Fail(where, "expected an object");
  std::set<std::string> ok(allowed.begin(), allowed.end());
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (!ok.count(it.key())) Fail(where, "unknown key \"" + it.key() + "\"");
  }
}

// Only a missing key gives `fallback`, which is returned without a range check; an explicit null
// is an error. Both bounds are inclusive.
double Num(const json& j, const char* key, double fallback, double lo, double hi, const std::string& where) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_number()) Fail(where + "." + key, "expected a number");
  double v = it->get<double>();
  if (!std::isfinite(v) || v < lo || v > hi) {
    std::ostringstream os;
    os << "must lie in [" << lo << ", " << hi << "]";
    Fail(where + "." + key, os.str());
  }
  return v;
}

std::string Str(const json& j, const char* key, const std::string& fallback, const std::string& where) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_string()) Fail(where + "." + key, "expected a string");
  return it->get<std::string>();
}

// A pitch given as "freq" (Hz) or "note" ("A4"); `fallback` when neither is present.
double Pitch(const json& j, const char* freqKey, const char* noteKey, double fallback, const std::string& where) {
  bool hasFreq = j.contains(freqKey), hasNote = j.contains(noteKey);
  if (hasFreq && hasNote) Fail(where, std::string("give \"") + freqKey + "\" or \"" + noteKey + "\", not both");
  if (hasNote) {
    std::string name = Str(j, noteKey, "", where);
    auto f = NoteFrequency(name);
    if (!f) Fail(where + "." + noteKey, "\"" + name + "\" is not a note name");
    return *f;
  }
  // Only the frequency form needs a range check: the highest name NoteFrequency accepts, "B#9", is
  // about 16.7 kHz.
  return Num(j, freqKey, fallback, 0, 20000, where);
}

Wave ParseWave(const std::string& s, const std::string& where) {
  if (s == "sine") return Wave::Sine;
  if (s == "triangle") return Wave::Triangle;
  if (s == "square") return Wave::Square;
  if (s == "saw") return Wave::Saw;
  if (s == "noise") return Wave::Noise;
  Fail(where, "unknown wave \"" + s + "\"");
}

// Each fallback is the field's own initial value, so the defaults live in the struct alone. The
// lower bound on decay keeps the renderer from dividing by zero.
Envelope ParseEnvelope(const json& j, const std::string& where) {
  CheckKeys(j, where, {"attack", "decay", "sustain", "release"});
  Envelope e;
  e.attack = Num(j, "attack", e.attack, 0, 10, where);
  e.decay = Num(j, "decay", e.decay, 0.0001, 30, where);
  e.sustain = Num(j, "sustain", e.sustain, 0, 1, where);
  e.release = Num(j, "release", e.release, 0, 10, where);
  return e;
}

Filter ParseFilter(const json& j, const std::string& where) {
  CheckKeys(j, where, {"type", "cutoff", "cutoffEnd", "sweep", "q"});
  Filter f;
  // A filter object without a type is a lowpass, whereas an instrument without a filter object
  // keeps FilterType::None.
  std::string type = Str(j, "type", "lowpass", where);
  if (type == "lowpass")
    f.type = FilterType::Lowpass;
  else if (type == "highpass")
    f.type = FilterType::Highpass;
  else if (type == "bandpass")
    f.type = FilterType::Bandpass;
  else
    Fail(where + ".type", "unknown filter \"" + type + "\"");
  f.cutoff = Num(j, "cutoff", f.cutoff, 10, 20000, where);
  f.cutoffEnd = Num(j, "cutoffEnd", 0, 0, 20000, where);
  // Zero means no sweep, so the allowed values are 0 or 10 to 20000. Num can express just one
  // interval; the gap between, such as 5, is refused here.
  if (f.cutoffEnd != 0 && f.cutoffEnd < 10) Fail(where + ".cutoffEnd", "must be at least 10 Hz");
  f.sweep = Num(j, "sweep", 0, 0, 30, where);
  f.q = Num(j, "q", f.q, 0.1, 30, where);
  return f;
}

Vibrato ParseVibrato(const json& j, const std::string& where) {
  CheckKeys(j, where, {"rate", "depth", "delay"});
  Vibrato v;
  v.rate = Num(j, "rate", 0, 0, 40, where);
  v.depth = Num(j, "depth", 0, 0, 12, where);
  v.delay = Num(j, "delay", 0, 0, 30, where);
  return v;
}

// The instrument keys, shared by effect layers and music instruments.
#define SYNTH_INSTRUMENT_KEYS                                                                                    \
  "wave", "partials", "duty", "noise", "noiseDecay", "drive", "gain", "pitchDrop", "pitchTime", "env", "filter", \
      "vibrato"

// Does not check for unknown keys itself, because layers allow more keys than music instruments
// do. The callers check first, using SYNTH_INSTRUMENT_KEYS, so a key newly read here must be added
// to that macro too.
Instrument ParseInstrument(const json& j, const std::string& where) {
  Instrument inst;
  inst.wave = ParseWave(Str(j, "wave", "sine", where), where + ".wave");
  if (auto it = j.find("partials"); it != j.end()) {
    if (!it->is_array() || it->empty() || it->size() > 32) Fail(where + ".partials", "expected 1 to 32 entries");
    // A new Instrument already holds one default partial; the listed ones replace it instead of
    // adding to it.
    inst.partials.clear();
    for (size_t i = 0; i < it->size(); ++i) {
      const json& p = (*it)[i];
      std::string at = where + ".partials[" + std::to_string(i) + "]";
      if (!p.is_array() || p.size() < 2 || p.size() > 3) Fail(at, "expected [ratio, amp] or [ratio, amp, decay]");
      for (const json& v : p) {
        if (!v.is_number() || !std::isfinite(v.get<double>())) Fail(at, "expected numbers");
      }
      Partial part{p[0].get<double>(), p[1].get<double>(), p.size() > 2 ? p[2].get<double>() : 0.0};
      // A negative amplitude is allowed and turns the partial upside down. The ratio must be above
      // zero.
      if (part.ratio <= 0 || part.ratio > 64 || std::fabs(part.amp) > 10 || part.decay < 0 || part.decay > 60) {
        Fail(at, "out of range");
      }
      inst.partials.push_back(part);
    }
  }
  inst.duty = Num(j, "duty", inst.duty, 0.01, 0.99, where);
  inst.noise = Num(j, "noise", 0, 0, 10, where);
  inst.noiseDecay = Num(j, "noiseDecay", 0, 0, 30, where);
  inst.drive = Num(j, "drive", 0, 0, 50, where);
  inst.gain = Num(j, "gain", 1, 0, 10, where);
  inst.pitchDrop = Num(j, "pitchDrop", 0, -48, 48, where);
  inst.pitchTime = Num(j, "pitchTime", 0, 0, 10, where);
  if (auto it = j.find("env"); it != j.end()) inst.env = ParseEnvelope(*it, where + ".env");
  if (auto it = j.find("filter"); it != j.end()) inst.filter = ParseFilter(*it, where + ".filter");
  if (auto it = j.find("vibrato"); it != j.end()) inst.vibrato = ParseVibrato(*it, where + ".vibrato");
  return inst;
}

Layer ParseLayer(const json& j, const std::string& where) {
  CheckKeys(j, where, {SYNTH_INSTRUMENT_KEYS, "start", "duration", "freq", "note", "freqEnd", "noteEnd", "sweep"});
  Layer l;
  l.inst = ParseInstrument(j, where);
  l.start = Num(j, "start", 0, 0, 60, where);
  l.duration = Num(j, "duration", l.duration, 0.0005, 60, where);
  // Noise has no pitch, so it defaults to 0 and other waves to 440 Hz.
  l.freq = Pitch(j, "freq", "note", l.inst.wave == Wave::Noise ? 0 : 440, where);
  l.freqEnd = Pitch(j, "freqEnd", "noteEnd", 0, where);
  l.sweep = Num(j, "sweep", 0, 0, 60, where);
  // An end pitch without a sweep time glides over the whole layer: with a duration of 0.5, `sweep`
  // becomes 0.5.
  if (l.freqEnd > 0 && l.sweep == 0) l.sweep = l.duration;
  return l;
}

// Note tokens: NOTE[+NOTE...][:BEATS][@VELOCITY], "r" or "-" for a rest; "|" marks bars and is
// skipped. A token without ":BEATS" lasts as long as the one before it.
std::vector<Note> ParseNotes(const std::string& text, double transpose, const std::string& where, double* totalBeats) {
  std::vector<Note> notes;
  std::istringstream in(text);
  std::string token;
  double beat = 0, beats = 1;
  while (in >> token) {
    if (token == "|") continue;
    std::string body = token;
    double velocity = 1;
    // Velocity is the last part of a token, so it is cut off before the length is looked for.
    if (size_t at = body.find('@'); at != std::string::npos) {
      try {
        velocity = std::stod(body.substr(at + 1));
      } catch (...) {
        Fail(where, "bad velocity in \"" + token + "\"");
      }
      // Written as a negated range so that NaN, which std::stod accepts as "nan", fails too. The
      // length check below does the same.
      if (!(velocity >= 0 && velocity <= 2)) Fail(where, "velocity out of range in \"" + token + "\"");
      body = body.substr(0, at);
    }
    if (size_t colon = body.find(':'); colon != std::string::npos) {
      try {
        beats = std::stod(body.substr(colon + 1));
      } catch (...) {
        Fail(where, "bad length in \"" + token + "\"");
      }
      if (!(beats > 0 && beats <= 256)) Fail(where, "length out of range in \"" + token + "\"");
      body = body.substr(0, colon);
    }
    if (body != "r" && body != "-") {
      Note n;
      n.beat = beat;
      n.beats = beats;
      n.velocity = velocity;
      size_t pos = 0;
      // The `<=` gives an empty name one more turn, so "C4+" or a bare ":2" is refused as a bad
      // note name instead of passing unnoticed.
      while (pos <= body.size()) {
        size_t plus = body.find('+', pos);
        std::string name = body.substr(pos, plus == std::string::npos ? std::string::npos : plus - pos);
        auto f = NoteFrequency(name);
        if (!f) Fail(where, "\"" + name + "\" in \"" + token + "\" is not a note name");
        // Twelve semitones double the frequency, so a transpose of 12 turns 440 into 880.
        n.freqs.push_back(*f * std::pow(2.0, transpose / 12.0));
        if (plus == std::string::npos) break;
        pos = plus + 1;
      }
      notes.push_back(std::move(n));
    }
    // Rests advance the time as well, and a chord advances it once however many tones it has.
    beat += beats;
  }
  *totalBeats = beat;
  return notes;
}

// The order matters: `beats` is read first because it bounds track starts and the echo delay, and
// instruments come before tracks so that each track's instrument name can be checked against them.
Music ParseMusic(const json& j, const std::string& where) {
  CheckKeys(j, where, {"bpm", "beats", "transpose", "instruments", "tracks", "echo"});
  Music m;
  m.bpm = Num(j, "bpm", m.bpm, 20, 400, where);
  m.beats = Num(j, "beats", m.beats, 1, 1024, where);
  double transpose = Num(j, "transpose", 0, -24, 24, where);
  auto insts = j.find("instruments");
  if (insts == j.end() || !insts->is_object() || insts->empty()) Fail(where, "no \"instruments\"");
  for (auto it = insts->begin(); it != insts->end(); ++it) {
    std::string at = where + ".instruments." + it.key();
    CheckKeys(it.value(), at, {SYNTH_INSTRUMENT_KEYS});
    m.instruments.emplace_back(it.key(), ParseInstrument(it.value(), at));
  }
  auto tracks = j.find("tracks");
  if (tracks == j.end() || !tracks->is_array() || tracks->empty()) Fail(where, "no \"tracks\"");
  for (size_t i = 0; i < tracks->size(); ++i) {
    const json& t = (*tracks)[i];
    std::string at = where + ".tracks[" + std::to_string(i) + "]";
    CheckKeys(t, at, {"instrument", "gain", "gate", "transpose", "start", "repeat", "notes"});
    Track track;
    track.instrument = Str(t, "instrument", "", at);
    bool known = false;
    for (auto& [name, inst] : m.instruments) known = known || name == track.instrument;
    if (!known) Fail(at + ".instrument", "no instrument \"" + track.instrument + "\"");
    track.gain = Num(t, "gain", 1, 0, 10, at);
    track.gate = Num(t, "gate", track.gate, 0.01, 4, at);
    double start = Num(t, "start", 0, 0, m.beats, at);
    // One string, or a list of strings (a phrase each) read one after the other.
    std::string text;
    if (auto notes = t.find("notes"); notes != t.end() && notes->is_array()) {
      for (const json& phrase : *notes) {
        if (!phrase.is_string()) Fail(at + ".notes", "expected strings");
        // The space keeps the last token of one phrase from running into the first of the next. As
        // the phrases form one text, a note length also carries over from phrase to phrase.
        text += phrase.get<std::string>() + " ";
      }
    } else {
      // A track without notes is accepted and stays silent.
      text = Str(t, "notes", "", at);
    }
    double phraseBeats = 0;
    std::vector<Note> phrase =
        ParseNotes(text, transpose + Num(t, "transpose", 0, -48, 48, at), at + ".notes", &phraseBeats);
    // A fraction is dropped, so 2.9 plays the phrase twice.
    int repeat = static_cast<int>(Num(t, "repeat", 1, 1, 1024, at));
    for (int r = 0; r < repeat; ++r) {
      for (Note n : phrase) {
        // Each copy moves by the phrase's full length, trailing rests included: with start 2 and a
        // 4-beat phrase, the third copy (r = 2) is shifted by 10 beats.
        n.beat += start + r * phraseBeats;
        // A note may ring past the end, since the renderer wraps it, but must begin inside the
        // loop. The small margin also refuses a start that falls just short of the end through
        // rounding.
        if (n.beat >= m.beats - 1e-9) Fail(at + ".notes", "a note starts after the end of the loop");
        track.notes.push_back(std::move(n));
      }
    }
    m.tracks.push_back(std::move(track));
  }
  // Without an "echo" object the mix stays 0 and there is no echo. An empty object switches it on
  // with the fallbacks below.
  if (auto it = j.find("echo"); it != j.end()) {
    std::string at = where + ".echo";
    CheckKeys(*it, at, {"delay", "feedback", "mix", "damping"});
    m.echo.delayBeats = Num(*it, "delay", 0.5, 0.01, m.beats, at);
    m.echo.feedback = Num(*it, "feedback", 0.3, 0, 0.95, at);
    m.echo.mix = Num(*it, "mix", 0.3, 0, 1, at);
    m.echo.damping = Num(*it, "damping", 0.3, 0, 0.99, at);
  }
  return m;
}

}  // namespace

std::optional<double> NoteFrequency(std::string_view name) {
  // Semitones above C, because octave numbers change at C and not at A. Indexed by letter - 'A'.
  static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  // At least two characters make name[1] readable below; the longest form is like "C#-1".
  if (name.size() < 2 || name.size() > 4) return std::nullopt;
  char letter = name[0];
  if (letter < 'A' || letter > 'G') return std::nullopt;
  int semitone = kSemitone[letter - 'A'];
  size_t pos = 1;
  if (name[pos] == '#')
    ++semitone, ++pos;
  else if (name[pos] == 'b')
    --semitone, ++pos;
  bool negative = pos < name.size() && name[pos] == '-';
  if (negative) ++pos;
  // Exactly one digit must be left. The length is tested first, so "C#", where `pos` is already at
  // the end, is refused without reading past the name.
  if (pos + 1 != name.size() || name[pos] < '0' || name[pos] > '9') return std::nullopt;
  int octave = (name[pos] - '0') * (negative ? -1 : 1);
  // "C#5" has semitone 1, so midi is 12 * 6 + 1 = 73, four above A4 (69), which gives about 554.4
  // Hz. "Cb4" has semitone -1 and lands on 59, the same as "B3".
  int midi = 12 * (octave + 1) + semitone;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::optional<Recipe> Recipe::Parse(std::string_view text, std::string* error) {
  // The last argument turns exceptions off, so a syntax error comes back as a discarded value.
  json doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) {
    if (error) *error = "not valid JSON";
    return std::nullopt;
  }
  try {
    CheckKeys(doc, "recipe", {"sampleRate", "seed", "normalize", "length", "fadeOut", "layers", "music"});
    Recipe r;
    r.sampleRate = static_cast<int>(Num(doc, "sampleRate", 44100, 8000, 96000, "recipe"));
    // The upper bound is the largest uint32_t, so the cast cannot overflow.
    r.seed = static_cast<uint32_t>(Num(doc, "seed", 1, 0, 4294967295.0, "recipe"));
    r.normalize = Num(doc, "normalize", r.normalize, 0, 1, "recipe");
    r.length = Num(doc, "length", 0, 0, 120, "recipe");
    r.fadeOut = Num(doc, "fadeOut", r.fadeOut, 0, 10, "recipe");
    bool hasLayers = doc.contains("layers"), hasMusic = doc.contains("music");
    // Equal flags mean both or neither were given, and both cases are refused.
    if (hasLayers == hasMusic) Fail("recipe", "give either \"layers\" (an effect) or \"music\" (a loop)");
    if (hasLayers) {
      const json& layers = doc["layers"];
      if (!layers.is_array() || layers.empty() || layers.size() > 256)
        Fail("recipe.layers", "expected 1 to 256 layers");
      for (size_t i = 0; i < layers.size(); ++i)
        r.layers.push_back(ParseLayer(layers[i], "layers[" + std::to_string(i) + "]"));
    } else {
      r.music = ParseMusic(doc["music"], "music");
    }
    return r;
  } catch (const RecipeError& e) {
    // `error` may be null when the caller wants no message.
    if (error) *error = e.what();
    return std::nullopt;
  }
}

}  // namespace Synth
