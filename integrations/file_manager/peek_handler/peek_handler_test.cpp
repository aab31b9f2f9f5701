/*
 * Drives PeekHandler as a file manager would, with a fake main program in place of the real one.
 * Starts supplies the program starter, records each argument vector and gives each start its own
 * FakeServer, whose received messages show what the handler's channel asked for. The channel works
 * on other threads, so the tests wait for one of its states before they check anything that
 * depends on it.
 */
#include "integrations/file_manager/peek_handler/peek_handler.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <mutex>
#include <string>
#include <vector>

#include "common/registry/registry.h"
#include "integrations/viewer_hosts/channel/fake_main_program.h"
#include "platform/shell_folders/test_environment.h"
#include "tests/support/test_scratch_folder.h"

namespace {

using ViewerTesting::Bytes;
using ViewerTesting::FakeServer;
using ViewerTesting::TypeOf;
using ViewerTesting::WaitUntil;
using ViewerTesting::Willing;
using State = ViewerChannel::State;

constexpr char16_t kSettings[] = u"Software\\Vorla PDF\\Settings";
const std::vector<std::string> kSwitches = {"-hideMode", "-empty", "-newInstance",
                                            "-startServerPipe"};

// The programs the handler started, each served by a fake main program of its own.
class Starts {
public:
    // The answer function decides how each fake program replies; by default it goes along with
    // every request.
    explicit Starts(FakeServer::Answer answer = Willing) : answer_(std::move(answer)) {}

    PeekHandler::ProgramStarter Starter() {
        return [this](const std::vector<std::string>& argv) {
            // The handler calls the starter on the channel's pipe thread while the test reads the
            // records on its own.
            std::lock_guard<std::mutex> lock(mutex_);
            starts_.push_back(argv);
            servers_.push_back(std::make_unique<FakeServer>(answer_));
            // The main program reads the words as the tail of its command line.
            std::u16string tail;
            // Widens each word byte by byte, which is enough for the plain ASCII switches and pipe
            // name. The program path at index 0 is left out, as it is no part of the tail.
            for (size_t at = 1; at < argv.size(); ++at)
                tail += u" " + std::u16string(argv[at].begin(), argv[at].end());
            return servers_.back()->Starter()(tail);
        };
    }
    std::vector<std::vector<std::string>> Argvs() {
        // Returns a copy made under the lock, so the test can go through it while further starts
        // are recorded.
        std::lock_guard<std::mutex> lock(mutex_);
        return starts_;
    }
    // The servers are numbered from 0 in the order of the starts; at() throws if that start never
    // took place.
    std::vector<int32_t> Types(size_t server) {
        std::vector<int32_t> types;
        for (const Bytes& message : servers_.at(server)->Received())
            types.push_back(TypeOf(message));
        return types;
    }

private:
    FakeServer::Answer answer_;
    std::mutex mutex_;
    std::vector<std::vector<std::string>> starts_;
    std::vector<std::unique_ptr<FakeServer>> servers_;
};

class PeekHandlerTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so each one gets a scratch folder of its own for
    // the runtime and configuration directories.
    PeekHandlerTest() {
        ::chmod(scratch_.Path().c_str(), 0700);
        environment_.Set("XDG_RUNTIME_DIR", scratch_.Path().string());
        environment_.Set("XDG_CONFIG_HOME", (scratch_ / "config").string());
        // The window calls go to no display: the windows here are made up.
        environment_.Set("DISPLAY", std::nullopt);
    }
    // A helper without a return value, because ASSERT_TRUE can only be used in a void function. A
    // failed assertion here leaves just the helper, not the test that called it.
    void StoreFolder(const std::u16string& folder) {
        ASSERT_TRUE(Registry::WriteString(HKEY_CURRENT_USER, kSettings, u"", folder));
    }

    Core::Testing::ScratchFolder scratch_;
    Platform::Testing::ScopedEnvironment environment_;
};

