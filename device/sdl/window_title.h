// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <SDL.h>

#include <string>
#include <string_view>

namespace tvq {

// The window's class (WM_CLASS on X11, the app id on Wayland) becomes `name` whatever the
// executable file is called, so that the desktop matches the window with its menu entry
// (StartupWMClass) and icon. SDL reads it when it creates the window: call before.
void NameWindowClass(const char* name);

// A UTF-8 title in Latin-1, for X11's STRING properties: dashes become "-", any other
// character beyond Latin-1 (or malformed UTF-8) "?".
std::string TitleLatin1(std::string_view utf8);

// Sets the window's title and icon name, UTF-8. SDL's own call is not enough on X11 while the
// process runs in the C locale (the program never changes it): Xlib then refuses to encode
// anything beyond ASCII, so _NET_WM_NAME keeps its old text and WM_NAME gets mangled bytes.
// There _NET_WM_NAME and _NET_WM_ICON_NAME are written here as UTF8_STRING, and WM_NAME and
// WM_ICON_NAME as STRING in Latin-1, as ICCCM has it, so that every tool that reads them
// (XFetchName among them) gets the title.
void SetWindowTitleUtf8(SDL_Window* window, std::string_view title);

}  // namespace tvq
