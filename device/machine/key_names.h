// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string_view>

#include "device/machine/pc_keys.h"

namespace tvq {

// The USB HID usage of a key by name, case-insensitive: the names of KeyboardEvent.code
// ("KeyA", "Digit1", "ArrowUp", "Numpad4", "F11") and the names people write ("A", "1", "Up",
// "Esc", "PgUp", "Enter", "-"). 0 for a name no PC keyboard has.
int KeyNameToUsage(std::string_view name);

// A key as people write it, with modifiers ("G", "Up", "Alt+F1", "ctrl+c", "Shift+Tab"),
// turned into the key-down a US keyboard makes: the usage, the unshifted symbol and, when the
// key types a character (no Ctrl, no Alt), that character as the key-down's text. Nothing for
// an unknown key or modifier.
std::optional<PcKeyEvent> ParseKeyChord(std::string_view chord);

}  // namespace tvq
