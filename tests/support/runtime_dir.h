// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace tvq {

// A private XDG_RUNTIME_DIR (mode 0700, as Wayland wants it), where a nested compositor puts
// its socket; removed with everything in it at the end.
class RuntimeDir {
public:
    RuntimeDir() {
        char name[] = "/tmp/tvq-xdg-XXXXXX";
        if (mkdtemp(name) != nullptr) path_ = name;
        chmod(path_.c_str(), 0700);
    }
    RuntimeDir(const RuntimeDir&) = delete;
    RuntimeDir& operator=(const RuntimeDir&) = delete;
    ~RuntimeDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_{};
};

}  // namespace tvq
