// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/win32/win32_host.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <mmsystem.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "device/machine/frame_scaler.h"
#include "device/machine/program_name.h"
#include "device/machine/viewport.h"
#include "device/machine/window_fit.h"
#include "device/win32/wide_text.h"
#include "device/win32/win32_keys.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace tvq {

namespace {

constexpr wchar_t kClassName[] = L"telvardiquosmena";
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kExStyle = 0;
// The raised timer resolution outlives the pause's last sleep by this much, so that a pause
// raises it once rather than once a sleep.
constexpr std::uint64_t kPeriodHold_ms = 50;
// Titles come at most four a second once a burst of three is spent (a start-up's, a few
// keys'), and the last one always arrives. Under Wine every title change makes Xlib look for
// X resources on disk (about ten file opens a held key's step).
constexpr std::uint64_t kTitleInterval_ms = 250;
constexpr std::uint64_t kTitleBurst = 3;
constexpr UINT_PTR kTitleTimer = 1;

HWND Hwnd(void* window) {
    return static_cast<HWND>(window);
}

bool Down(int virtualKey) {
    return (GetKeyState(virtualKey) & 0x8000) != 0;
}

// The title bar and frame of our window at a DPI.
FrameExtents Frame(UINT dpi) {
    RECT r{0, 0, 0, 0};
    AdjustWindowRectExForDpi(&r, kStyle, FALSE, kExStyle, dpi);
    return {static_cast<int>(-r.top), static_cast<int>(-r.left), static_cast<int>(r.bottom),
            static_cast<int>(r.right)};
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* host = static_cast<Win32Host*>(create->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(host));
        host->Attach(window);
    }
    auto* host = reinterpret_cast<Win32Host*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (host == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    return host->HandleMessage(message, wParam, lParam);
}

}  // namespace

Win32Host::Win32Host(const StartOptions& options) : options_(options) {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    counterFrequency_hz_ = std::max<std::int64_t>(1, frequency.QuadPart);
    highResTimer_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                           TIMER_ALL_ACCESS);
}

Win32Host::~Win32Host() {
    Shutdown();
}

bool Win32Host::Open(std::string& error) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // A DC of the window's own, taken once: under Wine each cached DC that GetDC hands out is
    // reset, and selecting its font makes Xlib look for X resources on disk, a frame at a time.
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    windowClass.lpfnWndProc = &WindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                   GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
    windowClass.hIconSm = static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                   GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kClassName;
    HWND window = nullptr;
    if (RegisterClassExW(&windowClass) != 0) {
        window = CreateWindowExW(kExStyle, kClassName, Widen(kProgramName).c_str(), kStyle,
                                 CW_USEDEFAULT, CW_USEDEFAULT, kScreenWidth, kScreenHeight, nullptr,
                                 nullptr, instance, this);
    }
    if (window == nullptr) {
        error = "cannot open the 640x480 window: Windows gives the program no window (error " +
                std::to_string(GetLastError()) + ")";
        // A program started from the desktop has no standard error to read.
        MessageBoxW(nullptr, Widen(error).c_str(), Widen(kProgramName).c_str(),
                    MB_OK | MB_ICONERROR);
        return false;
    }
    window_ = window;
    dc_ = GetDC(window);
    Fit(nullptr);
    // Full screen before the first show: never a window first.
    if (options_.mode == WindowMode::kFullScreen) SetFullScreen(true);
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    if (EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode) != 0 &&
        mode.dmDisplayFrequency > 1) {
        frameInterval_ms_ = std::max(1, 1000 / static_cast<int>(mode.dmDisplayFrequency));
    }
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    return true;
}

