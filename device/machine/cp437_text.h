// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tvq {

// Converts typed text (UTF-8, as the host's keyboard layout produces it) to code page 437
// bytes, one per character. Printable ASCII stays as it is; characters of the upper half
// (é -> 130, ü -> 129, ß -> 225, ...) become their byte; control characters, characters code
// page 437 lacks and malformed UTF-8 are dropped.
std::string Utf8ToCp437(std::string_view utf8);

// Decodes the UTF-8 character that starts at `i` and moves `i` past it. A malformed sequence
// or an overlong form (which could hide ASCII) gives kNoCodePoint; `i` then resumes at the
// byte that broke it.
constexpr char32_t kNoCodePoint = 0xFFFFFFFF;
char32_t NextCodePoint(std::string_view utf8, std::size_t& i);

}  // namespace tvq
