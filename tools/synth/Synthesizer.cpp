/*
 * Renders a Recipe to 16-bit mono samples. Render sets up a Synthesizer with the recipe's rate and
 * seed, and RenderEffect or RenderMusic then calls RenderVoice for each layer or chord tone and
 * mixes the voices into one float buffer. Levels may pass 1 while mixing; normalizing and clipping
 * come last. Voices are numbered as they are rendered and the number feeds their noise, so
 * changing the order of layers or tracks changes the sound of the noise.
 */
#include "tools/synth/Synthesizer.h"

#include <algorithm>
#include <cmath>

namespace Synth {
namespace {

constexpr double kPi = 3.14159265358979323846;

// xorshift32: our own generator, so the noise is the same everywhere.
struct Noise {
  // Zero would stay zero through every shift and xor, so a zero seed is replaced.
  uint32_t state;
  explicit Noise(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
  double Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // The state is never 0, so the result lies strictly between -1 and 1.
    return static_cast<double>(state) / 2147483648.0 - 1.0;
  }
};

// Band-limited step correction for the square and saw waves.
double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// The RBJ cookbook biquad.
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

  // Changes the coefficients but keeps the sample history, so the cutoff can move in the middle of
  // a voice without restarting the filter.
  void Set(FilterType type, double cutoff, double q, double rate) {
    // Keeps the cutoff below half the sample rate: at 8000 Hz a cutoff of 20000 becomes 3600.
    cutoff = std::clamp(cutoff, 10.0, rate * 0.45);
    double w = 2 * kPi * cutoff / rate;
    double cs = std::cos(w), alpha = std::sin(w) / (2 * q);
    double a0 = 1 + alpha;
    switch (type) {
      case FilterType::Lowpass:
        b0 = (1 - cs) / 2, b1 = 1 - cs, b2 = (1 - cs) / 2;
        break;
      case FilterType::Highpass:
        b0 = (1 + cs) / 2, b1 = -(1 + cs), b2 = (1 + cs) / 2;
        break;
      case FilterType::Bandpass:
        b0 = alpha, b1 = 0, b2 = -alpha;
        break;
      case FilterType::None:
        b0 = a0, b1 = 0, b2 = 0;
        break;
    }
    b0 /= a0, b1 /= a0, b2 /= a0;
    a1 = -2 * cs / a0;
    a2 = (1 - alpha) / a0;
  }
  double Run(double x) {
    double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    // The older values must move along before the newer ones overwrite them.
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return y;
  }
};

// Level of the envelope while the note is held.
double HeldLevel(const Envelope& e, double t) {
  // With an attack of 0 this branch is not taken at t = 0, so there is no division by zero.
  if (t < e.attack) return t / e.attack;
  // After `decay` seconds exp(-5), about 0.7%, of the way down is left: with sustain 0.5 the level
  // is then about 0.503.
  return e.sustain + (1 - e.sustain) * std::exp(-(t - e.attack) * 5.0 / e.decay);
}

void Normalize(std::vector<float>& buf, double peakTarget) {
  if (peakTarget <= 0) return;
  float peak = 0;
  for (float v : buf) peak = std::max(peak, std::fabs(v));
  // A silent buffer has no peak to scale by and is left alone.
  if (peak <= 0) return;
  float k = static_cast<float>(peakTarget / peak);
  for (float& v : buf) v *= k;
}

Engine::PcmData ToPcm(const std::vector<float>& buf, int rate) {
  Engine::PcmData pcm;
  pcm.sampleRate = rate;
  pcm.channels = 1;
  pcm.samples.resize(buf.size());
  for (size_t i = 0; i < buf.size(); ++i) {
    // With normalizing off the mix may exceed full scale, so it is clipped before the conversion;
    // ±1 becomes ±32767.
    double v = std::clamp(static_cast<double>(buf[i]), -1.0, 1.0);
    pcm.samples[i] = static_cast<int16_t>(std::lrint(v * 32767.0));
  }
  return pcm;
}

}  // namespace

