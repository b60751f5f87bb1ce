// The liana binary: the game (in a window or headless, with replays and reports), the headless
// demo, the benchmark, scene validation and dumps.

#include <iostream>
#include <string>
#include <vector>

#include "app/BuildInfo.h"
#include "app/CommandLine.h"
#include "app/Commands.h"

// Parses the arguments, builds the list of scene folders and hands over to the command for the
// chosen mode, whose result becomes the exit code. A bad command line gives 2, with the error and
// usage text on stderr.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::CommandLine cl;
  std::string error;
  if (!app::parseCommandLine(args, cl, error)) {
    std::cerr << "liana: " << error << "\n\n" << app::usageText();
    return 2;
  }
  std::vector<std::string> folders;
  // The folder from the command line goes in ahead of the default one, which is always in the
  // list.
  if (!cl.scenesDir.empty()) folders.push_back(cl.scenesDir);
  const std::string scenes = app::defaultScenesFolder();
  folders.push_back(scenes);

  switch (cl.mode) {
    case app::CommandLine::Mode::Help:
      std::cout << app::usageText();
      return 0;
    case app::CommandLine::Mode::Version:
      std::cout << "liana " << app::kVersion << ", build " << app::kBuild << " (" << app::kBuildType
                << ")\n";
      return 0;
    case app::CommandLine::Mode::Validate:
      // Folders named for validation replace the list instead of adding to it.
      return app::runValidate(cl.validateDirs.empty() ? folders : cl.validateDirs, std::cout);
    case app::CommandLine::Mode::Dump:
      return app::runDump(folders, cl.dumpScene, std::cout, std::cerr);
    case app::CommandLine::Mode::Play:
      return app::runPlay(cl, folders, std::cout, std::cerr);
    case app::CommandLine::Mode::Demo:
      return app::runDemo(cl.demoDir.empty() ? app::defaultReplaysFolder(scenes) : cl.demoDir,
                          folders, "out", std::cout, std::cerr);
    case app::CommandLine::Mode::Benchmark:
      return app::runBenchmark(cl, folders, app::defaultReplaysFolder(scenes), std::cout,
                               std::cerr);
  }
  // Reached only if the mode is none of the cases above.
  return 2;
}
