#pragma once

#include <thread>

/// Qt's first reading of an image loads every image plug-in to ask whether
/// it reads that kind of image: a dozen libraries, the folder lists' icons
/// waiting for them. Made once the toolkit is up, this loads them on a
/// thread of its own while the windows are built, so the icons find them
/// loaded. It waits for that thread when it goes.
class ImagePluginsAhead {
 public:
  ImagePluginsAhead();
  ~ImagePluginsAhead();
  ImagePluginsAhead(const ImagePluginsAhead&) = delete;
  ImagePluginsAhead& operator=(const ImagePluginsAhead&) = delete;

 private:
  std::thread m_thread;
};
