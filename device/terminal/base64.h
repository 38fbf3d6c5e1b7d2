// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tvq {

// Standard base64 (RFC 4648, '+' and '/', padded with '='), as OSC 52 and the kitty graphics
// protocol carry their data. Pure.
std::string Base64Encode(std::string_view bytes);
void AppendBase64(std::string& out, const std::uint8_t* bytes, std::size_t count);
// Nothing when `text` is not padded base64.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace tvq
