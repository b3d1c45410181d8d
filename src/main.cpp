// The game executable: parses the command line and runs the app.
#include <cstdio>
#include <string>

#include "engine/app/App.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
  std::string error;
  auto options = Engine::AppOptions::Parse(argc, argv, &error);
  if (!options) {
    std::fprintf(stderr, "%s\n%s", error.c_str(), Engine::AppOptions::Usage());
    return 2;
  }
  if (options->help) {
    std::printf("%s", Engine::AppOptions::Usage());
    return 0;
  }
  if (!options->headless) {
    std::printf("The window is not available yet; running headless.\n");
    options->headless = true;
  }
  if (options->frames < 0) options->frames = 120;
  Engine::App app(*options);
  app.StepFrames(options->frames);
  std::printf("ran %d frames headless\n", options->frames);
  return 0;
}
