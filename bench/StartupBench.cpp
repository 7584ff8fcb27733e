// From process start to the first painted main window, against the same for
// a bare Qt window of the same size. Both are this program started afresh,
// in a start folder of many entries, with an empty settings home.

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/Benchmarks.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "ui/FolderList.h"
#include "ui/Font.h"
#include "ui/FontConfigAhead.h"
#include "ui/ImagePluginsAhead.h"
#include "ui/ProgramWindows.h"

extern char** environ;

namespace bench {
namespace {

constexpr int PaintedFd = 3;

/// Says "painted" once the watched window's first paint is through.
class FirstPaint final : public QObject {
 public:
  explicit FirstPaint(QWidget* window) { window->installEventFilter(this); }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && !m_seen) {
      m_seen = true;
      QTimer::singleShot(0, [] {
        const char done = 'p';
        if (write(PaintedFd, &done, 1) != 1) _exit(1);
        _exit(0);
      });
    }
    return false;
  }

 private:
  bool m_seen = false;
};

/// One entry in a hundred is a folder, the rest are empty .mp3 files.
void MakeStartFolder(const std::string& folder, int entries) {
  for (int i = 0; i < entries; ++i) {
    const std::string path = folder + "/entry" + std::to_string(i);
    if (i % 100 == 0) {
      if (mkdir(path.c_str(), 0755) != 0) Fail("mkdir " + path);
    } else {
      WriteWhole(path + ".mp3", {});
    }
  }
  Settle();
}

std::vector<std::string> ChildEnvironment(const std::string& home, const std::string& platform) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (text.rfind("HOME=", 0) != 0 && text.rfind("XDG_CONFIG_HOME=", 0) != 0 &&
        text.rfind("QT_QPA_PLATFORM=", 0) != 0)
      environment.push_back(text);
  }
  environment.push_back("HOME=" + home);
  environment.push_back("XDG_CONFIG_HOME=" + home);
  environment.push_back("QT_QPA_PLATFORM=" + platform);
  return environment;
}

/// Seconds from starting the child to its word that the window is painted.
double TimeStartup(const std::string& which, const std::string& folder,
                   const std::vector<std::string>& environment) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) Fail("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], PaintedFd);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  std::string self = "/proc/self/exe";
  std::string flag = "--startup-child";
  std::string kind = which;
  char* argv[] = {self.data(), flag.data(), kind.data(), nullptr};
  std::vector<char*> envp;
  std::vector<std::string> texts = environment;
  for (std::string& text : texts) envp.push_back(text.data());
  envp.push_back(nullptr);

  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (spawned != 0) {
    errno = spawned;
    Fail("spawn");
  }
  char done = 0;
  const ssize_t got = read(fds[0], &done, 1);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (got != 1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail("startup child " + which);
  return seconds;
}

}  // namespace

std::vector<Measurement> MeasureStartup(const Options& options) {
  const ScratchFolder start;
  const ScratchFolder home;
  MakeStartFolder(start.path(), options.startupEntries);
  const std::vector<std::string> environment =
      ChildEnvironment(home.path(), options.startupPlatform);
  // Starts are short: more of them, taking turns, the median of each.
  std::vector<double> main, bare;
  for (int round = 0; round < options.rounds * 5; ++round) {
    main.push_back(TimeStartup("main", start.path(), environment));
    bare.push_back(TimeStartup("bare", start.path(), environment));
  }
  Measurement m{"startup", "bare window", options.startupEntries, Median(main), Median(bare)};
  m.notes.push_back("startup: on " + options.startupPlatform + ", " +
                    std::to_string(options.startupEntries) + " entries in the start folder");
  return {m};
}

// As the program's own main routine, up to the first painted main window.
int StartupChild(const std::string& which, int, char** argv) {
  std::optional<FontConfigAhead> fontConfig;
  if (which == "main") {
    fontConfig.emplace();
    FolderList::listAhead(platform::currentFolder());
  }
  int toolkitArgc = 1;
  QApplication app(toolkitArgc, argv);
  std::unique_ptr<ProgramWindows> windows;
  std::unique_ptr<QWidget> bare;
  std::optional<ImagePluginsAhead> imagePlugins;
  QWidget* window = nullptr;
  if (which == "main") {
    imagePlugins.emplace();
    platform::useUserLocale();
    QCoreApplication::setApplicationName(QStringLiteral("Orvanta"));
    UseClassicStyle();
    fontConfig->wait();
    UseProgramFont();
    windows = std::make_unique<ProgramWindows>();
    window = &windows->Form1;
  } else {
    bare = std::make_unique<QWidget>();
    // The main window's fixed size, its row of buttons included.
    bare->setFixedSize(553, 352);
    window = bare.get();
  }
  const FirstPaint watch(window);
  window->show();
  return app.exec();
}

}  // namespace bench