// The window at the largest whole scale whose framed window fits the work area of its
// monitor, centred there (or, after a move to a monitor of another DPI, around the place
// Windows suggests).
void Win32Host::Fit(const void* suggestedRect) {
    HWND window = Hwnd(window_);
    const auto* suggested = static_cast<const RECT*>(suggestedRect);
    HMONITOR monitor = suggested != nullptr ? MonitorFromRect(suggested, MONITOR_DEFAULTTONEAREST)
                                            : MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(monitor, &info) == 0) return;
    const RECT work = info.rcWork;
    const int workWidth = work.right - work.left;
    const int workHeight = work.bottom - work.top;
    const FrameExtents frame = Frame(GetDpiForWindow(window));
    const int scale = StartScale(workWidth, workHeight, &frame, options_.scale);
    const int width = kScreenWidth * scale + frame.left + frame.right;
    const int height = kScreenHeight * scale + frame.top + frame.bottom;
    int centreX = work.left + workWidth / 2;
    int centreY = work.top + workHeight / 2;
    if (suggested != nullptr) {
        centreX = (suggested->left + suggested->right) / 2;
        centreY = (suggested->top + suggested->bottom) / 2;
    }
    const int x = std::clamp(centreX - width / 2, static_cast<int>(work.left),
                             std::max<int>(work.left, work.right - width));
    const int y = std::clamp(centreY - height / 2, static_cast<int>(work.top),
                             std::max<int>(work.top, work.bottom - height));
    SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Host::Paint(void* dcHandle) const {
    HDC dc = static_cast<HDC>(dcHandle);
    RECT client{};
    GetClientRect(Hwnd(window_), &client);
    const int width = client.right;
    const int height = client.bottom;
    const PixelRect picture = FitPicture(width, height);
    if (picture.w > 0 && picture.h > 0) {
        // Below scale 1 (a screen smaller than the picture) the stretch would drop lines: the
        // core averages them and the copy is 1:1.
        const std::uint32_t* bits = frame_.data();
        int bitsWidth = kScreenWidth;
        int bitsHeight = kScreenHeight;
        std::vector<std::uint32_t> small;
        if (picture.w < kScreenWidth) {
            small.resize(static_cast<std::size_t>(picture.w) * static_cast<std::size_t>(picture.h));
            DrawPicture(frame_.data(), small.data(), picture.w, picture.h, picture.w * 4,
                        PixelRect{0, 0, picture.w, picture.h}, Bars::kKeep);
            bits = small.data();
            bitsWidth = picture.w;
            bitsHeight = picture.h;
        }
        BITMAPINFO bitmap{};
        bitmap.bmiHeader.biSize = sizeof bitmap.bmiHeader;
        bitmap.bmiHeader.biWidth = bitsWidth;
        bitmap.bmiHeader.biHeight = -bitsHeight;  // top row first
        bitmap.bmiHeader.biPlanes = 1;
        bitmap.bmiHeader.biBitCount = 32;  // 0xAARRGGBB is B, G, R, A in memory: as it is
        bitmap.bmiHeader.biCompression = BI_RGB;
        SetStretchBltMode(dc, COLORONCOLOR);  // whole pixels, no blending
        StretchDIBits(dc, picture.x, picture.y, picture.w, picture.h, 0, 0, bitsWidth, bitsHeight,
                      bits, &bitmap, DIB_RGB_COLORS, SRCCOPY);
    }
    const auto black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    const int bottom = picture.y + picture.h;
    const int right = picture.x + picture.w;
    const RECT bars[4] = {{0, 0, width, picture.y},
                          {0, bottom, width, height},
                          {0, picture.y, picture.x, bottom},
                          {right, picture.y, width, bottom}};
    for (const RECT& bar : bars) {
        if (bar.right > bar.left && bar.bottom > bar.top) FillRect(dc, &bar, black);
    }
}