// Overwrites `out` with one voice lasting `gate` seconds plus its release; mixing is left to the
// caller. The stages run in a fixed order for each sample: pitch, wave, added noise, filter,
// drive, envelope.
void Synthesizer::RenderVoice(const Instrument& inst, double freq, double freqEnd, double sweep, double gate,
                              double velocity, std::vector<float>& out) {
  const double sr = rate_;
  const Envelope& env = inst.env;
  const size_t total = std::max<size_t>(1, static_cast<size_t>(std::ceil((gate + env.release) * sr)));
  out.assign(total, 0.0f);
  // Mixing in the voice number gives voices with the same settings different noise.
  Noise noise(seed_ ^ (0x9E3779B9u * ++voices_));

  // The glide divides by `freq`, so it must be above zero.
  const bool sweeping = freqEnd > 0 && sweep > 0 && freq > 0;
  const bool dropping = inst.pitchDrop != 0 && inst.pitchTime > 0;
  const bool vibrato = inst.vibrato.rate > 0 && inst.vibrato.depth > 0;
  const bool steady = !sweeping && !dropping && !vibrato;
  const double nyquist = sr * 0.5;

  // Tone generators: per partial a phasor (steady pitch) or a phase (moving pitch).
  struct PartialState {
    double ratio, amp, decayMul, level;
    double c, s, wc, ws;  // phasor and its rotation
    double phase;
  };
  std::vector<PartialState> partials;
  if (inst.wave == Wave::Sine) {
    for (const Partial& p : inst.partials) {
      PartialState ps{};
      ps.ratio = p.ratio;
      ps.amp = p.amp;
      ps.level = 1;
      // The factor per sample that multiplies up to 1/e over `decay` seconds.
      ps.decayMul = p.decay > 0 ? std::exp(-1.0 / (p.decay * sr)) : 1.0;
      double w = 2 * kPi * freq * p.ratio / sr;
      // The phasor starts at angle 0, where the sine is 0. At a steady pitch the rotation is
      // constant, which saves a sine call per sample.
      ps.c = 1, ps.s = 0, ps.wc = std::cos(w), ps.ws = std::sin(w);
      partials.push_back(ps);
    }
  }
  double phase = 0;  // other waves
  const double noiseMul = inst.noiseDecay > 0 ? std::exp(-1.0 / (inst.noiseDecay * sr)) : 1.0;
  double noiseLevel = inst.noise;

  Biquad filter;
  const Filter& fl = inst.filter;
  const bool filtering = fl.type != FilterType::None;
  const bool filterSweep = filtering && fl.cutoffEnd > 0 && fl.sweep > 0;
  if (filtering) filter.Set(fl.type, fl.cutoff, fl.q, sr);

  // The release falls from the level reached when the note ends: with attack 0.1 and gate 0.05
  // that is 0.5, so there is no jump.
  const double releaseFrom = HeldLevel(env, gate);
  const double driveNorm = inst.drive > 0 ? std::tanh(inst.drive) : 1.0;
  const double gain = inst.gain * velocity;
  const double kRelease = 5.0, releaseFloor = std::exp(-kRelease);

  for (size_t i = 0; i < total; ++i) {
    const double t = i / sr;
    double f = freq;
    if (!steady) {
      // Glides by equal ratios, as the ear hears pitch: from 200 to 800 Hz it passes 400 halfway.
      // After `sweep` seconds it stays at `freqEnd`.
      if (sweeping) f = freq * std::pow(freqEnd / freq, std::min(t / sweep, 1.0));
      double semis = 0;
      if (dropping && t < inst.pitchTime) {
        // The square makes the drop fast at first and gentle at the end: halfway through, 12
        // semitones have shrunk to 3.
        double u = 1 - t / inst.pitchTime;
        semis += inst.pitchDrop * u * u;
      }
      if (vibrato && t > inst.vibrato.delay) {
        double since = t - inst.vibrato.delay;
        // The depth grows over the first 0.2 seconds, so the vibrato does not set in abruptly.
        semis += inst.vibrato.depth * std::sin(2 * kPi * inst.vibrato.rate * since) * std::min(1.0, since / 0.2);
      }
      if (semis != 0) f *= std::exp2(semis / 12.0);
    }

    double x = 0;
    switch (inst.wave) {
      case Wave::Sine:
        for (PartialState& p : partials) {
          if (steady) {
            // A partial at or above half the sample rate would fold back as a false lower tone, so
            // it is left out.
            if (freq * p.ratio < nyquist) x += p.amp * p.level * p.s;
            // Both new values need the old pair, so they are computed before either is stored.
            double c = p.c * p.wc - p.s * p.ws;
            double s = p.s * p.wc + p.c * p.ws;
            p.c = c, p.s = s;
          } else {
            double pf = f * p.ratio;
            if (pf < nyquist) x += p.amp * p.level * std::sin(p.phase);
            // The phase moves on even while the partial is muted, so it continues smoothly if the
            // pitch falls back into range.
            p.phase += 2 * kPi * pf / sr;
            if (p.phase > 2 * kPi) p.phase -= 2 * kPi;
          }
          p.level *= p.decayMul;
        }
        break;
      case Wave::Triangle:
        x = 4 * std::fabs(phase - 0.5) - 1;
        break;
      case Wave::Square: {
        double dt = f / sr;
        x = phase < inst.duty ? 1.0 : -1.0;
        x += PolyBlep(phase, dt);
        // The falling edge lies at `duty`; shifting the phase puts it at 0, where PolyBlep expects
        // the jump. It is subtracted because this edge goes down.
        double shifted = phase - inst.duty;
        if (shifted < 0) shifted += 1;
        x -= PolyBlep(shifted, dt);
        break;
      }
      case Wave::Saw:
        x = 2 * phase - 1 - PolyBlep(phase, f / sr);
        break;
      case Wave::Noise:
        x = noise.Next();
        break;
    }
    if (inst.wave != Wave::Sine && inst.wave != Wave::Noise) {
      phase += f / sr;
      if (phase >= 1) phase -= std::floor(phase);
    }
    if (noiseLevel > 0 && inst.wave != Wave::Noise) {
      x += noiseLevel * noise.Next();
      noiseLevel *= noiseMul;
    }

    if (filtering) {
      // New coefficients cost a sine, a cosine and a power, so they are computed once every 32
      // samples, starting with the first.
      if (filterSweep && (i & 31) == 0) {
        double u = std::min(t / fl.sweep, 1.0);
        filter.Set(fl.type, fl.cutoff * std::pow(fl.cutoffEnd / fl.cutoff, u), fl.q, sr);
      }
      x = filter.Run(x);
    }
    // Dividing by tanh(drive) makes an input of 1 come out as 1 at any drive.
    if (inst.drive > 0) x = std::tanh(inst.drive * x) / driveNorm;

    double level;
    if (t < gate) {
      level = HeldLevel(env, t);
    } else if (env.release > 0) {
      // Exponential fall that lands exactly on zero at the end of the release.
      double u = std::min((t - gate) / env.release, 1.0);
      // At u = 0 the fraction is 1 and the level equals `releaseFrom`; at u = 1 it is exactly 0.
      level = releaseFrom * (std::exp(-kRelease * u) - releaseFloor) / (1 - releaseFloor);
    } else {
      level = 0;
    }
    out[i] = static_cast<float>(x * level * gain);
  }
}

