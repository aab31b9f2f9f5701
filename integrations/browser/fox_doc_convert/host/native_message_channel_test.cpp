// The browser's framing as the host reads it from a pipe: whole messages, the end of the
// channel, and the frames it must not trust (too long, cut short), down to the host's exit.

#include "integrations/browser/fox_doc_convert/host/native_message_channel.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "integrations/browser/fox_doc_convert/host/host_session.h"
#include "integrations/browser/fox_doc_convert/host/json_value.h"

namespace {

using FoxDocConvert::JsonValue;
using FoxDocConvert::NativeMessageChannel;
using Status = NativeMessageChannel::ReadStatus;

// The length is given apart from the body so that a case can state a false one: Frame(10, "{}")
// promises ten bytes and brings two.
std::string Frame(uint32_t length, const std::string& body) {
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &length, 4);
    return bytes + body;
}

std::string Frame(const std::string& body) {
    return Frame(static_cast<uint32_t>(body.size()), body);
}

// The bytes on a pipe that is then closed; a writer thread, since they may not fit its buffer.
class PipeInput {
public:
    // EXPECT and not ASSERT, because a fatal assertion returns from its function in a way a
    // constructor does not allow.
    explicit PipeInput(std::string bytes) {
        int ends[2];
        EXPECT_EQ(::pipe(ends), 0);
        read_ = ends[0];
        // The thread gets its own copy of the descriptor and the bytes, since the local array is
        // gone once the constructor returns. It closes the write end when done, and that is what
        // the reader sees as the end of the channel.
        writer_ = std::thread([fd = ends[1], bytes = std::move(bytes)] {
            std::size_t sent = 0;
            while (sent < bytes.size()) {
                const ssize_t n = ::write(fd, bytes.data() + sent, bytes.size() - sent);
                if (n <= 0)
                    break;
                sent += static_cast<std::size_t>(n);
            }
            ::close(fd);
        });
    }
    // The read end is closed before the join: joined first, a writer blocked on a full pipe would
    // wait forever for someone to read.
    ~PipeInput() {
        ::close(read_);
        writer_.join();
    }
    // The descriptor still belongs to this object, so it must outlive any channel that reads from
    // it.
    int Fd() const { return read_; }

private:
    int read_ = -1;
    std::thread writer_;
};

// What the host wrote, one message per reply.
std::vector<std::string> Messages(int fd) {
    // Reads until the first status that is not a whole message. The caller must have closed the
    // write end already, or the last Read would block.
    std::vector<std::string> out;
    NativeMessageChannel channel(fd, -1);
    std::string message;
    while (channel.Read(message) == Status::Message)
        out.push_back(message);
    return out;
}

// Runs each case through Read on a real pipe and through Parse on the same bytes, so the two
// cannot drift apart unnoticed.
TEST(NativeMessageChannel, ReadsWholeMessagesUpToTheLimitAndRefusesTheRest) {
    // The largest body allowed. With its length it makes a frame of 1048580 bytes, which is why
    // PipeInput writes from a thread.
    const std::string big(NativeMessageChannel::kMaxMessageBytes, 'x');
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<Status> statuses;
    };
    // Each case lists the statuses in the order the calls must give them. An empty body still
    // counts as a message, so Frame("") gives Message and not End. A length over the limit is
    // refused from the four length bytes alone, whatever body follows.
    for (const Case& c : {
             Case{"nothing", "", {Status::End}},
             Case{"two messages",
                  Frame("{}") + Frame(""),
                  {Status::Message, Status::Message, Status::End}},
             Case{"exactly 1 MiB", Frame(big), {Status::Message, Status::End}},
             Case{"one byte over",
                  Frame(NativeMessageChannel::kMaxMessageBytes + 1, "x"),
                  {Status::TooLong}},
             Case{"the largest length", Frame(0xFFFFFFFFu, ""), {Status::TooLong}},
             Case{"a cut length", std::string("\x02\x00", 2), {Status::Short}},
             Case{"a cut message", Frame(10, "{}"), {Status::Short}},
         }) {
        PipeInput input(c.bytes);
        NativeMessageChannel channel(input.Fd(), -1);
        // Carried from one Parse call to the next, as the pipe carries its own position for Read.
        std::size_t offset = 0;
        for (const Status expected : c.statuses) {
            std::string message;
            std::string parsed;
            EXPECT_EQ(channel.Read(message), expected) << c.name;
            EXPECT_EQ(NativeMessageChannel::Parse(c.bytes, offset, parsed), expected) << c.name;
            // Holds for failures as well, because both leave the message empty when they have no
            // whole one to give.
            EXPECT_EQ(parsed, message) << c.name;
            if (expected != Status::Message)
                break;
        }
    }
}

