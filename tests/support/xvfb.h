// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "support/child_process.h"

namespace tvq {

// A private Xvfb server on a display number it picks itself, stopped with the object.
class Xvfb {
public:
    Xvfb(int width, int height);
    Xvfb() = default;  // no server at all
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    bool Ok() const { return server_.Started() && !display_.empty(); }
    // Stops the server now, as if the display went away.
    void Stop();
    const std::string& Display() const { return display_; }  // ":NN"

private:
    ChildProcess server_;
    std::string display_;
};

}  // namespace tvq
