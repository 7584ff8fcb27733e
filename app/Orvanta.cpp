#include <QApplication>
#include <QIcon>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "platform/Console.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "run/Settings.h"
#include "ui/FolderList.h"
#include "ui/Font.h"
#include "ui/FontConfigAhead.h"
#include "ui/ImagePluginsAhead.h"
#include "ui/ProgramWindows.h"
#include "ui/Translations.h"

namespace {

std::string UsageText() {
  return "Usage: orvanta [FILE...]\n"
         "Renames MP3 files by their ID3v1 tags.\n"
         "\n"
         "Without arguments orvanta opens its window, where a batch run copies, moves\n"
         "or renames the MP3 files of a folder. Each FILE given is an MP3 file to\n"
         "rename in its own folder by the window's name pattern; the program asks for\n"
         "a tag or a name where one is missing, shows each result and ends, with exit\n"
         "status 1 when a file was skipped or failed and 0 otherwise. The window\n"
         "needs a display: without one the program renames nothing and ends with\n"
         "status 2.\n"
         "\n"
         "  -h, --help     show this help and end\n"
         "      --version  show the version and end\n"
         "\n"
         "The settings are stored in " +
         SettingsLocation() +
         ".\n"
         "\n"
         "The run log is written to " +
         StoredSettings::DefaultLogPath() +
         " unless another is chosen.\n"
         "\n"
         "For runs without a window, see orvanta-cli --help.\n";
}

/// --help, -h or --version alone, when no file of that name is meant, get
/// their answer without a window; returns whether it was one of them.
bool AnswersOption(const std::vector<std::string>& arguments) {
  if (arguments.size() != 2 || platform::fileExists(arguments[1])) return false;
  const std::string& option = arguments[1];
  if (option == "--help" || option == "-h") {
    std::fputs(UsageText().c_str(), stdout);
    return true;
  }
  if (option == "--version") {
    std::puts("Orvanta " ORVANTA_VERSION);
    return true;
  }
  return false;
}

QtMessageHandler g_toolkitMessages = nullptr;

/// Qt gives up with a fatal message, and would abort, when it finds no window
/// system to open a window on; the program says why and ends with a usage
/// status instead, pointing at the tool that needs no display.
void EndWithoutDisplay(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type != QtFatalMsg) {
    g_toolkitMessages(type, context, text);
    return;
  }
  std::fputs("orvanta: no display to open the window on; nothing was renamed.\n"
             "orvanta-cli renames files without a window (see orvanta-cli --help).\n",
             stderr);
  std::fflush(stderr);
  std::_Exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments = platform::programArguments(argc, argv);
  if (AnswersOption(arguments)) return 0;
  // The font configuration takes longest to read: it is read while the
  // toolkit starts.
  FontConfigAhead fontConfig;
  // Both folder lists start here; its listing needs no toolkit.
  FolderList::listAhead(platform::currentFolder());
  // Every argument after the program name is a file to rename. Qt sees the
  // program name alone, so it takes none of them for one of its own options
  // ("-style", "-reverse", "-platform", ...).
  std::vector<std::string> files(arguments.begin() + std::min<std::size_t>(arguments.size(), 1),
                                 arguments.end());
  int toolkitArgc = std::min(argc, 1);
  g_toolkitMessages = qInstallMessageHandler(EndWithoutDisplay);
  QApplication app(toolkitArgc, argv);
  qInstallMessageHandler(g_toolkitMessages);
  const ImagePluginsAhead imagePlugins;
  platform::useUserLocale();
  UseLanguage(QLocale::system());
  // Not the display name: on X11 Qt would add that to every window title.
  QCoreApplication::setApplicationName(QStringLiteral("Orvanta"));
  // Ties the windows to the installed desktop entry (Wayland's app id).
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.orvanta.Orvanta"));
  UseClassicStyle();
  // The font database takes longest to start; the image plug-ins load
  // meanwhile, and the icon comes after it.
  fontConfig.wait();
  UseProgramFont();
  // Every window and box without an icon of its own shows the program's.
  QIcon icon;
  for (const int size : {48, 256})
    icon.addFile(QStringLiteral(":/icons/io.github.orvanta.Orvanta-%1.png").arg(size), QSize(size, size));
  QApplication::setWindowIcon(icon);

  ProgramWindows windows;
  windows.Form1.setArguments(std::move(files), platform::currentFolder());
  // Ctrl+C, SIGTERM and SIGHUP end the program as Abort and then Quit do.
  platform::catchInterrupt();
  windows.Form1.watchForInterrupt();
  windows.Form1.show();
  const int status = app.exec();
  return status != 0 ? status : windows.Form1.exitStatus();
}
