#include "device/sdl/sdl_screen.h"

#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "device/machine/local_clock.h"
#include "device/sdl/quiet_stderr.h"
#include "device/sdl/sdl_beeper.h"
#include "device/sdl/sdl_keys.h"
#include "device/sdl/sdl_presenter.h"

namespace tvq {

namespace {

// Set by SIGINT and SIGTERM; the next call of the program ends it, as closing the window
// does.
volatile std::sig_atomic_t g_endRequested = 0;

extern "C" void RequestEnd(int) {
    g_endRequested = 1;
}

class SignalHandlers {
public:
    void Install() {
        if (installed_) return;
        struct sigaction action {};
        action.sa_handler = &RequestEnd;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &previousInt_);
        sigaction(SIGTERM, &action, &previousTerm_);
        installed_ = true;
    }
    void Restore() {
        if (!installed_) return;
        sigaction(SIGINT, &previousInt_, nullptr);
        sigaction(SIGTERM, &previousTerm_, nullptr);
        installed_ = false;
    }

private:
    bool installed_ = false;
    struct sigaction previousInt_ {};
    struct sigaction previousTerm_ {};
};

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

constexpr const char* kNoDesktop =
    "no X11 or Wayland display (DISPLAY and WAYLAND_DISPLAY are unset)";

// The desktop video drivers to try: those whose display is named in the environment. Left
// alone, SDL would fall back to its invisible off-screen driver and run without a window.
std::string DesktopDrivers() {
    std::string drivers;
    if (IsSet("DISPLAY")) drivers = "x11";
    if (IsSet("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
    return drivers;
}

// Why SDL video did not start, in words a user can act on.
std::string NoVideoReason(bool driverRequested) {
    const bool x11 = IsSet("DISPLAY");
    const bool wayland = IsSet("WAYLAND_DISPLAY");
    const std::string x11Name = x11 ? std::string("DISPLAY=") + std::getenv("DISPLAY") : "";
    const std::string waylandName =
        wayland ? std::string("WAYLAND_DISPLAY=") + std::getenv("WAYLAND_DISPLAY") : "";
    if (driverRequested) {
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        const bool desktopDriver =
            std::strstr(driver, "x11") != nullptr || std::strstr(driver, "wayland") != nullptr;
        if (desktopDriver && !x11 && !wayland) return kNoDesktop;
        std::string reason = std::string("SDL video driver \"") + driver + "\" does not start";
        if (x11) reason += " on " + x11Name;
        return reason + " (" + SDL_GetError() + ")";
    }
    if (x11 && wayland) {
        return "neither the X11 display " + x11Name + " nor the Wayland display " + waylandName +
               " answers";
    }
    if (x11) return "the X11 display " + x11Name + " does not answer";
    return "the Wayland display " + waylandName + " does not answer";
}

int ButtonBit(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 1;
        case SDL_BUTTON_RIGHT:
            return 2;
        case SDL_BUTTON_MIDDLE:
            return 4;
        default:
            return 0;
    }
}

int ButtonBits(Uint32 sdlState) {
    return ((sdlState & SDL_BUTTON_LMASK) != 0 ? 1 : 0) |
           ((sdlState & SDL_BUTTON_RMASK) != 0 ? 2 : 0) |
           ((sdlState & SDL_BUTTON_MMASK) != 0 ? 4 : 0);
}

// Events are pumped at most this often: often enough for input and a present within a
// display frame, rarely enough that millions of drawing calls cost next to nothing.
constexpr std::uint64_t kPumpInterval_ms = 2;
constexpr std::uint64_t kNever = ~std::uint64_t{0};

}  // namespace

class SdlScreen::Impl {
public:
    // The handlers go in at once, so that a signal during start-up ends the program in the
    // same orderly way; only the program's calls look at the flag.
    Impl() { signals.Install(); }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl() { Shutdown(); }

    void Service() {
        if (g_endRequested != 0) End();
        const std::uint64_t now = SDL_GetTicks64();
        if (now >= nextPump_ms) Pump(now);
    }

    // Gives up the processor for 1 ms, then services. A plain sleep measured cheaper than
    // waiting on the window's event queue with a timeout (1.3-1.7 % against 2.3-3.9 % of a
    // core for the idle program), and input still lands within a few milliseconds.
    void Yield() {
        SDL_Delay(1);
        Service();
    }