void Win32Host::PumpEvents(HostInput& input) {
    if (redrawPending_) input.RedrawNeeded();
    if (focusLostPending_) input.FocusLost();
    ReportPendingButtons(input);
    redrawPending_ = false;
    focusLostPending_ = false;
    input_ = &input;
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
        if (message.message == WM_QUIT) {
            closeRequested_ = true;
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    input_ = nullptr;
    if (destroyed_) {
        std::fprintf(stderr, "%s: the window was destroyed\n", kProgramName);
        Exit(1);
    }
    if (closeRequested_) input.CloseRequested();
}

std::intptr_t Win32Host::HandleMessage(unsigned message, std::uintptr_t wParam,
                                       std::intptr_t lParam) {
    HWND window = Hwnd(window_);
    switch (message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
            KeyMessage(message, wParam, lParam);
            return 0;
        case WM_SYSKEYDOWN:
            // Alt+F4 closes, as the window's close button does; every other key with Alt is
            // the program's, and opens no menu.
            if (wParam == VK_F4 && (lParam & (1 << 29)) != 0) break;
            KeyMessage(message, wParam, lParam);
            return 0;
        case WM_SYSKEYUP:
            KeyMessage(message, wParam, lParam);
            return 0;
        case WM_CHAR:
            CharMessage(wParam);
            return 0;
        case WM_SYSCHAR:
            // Alt+Space still opens the window menu; other Alt letters are the program's keys
            // (and would only beep here).
            if (wParam == L' ') break;
            return 0;
        case WM_SYSCOMMAND:
            // Menu mode, which Alt or F10 alone would enter, would swallow the next keys.
            if ((wParam & 0xFFF0) == SC_KEYMENU && lParam == 0) return 0;
            break;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
            MouseMessage(wParam, lParam);
            return 0;
        case WM_CAPTURECHANGED:
            // Another window took the pointer: the releases will not come here.
            if (reinterpret_cast<HWND>(lParam) != window) {
                if (input_ != nullptr) {
                    ReportButtons(*input_, buttons_, 0);
                } else if (buttons_ != 0 || pendingButtons_ > 0) {
                    pendingButtons_ = 0;
                }
            }
            return 0;
        case WM_SETCURSOR:
            if (hideCursor_ && LOWORD(lParam) == HTCLIENT) {
                SetCursor(nullptr);
                return TRUE;
            }
            break;
        case WM_KILLFOCUS:
            if (input_ != nullptr) {
                input_->FocusLost();
            } else {
                focusLostPending_ = true;
            }
            return 0;
        case WM_ERASEBKGND:
            return 1;  // Paint covers every pixel
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            HDC dc = BeginPaint(window, &paint);
            Paint(dc);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_GETMINMAXINFO: {
            // Scale 1 at least (text and meters break up below it), unless the monitor's work
            // area is smaller.
            if (fullScreen_) break;
            const FrameExtents frame = Frame(GetDpiForWindow(window));
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            MONITORINFO info{};
            info.cbSize = sizeof info;
            LONG roomX = kScreenWidth + frame.left + frame.right;
            LONG roomY = kScreenHeight + frame.top + frame.bottom;
            if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info) != 0) {
                roomX = std::min(roomX, info.rcWork.right - info.rcWork.left);
                roomY = std::min(roomY, info.rcWork.bottom - info.rcWork.top);
            }
            limits->ptMinTrackSize.x = roomX;
            limits->ptMinTrackSize.y = roomY;
            return 0;
        }
        case WM_DPICHANGED:
            Fit(reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_TIMER:
            if (wParam == kTitleTimer) {
                ShowTitle();
                return 0;
            }
            break;
        case WM_CLOSE:
            closeRequested_ = true;
            return 0;
        case WM_QUERYENDSESSION:
            return TRUE;
        case WM_ENDSESSION:
            // The session ends once this returns: the program ends now, as E ends it.
            if (wParam != 0) Exit(0);
            return 0;
        case WM_DESTROY:
            if (!exiting_) destroyed_ = true;
            return 0;
        case WM_NCDESTROY:
            window_ = nullptr;
            dc_ = nullptr;
            break;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool Win32Host::TakeWindowKey(bool down, unsigned virtualKey, std::intptr_t lParam) {
    // Other keys leave at once: under Wine each key state read is a trip to the wineserver.
    if (virtualKey != VK_RETURN && virtualKey != VK_F11 && virtualKey != VK_ESCAPE) return false;
    const bool alt = (lParam & (1 << 29)) != 0;
    const bool others = Down(VK_CONTROL) || Down(VK_SHIFT) || Down(VK_LWIN) || Down(VK_RWIN);
    std::uint32_t bit = 0;
    bool toggle = false;
    if (virtualKey == VK_RETURN && alt && !others) {
        bit = 1;
        toggle = true;
    } else if (virtualKey == VK_F11 && !alt && !others) {
        bit = 2;
        toggle = true;
    } else if (virtualKey == VK_ESCAPE && !alt && !others && fullScreen_) {
        bit = 4;
    }
    // Taken whole: the release too (whatever the modifiers are by then), so the program never
    // sees a key come up it never saw go down.
    if (!down) {
        const std::uint32_t key = virtualKey == VK_RETURN ? 1u : virtualKey == VK_F11 ? 2u : 4u;
        const bool taken = (takenKeys_ & key) != 0;
        takenKeys_ &= ~key;
        return taken;
    }
    if (bit == 0) return false;
    takenKeys_ |= bit;
    if ((lParam & (1 << 30)) != 0) return true;  // Windows' own repeat
    SetFullScreen(toggle ? !fullScreen_ : false);
    return true;
}

// The standard borderless full screen: a popup over the monitor's whole rectangle, the
// window's placement kept to go back to.
void Win32Host::SetFullScreen(bool on) {
    HWND window = Hwnd(window_);
    if (window == nullptr || on == fullScreen_) return;
    if (on) {
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (GetWindowPlacement(window, &placement) == 0 ||
            GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info) == 0) {
            return;
        }
        const auto* bytes = reinterpret_cast<const unsigned char*>(&placement);
        placement_.assign(bytes, bytes + sizeof placement);
        windowStyle_ = static_cast<std::uint32_t>(GetWindowLongW(window, GWL_STYLE));
        fullScreen_ = true;
        SetWindowLongW(window, GWL_STYLE,
                       static_cast<LONG>((windowStyle_ & ~WS_OVERLAPPEDWINDOW) | WS_POPUP));
        const RECT& m = info.rcMonitor;
        SetWindowPos(window, HWND_TOP, m.left, m.top, m.right - m.left, m.bottom - m.top,
                     SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    } else {
        fullScreen_ = false;
        SetWindowLongW(window, GWL_STYLE, static_cast<LONG>(windowStyle_));
        if (placement_.size() == sizeof(WINDOWPLACEMENT)) {
            WINDOWPLACEMENT placement{};
            std::copy(placement_.begin(), placement_.end(),
                      reinterpret_cast<unsigned char*>(&placement));
            // Shown as it is shown now; a window started full screen is not yet shown.
            placement.showCmd = IsWindowVisible(window) != 0 ? placement.showCmd : SW_HIDE;
            SetWindowPlacement(window, &placement);
        }
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    }
    InvalidateRect(window, nullptr, FALSE);
    redrawPending_ = true;
}

void Win32Host::ReportPendingButtons(HostInput& input) {
    if (pendingButtons_ < 0) return;
    ReportButtons(input, buttons_, pendingButtons_);
    pendingButtons_ = -1;
}

void Win32Host::KeyMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (input_ == nullptr) return;
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    const auto virtualKey = static_cast<UINT>(wParam);
    if (TakeWindowKey(down, virtualKey, lParam)) return;
    int scanCode = static_cast<int>((lParam >> 16) & 0xFF);
    bool extended = (lParam & (1 << 24)) != 0;
    if (scanCode == 0) {
        // Injected keys may come without a scan code: the layout's own for the virtual key.
        const UINT code = MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC_EX);
        scanCode = static_cast<int>(code & 0xFF);
        extended = (code & 0xFF00) == 0xE000;
    }
    // AltGr arrives as a left Ctrl and a right Alt of the same moment; the Ctrl is not pressed.
    if (virtualKey == VK_CONTROL && !extended) {
        if (!down && fakeCtrlHeld_) {
            fakeCtrlHeld_ = false;
            return;
        }
        MSG next{};
        if (down && PeekMessageW(&next, Hwnd(window_), WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE) != 0 &&
            (next.message == WM_KEYDOWN || next.message == WM_SYSKEYDOWN) &&
            next.wParam == VK_MENU && (next.lParam & (1 << 24)) != 0 &&
            next.time == static_cast<DWORD>(GetMessageTime())) {
            fakeCtrlHeld_ = true;
            return;
        }
    }
    const int usage = ScanCodeToUsage(scanCode, extended);
    if (!down) {
        input_->KeyUp(usage);
        return;
    }
    if ((lParam & (1 << 30)) != 0) {  // it was down already: Windows' own repeat
        input_->HostRepeat();
        return;
    }
    PcKeyEvent key;
    key.usage = usage;
    // The layout's unshifted character; letters come upper-case, dead keys with bit 31.
    const UINT character = MapVirtualKeyW(virtualKey, MAPVK_VK_TO_CHAR) & 0x7FFFFFFF;
    if (character >= 0x20 && character < 0xD800) {
        WCHAR lower[1] = {static_cast<WCHAR>(character)};
        CharLowerBuffW(lower, 1);
        key.symbol = lower[0];
    }
    key.breakKey = virtualKey == VK_PAUSE || virtualKey == VK_CANCEL;
    const bool ctrl = Down(VK_RCONTROL) || (Down(VK_LCONTROL) && !fakeCtrlHeld_);
    key.modifiers = (Down(VK_SHIFT) ? keymod::kShift : 0u) | (ctrl ? keymod::kCtrl : 0u) |
                    (Down(VK_LMENU) ? keymod::kLeftAlt : 0u) |
                    (Down(VK_RMENU) ? keymod::kRightAlt : 0u) |
                    ((GetKeyState(VK_NUMLOCK) & 1) != 0 ? keymod::kNumLock : 0u);
    input_->KeyDown(key);
    // The layout's V with Ctrl (Shift allowed): after the key, which the program still reads.
    if (virtualKey == 'V' && ctrl && !Down(VK_LMENU) && !Down(VK_RMENU)) PasteClipboard();
}