// The full course of one preview, from the path to the unloading, with the words of the start and
// the messages to the program checked.
TEST_F(PeekHandlerTest, ThePreviewOpensTheDocumentThenShowsTheMainWindow) {
    StoreFolder(u"/opt/vorla");
    Starts starts;
    PeekHandler handler(starts.Starter());
    EXPECT_EQ(handler.Initialize(u"/docs/ä b.pdf"), PeekHandler::kOk);
    EXPECT_EQ(handler.SetWindow(7, {10, 20, 410, 320}), PeekHandler::kOk);
    EXPECT_EQ(handler.DoPreview(), PeekHandler::kOk);
    ASSERT_NE(handler.GetChannel(), nullptr);
    // SetWindow returns before the program has started or opened anything, so the state has to be
    // waited for.
    ASSERT_TRUE(WaitUntil([&] { return handler.GetChannel()->GetState() == State::Showing; }));
    EXPECT_EQ(handler.GetChannel()->GetMainWindowHandle(), 0x1234u);
    ASSERT_EQ(starts.Argvs().size(), 1u);
    const std::vector<std::string> argv = starts.Argvs()[0];
    // The program, the four switches and the pipe name make six words.
    ASSERT_EQ(argv.size(), 6u);
    EXPECT_EQ(argv[0], "/opt/vorla/vorla-pdf");
    EXPECT_EQ(std::vector<std::string>(argv.begin() + 1, argv.begin() + 5), kSwitches);
    EXPECT_EQ(argv[5], handler.GetChannel()->GetPipeName());
    // The prefix is nine characters long once the escapes are read: two backslashes, a dot, a
    // backslash, "pipe" and another backslash.
    EXPECT_EQ(argv[5].substr(0, 9), "\\\\.\\pipe\\");
    EXPECT_EQ(argv[5].size(), 9u + 38u);
    EXPECT_EQ(handler.Unload(), PeekHandler::kOk);
    EXPECT_EQ(handler.GetChannel(), nullptr);
    // Opened first, then the window asked for and shown; never attached or resized by request.
    EXPECT_EQ(starts.Types(0), (std::vector<int32_t>{11, 14, 13}));
}

// The window calls in the orders a host may make them (a rectangle before the window, a second
// window, an unload before or after one), against the fake main program.
TEST_F(PeekHandlerTest, WindowCallsInEveryOrder) {
    // Stored with a trailing slash on purpose: the program path checked at the end must still have
    // a single one.
    StoreFolder(u"/opt/vorla/");
    struct Case {
        const char* name;
        std::vector<std::string> calls;
        size_t starts;
        std::vector<int32_t> firstTypes;
        bool channelAtEnd;
    };
    // Each row gives the calls in order, the number of programs started, the message types the
    // first of them received, and whether a channel is left. "showing" is no call to the handler
    // but a wait for the main window.
    const Case cases[] = {
        {"a rectangle before the window starts nothing", {"rect", "rect"}, 0, {}, false},
        {"a rectangle before the main window is known moves nothing",
         {"window", "rect", "showing", "rect"},
         1,
         {11, 14, 13},
         true},
        {"a second window neither moves nor starts",
         {"window", "showing", "window", "window"},
         1,
         {11, 14, 13},
         true},
        {"unload, then a window: a second instance",
         {"window", "showing", "unload", "window", "showing"},
         2,
         {11, 14, 13},
         true},
        {"unload without a window", {"unload", "unload"}, 0, {}, false},
        {"unload twice", {"window", "showing", "unload", "unload"}, 1, {11, 14, 13}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder and handler for each row, so that starts and messages of one row are not
        // counted in the next.
        Starts starts;
        PeekHandler handler(starts.Starter());
        handler.Initialize(u"/docs/a.pdf");
        for (const std::string& call : c.calls) {
            if (call == "window")
                EXPECT_EQ(handler.SetWindow(7, {0, 0, 300, 200}), PeekHandler::kOk);
            else if (call == "rect")
                EXPECT_EQ(handler.SetRect({5, 5, 105, 55}), PeekHandler::kOk);
            else if (call == "unload")
                EXPECT_EQ(handler.Unload(), PeekHandler::kOk);
            else if (call == "showing")
                ASSERT_TRUE(
                    WaitUntil([&] { return handler.GetChannel()->GetState() == State::Showing; }));
        }
        // Checked before the Unload below, which removes the channel in every row.
        EXPECT_EQ(handler.GetChannel() != nullptr, c.channelAtEnd);
        // Ends whatever the row left running before the records are read; where the row has
        // already unloaded, the extra call does nothing.
        handler.Unload();
        const auto argvs = starts.Argvs();
        ASSERT_EQ(argvs.size(), c.starts);
        // Without a start there is no server 0, and asking for its messages would throw.
        if (c.starts > 0)
            EXPECT_EQ(starts.Types(0), c.firstTypes);
        // Each instance has a pipe of its own.
        if (c.starts == 2)
            EXPECT_NE(argvs[0].back(), argvs[1].back());
        for (const auto& argv : argvs)
            EXPECT_EQ(argv.front(), "/opt/vorla/vorla-pdf");
    }
}

TEST_F(PeekHandlerTest, WithoutAnInstallationFolderNothingStarts) {
    // The pass without a stored folder has to come first, since the value written in the second
    // pass stays in the settings.
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "an empty folder" : "no folder");
        if (stored)
            StoreFolder(u"");
        Starts starts;
        PeekHandler handler(starts.Starter());
        handler.Initialize(u"/docs/a.pdf");
        handler.SetWindow(7, {0, 0, 300, 200});
        // SetWindow itself reports no failure; that LaunchViewer returned false shows only in the
        // state of the channel.
        ASSERT_TRUE(WaitUntil([&] { return handler.GetChannel()->GetState() == State::Failed; }));
        EXPECT_TRUE(starts.Argvs().empty());
        EXPECT_EQ(handler.GetChannel()->GetMainWindowHandle(), 0u);
        handler.Unload();
    }
}

