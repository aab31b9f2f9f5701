// A real thumbnail service on a bus of the test's makes the file manager's thumbnails of PDF and
// ZAD documents with our thumbnailer entry, told by a settings file of the test's to leave PDF
// to the desktop's thumbnailers.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/gui/program_session.h"
#include "tests/support/private_session_bus.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using CodecInterop::RunTool;
using Core::Testing::ScratchFolder;

const std::string kPeekHost =
    std::string(VORLA_BINARY_DIR) + "/integrations/file_manager/peek_host/vorla-peekhost";
const fs::path kThumbnailService = "/usr/lib/x86_64-linux-gnu/tumbler-1/tumblerd";
constexpr char kService[] = "org.freedesktop.thumbnails.Thumbnailer1";

fs::path Folder(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr ? fs::path(value) : fs::path();
}

// The service's settings: every thumbnailer as the system has it, but PDF left to the desktop's
// thumbnailer entries.
std::string ServiceSettings() {
    std::string settings = ScratchFolder::Read("/etc/xdg/tumbler/tumbler.rc");
    const std::string poppler = "[PopplerThumbnailer]\nDisabled=false";
    const size_t at = settings.find(poppler);
    if (at != std::string::npos)
        settings.replace(at, poppler.size(), "[PopplerThumbnailer]\nDisabled=true");
    else
        settings += "\n[PopplerThumbnailer]\nDisabled=true\n";
    return settings;
}

// The thumbnail service, ended with the test.
class ThumbnailService {
public:
    explicit ThumbnailService(const fs::path& settingsFolder) {
        // Only the test's settings: the system's folder is not searched.
        ::setenv("XDG_CONFIG_DIRS", settingsFolder.c_str(), 1);
        std::string program = kThumbnailService.string();
        char* argv[] = {program.data(), nullptr};
        if (posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv, environ) != 0)
            pid_ = 0;
        ::unsetenv("XDG_CONFIG_DIRS");
    }
    ~ThumbnailService() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    ThumbnailService(const ThumbnailService&) = delete;
    ThumbnailService& operator=(const ThumbnailService&) = delete;
    bool Started() const { return pid_ > 0; }

private:
    pid_t pid_ = 0;
};

std::string Md5(const ScratchFolder& scratch, const std::string& text) {
    const fs::path input = scratch.Write("md5-input", text);
    const CodecInterop::ToolResult sum = RunTool(scratch, {"md5sum"}, input);
    return sum.out.substr(0, 32);
}

TEST(PeekThumbnailsTest, TheServiceMakesThumbnailsWithOurEntry) {
    ASSERT_TRUE(fs::exists(kThumbnailService)) << "install-deps installs the thumbnail service";
    ScratchFolder scratch;
    const fs::path pdf = scratch / "letter.pdf";
    ASSERT_EQ(ProgramSession::MakeNumberedPages(scratch, pdf, 2).exitCode, 0);
    // A ".zad" copy: the same pages with an owner password only; no other thumbnailer has
    // ever heard of the type.
    const fs::path zad = scratch / "letter.zad";
    ASSERT_EQ(RunTool(scratch, {"qpdf", "--encrypt", "", "{0D6C3F5E-91B2-4C77-8E0A-5B3D2C1F4A69}",
                                "256", "--print=none", "--", pdf.string(), zad.string()})
                  .exitCode,
              0);
    ASSERT_EQ(RunTool(scratch, {kPeekHost, "-RegServer"}).exitCode, 0);
    ASSERT_TRUE(fs::exists(Folder("XDG_DATA_HOME") / "thumbnailers" / "vorla-pdf.thumbnailer"));
    const fs::path settings = scratch / "settings";
    scratch.Write("settings/tumbler/tumbler.rc", ServiceSettings());

    ViewerTesting::PrivateSessionBus bus;
    ASSERT_TRUE(bus.Running());
    ThumbnailService service(settings);
    ASSERT_TRUE(service.Started());
    ASSERT_TRUE(GuiTest::WaitUntil(
        [&] {
            return RunTool(scratch, {"gdbus", "call", "--session", "--dest", "org.freedesktop.DBus",
                                     "--object-path", "/org/freedesktop/DBus", "--method",
                                     "org.freedesktop.DBus.NameHasOwner", kService})
                       .out.find("true") != std::string::npos;
        },
        30s));
    const std::string pdfUri = "file://" + pdf.string();
    const std::string zadUri = "file://" + zad.string();
    const CodecInterop::ToolResult queued =
        RunTool(scratch, {"gdbus", "call", "--session", "--dest", kService, "--object-path",
                          "/org/freedesktop/thumbnails/Thumbnailer1", "--method",
                          std::string(kService) + ".Queue", "['" + pdfUri + "', '" + zadUri + "']",
                          "['application/pdf', 'application/x-zad']", "normal", "default", "0"});
    ASSERT_EQ(queued.exitCode, 0) << queued.err;

    // The normal thumbnails are 128 pixels on their longer side, named by their URI's digest.
    const fs::path thumbnails = Folder("XDG_CACHE_HOME") / "thumbnails" / "normal";
    const PageScreenshot::Picture reference = [&] {
        const std::string stem = (scratch / "reference").string();
        RunTool(scratch,
                {"pdftoppm", "-png", "-singlefile", "-scale-to", "128", pdf.string(), stem});
        return PageScreenshot::ReadPng(stem + ".png");
    }();
    ASSERT_GT(reference.width, 0);
    for (const std::string& uri : {pdfUri, zadUri}) {
        SCOPED_TRACE(uri);
        const fs::path thumbnail = thumbnails / (Md5(scratch, uri) + ".png");
        ASSERT_TRUE(GuiTest::WaitUntil([&] { return fs::exists(thumbnail); }, 60s));
        // The service writes it beside and renames it: read it once it reads as a picture.
        PageScreenshot::Picture picture;
        GuiTest::WaitUntil(
            [&] {
                picture = PageScreenshot::ReadPng(thumbnail);
                return picture.width > 0;
            },
            10s);
        // As the program's own picture test: the shorter side within a pixel of pdftoppm's.
        EXPECT_EQ(std::max(picture.width, picture.height), 128);
        EXPECT_LE(std::abs(picture.width - reference.width), 1);
        EXPECT_LE(std::abs(picture.height - reference.height), 1);
        PageScreenshot::PageArea area;
        area.width = std::min(picture.width, reference.width);
        area.visibleHeight = std::min(picture.height, reference.height);
        EXPECT_LT(PageScreenshot::DifferingShareAt(picture, area, reference, 0),
                  PageScreenshot::kTolerance);
    }
    EXPECT_EQ(RunTool(scratch, {kPeekHost, "-UnregServer"}).exitCode, 0);
}

}  // namespace