std::vector<float> Synthesizer::RenderEffect(const Recipe& recipe) {
  double end = 0;
  for (const Layer& l : recipe.layers) end = std::max(end, l.start + l.duration + l.inst.env.release);
  bool cut = recipe.length > 0;
  size_t total = static_cast<size_t>(std::ceil((cut ? recipe.length : end) * rate_));
  std::vector<float> buf(std::max<size_t>(total, 1), 0.0f);
  std::vector<float> voice;
  for (const Layer& l : recipe.layers) {
    RenderVoice(l.inst, l.freq, l.freqEnd, l.sweep, l.duration, 1.0, voice);
    size_t at = static_cast<size_t>(std::llround(l.start * rate_));
    // Whatever lies beyond the end of the buffer is dropped, which is how `length` cuts a tail
    // short.
    for (size_t i = 0; i < voice.size() && at + i < buf.size(); ++i) buf[at + i] += voice[i];
  }
  // Fades only when the cut removes something. It runs backwards from the last sample, which
  // becomes 0: with a fade of 4 samples the last four are scaled by 0.75, 0.5, 0.25 and 0.
  if (cut && end > recipe.length && recipe.fadeOut > 0) {
    size_t fade = std::min(buf.size(), static_cast<size_t>(recipe.fadeOut * rate_));
    for (size_t i = 0; i < fade; ++i) buf[buf.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
  }
  return buf;
}

std::vector<float> Synthesizer::RenderMusic(const Music& music) {
  // At 120 bpm and 44100 Hz a beat is 22050 samples, so a 16-beat loop has 352800.
  const double samplesPerBeat = 60.0 / music.bpm * rate_;
  const size_t n = static_cast<size_t>(std::llround(music.beats * samplesPerBeat));
  std::vector<float> buf(std::max<size_t>(n, 1), 0.0f);
  std::vector<float> voice;
  for (const Track& track : music.tracks) {
    const Instrument* inst = nullptr;
    for (const auto& [name, i] : music.instruments) {
      if (name == track.instrument) inst = &i;
    }
    if (!inst) continue;  // the parser guarantees it exists
    for (const Note& note : track.notes) {
      double gate = note.beats * 60.0 / music.bpm * track.gate;
      // Rounding can put a late note exactly at the end of the buffer; the remainder takes it back
      // to sample 0 and keeps the index valid.
      size_t at = static_cast<size_t>(std::llround(note.beat * samplesPerBeat)) % buf.size();
      for (double f : note.freqs) {
        RenderVoice(*inst, f, 0, 0, gate, note.velocity * track.gain, voice);
        // Circular: whatever sounds past the loop's end sounds again from its start.
        size_t pos = at;
        for (float v : voice) {
          buf[pos] += v;
          if (++pos == buf.size()) pos = 0;
        }
      }
    }
  }

  const Echo& echo = music.echo;
  // A delay of the whole loop becomes 0 here, and the echo is then skipped.
  size_t delay = static_cast<size_t>(std::llround(echo.delayBeats * samplesPerBeat)) % buf.size();
  if (echo.mix > 0 && echo.feedback > 0 && delay > 0) {
    // A feedback delay over the loop as a circle: two passes settle it into its periodic state
    // (what is left of the first pass has faded by feedback^(loop/delay)).
    std::vector<float> wet(buf);
    // Kept across both passes, so the second starts with the filter state from the loop's end.
    double lowpass = 0;
    const double a = 1 - echo.damping;
    for (int pass = 0; pass < 2; ++pass) {
      for (size_t i = 0; i < buf.size(); ++i) {
        // Adding the size first keeps the unsigned difference from wrapping: with 1000 samples and
        // a delay of 300, sample 0 reads sample 700. Reading from `wet` makes each repeat feed the
        // next.
        size_t from = (i + buf.size() - delay) % buf.size();
        lowpass += a * (wet[from] - lowpass);
        wet[i] = static_cast<float>(buf[i] + echo.feedback * lowpass);
      }
    }
    // Blends from dry to wet: with mix 0.3, dry 1 and wet 2 give 1.3.
    for (size_t i = 0; i < buf.size(); ++i) buf[i] += static_cast<float>(echo.mix * (wet[i] - buf[i]));
  }
  return buf;
}

Engine::PcmData Synthesizer::Render(const Recipe& recipe) {
  Synthesizer s(recipe.sampleRate, recipe.seed);
  std::vector<float> buf = recipe.music ? s.RenderMusic(*recipe.music) : s.RenderEffect(recipe);
  Normalize(buf, recipe.normalize);
  return ToPcm(buf, recipe.sampleRate);
}

}  // namespace Synth
