#pragma once

namespace tvq {

// The desktop's signals: SIGINT, SIGTERM and SIGHUP end the program as closing the window
// does; SIGPIPE is ignored, so a line written into a closed pipe cannot change the exit status.
namespace sdl_signals {

// Installs the handlers (once; again after Restore).
void Install();
// A termination signal came: the next pump ends the program.
bool EndRequested();
// Puts back what was there before Install.
void Restore();

}  // namespace sdl_signals

}  // namespace tvq
