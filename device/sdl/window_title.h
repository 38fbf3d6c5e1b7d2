#pragma once

#include <SDL.h>

#include <string_view>

namespace tvq {

// Sets the window's title, UTF-8. SDL's own call is not enough on X11 while the process runs
// in the C locale (the program never changes it): Xlib then refuses to encode anything beyond
// ASCII, so _NET_WM_NAME keeps its old text and WM_NAME gets mangled bytes. There both are
// written here as UTF8_STRING, which window managers and tools read as it is.
void SetWindowTitleUtf8(SDL_Window* window, std::string_view title);

}  // namespace tvq
