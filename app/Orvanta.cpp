#include <QApplication>
#include <QIcon>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "ui/About.h"
#include "ui/Font.h"
#include "ui/ID3Ask.h"
#include "ui/ID3Filter.h"
#include "ui/NameAsk.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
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
  return app.exec();
}