TEST(NativeMessageChannel, WritesTheLengthInTheMachinesOrderAndRefusesMoreThanTheLimit) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::fcntl(ends[1], F_SETPIPE_SZ, 1 << 20);
    // Only Write is used, so the input descriptor can be -1.
    NativeMessageChannel channel(-1, ends[1]);
    EXPECT_TRUE(channel.Write("{\"a\":1}"));
    // Refused before any byte goes out; the read below would find more than the first frame if a
    // part had been sent.
    EXPECT_FALSE(channel.Write(std::string(NativeMessageChannel::kMaxMessageBytes + 1, ' ')));
    ::close(ends[1]);
    char bytes[32] = {};
    const ssize_t got = ::read(ends[0], bytes, sizeof bytes);
    ::close(ends[0]);
    // Four bytes of length and seven of JSON, so the refused message left nothing on the pipe.
    ASSERT_EQ(got, 11);
    uint32_t length = 0;
    // Copied straight into a uint32_t with no swapping of bytes, so the check holds on a machine
    // of either byte order.
    std::memcpy(&length, bytes, 4);
    EXPECT_EQ(length, 7u);
    EXPECT_EQ(std::string(bytes + 4, 7), "{\"a\":1}");
}

// The host over pipes, with no conversion service behind it.
class NoService : public Common::Conversion::IConversion,
                  public Common::Conversion::IClientSettings,
                  public FoxDocConvert::IPrintJobs {
public:
    // Fixed answers that do no work: zero, an empty Outcome and false. The requests in these cases
    // are expected to succeed without a conversion.
    int Mark(const std::string&) override { return 0; }
    Outcome Follow(const std::string&, int) override { return {}; }
    bool Convert(const Common::Conversion::ConversionSettings&, const std::function<bool()>&,
                 bool) override {
        return false;
    }
    bool ConvertFile(Common::Conversion::ConversionSettings&, const std::u16string&,
                     bool) override {
        return false;
    }
    bool Load(Common::Conversion::ClientSettings&) override { return false; }
    bool Save(const Common::Conversion::ClientSettings&) override { return false; }
};

