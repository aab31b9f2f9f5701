// The mail add-in as the mail extension drives it: framed JSON on a socket pair, a stand-in
// extension on the far end that answers the add-in's questions (the focused display, its
// subject, its print, the error box) and records what it is told of the bars, and stand-ins
// for the conversion service and its stored options.

#include "integrations/mail/outlook/addin/outlook_session.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "integrations/mail/outlook/addin/com_error.h"
#include "integrations/office/common/command_panel.h"
#include "platform/shell_folders/test_environment.h"
#include "platform/utf8/utf8.h"
#include "tests/support/test_scratch_folder.h"

namespace {

using Common::Conversion::ClientSettings;
using Common::Conversion::ConversionSettings;
using FoxDocConvert::JsonValue;
using FoxDocConvert::NativeMessageChannel;
using OfficeCommon::CommandPanel;
using OutlookAddIn::OutlookSession;

std::string Narrow(std::u16string_view text) {
    std::string out;
    Platform::Utf8::Encode(text, out);
    return out;
}

const std::string kConvert = Narrow(CommandPanel::kConvert);
const std::string kConvertAndMail = Narrow(CommandPanel::kConvertAndMail);
const std::string kChoose = Narrow(CommandPanel::kChooseFileName);
const std::string kOpen = Narrow(CommandPanel::kOpenAfterConverting);

// Takes jobs like the service client: Add_Job, the print, Delete_Job when the print fails.
class FakeConversion : public Common::Conversion::IConversion {
public:
    bool Convert(const ConversionSettings& settings, const std::function<bool()>& print,
                 bool) override {
        added.push_back(settings);
        if (!print()) {
            withdrawn.push_back(settings);
            return false;
        }
        return true;
    }
    bool ConvertFile(ConversionSettings&, const std::u16string&, bool) override { return false; }

    std::vector<ConversionSettings> added;
    std::vector<ConversionSettings> withdrawn;
};

// The service's records, one per application name.
class FakeStore : public Common::Conversion::IClientSettings {
public:
    bool Load(ClientSettings& settings) override {
        const auto found = stored.find(settings.ApplicationName);
        if (found == stored.end())
            return false;
        settings = found->second;
        return true;
    }
    bool Save(const ClientSettings& settings) override {
        stored[settings.ApplicationName] = settings;
        ++saves;
        return true;
    }
    std::map<std::u16string, ClientSettings> stored;
    int saves = 0;
};

ClientSettings Options(const std::u16string& application, bool choose, bool open) {
    ClientSettings settings;
    settings.ApplicationName = application;
    settings.ChooseFileName = choose;
    settings.OpenAfterConverting = open;
    return settings;
}

// The print server's side: each print's job printed, or failed for the reason.
class FakePrintJobs : public FoxDocConvert::IPrintJobs {
public:
    int Mark(const std::string& queue) override {
        EXPECT_EQ(queue, "Vorla_PDF");
        return ++marks;
    }
    Outcome Follow(const std::string& queue, int mark) override {
        EXPECT_EQ(queue, "Vorla_PDF");
        EXPECT_EQ(mark, marks);
        ++follows;
        return refusal ? Outcome{false, *refusal} : Outcome{true, ""};
    }
    std::optional<std::string> refusal;
    int marks = 0;
    int follows = 0;
};

// The mail extension: its displays, which has the focus, whether a print works; what it was
// asked to print and to show, and the bars it was told of.
class FakeExtension {
public:
    struct Box {
        std::string caption;
        std::string text;
        bool operator==(const Box&) const = default;
    };

    std::optional<double> focused;
    std::map<double, std::optional<std::string>> subjects;  // none: no message shown
    std::optional<std::string> printError;                  // none: the print works

    void Serve(int fd) {
        NativeMessageChannel channel(fd, fd);
        std::string text;
        while (channel.Read(text) == NativeMessageChannel::ReadStatus::Message) {
            const std::optional<JsonValue> message = JsonValue::Parse(text);
            if (!message)
                continue;
            std::lock_guard lock(mutex_);
            if (const JsonValue* note = message->Member("notify")) {
                const double display = *message->Member("display")->AsNumber();
                if (*note->AsString() == "Panel") {
                    std::map<std::string, bool> checks;
                    for (const auto& [name, value] : *message->Member("checks")->AsObject())
                        checks[name] = *value.AsBool();
                    panels_[display] = checks;
                } else {
                    panels_.erase(display);
                }
                ++notes_;
                changed_.notify_all();
                continue;
            }
            channel.Write(Answer(*message).Write());
        }
    }

