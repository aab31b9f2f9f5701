// What a click on a message link starts: a fake "xdg-open" first on PATH records its arguments.
#include "app/dialogs/message_markup/link_opener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/shell_folders/test_environment.h"
#include "tests/support/test_scratch_folder.h"

namespace Message {
namespace {

namespace fs = std::filesystem;

TEST(ResolveLink, Table) {
    struct Case {
        std::u16string target;
        LinkAction::Kind kind;
        std::string argument;
    };
    // The backslash row reads file:\\\srv\a.txt once the literal is unescaped: it turns into
    // ///srv/a.txt, loses two slashes and leaves the folder /srv. The telnet, ftp and ms-help rows
    // are targets that MatchTarget accepts as markup, so they can be shown as links, yet they
    // resolve to nothing.
    const Case cases[] = {
        {u"https://example.org/a?b=1", LinkAction::Browse, "https://example.org/a?b=1"},
        {u"http://example.org", LinkAction::Browse, "http://example.org"},
        {u"file:///home/u/run.sh", LinkAction::ShowFolder, "/home/u"},
        {u"file://localhost/home/u/a.pdf", LinkAction::ShowFolder, "/home/u"},
        {u"file:/src/core/tokens.cpp", LinkAction::ShowFolder, "/src/core"},
        {u"file:///my%20folder/x.txt", LinkAction::ShowFolder, "/my folder"},
        {u"file:\\\\\\srv\\a.txt", LinkAction::ShowFolder, "/srv"},
        {u"file:relative/x", LinkAction::None, ""},
        {u"telnet://host", LinkAction::None, ""},
        {u"ftp://host/x", LinkAction::None, ""},
        {u"ms-help://x", LinkAction::None, ""},
        {u"", LinkAction::None, ""},
    };
    for (const Case& c : cases) {
        LinkAction action = ResolveLink(c.target);
        EXPECT_EQ(action.kind, c.kind) << std::string(c.target.begin(), c.target.end());
        EXPECT_EQ(action.argument, c.argument);
    }
}

// Runs OpenLink against a fake opener in a scratch folder, so that each call leaves a trace to
// compare and no installed opener is needed.
class OpenLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        bin_ = scratch_.Path() / "bin";
        fs::create_directories(bin_);
        record_ = scratch_.Path() / "calls";
        fs::path fake = bin_ / "xdg-open";
        // The script appends each argument followed by a bar, then a newline, so one call is one
        // line and an extra or split argument would show as another bar.
        std::ofstream(fake) << "#!/bin/sh\nprintf '%s|' \"$@\" >> '" << record_.string()
                            << "'\necho >> '" << record_.string() << "'\n";
        fs::permissions(fake, fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        // The fake's folder goes in front so that a lookup by name finds it before an installed
        // xdg-open.
        environment_.Set("PATH", bin_.string() + ":" + (path ? path : "/usr/bin:/bin"));
        environment_.Set("XDG_DATA_HOME", (scratch_.Path() / "data").string());
    }

    // The calls recorded so far, once `count` of them have arrived (or after 5 s).
    std::string Calls(size_t count) {
        // OpenLink does not wait for the opener, so the record is polled until the calls turn up.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::string text;
        while (std::chrono::steady_clock::now() < deadline) {
            std::ifstream in(record_);
            std::stringstream buffer;
            buffer << in.rdbuf();
            text = buffer.str();
            // The newline is the last thing a call writes, so a half-written call is not counted.
            // Past the deadline the text read so far is returned, and the caller's comparison
            // shows what is missing.
            if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= count) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return text;
    }

    Core::Testing::ScratchFolder scratch_;
    Platform::Testing::ScopedEnvironment environment_;
    fs::path bin_;
    fs::path record_;
};

TEST_F(OpenLinkTest, WebAddressesGoToTheBrowserFilesShowTheirFolderOthersNothing) {
    fs::path script = scratch_.Path() / "evil.sh";
    // Leaves a file named "ran" behind if it is ever executed; the last check of the test looks
    // for it.
    std::ofstream(script) << "#!/bin/sh\ntouch '" << (scratch_.Path() / "ran").string() << "'\n";
    fs::permissions(script, fs::perms::owner_all);

    EXPECT_TRUE(OpenLink(u"https://example.org/x"));
    EXPECT_EQ(Calls(1), "https://example.org/x|\n");
    // The script's absolute path adds the third slash, which makes the host empty.
    std::u16string fileTarget = u"file://";
    for (char c : script.string()) {
        // Widening char by char is right only while the scratch path is ASCII.
        fileTarget += static_cast<char16_t>(c);
    }
    EXPECT_TRUE(OpenLink(fileTarget));
    EXPECT_EQ(Calls(2), "https://example.org/x|\n" + scratch_.Path().string() + "|\n");
    // Refused before anything starts: the next call is the next line.
    EXPECT_FALSE(OpenLink(u"telnet://example.org"));
    EXPECT_TRUE(OpenLink(u"http://example.org/y"));
    EXPECT_EQ(Calls(3),
              "https://example.org/x|\n" + scratch_.Path().string() + "|\nhttp://example.org/y|\n");
    EXPECT_FALSE(fs::exists(scratch_.Path() / "ran"));
}

}  // namespace
}  // namespace Message