    void OpenWindow() {
        // SDL's own signal handlers would turn SIGINT into a quit event; ours do that job.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        // A colour mixer left open should not keep the desktop awake.
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        SDL_SetHint(SDL_HINT_APP_NAME, SdlPresenter::kTitle);
        const bool driverRequested = IsSet("SDL_VIDEODRIVER");  // e.g. dummy, for tests
        if (!driverRequested) {
            const std::string drivers = DesktopDrivers();
            if (drivers.empty()) FailToOpen(kNoDesktop);
            SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
        }
        int status = 0;
        {
            QuietStderr quiet;
            status = SDL_InitSubSystem(SDL_INIT_VIDEO);
        }
        if (status != 0) FailToOpen(NoVideoReason(driverRequested));
        videoInited = true;
        std::string error;
        if (!presenter.Open(error)) FailToOpen(error);
        if (hideHostCursor) SDL_ShowCursor(SDL_DISABLE);
        SDL_StartTextInput();
        beeper.Open();
    }

    [[noreturn]] void FailToOpen(const std::string& reason) {
        std::fprintf(stderr, "telvardiquosmena: cannot open the 640x480 window: %s\n",
                     reason.c_str());
        Exit(1);
    }

    [[noreturn]] void End() { Exit(0); }

    // Cleans up the host, then leaves at once. The process's exit-time work is skipped on
    // purpose: nothing of ours needs it, and by then SDL has unloaded the libraries it
    // opened at run time (X11 input methods, audio back-ends), whose never-freed caches a
    // leak checker would otherwise report as ours.
    [[noreturn]] void Exit(int status) {
        Shutdown();
        std::fflush(nullptr);
        std::_Exit(status);
    }

    void Shutdown() {
        beeper.Close();
        presenter.Close();
        if (videoInited) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            videoInited = false;
        }
        SDL_Quit();
        signals.Restore();
    }

    void PresentNow() {
        if (!presenter.IsOpen()) return;
        Upload();
        Present(SDL_GetTicks64());
    }

    SoftwareScreen screen{};
    SdlPresenter presenter{};
    SdlKeyboard keyboard{};
    SdlBeeper beeper{};
    LocalClock clock{};
    HostPointer hostPointer{};
    PointerOverlay overlay{};
    std::uint64_t overlayGeneration = 0;
    std::uint64_t presentCount = 0;
    bool videoInited = false;
    bool hideHostCursor = false;

private:
    void Pump(std::uint64_t now_ms) {
        nextPump_ms = now_ms + kPumpInterval_ms;
        if (videoInited) {
            SDL_Event event;
            while (SDL_PollEvent(&event) != 0) HandleEvent(event, now_ms);
        }
        keyboard.Tick(now_ms);
        beeper.Idle();
        MaybePresent(now_ms);
    }

    void HandleEvent(const SDL_Event& event, std::uint64_t now_ms) {
        switch (event.type) {
            case SDL_QUIT:
                End();
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) End();
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) keyboard.FocusLost();
                presenter.HandleWindowEvent(event.window);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
            case SDL_TEXTINPUT:
                keyboard.HandleEvent(event, now_ms);
                break;
            case SDL_MOUSEMOTION:
                MoveHostPointer(event.motion.x, event.motion.y);
                hostPointer.buttons = ButtonBits(event.motion.state);
                break;
            case SDL_MOUSEBUTTONDOWN:
                MoveHostPointer(event.button.x, event.button.y);
                hostPointer.buttons |= ButtonBit(event.button.button);
                break;
            case SDL_MOUSEBUTTONUP:
                MoveHostPointer(event.button.x, event.button.y);
                hostPointer.buttons &= ~ButtonBit(event.button.button);
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                shownPixelGeneration = kNever;  // the texture's contents are gone
                presenter.TexturesLost();
                break;
            default:
                break;
        }
    }

    void MoveHostPointer(int windowX, int windowY) {
        const ScreenPoint point = presenter.MapWindowPoint(windowX, windowY);
        hostPointer.x = point.x;
        hostPointer.y = point.y;
        ++hostPointer.moves;
    }

    void MaybePresent(std::uint64_t now_ms) {
        if (!presenter.IsOpen()) return;
        const bool changed = screen.PixelGeneration() != shownPixelGeneration ||
                             screen.PaletteGeneration() != shownPaletteGeneration ||
                             overlayGeneration != shownOverlayGeneration;
        if (!changed && !presenter.NeedsRedraw()) return;
        if (presentCount != 0 &&
            now_ms < lastPresent_ms + static_cast<std::uint64_t>(presenter.FrameInterval_ms())) {
            return;  // presented this frame already; the next call will catch up
        }
        if (changed) Upload();
        Present(now_ms);
    }

    void Upload() {
        presenter.Upload(screen, overlay);
        shownPixelGeneration = screen.PixelGeneration();
        shownPaletteGeneration = screen.PaletteGeneration();
        shownOverlayGeneration = overlayGeneration;
    }

    void Present(std::uint64_t now_ms) {
        presenter.Present();
        lastPresent_ms = now_ms;
        ++presentCount;
    }

    SignalHandlers signals{};
    std::uint64_t nextPump_ms = 0;
    std::uint64_t lastPresent_ms = 0;
    std::uint64_t shownPixelGeneration = kNever;
    std::uint64_t shownPaletteGeneration = kNever;
    std::uint64_t shownOverlayGeneration = kNever;
};