    // The bars the extension shows, once it has been told of `notes` changes.
    std::map<double, std::map<std::string, bool>> Panels(int notes) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(10), [&] { return notes_ >= notes; });
        return panels_;
    }
    int Notes() {
        std::lock_guard lock(mutex_);
        return notes_;
    }
    std::vector<double> printed;
    std::vector<Box> boxes;

private:
    JsonValue Answer(const JsonValue& request) {
        const std::string what = *request.Member("request")->AsString();
        JsonValue::Object reply{{"rid", *request.Member("rid")}, {"ok", true}};
        if (what == "ActiveDisplay") {
            reply["display"] = focused ? JsonValue(*focused) : JsonValue();
        } else if (what == "Subject") {
            const auto found = subjects.find(*request.Member("display")->AsNumber());
            if (found != subjects.end() && found->second)
                reply["value"] = *found->second;
        } else if (what == "PrintDisplay") {
            EXPECT_EQ(*request.Member("printer")->AsString(), "Vorla_PDF");
            printed.push_back(*request.Member("display")->AsNumber());
            if (printError) {
                reply["ok"] = false;
                reply["error"] = *printError;
            }
        } else if (what == "ErrorBox") {
            boxes.push_back(
                {*request.Member("caption")->AsString(), *request.Member("text")->AsString()});
        }
        return JsonValue(std::move(reply));
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<double, std::map<std::string, bool>> panels_;
    int notes_ = 0;
};

class OutlookSessionTest : public ::testing::Test {
protected:
    OutlookSessionTest() {
        environment_.Set("XDG_CONFIG_HOME", (scratch_.Path() / "config").string());
        environment_.Set("XDG_DATA_HOME", (scratch_.Path() / "data").string());
        Start();
    }
    ~OutlookSessionTest() override { Stop(); }

    // A new add-in process: a session on a socket pair, the extension on the far end.
    void Start() {
        int ends[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
        hostEnd_ = ends[0];
        extensionEnd_ = ends[1];
        channel_.emplace(hostEnd_, hostEnd_);
        session_.emplace(*channel_, conversion, store, jobs);
        extensionThread_ = std::thread([this] { extension.Serve(extensionEnd_); });
    }
    void Stop() {
        session_.reset();
        ::shutdown(hostEnd_, SHUT_RDWR);
        extensionThread_.join();
        ::close(hostEnd_);
        ::close(extensionEnd_);
    }

    OutlookSession& Session() { return *session_; }

    // A message of the extension as the session handles it; the reply, or null for none.
    JsonValue Send(const std::string& message) {
        return Session().Handle(message).value_or(JsonValue());
    }
    std::string Connect(const std::string& version = "153.9.0") {
        return Result(Send(R"({"id":1,"op":"OnConnection","version":")" + version + "\"}"));
    }
    void Report(const std::string& event, int display) {
        EXPECT_TRUE(
            Send(R"({"event":")" + event + R"(","display":)" + std::to_string(display) + "}")
                .IsNull());
    }
    // The option checks of the display's bar; none when the display has no bar.
    std::optional<std::map<std::string, bool>> Panel(int display) {
        const JsonValue reply =
            Send(R"({"id":2,"op":"Panel","display":)" + std::to_string(display) + "}");
        const JsonValue* checks = reply.Member("checks");
        if (!checks)
            return std::nullopt;
        std::map<std::string, bool> out;
        for (const auto& [name, value] : *checks->AsObject())
            out[name] = *value.AsBool();
        return out;
    }
    // A click on the display's bar: the button's answer, none when it was refused.
    std::optional<bool> Click(int display, const std::string& command) {
        const JsonValue reply = Send(R"({"id":3,"op":"Click","display":)" +
                                     std::to_string(display) + R"(,"command":")" + command + "\"}");
        const JsonValue* value = reply.Member("value");
        return value && value->AsBool() ? std::optional<bool>(*value->AsBool()) : std::nullopt;
    }
    static std::string Result(const JsonValue& reply) {
        const JsonValue* result = reply.Member("result");
        return result && result->AsString() ? *result->AsString() : "(none)";
    }
    std::string Log() const {
        std::string text;
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(
                 scratch_.Path() / "data" / "VOZ Uvozurir", error)) {
            std::ifstream in(entry.path());
            std::stringstream content;
            content << in.rdbuf();
            text += content.str();
        }
        return text;
    }
    static std::size_t Occurrences(const std::string& text, const std::string& what) {
        std::size_t count = 0;
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++count;
        return count;
    }

    FakeConversion conversion;
    FakeStore store;
    FakeExtension extension;
    FakePrintJobs jobs;

