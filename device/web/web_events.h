// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

namespace tvq {

// The numbers the page (web_page.js) and WebHost share: the kind of each queued event and the
// modifier bits of a keydown. They are defined here alone; WebHost hands them to the page when
// it opens, so the page has no copy that could drift.
enum class WebEvent : int {
    kNone = 0,
    kKeyDown = 1,    // flags, repeat; code, key
    kKeyUp = 2,      // code
    kPointer = 3,    // x, y (screen pixels, the page maps them), buttons
    kFocusLost = 4,  // the page lost the keyboard or was hidden: nothing may stay held
    kArrow = 5,      // shown (0 after a touch, 1 after a mouse move): the driver's arrow drawn
    kPaste = 6,      // key: the text pasted (Ctrl+V, the browser's menu, "Paste")
};

enum WebKeyFlag : int {
    kWebShift = 1,
    kWebCtrl = 2,
    kWebLeftAlt = 4,
    kWebRightAlt = 8,
    kWebNumLock = 16,
};

}  // namespace tvq
