#pragma once

// Benchmark support for the program's windows: the GUI thread's pump and the process's peak
// memory (the main function is in gui_bench_main.h).

#include <wx/app.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace GuiBench {

// Lets the GUI thread run until the condition holds; false after the timeout.
inline bool PumpUntil(const std::function<bool()>& condition,
                      std::chrono::seconds timeout = std::chrono::seconds(60)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// The process's peak resident memory in megabytes.
inline double PeakMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0;
}

}  // namespace GuiBench
