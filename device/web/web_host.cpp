#include "device/web/web_host.h"

#include <emscripten.h>

#include <array>
#include <cstdlib>

#include "device/machine/viewport.h"
#include "device/web/web_keys.h"

// The page's side of each call is in web_page.js (Module.tvq).
// clang-format off

EM_JS(int, tvq_web_open, (int* stage), { return Module.tvq.open(stage); });
EM_JS(int, tvq_web_next_event, (int* numbers, char* code, int codeSize, char* key, int keySize),
      { return Module.tvq.next(numbers, code, codeSize, key, keySize); });
EM_ASYNC_JS(void, tvq_web_wait, (int timeout_ms), { await Module.tvq.wait(timeout_ms); });
EM_ASYNC_JS(void, tvq_web_sleep, (int duration_ms), { await Module.tvq.sleep(duration_ms); });
EM_ASYNC_JS(void, tvq_web_halt, (), { await new Promise(function() {}); });
EM_JS(void, tvq_web_place, (int x, int y, int w, int h), { Module.tvq.place(x, y, w, h); });
EM_JS(void, tvq_web_present, (const void* rgba), { Module.tvq.present(rgba); });
EM_JS(void, tvq_web_beep, (), { Module.tvq.beep(); });
EM_JS(void, tvq_web_hide_cursor, (), { Module.tvq.hideCursor(); });
EM_JS(void, tvq_web_set_title, (const char* title), { Module.tvq.setTitle(UTF8ToString(title)); });
EM_JS(void, tvq_web_copy, (const char* text), { Module.tvq.copy(UTF8ToString(text)); });
EM_JS(void, tvq_web_end, (int status), { Module.tvq.end(status); });
EM_JS(double, tvq_web_local_seconds_of_day, (), {
    var d = new Date();
    return d.getHours() * 3600 + d.getMinutes() * 60 + d.getSeconds() + d.getMilliseconds() / 1000;
});
// clang-format on

namespace tvq {

namespace {

// Event kinds and the numbers that come with them, as web_page.js queues them.
enum EventKind {
    kNoEvent = 0,
    kKeyDown = 1,  // flags, repeat; code, key
    kKeyUp = 2,    // code
    kPointer = 3,  // x, y (the screen pixel under the pointer, unclamped), buttons
    kFocusLost = 4,
    kStage = 5,  // CSS width, height, device width, height
};

enum KeyFlag {
    kShiftFlag = 1,
    kCtrlFlag = 2,
    kLeftAltFlag = 4,
    kRightAltFlag = 8,
    kNumLockFlag = 16,
};

}  // namespace

WebHost::WebHost() = default;

bool WebHost::Open(std::string& error) {
    std::array<int, 4> stage{};
    if (tvq_web_open(stage.data()) == 0) {
        error = "this browser gives the page no 2D canvas";
        return false;
    }
    SetStage({stage[0], stage[1], stage[2], stage[3]});
    return true;
}

void WebHost::SetStage(const Stage& stage) {
    stage_ = stage;
    const PixelRect picture = LetterboxRect(stage.deviceWidth, stage.deviceHeight);
    tvq_web_place(picture.x, picture.y, picture.w, picture.h);
}

void WebHost::PumpEvents(HostInput& input) {
    for (;;) {
        std::array<int, 4> n{};
        std::array<char, 32> code{};
        std::array<char, 32> key{};
        const int kind = tvq_web_next_event(n.data(), code.data(), static_cast<int>(code.size()),
                                            key.data(), static_cast<int>(key.size()));
        switch (kind) {
            case kNoEvent:
                return;
            case kKeyDown: {
                if (n[1] != 0) {
                    input.HostRepeat();
                    break;
                }
                WebKeyEvent event;
                event.code = code.data();
                event.key = key.data();
                event.shift = (n[0] & kShiftFlag) != 0;
                event.ctrl = (n[0] & kCtrlFlag) != 0;
                event.leftAlt = (n[0] & kLeftAltFlag) != 0;
                event.rightAlt = (n[0] & kRightAltFlag) != 0;
                event.numLock = (n[0] & kNumLockFlag) != 0;
                input.KeyDown(ToPcKeyEvent(event));
                break;
            }
            case kKeyUp:
                input.KeyUp(WebCodeToUsage(code.data()));
                break;
            case kPointer:
                // The page has mapped the point onto the picture as it was shown.
                input.PointerMoved(n[0], n[1]);
                ReportButtons(input, buttons_, n[2] & 0x7);
                break;
            case kFocusLost:
                input.FocusLost();
                break;
            case kStage:
                SetStage({n[0], n[1], n[2], n[3]});
                break;
            default:
                break;
        }
    }
}

void WebHost::WaitForEvents(int timeout_ms) {
    if (timeout_ms > 0) tvq_web_wait(timeout_ms);
}

void WebHost::Sleep(int duration_ms) {
    tvq_web_sleep(duration_ms < 0 ? 0 : duration_ms);
}

std::uint64_t WebHost::Now_ms() {
    return static_cast<std::uint64_t>(emscripten_get_now());
}

double WebHost::LocalSecondsOfDay() {
    return tvq_web_local_seconds_of_day();
}

void WebHost::Present(const std::uint32_t* argb) {
    // 0xAARRGGBB to the canvas's bytes R, G, B, A (a little-endian 0xAABBGGRR).
    const std::size_t count = rgba_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = argb[i];
        rgba_[i] = (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
    }
    tvq_web_present(rgba_.data());
}

void WebHost::Beep() {
    tvq_web_beep();
}

void WebHost::HideCursor() {
    tvq_web_hide_cursor();
}

void WebHost::SetTitle(std::string_view title) {
    tvq_web_set_title(std::string(title).c_str());
}

void WebHost::CopyToClipboard(std::string_view text) {
    tvq_web_copy(std::string(text).c_str());
}

void WebHost::Exit(int status) {
    tvq_web_end(status);
    tvq_web_halt();
    std::abort();
}

}  // namespace tvq
