// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "device/machine/beep_tone.h"
#include "device/machine/frame_scaler.h"
#include "device/machine/viewport.h"
#include "device/web/web_events.h"
#include "device/web/web_keys.h"

// The page places the picture by the one fit rule of every host (web_page.js asks for the
// picture's width in device pixels).
extern "C" EMSCRIPTEN_KEEPALIVE int tvq_fit_width(int width, int height) {
    return tvq::FitPicture(width, height).w;
}

namespace {
const std::uint32_t* g_frame = nullptr;  // the last frame presented, as the canvas's bytes
std::vector<std::uint32_t> g_small;
}  // namespace

// Below scale 1 the page shows the last frame at `width` x `height` device pixels, averaged by
// the drawing every host uses (DrawPicture); each byte is averaged apart, so the canvas's byte
// order does not matter.
extern "C" EMSCRIPTEN_KEEPALIVE const void* tvq_small_picture(int width, int height) {
    g_small.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    if (g_frame) {
        tvq::DrawPicture(g_frame, g_small.data(), width, height, width * 4,
                         tvq::PixelRect{0, 0, width, height}, tvq::Bars::kKeep);
    }
    return g_small.data();
}

// The page's side of each call is in web_page.js (Module.tvq).
// clang-format off
// `numbers` is `count` pairs of a name (char*) and its value (int), as PageNumber lays them out.
EM_JS(int, tvq_web_open, (const void* numbers, int count), {
    var named = {};
    for (var i = 0; i < count; ++i) {
        named[UTF8ToString(HEAP32[(numbers >> 2) + 2 * i])] = HEAP32[(numbers >> 2) + 2 * i + 1];
    }
    return Module.tvq.open(named);
});
EM_JS(int, tvq_web_next_event, (int* numbers, char* code, int codeSize, char* key, int keySize),
      { return Module.tvq.next(numbers, code, codeSize, key, keySize); });
EM_ASYNC_JS(void, tvq_web_wait, (int timeout_ms), { await Module.tvq.wait(timeout_ms); });
EM_ASYNC_JS(void, tvq_web_sleep, (int duration_ms), { await Module.tvq.sleep(duration_ms); });
EM_ASYNC_JS(void, tvq_web_yield, (), { await Module.tvq.yield(); });
EM_ASYNC_JS(void, tvq_web_halt, (), { await new Promise(function() {}); });
EM_JS(void, tvq_web_present, (const void* rgba), { Module.tvq.present(rgba); });
EM_ASYNC_JS(void, tvq_web_painted, (), { await Module.tvq.painted(); });
EM_JS(void, tvq_web_beep, (), { Module.tvq.beep(); });
EM_JS(void, tvq_web_hide_cursor, (), { Module.tvq.hideCursor(); });
// The mix is "" until the screen shows one; `marked` is a meter's name or "".
EM_JS(void, tvq_web_set_title, (const char* title), { Module.tvq.setTitle(UTF8ToString(title)); });
EM_JS(void, tvq_web_show_reading, (const char* mix, int blue, int green, int red,
                                   const char* blueHex, const char* greenHex, const char* redHex,
                                   const char* marked), {
    Module.tvq.showReading({
        mix: UTF8ToString(mix),
        levels: { blue: blue, green: green, red: red },
        hex: { blue: UTF8ToString(blueHex), green: UTF8ToString(greenHex), red: UTF8ToString(redHex) },
        marked: UTF8ToString(marked)
    });
});
EM_JS(void, tvq_web_copy, (const char* text), { Module.tvq.copy(UTF8ToString(text)); });
// What a paste set, "#RRGGBB" as pasted and as set; "" and "" for text that is not a colour.
EM_JS(void, tvq_web_pasted, (const char* pasted, const char* shown),
      { Module.tvq.pasted(UTF8ToString(pasted), UTF8ToString(shown)); });
EM_JS(void, tvq_web_end, (int status), { Module.tvq.end(status); });
EM_JS(double, tvq_web_local_seconds_of_day, (), {
    var d = new Date();
    return d.getHours() * 3600 + d.getMinutes() * 60 + d.getSeconds() + d.getMilliseconds() / 1000;
});
// clang-format on

