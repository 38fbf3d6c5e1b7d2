// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

// The picture a failed test leaves behind, so that what went wrong can be seen.

#include <gtest/gtest.h>

#include <string>

#include "support/picture.h"

namespace tvq {

// Success when the pictures are the same to the pixel. Otherwise writes
// <test output>/<name>.actual.png and <name>.expected.png and names the first differing pixel
// and the number of differing pixels.
::testing::AssertionResult SamePicture(const Picture& actual, const Picture& expected,
                                       const std::string& name);

// When the running test has failed, writes the picture it last looked at to
// <test output>/<name>.png and says so on standard error, naming it as `what`.
void KeepPictureOfFailure(const Picture& picture, const std::string& name, const std::string& what);

}  // namespace tvq