private:
    Core::Testing::ScratchFolder scratch_;
    Platform::Testing::ScopedEnvironment environment_;
    int hostEnd_ = -1;
    int extensionEnd_ = -1;
    std::optional<NativeMessageChannel> channel_;
    std::optional<OutlookSession> session_;
    std::thread extensionThread_;
};

using Checks = std::map<std::string, bool>;

TEST_F(OutlookSessionTest, EachDisplayGetsAHandlerWhoseBarIsCheckedAsTheOptionsWereWhenItWasMade) {
    store.stored[u"Outlook"] = Options(u"Outlook", true, false);
    // Another add-in's record is none of the mail add-in's business.
    store.stored[u"Word"] = Options(u"Word", false, true);
    ASSERT_EQ(Connect(), "S_OK");
    Report("NewInspector", 11);
    Report("NewInspector", 12);
    EXPECT_EQ(Session().Handlers(), 2u);
    const Checks stored{{kChoose, true}, {kOpen, false}};
    EXPECT_EQ(Panel(11), stored);
    EXPECT_EQ(Panel(12), stored);
    EXPECT_EQ(extension.Panels(2), (std::map<double, Checks>{{11, stored}, {12, stored}}));

    // A choice in one display's menu flips the option and that bar's check only.
    EXPECT_EQ(Click(11, kChoose), true);
    const Checks flipped{{kChoose, false}, {kOpen, false}};
    EXPECT_EQ(Panel(11), flipped);
    EXPECT_EQ(Panel(12), stored);
    EXPECT_EQ(extension.Panels(3)[11], flipped);
    // The next display is checked from the options as they are now.
    Report("NewInspector", 13);
    EXPECT_EQ(Panel(13), flipped);

    // Closing one display leaves the others with their bars.
    Report("Close", 12);
    EXPECT_EQ(Session().Handlers(), 2u);
    EXPECT_FALSE(Panel(12));
    EXPECT_EQ(Panel(11), flipped);
    EXPECT_EQ(extension.Panels(5).count(12), 0u);

    // The end of the connection saves the options under "Outlook" and takes the rest.
    Session().Disconnect();
    EXPECT_EQ(Session().Handlers(), 0u);
    EXPECT_TRUE(extension.Panels(7).empty());
    EXPECT_EQ(store.stored[u"Outlook"].ChooseFileName, false);
    EXPECT_EQ(store.stored[u"Outlook"].OpenAfterConverting, false);
    EXPECT_EQ(store.stored[u"Word"].ChooseFileName, false);
    EXPECT_EQ(store.stored[u"Word"].OpenAfterConverting, true);
}

TEST_F(OutlookSessionTest, UnknownReportsAndDisplaysThatNeverOpenedDoNothing) {
    ASSERT_EQ(Connect(), "S_OK");
    Report("NewInspector", 5);
    ASSERT_EQ(Session().Handlers(), 1u);
    // The bar's note reaches the extension on its own thread: counted once it has come.
    ASSERT_EQ(extension.Panels(1).count(5), 1u);
    const int notes = extension.Notes();
    for (const char* report :
         {R"({"event":"Activate","display":5})", R"({"event":"Close","display":6})",
          R"({"event":"Close"})", R"({"event":"NewInspector"})",
          R"({"event":"NewInspector","display":"5"})", R"({"event":7,"display":5})"})
        EXPECT_TRUE(Send(report).IsNull()) << report;
    EXPECT_EQ(Session().Handlers(), 1u);
    EXPECT_TRUE(Panel(5));
    EXPECT_FALSE(Panel(6));
    // A click on a display without a bar, or on no button of it, is refused.
    EXPECT_FALSE(Click(6, kConvert));
    EXPECT_FALSE(Click(5, "vnd.vorla.pdf:Other"));
    EXPECT_TRUE(conversion.added.empty());
    EXPECT_EQ(extension.Notes(), notes);
    // Closing a display twice closes it once.
    Report("Close", 5);
    Report("Close", 5);
    EXPECT_EQ(Session().Handlers(), 0u);
}