namespace tvq {

namespace {

constexpr int kButtonMask = 0x7;

// What the page learns from the core when it opens, by name (web_page.js, open).
struct PageNumber {
    const char* name;
    int value;
};
static_assert(sizeof(PageNumber) == 8, "tvq_web_open reads the pairs as two 32-bit words");
constexpr PageNumber kPageNumbers[] = {
    {"keyDown", static_cast<int>(WebEvent::kKeyDown)},
    {"keyUp", static_cast<int>(WebEvent::kKeyUp)},
    {"pointer", static_cast<int>(WebEvent::kPointer)},
    {"focusLost", static_cast<int>(WebEvent::kFocusLost)},
    {"arrow", static_cast<int>(WebEvent::kArrow)},
    {"paste", static_cast<int>(WebEvent::kPaste)},
    {"shift", kWebShift},
    {"ctrl", kWebCtrl},
    {"leftAlt", kWebLeftAlt},
    {"rightAlt", kWebRightAlt},
    {"numLock", kWebNumLock},
    {"beep_hz", kBeepFrequency_hz},
    {"beep_ms", kBeepDuration_ms},
    {"break_ms", kBeepBreak_ms},
    // The tone's gain is kBeepAmplitude of the 16-bit full scale, as the desktop's samples.
    {"beep_amplitude", kBeepAmplitude},
    {"beep_full_scale", std::numeric_limits<std::int16_t>::max()},
};

}  // namespace

// The program's first slice starts with it: its start, before the canvas opens, is no reason
// to give the browser a turn.
WebHost::WebHost() : sliceStart_ms_(static_cast<std::uint64_t>(emscripten_get_now())) {}

bool WebHost::Open(std::string& error) {
    if (tvq_web_open(kPageNumbers, static_cast<int>(std::size(kPageNumbers))) == 0) {
        error = "cannot draw the 640x480 picture: this browser gives the page no 2D canvas";
        return false;
    }
    sliceStart_ms_ = Now_ms();
    return true;
}

void WebHost::PumpEvents(HostInput& input) {
    // Work that runs long without a wait (the start-up's drawing) gives the browser its turn
    // now and then, so that no task of the page lasts long enough to hold up its input.
    if (Now_ms() - sliceStart_ms_ >= kSlice_ms) {
        tvq_web_yield();
        sliceStart_ms_ = Now_ms();
    }
    for (;;) {
        std::array<int, 4> n{};
        std::array<char, 32> code{};
        // A key's name, or a pasted text (the page sends none longer: no colour is).
        std::array<char, 256> key{};
        const auto kind = static_cast<WebEvent>(
            tvq_web_next_event(n.data(), code.data(), static_cast<int>(code.size()), key.data(),
                               static_cast<int>(key.size())));
        switch (kind) {
            case WebEvent::kNone:
                return;
            case WebEvent::kKeyDown: {
                if (n[1] != 0) {
                    input.HostRepeat();
                    break;
                }
                WebKeyEvent event;
                event.code = code.data();
                event.key = key.data();
                event.shift = (n[0] & kWebShift) != 0;
                event.ctrl = (n[0] & kWebCtrl) != 0;
                event.leftAlt = (n[0] & kWebLeftAlt) != 0;
                event.rightAlt = (n[0] & kWebRightAlt) != 0;
                event.numLock = (n[0] & kWebNumLock) != 0;
                input.KeyDown(ToPcKeyEvent(event));
                break;
            }
            case WebEvent::kKeyUp:
                input.KeyUp(WebCodeToUsage(code.data()));
                break;
            case WebEvent::kPointer:
                input.PointerMoved(std::clamp(n[0], 0, kScreenWidth - 1),
                                   std::clamp(n[1], 0, kScreenHeight - 1));
                ReportButtons(input, buttons_, n[2] & kButtonMask);
                break;
            case WebEvent::kFocusLost:
                // A button held as the page loses the keyboard is released with the keys: its
                // release goes elsewhere.
                input.FocusLost();
                ReportButtons(input, buttons_, 0);
                break;
            case WebEvent::kArrow:
                input.ArrowShown(n[0] != 0);
                break;
            case WebEvent::kPaste: {
                const PasteResult result = input.Paste(key.data());
                tvq_web_pasted(result.pasted.c_str(), result.shown.c_str());
                break;
            }
            default:
                break;
        }
    }
}

void WebHost::WaitForEvents(int timeout_ms) {
    if (timeout_ms > 0 || timeout_ms == kNoWaitLimit) {
        tvq_web_wait(timeout_ms);
        sliceStart_ms_ = Now_ms();
    }
}

void WebHost::Sleep(int duration_ms) {
    tvq_web_sleep(duration_ms < 0 ? 0 : duration_ms);
    sliceStart_ms_ = Now_ms();
}

std::uint64_t WebHost::Now_ms() {
    return static_cast<std::uint64_t>(emscripten_get_now());
}

double WebHost::LocalSecondsOfDay() {
    return tvq_web_local_seconds_of_day();
}

void WebHost::Present(const std::uint32_t* abgr) {
    // Already the canvas's bytes R, G, B, A (FramePixelOrder): the page shows them as they are.
    g_frame = abgr;
    tvq_web_present(abgr);
    // The rest of the start-up (the reading, the title, the focus) waits until the browser has
    // painted the first picture: it paints only once the program's task ends, and the line
    // already reads the start-up's black.
    if (!painted_) {
        painted_ = true;
        tvq_web_painted();
    }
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

void WebHost::ShowReading(const ScreenReading& reading) {
    const std::string mix = reading.mixShown ? MixHex(reading) : std::string();
    const std::string blue = LevelHex(reading.Level(Meter::kBlue));
    const std::string green = LevelHex(reading.Level(Meter::kGreen));
    const std::string red = LevelHex(reading.Level(Meter::kRed));
    tvq_web_show_reading(mix.c_str(), reading.Level(Meter::kBlue), reading.Level(Meter::kGreen),
                         reading.Level(Meter::kRed), blue.c_str(), green.c_str(), red.c_str(),
                         reading.marked ? MeterName(*reading.marked) : "");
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
