#pragma once
// Renders recipes to 16-bit mono PCM. Everything is computed from the recipe and its seed alone, so
// a recipe gives the same bytes on every run.
#include <cstdint>
#include <vector>

#include "engine/audio/PcmData.h"
#include "tools/synth/Recipe.h"

namespace Synth {

class Synthesizer {
 public:
  static Engine::PcmData Render(const Recipe& recipe);

  Synthesizer(int sampleRate, uint32_t seed) : rate_(sampleRate), seed_(seed) {}

  // One voice: held for `gate` seconds, then released; `out` receives its samples (the release
  // included). A positive `freqEnd` sweeps the pitch there over `sweep` seconds.
  void RenderVoice(const Instrument& inst, double freq, double freqEnd, double sweep, double gate, double velocity,
                   std::vector<float>& out);

 private:
  std::vector<float> RenderEffect(const Recipe& recipe);
  std::vector<float> RenderMusic(const Music& music);

  int rate_;
  uint32_t seed_;
  uint32_t voices_ = 0;
};

}  // namespace Synth
