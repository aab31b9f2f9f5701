#pragma once

// Test support: the main program started on the test display as a new user starts it, the
// files it is given, and what its windows show of their pages.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/gui_test_support/gui_driver.h"
#include "tests/support/page_screenshot.h"

namespace ProgramSession {

inline const std::string& ProgramPath() {
    static const std::string path = std::string(VORLA_BINARY_DIR) + "/app/vorla-pdf";
    return path;
}

// The program started with the arguments; killed with the test.
class Program {
public:
    explicit Program(const std::vector<std::string>& arguments) {
        std::vector<std::string> args = {ProgramPath()};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : args) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, ProgramPath().c_str(), nullptr, nullptr, argv.data(), environ) !=
            0) {
            pid_ = 0;
        }
    }
    ~Program() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    bool Started() const { return pid_ > 0; }
    // Whether the program ended by itself within the time.
    bool Ended(std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (pid_ > 0 && std::chrono::steady_clock::now() < end) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = 0;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

private:
    pid_t pid_ = 0;
};

// A first start offers to become the PDF program; a user who said no is not asked.
inline bool SkipAssociationOffer() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config == nullptr) {
        return false;
    }
    std::filesystem::create_directories(std::filesystem::path(config) / "Vorla");
    std::ofstream(std::filesystem::path(config) / "Vorla" / "user.reg")
        << "Vorla settings 1\n[Software\\Vorla Office Vovodoz\\Settings]\n"
           "\"ShowAssociationDialog\"=4:00000000\n";
    return true;
}

// Letter pages, each with its number in large type and a coloured block at a place of its
// own, so that the pages differ everywhere; made by Ghostscript.
inline std::string NumberedPagesPostScript(int pages) {
    return "%!PS\n/Helvetica findfont 64 scalefont setfont\n1 1 " + std::to_string(pages) +
           " {\n  /n exch def\n  << /PageSize [612 792] >> setpagedevice\n"
           "  0.9 0.3 0.2 setrgbcolor 72 n 150 mul 100 add 250 120 rectfill\n"
           "  0 0 0.6 setrgbcolor 300 680 n 40 mul sub moveto (Page ) show n 3 string cvs show\n"
           "  0 setgray 2 setlinewidth 60 60 moveto 552 60 lineto stroke\n  showpage\n} for\n";
}

inline CodecInterop::ToolResult MakeNumberedPages(const Core::Testing::ScratchFolder& scratch,
                                                  const std::filesystem::path& pdf, int pages) {
    return CodecInterop::RunTool(
        scratch,
        {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
         "-sOutputFile=" + pdf.string(),
         scratch.Write(pdf.stem().string() + ".ps", NumberedPagesPostScript(pages)).string()});
}

// The page of a Letter-sized file nearest to what the window shows, with its share of
// differing pixels.
struct Match {
    int page = 0;
    double share = 1.0;
    PageScreenshot::PageArea area;
};

inline Match BestMatch(const Core::Testing::ScratchFolder& scratch, const std::string& window,
                       const std::filesystem::path& pdf, int pages) {
    using namespace PageScreenshot;
    Match best;
    const Picture shot = CaptureWindow(scratch, window);
    const std::optional<PageArea> area = FindLargestPageArea(shot);
    if (!area) {
        return best;
    }
    const int height = static_cast<int>(std::lround(area->width * 792.0 / 612.0));
    for (int page = 1; page <= pages; ++page) {
        const Picture reference = RenderPage(scratch, pdf, page, area->width, height);
        const double share = DifferingShare(shot, *area, reference);
        if (share < best.share) {
            best = Match{page, share, *area};
        }
    }
    return best;
}

// Waits until the window shows a page that matches its drawing (and, when given, the page
// wanted); the last match seen.
inline Match WaitForMatch(const Core::Testing::ScratchFolder& scratch, const std::string& window,
                          const std::filesystem::path& pdf, int pages, int wantedPage = 0,
                          std::chrono::seconds timeout = std::chrono::seconds(30)) {
    Match match;
    GuiTest::WaitUntil(
        [&] {
            match = BestMatch(scratch, window, pdf, pages);
            return match.share < PageScreenshot::kTolerance &&
                   (wantedPage == 0 || match.page == wantedPage);
        },
        timeout);
    return match;
}

// Does the action, then waits a few seconds for the condition; does it again while the
// condition does not come, within a generous deadline (a loaded machine loses input sent
// before a window takes it).
inline bool RepeatUntil(const std::function<void()>& action, const std::function<bool()>& condition,
                        std::chrono::seconds deadline = std::chrono::seconds(40)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
        action();
        if (GuiTest::WaitUntil(condition, std::chrono::seconds(5))) {
            return true;
        }
    }
    return false;
}

// The first visible window whose name matches, at this moment; empty when there is none.
inline std::string VisibleWindow(const std::string& pattern) {
    return GuiTest::WaitForWindow(pattern, std::chrono::milliseconds(1));
}

// A dialog of the program: its windows are named "Vorla PDF" exactly (the frame's name has a
// space or a document after it).
inline std::string ProgramDialog() {
    return VisibleWindow("^Vorla PDF$");
}

// Replaces the text of the window's focused field and confirms with Enter.
inline void TypeAndEnter(const std::string& window, const std::string& text) {
    GuiTest::Activate(window);
    GuiTest::Xdotool({"key", "--clearmodifiers", "ctrl+a", "BackSpace"});
    GuiTest::Xdotool({"type", "--delay", "20", text});
    GuiTest::Xdotool({"key", "--clearmodifiers", "Return"});
}

// A window id as xwininfo writes it.
inline std::string Hex(uint32_t value) {
    std::ostringstream out;
    out << "0x" << std::hex << value;
    return out.str();
}

// `xwininfo -children` of the window lists the child at that size, at 0, 0.
inline bool HasChildAt(const Core::Testing::ScratchFolder& scratch, uint32_t parent, uint32_t child,
                       int width, int height) {
    const CodecInterop::ToolResult info =
        CodecInterop::RunTool(scratch, {"xwininfo", "-children", "-id", Hex(parent)});
    std::istringstream lines(info.out);
    const std::string size = std::to_string(width) + "x" + std::to_string(height) + "+0+0";
    for (std::string line; std::getline(lines, line);) {
        if (line.find(Hex(child) + " ") != std::string::npos &&
            line.find(size) != std::string::npos)
            return true;
    }
    return false;
}

}  // namespace ProgramSession