void Win32Host::PasteClipboard() {
    if (window_ == nullptr || OpenClipboard(Hwnd(window_)) == 0) return;
    std::wstring text;
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const auto* units = data != nullptr ? static_cast<const wchar_t*>(GlobalLock(data)) : nullptr;
    if (units != nullptr) {
        // Up to its terminating zero, within the memory it has.
        text.assign(units, wcsnlen(units, GlobalSize(data) / sizeof(wchar_t)));
        GlobalUnlock(data);
    }
    CloseClipboard();
    if (!text.empty()) input_->Paste(Narrow(text));
}

void Win32Host::CharMessage(std::uintptr_t wParam) {
    if (input_ == nullptr) return;
    const auto unit = static_cast<wchar_t>(wParam);
    if (unit >= 0xD800 && unit < 0xDC00) {
        highSurrogate_ = unit;
        return;
    }
    std::wstring wide;
    if (unit >= 0xDC00 && unit < 0xE000) {
        if (highSurrogate_ == 0) return;
        wide = {static_cast<wchar_t>(highSurrogate_), unit};
    } else {
        // Control characters are keys (Enter, Tab, Ctrl+letters), which the key tables give.
        if (unit < 0x20 || unit == 0x7F) return;
        wide = {unit};
    }
    highSurrogate_ = 0;
    const int size = static_cast<int>(wide.size());
    const int count =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(count), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), count, nullptr, nullptr);
    input_->TextInput(text);
}

