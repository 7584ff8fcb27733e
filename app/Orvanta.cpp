#include <QApplication>
#include <QIcon>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "ui/Font.h"
#include "ui/ProgramWindows.h"

int main(int argc, char** argv) {
  // Every argument after the program name is a file to rename, as the bytes
  // the shell gave. Qt sees the program name alone, so it takes none of them
  // for one of its own options ("-style", "-reverse", "-platform", ...).
  std::vector<std::string> files(argv + std::min(argc, 1), argv + argc);
  int toolkitArgc = std::min(argc, 1);
  QApplication app(toolkitArgc, argv);
  platform::useUserLocale();
  // Not the display name: on X11 Qt would add that to every window title.
  QCoreApplication::setApplicationName(QStringLiteral("Orvanta"));
  // Ties the windows to the installed desktop entry (Wayland's app id).
  QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Orvanta"));
  // Every window and box without an icon of its own shows the program's.
  QIcon icon;
  for (const int size : {48, 256})
    icon.addFile(QStringLiteral(":/icons/org.example.Orvanta-%1.png").arg(size), QSize(size, size));
  QApplication::setWindowIcon(icon);
  UseClassicStyle();
  UseProgramFont();

  ProgramWindows windows;
  windows.Form1.setArguments(std::move(files), platform::currentFolder());
  windows.Form1.show();
  return app.exec();
}
