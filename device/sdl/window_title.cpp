#include "device/sdl/window_title.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>

namespace tvq {

void SetWindowTitleUtf8(SDL_Window* window, std::string_view title) {
    if (window == nullptr) return;
    const std::string text(title);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        SDL_SetWindowTitle(window, text.c_str());
        return;
    }
    // On X11 the title goes straight into the window's properties: SDL's own setter garbles
    // it outside a UTF-8 locale, and leaks a little on every call, which a title that follows
    // the mix makes many.
    ::Display* display = info.info.x11.display;
    const ::Window xwindow = info.info.x11.window;
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const int length = static_cast<int>(text.size());
    for (const Atom name : {XA_WM_NAME, XInternAtom(display, "_NET_WM_NAME", False)}) {
        XChangeProperty(display, xwindow, name, utf8, 8, PropModeReplace, bytes, length);
    }
    XFlush(display);
}

}  // namespace tvq