SdlScreen::SdlScreen() : impl_(std::make_unique<Impl>()) {}
SdlScreen::~SdlScreen() = default;

void SdlScreen::ClearScreen() {
    // Before the mode is set there is no window: only screen memory is cleared and the
    // terminal is left alone.
    impl_->screen.Clear();
    impl_->Service();
}

void SdlScreen::SetGraphicsMode() {
    impl_->screen.Reset();
    if (!impl_->presenter.IsOpen()) {
        impl_->OpenWindow();
        impl_->PresentNow();
    }
    impl_->Service();
}

void SdlScreen::SetPaletteEntry(int attribute, PaletteColor color) {
    impl_->screen.SetPaletteEntry(attribute, color);
    impl_->Service();
}

void SdlScreen::SetTextAttribute(int attribute) {
    impl_->screen.SetTextAttribute(attribute);
    impl_->Service();
}

void SdlScreen::WriteText(int row, int column, std::string_view text) {
    impl_->screen.WriteText(row, column, text);
    impl_->Service();
}

void SdlScreen::DrawLine(int x1, int y1, int x2, int y2, int attribute) {
    impl_->screen.DrawLine(x1, y1, x2, y2, attribute);
    impl_->Service();
}

void SdlScreen::DrawBox(int x1, int y1, int x2, int y2, int attribute) {
    impl_->screen.DrawBox(x1, y1, x2, y2, attribute);
    impl_->Service();
}

void SdlScreen::FillBox(int x1, int y1, int x2, int y2, int attribute) {
    impl_->screen.FillBox(x1, y1, x2, y2, attribute);
    impl_->Service();
}

void SdlScreen::BorderFill(int x, int y, int paintAttribute, int borderAttribute) {
    impl_->screen.BorderFill(x, y, paintAttribute, borderAttribute);
    impl_->Service();
}

std::string SdlScreen::PollKey() {
    impl_->Service();
    if (impl_->keyboard.Empty()) impl_->Yield();
    return impl_->keyboard.Pop();
}

void SdlScreen::Beep() {
    impl_->Service();
    impl_->beeper.Beep();
}

float SdlScreen::SecondsSinceMidnight() {
    impl_->Service();
    impl_->Yield();
    return ToSecondsSinceMidnight(impl_->clock.SecondsOfDay());
}

void SdlScreen::EndProgram() {
    impl_->End();
}

void SdlScreen::Service() {
    impl_->Service();
}

const SdlScreen::HostPointer& SdlScreen::Pointer() const {
    return impl_->hostPointer;
}

void SdlScreen::SetPointerOverlay(const PointerOverlay& overlay) {
    if (overlay == impl_->overlay) return;
    impl_->overlay = overlay;
    ++impl_->overlayGeneration;
}

void SdlScreen::HideHostCursor() {
    impl_->hideHostCursor = true;
    if (impl_->videoInited) SDL_ShowCursor(SDL_DISABLE);
}

void SdlScreen::PresentNow() {
    impl_->PresentNow();
}

const std::vector<std::uint32_t>& SdlScreen::LastPresentedFrame() const {
    return impl_->presenter.Frame();
}

std::uint64_t SdlScreen::PresentCount() const {
    return impl_->presentCount;
}
int SdlScreen::FrameInterval_ms() const {
    return impl_->presenter.FrameInterval_ms();
}
double SdlScreen::RemainingBeep_s() const {
    return impl_->beeper.RemainingTone_s();
}
bool SdlScreen::HasWindow() const {
    return impl_->presenter.IsOpen();
}
SDL_Window* SdlScreen::Window() const {
    return impl_->presenter.Window();
}
SDL_Renderer* SdlScreen::Renderer() const {
    return impl_->presenter.Renderer();
}
const SoftwareScreen& SdlScreen::Screen() const {
    return impl_->screen;
}

}  // namespace tvq
