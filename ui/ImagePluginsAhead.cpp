#include "ui/ImagePluginsAhead.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

// Asking whether the start of a PNG file can be read makes the reader ask
// every plug-in, which loads each; Qt hands their objects to the main thread.
ImagePluginsAhead::ImagePluginsAhead()
    : m_thread([] {
        QByteArray signature("\x89PNG\r\n\x1a\n", 8);
        QBuffer start(&signature);
        start.open(QIODevice::ReadOnly);
        QImageReader reader(&start, "png");
        static_cast<void>(reader.canRead());
      }) {}

ImagePluginsAhead::~ImagePluginsAhead() { m_thread.join(); }
