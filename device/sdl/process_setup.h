// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

namespace tvq {

// The desktop program's first steps, taken in main while it has one thread and has opened
// nothing: the environment and the signal mask are the process's, not a host's.

// All of the below, and the termination signals blocked for their watching thread
// (sdl_signals::BlockInProcess). Once, first thing in main.
void PrepareProcess();

// Opens /dev/null on any of descriptors 0, 1 and 2 that is closed (some launchers start a
// program so): otherwise the first file or connection opened would take that number, and a
// line meant for standard error would land in it.
void MakeStandardStreamsSane();

// Tells the libraries SDL loads, before they start, what the program wants of them:
// - no input method: its keys are single letters, arrows and Alt+F1/F9, and the layout's
//   letters come from the keyboard map. A method over D-Bus (ibus, fcitx) delivers its text
//   where an unbounded wait cannot see it, and an X input-method server sees every key first.
// - no session bus started for it: with none in the environment, libdbus would launch one
//   (dbus-launch, a dbus-daemon left running, a file in the home folder). A bus that is
//   there is left as it is.
// - their chatter off standard error, through their own hooks (wl_log, SDL's log), so that
//   the one line the program prints is all it prints.
void PrepareLibraries();

}  // namespace tvq
