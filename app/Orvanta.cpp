#include <QApplication>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "run/Settings.h"
#include "ui/About.h"
#include "ui/Font.h"
#include "ui/ID3Ask.h"
#include "ui/ID3Filter.h"
#include "ui/NameAsk.h"

namespace {

std::string UsageText() {
  return "Usage: Orvanta [FILE...]\n"
         "Renames MP3 files by their ID3v1 tags.\n"
         "\n"
         "Without arguments Orvanta opens its window, where a batch run copies, moves\n"
         "or renames the MP3 files of a folder. Each FILE given is an MP3 file to\n"
         "rename in its own folder by the window's name pattern; the program asks for\n"
         "a tag or a name where one is missing, shows each result and ends, with exit\n"
         "status 1 when a file was skipped or failed and 0 otherwise.\n"
         "\n"
         "  -h, --help     show this help and end\n"
         "      --version  show the version and end\n"
         "\n"
         "Settings: " +
         SettingsLocation() +
         "\n"
         "Default run log: " +
         StoredSettings::DefaultLogPath() +
         "\n"
         "For runs without a window, see orvanta-cli --help.\n";
}

/// --help, -h or --version alone, when no file of that name is meant, get
/// their answer without a window; returns whether it was one of them.
bool AnswersOption(int argc, char** argv) {
  if (argc != 2 || platform::fileExists(argv[1])) return false;
  const char* option = argv[1];
  if (std::strcmp(option, "--help") == 0 || std::strcmp(option, "-h") == 0) {
    std::fputs(UsageText().c_str(), stdout);
    return true;
  }
  if (std::strcmp(option, "--version") == 0) {
    std::puts("Orvanta " ORVANTA_VERSION);
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (AnswersOption(argc, argv)) return 0;
  QApplication app(argc, argv);
  platform::useUserLocale();
  // Not the display name: on X11 Qt would add that to every window title.
  QCoreApplication::setApplicationName(QStringLiteral("Orvanta"));
  UseClassicStyle();
  UseProgramFont();

  // The main window comes first: closing it ends the program.
  TForm1 Form1;
  TID3Form1 ID3Form1;
  TForm2 Form2;
  TAboutForm1 AboutForm1;
  Form1.setDialogs(&ID3Form1, &Form2, &AboutForm1);
  // QApplication has taken its own options out of argv; the rest are the
  // files to rename, as the bytes the shell gave.
  Form1.setArguments(std::vector<std::string>(argv + 1, argv + argc), platform::currentFolder());
  Form1.show();
  const int status = app.exec();
  return status != 0 ? status : Form1.exitStatus();
}
