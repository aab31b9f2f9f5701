#pragma once

// Test support: a stand-in for the desktop's opener ("xdg-open") first on the PATH while the
// object lives; it notes each target it is given, a line each.

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/shell/gui_test_support/gui_driver.h"

namespace DesktopTesting {

class OpenerStandIn {
public:
    explicit OpenerStandIn(const std::filesystem::path& folder) : folder_(folder) {
        namespace fs = std::filesystem;
        fs::create_directories(folder_ / "bin");
        std::ofstream(folder_ / "bin" / "xdg-open")
            << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << (folder_ / "opened").string() << "'\n";
        fs::permissions(folder_ / "bin" / "xdg-open", fs::perms::owner_all);
        path_ = ::getenv("PATH") != nullptr ? ::getenv("PATH") : "";
        ::setenv("PATH", ((folder_ / "bin").string() + ":" + path_).c_str(), 1);
    }
    ~OpenerStandIn() { ::setenv("PATH", path_.c_str(), 1); }
    OpenerStandIn(const OpenerStandIn&) = delete;
    OpenerStandIn& operator=(const OpenerStandIn&) = delete;

    // What it was given so far, once it has been given something (or after a while); taken.
    std::string Opened() {
        GuiTest::WaitUntil([&] { return std::filesystem::exists(folder_ / "opened"); });
        return Take();
    }
    // What it was given so far, without waiting; taken.
    std::string Take() {
        std::ifstream in(folder_ / "opened");
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        std::error_code error;
        std::filesystem::remove(folder_ / "opened", error);
        return text;
    }

private:
    std::filesystem::path folder_;
    std::string path_;
};

}  // namespace DesktopTesting
