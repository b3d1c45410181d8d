// bundler --list LISTING --out DIR [--version N]
// Builds the bundles and the asset catalogue "config.bin" into DIR from a listing of
// "<resource path>\t<source file>" lines. Exits 1 with a message on any fault.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ContentBuild.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

int main(int argc, char** argv) {
  std::string listing, out;
  int version = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string key = argv[i];
    if (key == "--list")
      listing = argv[i + 1];
    else if (key == "--out")
      out = argv[i + 1];
    else if (key == "--version")
      version = std::atoi(argv[i + 1]);
    else
      listing.clear(), out.clear(), i = argc;
  }
  if (listing.empty() || out.empty() || argc % 2 == 0) {
    std::fprintf(stderr, "usage: bundler --list LISTING --out DIR [--version N]\n");
    return 2;
  }
  Engine::Log::SetConsoleEnabled(false);
  using Veltrane::Tools::ContentBuild;
  std::string error;
  auto text = Engine::ReadFileText(listing);
  if (!text) {
    std::fprintf(stderr, "bundler: cannot read %s\n", listing.c_str());
    return 1;
  }
  auto items = ContentBuild::ParseListing(*text, error);
  auto result = items ? ContentBuild::Build(*items, version, error) : std::nullopt;
  if (!result || !ContentBuild::Write(*result, out, error)) {
    std::fprintf(stderr, "bundler: %s\n", error.c_str());
    return 1;
  }
  std::printf("bundler: %zu resources in %zu bundles\n", result->catalogue.AssetArray->size(), result->bundles.size());
  return 0;
}