// Checks the exit status together with the replies, so a session must answer what came before the
// bad frame and nothing that comes after it.
TEST(NativeMessageChannel, TheHostEndsCleanlyOnAFrameItCannotTrust) {
    struct Case {
        const char* name;
        std::string bytes;
        int exitCode;
        std::vector<std::string> replies;  // each reply's "error" or "result"
    };
    // A well-formed request that is expected to give NS_OK, placed around the bad frames to show
    // which side of them still gets served.
    const std::string good = Frame(R"({"id":1,"op":"GetChooseFileName","out":true})");
    // Bad JSON inside a sound frame costs one error reply and the session goes on to exit 0. A bad
    // frame ends it with 1: 0x00100001 is one byte over the limit, so the request after it gets no
    // reply, and a cut frame adds no reply of its own.
    for (const Case& c : {
             Case{"closed after a request", good, 0, {"NS_OK"}},
             Case{"bad JSON, then a request",
                  Frame("{\"op\":") + good,
                  0,
                  {"The message is not a JSON object.", "NS_OK"}},
             Case{"too long",
                  good + Frame(0x00100001u, "") + good,
                  1,
                  {"NS_OK", "The message is longer than 1 MiB."}},
             Case{"cut short", good + Frame(64, "{\"op\""), 1, {"NS_OK"}},
         }) {
        PipeInput input(c.bytes);
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        ::fcntl(out[1], F_SETPIPE_SZ, 1 << 20);
        NoService service;
        NativeMessageChannel channel(input.Fd(), out[1]);
        // One object stands in for all three services the session asks for.
        FoxDocConvert::HostSession session(channel, service, service, service);
        // Runs to its end before anyone reads the replies, so they must all fit in the pipe; a
        // full one would block this thread for good.
        EXPECT_EQ(session.Run(), c.exitCode) << c.name;
        ::close(out[1]);
        std::vector<std::string> replies;
        for (const std::string& text : Messages(out[0])) {
            const std::optional<JsonValue> reply = JsonValue::Parse(text);
            ASSERT_TRUE(reply) << text;
            // An error is looked for first, so a reply that carried both would be compared by its
            // error.
            const JsonValue* what =
                reply->Member("error") ? reply->Member("error") : reply->Member("result");
            // When neither member is a string, the whole reply is kept, so a mismatch shows what
            // was really sent.
            replies.push_back(what && what->AsString() ? *what->AsString() : text);
        }
        ::close(out[0]);
        EXPECT_EQ(replies, c.replies) << c.name;
    }
}

// Covers each kind of value, the escapes, the text written back, and then the forms that must be
// refused.
TEST(JsonValue, ReadsWhatTheBrowserWritesAndRefusesTheRest) {
    const std::optional<JsonValue> value = JsonValue::Parse(
        R"( {"s":"a\"b\\c\/\n\u00e9\ud83d\ude00","n":-12.5e1,"t":true,"f":false,"z":null,)"
        R"("a":[1,[2,{}]],"o":{"k":0}} )");
    ASSERT_TRUE(value);
    EXPECT_EQ(*value->Member("s")->AsString(), "a\"b\\c/\n\xC3\xA9\xF0\x9F\x98\x80");
    // The fraction and the exponent are both applied: -12.5 times 10 is -125.
    EXPECT_EQ(*value->Member("n")->AsNumber(), -125);
    EXPECT_TRUE(*value->Member("t")->AsBool());
    EXPECT_FALSE(*value->Member("f")->AsBool());
    EXPECT_TRUE(value->Member("z")->IsNull());
    EXPECT_EQ(value->Member("a")->AsArray()->size(), 2u);
    EXPECT_EQ(*value->Member("o")->Member("k")->AsNumber(), 0);
    // Written back compactly, members by name; a lone surrogate became U+FFFD.
    EXPECT_EQ(JsonValue::Parse(R"({"b":"\ud800x","a":[1.5,-3,"\u0001"]})")->Write(),
              "{\"a\":[1.5,-3,\"\\u0001\"],\"b\":\"\xEF\xBF\xBDx\"}");
    // Each text breaks one rule, such as a comma with nothing after it, a leading zero, an
    // unfinished word or escape, a raw tab, or a second value. 1e400 is well formed but too large
    // for a double, and the last one nests deeper than the default limit.
    for (const char* bad :
         {"",
          " ",
          "{",
          "}",
          "{\"a\"}",
          "{\"a\":}",
          "{a:1}",
          "[1,]",
          "[1 2]",
          "01",
          "1.",
          ".5",
          "-",
          "1e",
          "tru",
          "nul",
          "\"\\x\"",
          "\"\\u12\"",
          "\"a",
          "\"tab\there\"",
          "{} {}",
          "1e400",
          "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]"
          "]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]"})
        EXPECT_FALSE(JsonValue::Parse(bad)) << bad;
    // Depth counts from 0, so three arrays reach exactly 2 and pass, while the fourth in the next
    // line would be at 3.
    EXPECT_TRUE(JsonValue::Parse("[[[]]]", 2));
    EXPECT_FALSE(JsonValue::Parse("[[[[]]]]", 2));
}

}  // namespace