TEST_F(OutlookSessionTest, DisplaysReportedBeforeTheConnectionGetNoBar) {
    Report("NewInspector", 3);
    ASSERT_EQ(Connect(), "S_OK");
    EXPECT_EQ(Session().Handlers(), 0u);
    Report("NewInspector", 4);
    Report("Close", 4);
    EXPECT_FALSE(Panel(3));
    EXPECT_EQ(Session().Handlers(), 0u);
}

TEST_F(OutlookSessionTest, AMailProgramOlderThanTheExtensionsMinimumIsRefused) {
    struct Case {
        const char* version;
        const char* result;
    };
    for (const Case& c : {Case{"153.9.0", "S_OK"}, Case{"115.0", "S_OK"}, Case{"114.9.1", "E_FAIL"},
                          Case{"91.0", "E_FAIL"}, Case{"", "E_FAIL"}, Case{"x.1", "E_FAIL"}}) {
        Stop();
        Start();
        EXPECT_EQ(Connect(c.version), c.result) << c.version;
        Report("NewInspector", 1);
        EXPECT_EQ(Session().Handlers(), std::string(c.result) == "S_OK" ? 1u : 0u) << c.version;
        Report("Close", 1);
    }
    EXPECT_EQ(Occurrences(Log(), "This version of Microsoft Outlook is not supported."), 4u)
        << Log();
}

TEST_F(OutlookSessionTest, TheFocusedDisplaysSubjectNamesThePdfUnchanged) {
    ASSERT_EQ(Connect(), "S_OK");
    Report("NewInspector", 21);
    extension.subjects = {{21, "Quarterly report 3"}};
    extension.focused = 21;
    struct Case {
        std::optional<double> focused;
        std::optional<std::string> subject;
        std::u16string name;
    };
    for (const Case& c : {
             Case{21, "Quarterly report 3", u"Quarterly report 3"},
             Case{21, "", u"Microsoft Office Outlook Item"},
             Case{21, "Re: Q1/Q2 ../x?", u"Re: Q1/Q2 ../x?"},
             // A display that shows no message yet.
             Case{21, std::nullopt, u"Microsoft Office Outlook Item"},
         }) {
        extension.focused = c.focused;
        extension.subjects[21] = c.subject;
        conversion.added.clear();
        EXPECT_EQ(Click(21, kConvert), true);
        ASSERT_EQ(conversion.added.size(), 1u);
        EXPECT_EQ(conversion.added[0].GetOutputFile(), c.name);
    }
    EXPECT_EQ(extension.printed, std::vector<double>(4, 21));
    // Each print's job was followed in the queue.
    EXPECT_EQ(jobs.follows, 4);
    EXPECT_TRUE(conversion.withdrawn.empty());
    EXPECT_TRUE(extension.boxes.empty());
}

TEST_F(OutlookSessionTest, TheJobCarriesTheOptionsAndTheMailStep) {
    store.stored[u"Outlook"] = Options(u"Outlook", false, true);
    ASSERT_EQ(Connect(), "S_OK");
    Report("NewInspector", 8);
    extension.focused = 8;
    extension.subjects = {{8, "Quarterly report 3"}};
    EXPECT_EQ(Click(8, kConvert), true);
    EXPECT_EQ(Click(8, kOpen), true);
    EXPECT_EQ(Click(8, kConvertAndMail), true);
    ASSERT_EQ(conversion.added.size(), 2u);
    const ConversionSettings& plain = conversion.added[0];
    EXPECT_FALSE(plain.GetChooseFile());
    EXPECT_TRUE(plain.GetShowResultingPDF());
    EXPECT_FALSE(plain.GetSendMailAfterConvert());
    EXPECT_TRUE(plain.GetOffice());
    EXPECT_FALSE(plain.GetDisableSetDefaultPrinter());
    const ConversionSettings& mailed = conversion.added[1];
    EXPECT_TRUE(mailed.GetSendMailAfterConvert());
    EXPECT_FALSE(mailed.GetShowResultingPDF());
}

