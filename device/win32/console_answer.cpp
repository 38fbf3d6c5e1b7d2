// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/win32/console_answer.h"

#include <windows.h>

#include <string>

#include "device/machine/program_name.h"
#include "device/win32/wide_text.h"

namespace tvq {

namespace {

// A handle the program was given on purpose (a file, a pipe, a console), not a GUI program's
// nothing.
bool Redirected(HANDLE handle) {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

bool WriteAll(HANDLE handle, const std::string& text) {
    DWORD written = 0;
    return WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) !=
               0 &&
           written == text.size();
}

}  // namespace

int AnswerCommandLine(const CommandLine& line) {
    const DWORD which = line.toStandardError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE;
    HANDLE handle = GetStdHandle(which);
    if (Redirected(handle)) {
        return WriteAll(handle, line.text) || line.status != 0 ? line.status : 1;
    }
    // A program of the Windows subsystem has no console of its own: the one that started it.
    if (AttachConsole(ATTACH_PARENT_PROCESS) != 0) {
        HANDLE console = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, 0, nullptr);
        if (console != INVALID_HANDLE_VALUE) {
            // The prompt came back when the program started: the answer starts on a line of
            // its own.
            const std::wstring text = L"\r\n" + Widen(line.text);
            DWORD written = 0;
            WriteConsoleW(console, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
            CloseHandle(console);
            FreeConsole();
            return line.status;
        }
        FreeConsole();
    }
    MessageBoxW(nullptr, Widen(line.text).c_str(), Widen(kProgramName).c_str(),
                MB_OK | (line.toStandardError ? MB_ICONERROR : MB_ICONINFORMATION));
    return line.status;
}

}  // namespace tvq