TEST_F(PeekHandlerTest, AProgramThatDoesNotStartLeavesThePreviewEmpty) {
    // A folder with no program in it: the real start fails.
    StoreFolder(scratch_.Path().u16string());
    // No starter is given, so LaunchViewer goes through Platform::StartProgram.
    PeekHandler handler;
    handler.Initialize(u"/docs/a.pdf");
    handler.SetWindow(7, {0, 0, 300, 200});
    ASSERT_TRUE(WaitUntil([&] { return handler.GetChannel()->GetState() == State::Failed; }));
    handler.Unload();
}

TEST_F(PeekHandlerTest, ALongInstallationFolderIsUsedWhole) {
    // 300 characters: past what a fixed buffer of 260 would hold.
    const std::u16string folder = u"/" + std::u16string(299, u'f');
    StoreFolder(folder);
    Starts starts;
    PeekHandler handler(starts.Starter());
    handler.Initialize(u"/docs/a.pdf");
    handler.SetWindow(7, {0, 0, 300, 200});
    ASSERT_TRUE(WaitUntil([&] { return handler.GetChannel()->GetState() == State::Showing; }));
    handler.Unload();
    ASSERT_EQ(starts.Argvs().size(), 1u);
    // The slash, 299 letters and the program name must all arrive, with nothing cut off.
    EXPECT_EQ(starts.Argvs()[0][0], "/" + std::string(299, 'f') + "/vorla-pdf");
}

TEST_F(PeekHandlerTest, AMainProgramThatCannotOpenTheFileShowsNothing) {
    StoreFolder(u"/opt/vorla");
    // Refuses only the open request, type 11, with an error code and answers the rest as usual, so
    // whatever follows comes from the refusal alone.
    Starts starts([](const Bytes& request) -> std::optional<Bytes> {
        if (TypeOf(request) == 11)
            return PipeTesting::IntReply(11, static_cast<int32_t>(0x80004005));
        return Willing(request);
    });
    PeekHandler handler(starts.Starter());
    handler.Initialize(u"/docs/damaged.pdf");
    handler.SetWindow(7, {0, 0, 300, 200});
    // The program did start here, so the channel ends in Idle, not in Failed as it does when the
    // start itself fails.
    ASSERT_TRUE(WaitUntil([&] { return handler.GetChannel()->GetState() == State::Idle; }));
    // With no main window known, the handle is 0 and SetRect has nothing to move.
    handler.SetRect({0, 0, 100, 100});
    EXPECT_EQ(handler.GetChannel()->GetMainWindowHandle(), 0u);
    handler.Unload();
    // After the refusal nothing more is sent: the window is neither asked for nor shown.
    EXPECT_EQ(starts.Types(0), (std::vector<int32_t>{11}));
}

TEST_F(PeekHandlerTest, AStreamHasNoPreview) {
    PeekHandler handler;
    EXPECT_EQ(handler.InitializeWithStream(u"https://example.org/a.pdf"),
              PeekHandler::kNotImplemented);
    // The address must not be kept as the path, or a later SetWindow would try to open it.
    EXPECT_TRUE(handler.GetDocumentPath().empty());
}

}  // namespace