TEST_F(OutlookSessionTest, AFailingPrintShowsTheBoxOnceLogsItAndWithdrawsTheJob) {
    ASSERT_EQ(Connect(), "S_OK");
    Report("NewInspector", 30);
    extension.subjects = {{30, "Quarterly report 3"}};
    struct Case {
        std::optional<double> focused;
        std::optional<std::string> error;
        std::string text;
        std::size_t logLines;
    };
    for (const Case& c : {
             Case{30, "The print failed: the printer refused the job",
                  "The print failed: the printer refused the job", 1},
             // The queue refused the job the mail program's print made.
             Case{30, std::nullopt,
                  "The message was not printed: The printer refused the job: it accepts none.", 1},
             // No message display has the focus (the main window has it); the name's fallback
             // logs the same text first.
             Case{std::nullopt, std::nullopt, "Invalid pointer", 2},
         }) {
        extension.focused = c.focused;
        extension.printError = c.error;
        const std::string prefix = "The message was not printed: ";
        jobs.refusal = c.text.rfind(prefix, 0) == 0 ? std::optional(c.text.substr(prefix.size()))
                                                    : std::nullopt;
        extension.boxes.clear();
        extension.printed.clear();
        conversion.withdrawn.clear();
        const std::size_t logged = Occurrences(Log(), c.text);
        EXPECT_EQ(Click(30, kConvert), false);
        const std::vector<FakeExtension::Box> box{{"Microsoft Outlook", c.text}};
        EXPECT_EQ(extension.boxes, box);
        EXPECT_EQ(conversion.withdrawn.size(), 1u);
        EXPECT_EQ(extension.printed.size(), c.focused ? 1u : 0u);
        EXPECT_EQ(Occurrences(Log(), c.text), logged + c.logLines) << Log();
    }
}

TEST_F(OutlookSessionTest, MessagesThatAreNoRequestGetAnError) {
    for (const char* bad : {"", "[1]", "{\"op\":5}", "{\"id\":4,\"op\":\"Print\"}"}) {
        const JsonValue reply = Send(bad);
        EXPECT_TRUE(reply.Member("error")) << bad;
    }
    EXPECT_TRUE(Send(R"({"id":4,"op":"Print"})").Member("id"));
    // Before the connection no display has a bar.
    EXPECT_FALSE(Panel(1));
}

}  // namespace

namespace {

TEST_F(OutlookSessionTest, ASecondConnectionReplacesTheListenerAndItsBars) {
    ASSERT_EQ(Connect(), "S_OK");
    Report("NewInspector", 1);
    ASSERT_EQ(extension.Panels(1).count(1), 1u);
    // The earlier listener's displays lose their bars; displays opened later get new ones.
    ASSERT_EQ(Connect(), "S_OK");
    EXPECT_EQ(Session().Handlers(), 0u);
    EXPECT_EQ(extension.Panels(2).count(1), 0u);
    Report("Close", 1);
    Report("NewInspector", 2);
    EXPECT_EQ(Session().Handlers(), 1u);
    EXPECT_TRUE(Panel(2));
}

TEST_F(OutlookSessionTest, AConnectionWithoutTheMailProgramReleasesTheConverter) {
    OfficeCommon::DocumentConverter converter(conversion, store);
    OutlookAddIn::CConnect connect(converter);
    EXPECT_EQ(connect.OnConnection(nullptr, "153.9.0"), OutlookAddIn::ComError::kFail);
    EXPECT_FALSE(converter.IsInitialized());
    EXPECT_EQ(connect.Inspectors(), nullptr);
    EXPECT_EQ(Occurrences(Log(), "No such interface supported"), 1u) << Log();
    // Refused for its version, the converter keeps its strategies.
    EXPECT_EQ(connect.OnConnection(&Session(), "102.0"), OutlookAddIn::ComError::kFail);
    EXPECT_TRUE(converter.IsInitialized());
    EXPECT_EQ(connect.Inspectors(), nullptr);
}

}  // namespace
