#include "ui/ImagePluginsAhead.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <system_error>

// Asking whether the start of a PNG file can be read makes the reader ask
// every plug-in, which loads each; Qt hands their objects to the main thread.
// Without a thread to spare, the first image read loads them as before.
ImagePluginsAhead::ImagePluginsAhead() {
  try {
    m_thread = std::thread([] {
      QByteArray signature("\x89PNG\r\n\x1a\n", 8);
      QBuffer start(&signature);
      start.open(QIODevice::ReadOnly);
      QImageReader reader(&start, "png");
      static_cast<void>(reader.canRead());
    });
  } catch (const std::system_error&) {
  }
}

ImagePluginsAhead::~ImagePluginsAhead() {
  if (m_thread.joinable()) m_thread.join();
}
