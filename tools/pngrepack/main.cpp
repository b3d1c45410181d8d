// pngrepack IN OUT: writes the picture of the PNG file IN to OUT for a fast decode (the same
// pixels; PngRepack.h), or IN's bytes unchanged when it is kept as it is. Exit code 1 when IN cannot
// be read or OUT cannot be written, 2 for a wrong command line.
#include <cstdio>

#include "PngRepack.h"
#include "engine/core/Paths.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pngrepack IN.png OUT.png\n");
    return 2;
  }
  auto bytes = Engine::ReadFileBytes(argv[1]);
  if (!bytes) {
    std::fprintf(stderr, "pngrepack: cannot read %s\n", argv[1]);
    return 1;
  }
  auto repacked = Veltrane::Tools::PngRepack::ForFastDecode(*bytes);
  const std::vector<uint8_t>& out = repacked ? *repacked : *bytes;
  if (!Engine::WriteFileAtomic(argv[2], out.data(), out.size())) {
    std::fprintf(stderr, "pngrepack: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
