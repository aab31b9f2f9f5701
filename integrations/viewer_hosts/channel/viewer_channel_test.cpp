/*
 * Runs a ViewerChannel against a FakeServer over a pipe socket and checks the messages that
 * arrive, the state the channel ends in and, for two hard cases, how soon Shutdown returns. The
 * usual order is server, channel, Start, a wait for a state or a message, Shutdown, then the
 * comparisons. The server is declared first because the channel's starter points into it. Both
 * ends work on their own threads, so their progress is polled for. The last two tests use
 * PipeMessageQueue alone.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/viewer_pipe/test_pipe_messages.h"
#include "integrations/viewer_hosts/channel/fake_main_program.h"
#include "integrations/viewer_hosts/channel/pipe_message_queue.h"
#include "integrations/viewer_hosts/channel/viewer_channel.h"
#include "platform/pipe_socket/pipe_server_socket.h"
#include "platform/shell_folders/test_environment.h"
#include "tests/support/polling.h"
#include "tests/support/test_scratch_folder.h"

namespace {

using namespace std::chrono_literals;
using PipeTesting::Ints;
using PipeTesting::Request;
using Bytes = std::vector<uint8_t>;

using ViewerTesting::FakeServer;
using ViewerTesting::TypeOf;
using ViewerTesting::WaitUntil;
using ViewerTesting::Willing;

class ViewerChannelTest : public ::testing::Test {
protected:
    // The XDG rules want the runtime folder private to its user, so the mode is set before the
    // variable names the folder.
    ViewerChannelTest() {
        ::chmod(scratch_.Path().c_str(), 0700);
        environment_.Set("XDG_RUNTIME_DIR", scratch_.Path().string());
        // The window calls of Shutdown go to no display: the windows here are made up.
        environment_.Set("DISPLAY", std::nullopt);
    }

    // Members go in reverse order: environment_ is destroyed while the folder its variable names
    // still exists.
    Core::Testing::ScratchFolder scratch_;
    Platform::Testing::ScopedEnvironment environment_;
};

TEST_F(ViewerChannelTest, PipeNamesAndTheCommandTail) {
    EXPECT_EQ(ViewerChannel::MakePipeName(u""), "\\\\.\\pipe\\DefaultPipeName");
    EXPECT_EQ(ViewerChannel::MakePipeName(u"{6F9619FF-8B86-D011-B42D-00C04FC964FF}"),
              "\\\\.\\pipe\\{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
    const std::string made = ViewerChannel::MakePipeName();
    EXPECT_TRUE(std::regex_match(
        made,
        std::regex(
            R"(\\\\\.\\pipe\\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\})")))
        << made;
    // A name made without an argument takes a new conversion id each time, so two channels do not
    // meet on one pipe.
    EXPECT_NE(made, ViewerChannel::MakePipeName());
    // One blank before the first switch and one after the last, the name right behind it.
    EXPECT_EQ(ViewerChannel::CommandTail("\\\\.\\pipe\\X"),
              u" -hideMode -empty -newInstance -startServerPipe \\\\.\\pipe\\X");
}

TEST_F(ViewerChannelTest, ByRequestAttachesOpensShowsAndFollowsTheHost) {
    FakeServer server(Willing);
    ViewerChannel channel(u"/docs/é b.pdf", 0xABCDEF, AttachMode::ByRequest, server.Starter());
    // Before the main window is known a resize has nothing to go to.
    channel.Resize(10, 20);
    channel.Start();
    // Showing is set only after the reply to 13, so the window handle is stored and four requests
    // have been recorded by now.
    ASSERT_TRUE(WaitUntil([&] { return channel.GetState() == ViewerChannel::State::Showing; }));
    EXPECT_EQ(channel.GetMainWindowHandle(), 0x1234u);

    const std::u16string tail = server.Tail();
    // The switches with their blanks take 10 + 7 + 13 + 17 characters and the last blank one more,
    // 48 in all; the pipe name starts right behind them.
    ASSERT_GT(tail.size(), 48u);
    EXPECT_EQ(tail.substr(0, 48), u" -hideMode -empty -newInstance -startServerPipe ");
    EXPECT_EQ(std::string(tail.begin() + 48, tail.end()), channel.GetPipeName());

    channel.Resize(800, 600);
    // Resize expects no reply and returns once it is queued. Without this wait Shutdown could cut
    // the socket before the pipe thread has written the message.
    ASSERT_TRUE(server.WaitForMessages(5));
    channel.Shutdown();
    EXPECT_EQ(channel.GetState(), ViewerChannel::State::Closed);
    // Shutdown joins the channel's threads, not the server's, which may notice the end of the
    // connection a little later.
    ASSERT_TRUE(WaitUntil([&] { return server.ClientClosed(); }));

    // The requests byte for byte; Close never reaches the wire.
    const std::vector<Bytes> expected = {
        Request(14),
        Request(18, Ints({0xABCDEF})),
        Request(11, {'/', 0, 'd', 0, 'o', 0, 'c', 0, 's', 0, '/', 0, 0xE9, 0,
                     ' ', 0, 'b', 0, '.', 0, 'p', 0, 'd', 0, 'f', 0, 0,    0}),
        Request(13),
        Request(0, 19, Ints({800, 600}), 8),
    };
    // Numbers go low byte first: 0xABCDEF as EF CD AB 00, 800 as 20 03 00 00. The path goes as
    // UTF-16 units with a zero unit at the end, so é becomes E9 00.
    EXPECT_EQ(server.Received(), expected);
}

// Every case ends in a zero: an unusable reply is replaced by an empty one, which GetMainWindow
// and AttachToHost turn into 0, and RunByRequest answers 0 with Idle.
TEST_F(ViewerChannelTest, AnEmptyOrFalseReplyStopsTheWindowThread) {
    struct Case {
        const char* what;
        FakeServer::Answer answer;
        size_t requests;  // what the server hears before the window thread stops
    };
    const std::vector<Case> cases = {
        {"14 answered with Size 0",
         [](const Bytes&) { return std::optional<Bytes>(Request(0, 14, {}, 0)); }, 1},
        {"14 answered with Size -1",
         [](const Bytes&) {
             // The four data bytes would make a valid window, but the size reads as -1, so ReplyOf
             // discards the whole reply.
             return std::optional<Bytes>(Request(0, 14, Ints({0x1234}), 0xFFFFFFFF));
         },
         1},
        {"14 answered with Size 100 in 13 bytes",
         [](const Bytes&) { return std::optional<Bytes>(Request(0, 14, Ints({0x1234}), 100)); }, 1},
        {"14 answered with 8 bytes",
         [](const Bytes&) {
             // The header is nine bytes: one flag, four of type, four of size. This reply stops
             // one byte short of it.
             return std::optional<Bytes>(Bytes{0, 14, 0, 0, 0, 4, 0, 0});
         },
         1},
        {"18 answered with Size 0",
         [](const Bytes& request) {
             return TypeOf(request) == 18 ? std::optional<Bytes>(Request(0, 18, {}, 0))
                                          : Willing(request);
         },
         2},
        {"18 answered 0",
         [](const Bytes& request) {
             // Here the reply is well formed and its one data byte is 0; it must stop the thread
             // just as the missing byte above does.
             return TypeOf(request) == 18 ? std::optional<Bytes>(Request(0, 18, {0}, 1))
                                          : Willing(request);
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeServer server(c.answer);
        ViewerChannel channel(u"/docs/a.pdf", 7, AttachMode::ByRequest, server.Starter());
        channel.Start();
        ASSERT_TRUE(WaitUntil([&] { return channel.GetState() == ViewerChannel::State::Idle; }));
        // The pipe stays open, and nothing more is asked: both ends wait.
        ASSERT_TRUE(Polling::Quiet());
        EXPECT_EQ(server.Received().size(), c.requests);
        EXPECT_FALSE(server.ClientClosed());
        // The pipe thread sleeps in Pop on an empty request queue, where cutting the socket does
        // not reach it; the Close that Shutdown queues wakes it.
        channel.Shutdown();
        EXPECT_TRUE(WaitUntil([&] { return server.ClientClosed(); }));
    }
}

TEST_F(ViewerChannelTest, InProcessNeverAsksToAttachOrResize) {
    FakeServer server(Willing);
    // PutIntoHost only logs a failure, so the missing display does not stop the run: the document
    // is still opened and the window shown.
    ViewerChannel channel(u"/docs/a.pdf", 7, AttachMode::InProcess, server.Starter());
    channel.Start();
    ASSERT_TRUE(WaitUntil([&] { return channel.GetState() == ViewerChannel::State::Showing; }));
    // The main window is known by now, so it is the mode alone that makes Resize return without a
    // message.
    channel.Resize(300, 200);
    channel.Shutdown();
    std::vector<int32_t> types;
    for (const Bytes& message : server.Received())
        types.push_back(TypeOf(message));
    EXPECT_EQ(types, (std::vector<int32_t>{14, 11, 13}));
}

// A previewer opens its document before it asks for the main window, and one the main program
// refuses leaves the host's window empty: the window is never asked for nor shown.
TEST_F(ViewerChannelTest, InPreviewHandlerOpensFirstAndStopsWhenTheOpenFails) {
    struct Case {
        const char* name;
        // Sent back as the reply to 11; RunInPreviewHandler goes on unless it is below zero.
        int32_t openResult;
        std::vector<int32_t> types;
        ViewerChannel::State state;
        // The handle the channel holds at the end; it stays 0 where the window was never asked
        // for.
        uint32_t window;
    };
    // As signed 32-bit numbers 0x80004005 is -2147467259 and 0x80070002 is -2147024894, so both
    // count as refusals.
    const Case cases[] = {
        {"opened", 0, {11, 14, 13}, ViewerChannel::State::Showing, 0x1234},
        {"refused", static_cast<int32_t>(0x80004005), {11}, ViewerChannel::State::Idle, 0},
        {"refused by a Win32 error",
         static_cast<int32_t>(0x80070002),
         {11},
         ViewerChannel::State::Idle,
         0},
        // Only a negative result stops it: a positive one is no failure.
        {"positive", 1, {11, 14, 13}, ViewerChannel::State::Showing, 0x1234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServer server([&](const Bytes& request) -> std::optional<Bytes> {
            if (TypeOf(request) == 11)
                return PipeTesting::IntReply(11, c.openResult);
            return Willing(request);
        });
        ViewerChannel channel(u"/docs/a.pdf", 7, AttachMode::InPreviewHandler, server.Starter());
        channel.Start();
        ASSERT_TRUE(WaitUntil([&] { return channel.GetState() == c.state; }));
        // Whatever else was to come has come once the state is reached: a request of its own
        // would follow at once.
        channel.Resize(300, 200);
        channel.Shutdown();
        std::vector<int32_t> types;
        for (const Bytes& message : server.Received())
            types.push_back(TypeOf(message));
        EXPECT_EQ(types, c.types);
        // Shutdown takes the window back but does not clear the handle, so it can still be
        // compared here.
        EXPECT_EQ(channel.GetMainWindowHandle(), c.window);
    }
}

TEST_F(ViewerChannelTest, WithoutADocumentNothingIsOpened) {
    FakeServer server(Willing);
    ViewerChannel channel(u"", 7, AttachMode::ByRequest, server.Starter());
    channel.Start();
    ASSERT_TRUE(WaitUntil([&] { return channel.GetState() == ViewerChannel::State::Showing; }));
    channel.Shutdown();
    std::vector<int32_t> types;
    for (const Bytes& message : server.Received())
        types.push_back(TypeOf(message));
    // Only 11 is left out: RunByRequest skips OpenDocument for an empty path but still attaches
    // and shows the window.
    EXPECT_EQ(types, (std::vector<int32_t>{14, 18, 13}));
}

TEST_F(ViewerChannelTest, AFailedStartWritesNothing) {
    // No server is needed: when the starter returns false, PipeThread ends before it connects and
    // never creates the window thread.
    ViewerChannel channel(u"/docs/a.pdf", 7, AttachMode::ByRequest,
                          [](const std::u16string&) { return false; });
    channel.Start();
    ASSERT_TRUE(WaitUntil([&] { return channel.GetState() == ViewerChannel::State::Failed; }));
    channel.Resize(1, 1);
    channel.Shutdown();
    // PipeThread returned before the line that sets Closed, and Shutdown sets no state itself, so
    // Failed remains.
    EXPECT_EQ(channel.GetState(), ViewerChannel::State::Failed);
    EXPECT_EQ(channel.GetMainWindowHandle(), 0u);
}

TEST_F(ViewerChannelTest, AServerThatNeverListensIsTriedUntilShutdown) {
    // With false the starter reports success but opens no socket, so every try to connect fails.
    FakeServer server(Willing, false);
    ViewerChannel channel(u"/docs/a.pdf", 7, AttachMode::ByRequest, server.Starter());
    channel.Start();
    ASSERT_TRUE(WaitUntil([&] { return channel.GetState() == ViewerChannel::State::Connecting; }));
    // Still trying through several of its pauses of half a second.
    EXPECT_TRUE(Polling::Stays([&] { return channel.GetState(); }, ViewerChannel::State::Connecting,
                               1200ms));
    const auto before = std::chrono::steady_clock::now();
    channel.Shutdown();
    // Shutdown interrupts the current pause through stopChanged_ instead of sitting it out, so the
    // join follows quickly.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
    EXPECT_EQ(channel.GetState(), ViewerChannel::State::Closed);
}

TEST_F(ViewerChannelTest, ShutdownEndsAWaitForAReplyThatNeverComes) {
    FakeServer server([](const Bytes&) { return std::nullopt; });
    ViewerChannel channel(u"/docs/a.pdf", 7, AttachMode::ByRequest, server.Starter());
    channel.Start();
    // Once the request has arrived, the window thread is waiting for a reply that only the end of
    // the connection can replace.
    ASSERT_TRUE(server.WaitForMessages(1));
    const auto before = std::chrono::steady_clock::now();
    channel.Shutdown();  // joins both threads
    EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
    // Cutting the socket ends the read, and the empty reply sends the window thread towards Idle.
    // Whichever thread is last, Closed stands: the pipe thread overwrites Idle, and Advance leaves
    // Closed alone.
    EXPECT_EQ(channel.GetState(), ViewerChannel::State::Closed);
    EXPECT_EQ(channel.GetMainWindowHandle(), 0u);
    EXPECT_TRUE(WaitUntil([&] { return server.ClientClosed(); }));
}

TEST_F(ViewerChannelTest, AServerThatGoesReleasesTheWindowThread) {
    // The program ends at the first request: the read fails, the reply is empty.
    std::atomic<bool> gone{false};
    std::unique_ptr<FakeServer> server;
    server = std::make_unique<FakeServer>([&](const Bytes&) {
        gone = true;
        return std::nullopt;
    });
    ViewerChannel channel(u"/docs/a.pdf", 7, AttachMode::ByRequest, server->Starter());
    channel.Start();
    ASSERT_TRUE(WaitUntil([&] { return gone.load(); }));
    // The channel still holds the starter with its pointer to the server, but it calls the starter
    // once, before any request, so the server can go first here.
    server.reset();
    // The empty reply gives window 0 and so Idle. The pipe thread then waits for another request
    // and reaches Closed only when Shutdown queues one.
    ASSERT_TRUE(WaitUntil([&] {
        const auto state = channel.GetState();
        return state == ViewerChannel::State::Idle || state == ViewerChannel::State::Closed;
    }));
    channel.Shutdown();
    EXPECT_EQ(channel.GetState(), ViewerChannel::State::Closed);
}

TEST(PipeMessageQueue, FirstInFirstOutUpToItsCapacity) {
    PipeMessageQueue queue;
    for (int32_t i = 0; i < PipeMessageQueue::kCapacity; ++i) {
        PipeCommand command;
        command.type = i;
        ASSERT_TRUE(queue.Push(command));
    }
    // Types 0 to 254 fill the 255 places, so this push is refused and must not add to the
    // semaphore's count.
    EXPECT_FALSE(queue.Push(PipeCommand{}));
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(queue.Pop()->type, i);
    // Three pops leave 252 records, so there is room again.
    EXPECT_TRUE(queue.Push(PipeCommand{}));
}

TEST(PipeMessageQueue, ClosingReleasesEveryWaitingConsumer) {
    PipeMessageQueue queue;
    std::atomic<int> released{0};
    std::vector<std::thread> consumers;
    // The consumers may reach Pop before or after the push and the close; the outcome is the same
    // either way.
    for (int i = 0; i < 3; ++i)
        consumers.emplace_back([&] {
            if (!queue.Pop())
                ++released;
        });
    PipeCommand last;
    last.type = 42;
    // The record has to go in before Close, which would make Push refuse it.
    queue.Push(last);
    queue.Close();
    // Three consumers share two counts, one from the push and one from the close. One takes the
    // record; the other two find the queue empty, and each releases the count it took, so the next
    // can wake.
    for (std::thread& consumer : consumers)
        consumer.join();
    // One of them had the record; later pops find the queue closed at once.
    EXPECT_EQ(released, 2);
    // The count from Close is still there after the joins, so this Pop returns without blocking.
    EXPECT_FALSE(queue.Pop());
    EXPECT_FALSE(queue.Push(PipeCommand{}));
}

}  // namespace
