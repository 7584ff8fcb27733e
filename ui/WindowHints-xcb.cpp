#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ui/WindowHints.h"

namespace {

// The Motif window-manager hints, as X11 window managers read them.
constexpr std::uint32_t HintFunctions = 1;
constexpr std::uint32_t HintDecorations = 2;
constexpr std::uint32_t FunctionMove = 4;
constexpr std::uint32_t DecorationBorder = 2;
constexpr std::uint32_t DecorationTitle = 8;

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (reply == nullptr) return XCB_ATOM_NONE;
  const xcb_atom_t found = reply->atom;
  std::free(reply);
  return found;
}

}  // namespace

void KeepTitleBarOnly(QWidget& dialog) {
  // Only on the X11 platform: the offscreen one answers for X11 too, without
  // a connection of its own.
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) return;
  const xcb_atom_t hints = atom(connection, "_MOTIF_WM_HINTS");
  if (hints == XCB_ATOM_NONE) return;
  // flags, functions, decorations, input mode, status: moved, never resized,
  // minimized, maximized or closed by the window manager.
  const std::array<std::uint32_t, 5> value = {HintFunctions | HintDecorations, FunctionMove,
                                              DecorationBorder | DecorationTitle, 0, 0};
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(dialog.winId()),
                      hints, hints, 32, static_cast<std::uint32_t>(value.size()), value.data());
  xcb_flush(connection);
}
