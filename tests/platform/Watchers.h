#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/fanotify.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace platform_testing {

/// The names that appear in a folder (created or moved in) while the object
/// watches it, in order.
class FolderWatch {
 public:
  explicit FolderWatch(const std::string& folder) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (m_fd >= 0) inotify_add_watch(m_fd, folder.c_str(), IN_CREATE | IN_MOVED_TO);
  }
  ~FolderWatch() {
    if (m_fd >= 0) close(m_fd);
  }
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  int fd() const { return m_fd; }

  /// Waits up to `timeoutMs` for events, then gives every name seen so far.
  std::vector<std::string> names(int timeoutMs = 0) {
    pollfd ready{m_fd, POLLIN, 0};
    poll(&ready, 1, timeoutMs);
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t got = read(m_fd, buffer, sizeof buffer);
      if (got <= 0) break;
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0) m_names.emplace_back(event->name);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return m_names;
  }

 private:
  int m_fd;
  std::vector<std::string> m_names;
};

/// Holds the `which`-th open (from 1) of one file until `onOpen` has run in
/// the gate's own thread, through fanotify permission events: a way to do
/// something at an exact moment inside a call under test. Needs root.
class OpenGate {
 public:
  OpenGate(const std::string& path, int which, std::function<void()> onOpen)
      : m_which(which),
        m_onOpen(std::move(onOpen)),
        m_fan(fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_CLOEXEC)),
        m_stop(eventfd(0, EFD_CLOEXEC)) {
    if (m_fan < 0 || m_stop < 0) return;
    if (fanotify_mark(m_fan, FAN_MARK_ADD, FAN_OPEN_PERM, AT_FDCWD, path.c_str()) != 0) return;
    m_thread = std::thread([this] { answer(); });
  }
  ~OpenGate() {
    if (m_thread.joinable()) {
      const std::uint64_t one = 1;
      (void)!write(m_stop, &one, sizeof one);
      m_thread.join();
    }
    if (m_fan >= 0) close(m_fan);
    if (m_stop >= 0) close(m_stop);
  }
  OpenGate(const OpenGate&) = delete;
  OpenGate& operator=(const OpenGate&) = delete;

  bool works() const { return m_thread.joinable(); }

 private:
  void answer() {
    int opens = 0;
    for (;;) {
      pollfd ready[2] = {{m_fan, POLLIN, 0}, {m_stop, POLLIN, 0}};
      if (poll(ready, 2, -1) < 0 || (ready[1].revents & POLLIN) != 0) return;
      alignas(fanotify_event_metadata) char buffer[4096];
      ssize_t got = read(m_fan, buffer, sizeof buffer);
      if (got <= 0) continue;
      for (auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
           FAN_EVENT_OK(event, got); event = FAN_EVENT_NEXT(event, got)) {
        if (++opens == m_which) m_onOpen();
        const fanotify_response response{event->fd, FAN_ALLOW};
        (void)!write(m_fan, &response, sizeof response);
        if (event->fd >= 0) close(event->fd);
      }
    }
  }

  int m_which;
  std::function<void()> m_onOpen;
  int m_fan;
  int m_stop;
  std::thread m_thread;
};

}  // namespace platform_testing
