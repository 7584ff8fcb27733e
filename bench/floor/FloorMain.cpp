// orvanta_floor: the floors as whole processes of their own, started as a
// shell starts any renamer, for the benchmarks and bench/compare.sh.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "bench/floor/Floors.h"

namespace {

// Gives 2, the exit status for a wrong command line, so that main can return the call itself; a
// job that fails ends with 1 instead.
int Usage() {
  std::fputs(
      "usage: orvanta_floor rename FOLDER [PATTERN]\n"
      "       orvanta_floor rename-id3v2 FOLDER [PATTERN]\n"
      "       orvanta_floor rename-parallel FOLDER [THREADS]\n"
      "       orvanta_floor copy FROM TO\n",
      stderr);
  return 2;
}

// 0 stands for a count that is refused: "16" gives 16, while "300" and "many" both give 0, as atoi
// turns text without digits into 0.
int Threads(const char* text) {
  const int threads = std::atoi(text);
  return threads >= 1 && threads <= 256 ? threads : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string task = argv[1];
  const std::string folder = argv[2];
  try {
    if (task == "rename" && argc <= 4) {
      floors::RenameSerial(folder, argc == 4 ? argv[3] : floors::DefaultPattern);
    } else if (task == "rename-id3v2" && argc <= 4) {
      floors::RenameID3v2(folder, argc == 4 ? argv[3] : floors::DefaultPattern);
    } else if (task == "rename-parallel" && argc <= 4) {
      const int threads = argc == 4 ? Threads(argv[3]) : 8;
      // Refused before the folder is opened: with no reader threads the renaming loop would wait
      // for its first name forever.
      if (threads == 0) return Usage();
      floors::RenameParallel(folder, floors::DefaultPattern, threads);
    } else if (task == "copy" && argc == 4) {
      floors::CopyCrashSafe(folder, argv[3], floors::DefaultPattern);
    } else {
      return Usage();
    }
  } catch (const std::exception& error) {
    // Files handled before the failure keep their new names; nothing is rolled back.
    std::fprintf(stderr, "orvanta_floor: %s\n", error.what());
    return 1;
  }
  return 0;
}
