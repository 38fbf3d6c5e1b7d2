// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

namespace tvq {

// The physical key of a Windows key message: the PC scan code (set 1) in bits 16..23 of
// lParam and the extended bit (bit 24, the E0 prefix), as the USB HID usage the machine's
// key tables use; 0 for keys the machine does not know. Windows reports Pause as 0x45
// without the extended bit and Num Lock as 0x45 with it (the reverse of the wire).
int ScanCodeToUsage(int scanCode, bool extended);

}  // namespace tvq
