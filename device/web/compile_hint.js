// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
//# allFunctionsCalledOnLoad
// The browser compiles every function of the program's script as it loads, not each at its
// first call on the page's one thread: nearly all of them run before the first frame.