void Win32Host::MouseMessage(std::uintptr_t wParam, std::intptr_t lParam) {
    HWND window = Hwnd(window_);
    RECT client{};
    GetClientRect(window, &client);
    // Signed: with the pointer captured, it may be left of or above the window.
    const int x = static_cast<short>(LOWORD(lParam));
    const int y = static_cast<short>(HIWORD(lParam));
    const ScreenPoint point =
        PictureToScreen(x, y, client.right, client.bottom, client.right, client.bottom,
                        FitPicture(client.right, client.bottom));
    const int buttons = ((wParam & MK_LBUTTON) != 0 ? 1 : 0) |
                        ((wParam & MK_RBUTTON) != 0 ? 2 : 0) | ((wParam & MK_MBUTTON) != 0 ? 4 : 0);
    // Held buttons keep the pointer ours outside the window, so that the release is seen.
    if (buttons != 0 && GetCapture() != window) SetCapture(window);
    if (buttons == 0 && GetCapture() == window) ReleaseCapture();
    // Outside a pump (a message sent while the host draws or waits) the change is kept for
    // the next pump: a lost release would leave a button held.
    if (input_ == nullptr) {
        pendingButtons_ = buttons;
        return;
    }
    ReportPendingButtons(*input_);
    input_->PointerMoved(point.x, point.y);
    ReportButtons(*input_, buttons_, buttons);
}

