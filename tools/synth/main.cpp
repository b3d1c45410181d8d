// synth RECIPE.json OUT.wav: renders a sound recipe to a 16-bit PCM WAV file.
#include <cstdio>
#include <string>

#include "engine/audio/WavFile.h"
#include "engine/core/Paths.h"
#include "tools/synth/Recipe.h"
#include "tools/synth/Synthesizer.h"

// Exit code: 2 for a wrong argument count, 1 when reading, parsing or writing fails, 0 once the
// WAV is written.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s RECIPE.json OUT.wav\n", argv[0]);
    return 2;
  }
  // The second argument is 4 * 1,048,576 = 4,194,304.
  auto text = Engine::ReadFileText(argv[1], size_t{4} << 20);
  if (!text) {
    std::fprintf(stderr, "synth: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string error;
  auto recipe = Synth::Recipe::Parse(*text, &error);
  if (!recipe) {
    std::fprintf(stderr, "synth: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  Engine::PcmData pcm = Synth::Synthesizer::Render(*recipe);
  std::vector<uint8_t> wav = Engine::WavFile::Encode(pcm);
  // The output path is first used here, after parsing, rendering and encoding, so a recipe that
  // fails to parse leaves an existing OUT.wav as it was.
  if (!Engine::WriteFileAtomic(argv[2], wav.data(), wav.size())) {
    std::fprintf(stderr, "synth: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
