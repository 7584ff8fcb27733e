#include <fontconfig/fontconfig.h>

#include <system_error>

#include "ui/FontConfigAhead.h"

// FcInit loads the configuration once per process and is safe on any
// thread; the toolkit's own call finds it loaded.
FontConfigAhead::FontConfigAhead() {
  try {
    m_thread = std::thread([] { static_cast<void>(FcInit()); });
  } catch (const std::system_error&) {
  }
}

FontConfigAhead::~FontConfigAhead() { wait(); }

void FontConfigAhead::wait() {
  if (m_thread.joinable()) m_thread.join();
}
