// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

// The fixture most end-to-end tests start from: the program in its window on a private X
// server, the window focused.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <memory>
#include <string>

#include "e2e/x_session.h"
#include "support/failure_picture.h"

namespace tvq::e2e {

// The program ended by itself, with status 0, having printed nothing.
inline void ExpectEndsCleanly(ProgramUnderTest& program, double timeout_s) {
    int status = -1;
    ASSERT_TRUE(program.WaitForExit(timeout_s, &status)) << "the program did not end";
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(program.Output(), "") << "the program printed something";
}

class ProgramInAWindow : public ::testing::Test {
protected:
    ProgramInAWindow(int screenWidth, int screenHeight) : server_(screenWidth, screenHeight) {}

    // Starts the program and waits for its window; a fatal failure when none appears.
    void StartProgram() {
        ASSERT_TRUE(server_.Ok()) << "Xvfb did not start";
        program_ = std::make_unique<ProgramUnderTest>(server_, TVQ_PROGRAM_PATH);
        window_ = program_->WaitForWindow(15.0);
        ASSERT_NE(window_, 0UL) << "no window appeared; output: " << program_->Output();
        server_.Xdotool({"windowfocus", "--sync", std::to_string(window_)});
    }

    XvfbServer server_;
    std::unique_ptr<ProgramUnderTest> program_;
    unsigned long window_ = 0;
};

}  // namespace tvq::e2e