void Win32Host::WaitForEvents(int timeout_ms) {
    if (timeout_ms == 0) return;
    if (timeout_ms > 0 && highResTimer_ != nullptr) {
        // The system's wait timeout is as coarse as its timer (15.6 ms by default).
        LARGE_INTEGER due{};
        due.QuadPart = -10000LL * timeout_ms;
        if (SetWaitableTimer(highResTimer_, &due, 0, nullptr, nullptr, FALSE) != 0) {
            HANDLE timer = highResTimer_;
            MsgWaitForMultipleObjectsEx(1, &timer, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
            CancelWaitableTimer(highResTimer_);
            return;
        }
    }
    const DWORD wait_ms = timeout_ms < 0 ? INFINITE : static_cast<DWORD>(timeout_ms);
    MsgWaitForMultipleObjectsEx(0, nullptr, wait_ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

void Win32Host::Sleep(int duration_ms) {
    if (duration_ms <= 0) {
        ::Sleep(0);
        return;
    }
    // The system's timer at 1 ms while a pause runs. Not the waitable timer: under Wine each
    // of its sleeps is two round trips to the wineserver (set, wait), a plain sleep none.
    if (!periodRaised_) periodRaised_ = timeBeginPeriod(1) == TIMERR_NOERROR;
    lastSleep_ms_ = Now_ms();
    ::Sleep(static_cast<DWORD>(duration_ms));
}

std::uint64_t Win32Host::Now_ms() {
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    const std::int64_t ticks = counter.QuadPart;
    return static_cast<std::uint64_t>(ticks / counterFrequency_hz_ * 1000 +
                                      ticks % counterFrequency_hz_ * 1000 / counterFrequency_hz_);
}

double Win32Host::LocalSecondsOfDay() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return now.wHour * 3600.0 + now.wMinute * 60.0 + std::min<int>(now.wSecond, 59) +
           now.wMilliseconds / 1000.0;
}

void Win32Host::Present(const std::uint32_t* argb) {
    std::copy(argb, argb + frame_.size(), frame_.begin());
    HWND window = Hwnd(window_);
    if (window == nullptr || IsIconic(window) != 0) return;
    if (dc_ == nullptr) return;
    Paint(dc_);
    // Wine shows what was drawn when the thread next looks at its messages; look now.
    MSG message{};
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
}

void Win32Host::Beep() {
    beeper_.Beep();
}

std::uint64_t Win32Host::Tick(std::uint64_t now_ms) {
    if (!periodRaised_) return kNever_ms;
    if (now_ms < lastSleep_ms_ + kPeriodHold_ms) return lastSleep_ms_ + kPeriodHold_ms;
    timeEndPeriod(1);
    periodRaised_ = false;
    return kNever_ms;
}

void Win32Host::HideCursor() {
    hideCursor_ = true;
    POINT cursor{};
    if (window_ != nullptr && GetCursorPos(&cursor) != 0 && WindowFromPoint(cursor) == window_) {
        SetCursor(nullptr);
    }
}

// A title too soon after the last waits for a timer, whose message wakes any wait.
void Win32Host::SetTitle(std::string_view title) {
    title_ = Widen(title);
    if (window_ == nullptr || titlePending_) return;
    // A token bucket: a title takes a token, a token comes back every interval, a burst at
    // most.
    const std::uint64_t now_ms = Now_ms();
    const std::uint64_t burst_ms = kTitleBurst * kTitleInterval_ms;
    if (now_ms <= burst_ms) {  // a clock that starts at 0: no bucket yet
        ShowTitle();
        return;
    }
    if (titleCredit_ms_ == 0 || now_ms > titleCredit_ms_ + burst_ms) {
        titleCredit_ms_ = now_ms - burst_ms;
    }
    if (now_ms >= titleCredit_ms_ + kTitleInterval_ms) {
        titleCredit_ms_ += kTitleInterval_ms;
        ShowTitle();
        return;
    }
    titlePending_ =
        SetTimer(Hwnd(window_), kTitleTimer,
                 static_cast<UINT>(titleCredit_ms_ + kTitleInterval_ms - now_ms), nullptr) != 0;
    if (!titlePending_) ShowTitle();
}

void Win32Host::ShowTitle() {
    if (titlePending_) {
        if (window_ != nullptr) KillTimer(Hwnd(window_), kTitleTimer);
        titleCredit_ms_ += kTitleInterval_ms;
    }
    titlePending_ = false;
    if (window_ != nullptr) SetWindowTextW(Hwnd(window_), title_.c_str());
}

void Win32Host::CopyToClipboard(std::string_view text) {
    if (window_ == nullptr || OpenClipboard(Hwnd(window_)) == 0) return;
    EmptyClipboard();
    const std::wstring wide = Widen(text);
    const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory != nullptr) {
        void* target = GlobalLock(memory);
        if (target != nullptr) {
            std::copy(wide.c_str(), wide.c_str() + wide.size() + 1, static_cast<wchar_t*>(target));
            GlobalUnlock(memory);
            // The clipboard owns the memory once it takes it.
            if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) GlobalFree(memory);
        } else {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
}

void Win32Host::Exit(int status) {
    std::fflush(nullptr);
    // The beeper's thread may be held inside the audio driver: the process ends without
    // waiting for it, and without the DLLs' detach, which could wait on a lock it holds.
    const bool beeperLeft = beeper_.Abandon();
    Shutdown();
    if (beeperLeft) TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
    ExitProcess(static_cast<UINT>(status));
}

void Win32Host::Shutdown() {
    exiting_ = true;
    beeper_.Close();
    if (periodRaised_) timeEndPeriod(1);
    periodRaised_ = false;
    if (window_ != nullptr) DestroyWindow(Hwnd(window_));
    window_ = nullptr;
    dc_ = nullptr;
    if (highResTimer_ != nullptr) CloseHandle(highResTimer_);
    highResTimer_ = nullptr;
}

}  // namespace tvq
