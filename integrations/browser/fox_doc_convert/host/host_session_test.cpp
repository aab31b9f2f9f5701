// The converter host's operations as the browser side calls them: framed JSON on a socket pair,
// with stand-ins for the conversion service and a browser side that answers the print step.

#include "integrations/browser/fox_doc_convert/host/host_session.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <optional>
#include <thread>
#include <vector>

#include "common/registry/registry.h"
#include "integrations/browser/fox_doc_convert/host/print_job_watch.h"
#include "platform/shell_folders/test_environment.h"
#include "tests/support/test_scratch_folder.h"

namespace {

using Common::Conversion::ClientSettings;
using Common::Conversion::ConversionSettings;
using FoxDocConvert::HostSession;
using FoxDocConvert::JsonValue;
using FoxDocConvert::NativeMessageChannel;

// The tests use this place in the registry directly, to see what an operation stored and to plant
// a value it cannot read.
constexpr char16_t kKey[] = u"Software\\Vorla PDF\\Settings";
constexpr char16_t kValue[] = u"ShowFirefoxToolbarButtons";

// Takes jobs like the service client: Add_Job, the print, Delete_Job when the print fails.
class FakeConversion : public Common::Conversion::IConversion {
public:
    // The print callback runs inside this call, on the host's thread. With the service down it
    // returns before recording or printing anything; otherwise the job is recorded first, so a
    // failed print leaves it in both added and withdrawn.
    bool Convert(const ConversionSettings& settings, const std::function<bool()>& print,
                 bool wait) override {
        if (!serviceUp)
            return false;
        added.push_back(settings);
        waited.push_back(wait);
        if (!print()) {
            withdrawn.push_back(settings);
            return false;
        }
        return true;
    }
    bool ConvertFile(ConversionSettings&, const std::u16string&, bool) override { return false; }

    bool serviceUp = true;
    std::vector<ConversionSettings> added;
    std::vector<ConversionSettings> withdrawn;
    std::vector<bool> waited;
};

// Load leaves the settings untouched and answers false while nothing is stored. Save only records:
// it does not change stored, so a getter that shows a new value after a setter shows the
// converter's own copy.
class FakeStore : public Common::Conversion::IClientSettings {
public:
    bool Load(ClientSettings& settings) override {
        if (!stored)
            return false;
        settings = *stored;
        return true;
    }
    bool Save(const ClientSettings& settings) override {
        saved.push_back(settings);
        return true;
    }
    std::optional<ClientSettings> stored;
    std::vector<ClientSettings> saved;
};

// The browser side: its preferences, the tabs it printed, and whether a print succeeds.
struct FakeBrowser {
    // A key missing from this map means a preference the browser does not know.
    std::map<std::string, bool> prefs{{"print.always_print_silent", false}};
    bool printWorks = true;
    std::vector<std::pair<double, std::string>> printed;
    // The silent preference as it was while the tab was printed.
    std::vector<bool> silentWhilePrinting;

    // Runs on the test's thread, from Call. The rid is echoed so that the host can match the
    // answer to its question, and "ok" stays true unless a print is refused.
    JsonValue Answer(const JsonValue& request) {
        const std::string what = *request.Member("request")->AsString();
        JsonValue::Object reply{{"rid", *request.Member("rid")}, {"ok", true}};
        if (what == "GetBoolPref") {
            // An unknown preference is answered with "ok" but no "value", which the host must tell
            // apart from false.
            const auto found = prefs.find(*request.Member("name")->AsString());
            if (found != prefs.end())
                reply["value"] = found->second;
        } else if (what == "SetBoolPref") {
            prefs[*request.Member("name")->AsString()] = *request.Member("value")->AsBool();
        } else if (what == "PrintTab") {
            printed.emplace_back(*request.Member("tab")->AsNumber(),
                                 *request.Member("printer")->AsString());
            // Recorded before the outcome is decided, so a refused print is listed as well.
            silentWhilePrinting.push_back(prefs["print.always_print_silent"]);
            reply["ok"] = printWorks;
        }
        return JsonValue(std::move(reply));
    }
};

// The print server: the user's newest job before the print, and what became of the print's job.
struct FakeJobs : FoxDocConvert::IPrintJobs {
    // The host's thread calls these methods while the test's thread waits in Call for the reply.
    // The two take turns without a lock, so a test may change or read the recorded state only
    // between calls.
    explicit FakeJobs(FakeBrowser& browser) : browser(browser) {}
    int Mark(const std::string& queue) override {
        marked.push_back(queue);
        // The mark comes before the page goes out.
        printedAtMark.push_back(browser.printed.size());
        // A fixed mark that the tests look for again in followed, which proves that Follow gets
        // the value Mark returned.
        return 41;
    }
    Outcome Follow(const std::string& queue, int mark) override {
        followed.emplace_back(queue, mark);
        // Shows whether the silent preference was already put back when the watching of the queue
        // began.
        silentWhileFollowing.push_back(browser.prefs["print.always_print_silent"]);
        return outcome;
    }
    FakeBrowser& browser;
    Outcome outcome{true, ""};
    std::vector<std::string> marked;
    std::vector<std::size_t> printedAtMark;
    std::vector<std::pair<std::string, int>> followed;
    std::vector<bool> silentWhileFollowing;
};

// Runs a real HostSession on its own thread and plays the browser side from the test's thread. The
// host starts with the first Call and not in the constructor, so a test can set up the store and
// the other fakes before the converter loads its options.
class HostSessionTest : public ::testing::Test {
protected:
    HostSessionTest() { environment_.Set("XDG_CONFIG_HOME", scratch_.Path().string()); }
    // The host must be stopped before the members go: its thread uses the fakes by reference, and
    // destroying a std::thread that was not joined ends the process.
    ~HostSessionTest() override { Close(); }

    // The host on one end of a socket pair, serving until the test closes its end.
    void Start() {
        int ends[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
        hostEnd_ = ends[0];
        browserEnd_ = ends[1];
        host_ = std::thread([this] {
            // A socket works in both directions, so one descriptor serves for reading and writing.
            // Channel and session live on this thread's stack and are gone once the join returns.
            NativeMessageChannel channel(hostEnd_, hostEnd_);
            HostSession session(channel, conversion, store, jobs);
            exitCode_ = session.Run();
        });
        browser_.emplace(browserEnd_, browserEnd_);
    }

    void Close() {
        // The order matters. The shutdown ends the host's blocking read, without which the join
        // would wait forever, and the descriptors are closed only when no thread uses them. The -1
        // makes a second Close do nothing and lets the next Call start a fresh host.
        if (browserEnd_ >= 0) {
            ::shutdown(browserEnd_, SHUT_RDWR);
            host_.join();
            ::close(browserEnd_);
            ::close(hostEnd_);
            browserEnd_ = -1;
        }
    }

    // One call: the request out, the host's own requests answered, its reply back.
    JsonValue Call(const std::string& request) {
        if (browserEnd_ < 0)
            Start();
        EXPECT_TRUE(browser_->Write(request));
        // One operation can bring several questions from the host before its reply, so this loops
        // until a message without "request" arrives.
        while (true) {
            std::string text;
            // ADD_FAILURE is used because FAIL returns without a value and would not compile in a
            // function that returns a JsonValue.
            if (browser_->Read(text) != NativeMessageChannel::ReadStatus::Message) {
                ADD_FAILURE() << "the host ended during " << request;
                return {};
            }
            const std::optional<JsonValue> message = JsonValue::Parse(text);
            EXPECT_TRUE(message.has_value()) << text;
            if (!message)
                return {};
            if (message->Member("request")) {
                EXPECT_TRUE(browser_->Write(browser.Answer(*message).Write()));
                continue;
            }
            return *message;
        }
    }

    // An error reply has no "result" and reads as "(none)", so a comparison fails with readable
    // text and no null pointer is followed.
    static std::string Result(const JsonValue& reply) {
        const JsonValue* result = reply.Member("result");
        return result && result->AsString() ? *result->AsString() : "(none)";
    }
    static std::optional<double> Value(const JsonValue& reply) {
        const JsonValue* value = reply.Member("value");
        return value && value->AsNumber() ? std::optional<double>(*value->AsNumber())
                                          : std::nullopt;
    }

    FakeConversion conversion;
    FakeStore store;
    FakeBrowser browser;
    // Must stay below browser, since it keeps a reference to it and members are built in the order
    // they are declared.
    FakeJobs jobs{browser};

private:
    // Members are destroyed in reverse order, so environment_ goes before the folder its variable
    // points to.
    Core::Testing::ScratchFolder scratch_;
    Platform::Testing::ScopedEnvironment environment_;
    int hostEnd_ = -1;
    int browserEnd_ = -1;
    std::thread host_;
    std::optional<NativeMessageChannel> browser_;
    int exitCode_ = -1;
};

TEST_F(HostSessionTest, ConvertSubmitsTheNameAsGivenAndPrintsTheTabSilentlyToTheSuitesPrinter) {
    // The tab has to be named first; without one the print step fails.
    ASSERT_EQ(Result(Call(R"({"id":1,"op":"SetWebBrowserPrint","tab":7})")), "NS_OK");
    const JsonValue reply = Call(R"({"id":2,"op":"Convert","name":"Q1 sales2024","mail":1})");
    EXPECT_EQ(Result(reply), "NS_OK");
    EXPECT_EQ(*reply.Member("id")->AsNumber(), 2);
    ASSERT_EQ(conversion.added.size(), 1u);
    const ConversionSettings& job = conversion.added[0];
    EXPECT_EQ(job.GetOutputFile(), u"Q1 sales2024");
    EXPECT_TRUE(job.GetSendMailAfterConvert());
    // These two are true because the store holds nothing and the options then start true.
    EXPECT_TRUE(job.GetChooseFile());
    EXPECT_TRUE(job.GetShowResultingPDF());
    EXPECT_TRUE(job.GetShowBaloon());
    EXPECT_FALSE(job.GetOffice());
    EXPECT_FALSE(job.GetDisableSetDefaultPrinter());
    // The host submits without waiting, so the reply does not depend on the PDF being finished.
    EXPECT_FALSE(conversion.waited[0]);
    ASSERT_EQ(browser.printed.size(), 1u);
    EXPECT_EQ(browser.printed[0], std::make_pair(7.0, std::string("Vorla_PDF")));
    // Together with the next check this traces the preference: false before, true while the tab
    // prints, false again afterwards.
    EXPECT_EQ(browser.silentWhilePrinting, std::vector<bool>{true});
    EXPECT_FALSE(browser.prefs["print.always_print_silent"]);
    EXPECT_TRUE(conversion.withdrawn.empty());
    // The job the print made is followed in the suite's queue, from the mark taken before.
    EXPECT_EQ(jobs.marked, std::vector<std::string>{"Vorla_PDF"});
    // No tab had been printed when the mark was taken. A mark taken later could already include
    // the job that is to be followed.
    EXPECT_EQ(jobs.printedAtMark, std::vector<std::size_t>{0});
    ASSERT_EQ(jobs.followed.size(), 1u);
    EXPECT_EQ(jobs.followed[0], std::make_pair(std::string("Vorla_PDF"), 41));
    EXPECT_EQ(reply.Member("message"), nullptr);
}

TEST_F(HostSessionTest, APrintThePrintServerRefusesWithdrawsTheJobAndTellsTheBrowserWhy) {
    jobs.outcome = {false, "The printer is stopped (Paused)."};
    Call(R"({"op":"SetWebBrowserPrint","tab":4})");
    const JsonValue reply = Call(R"({"op":"ConvertPage","title":"Q1","command":32768})");
    EXPECT_EQ(Result(reply), "NS_ERROR_UNEXPECTED");
    ASSERT_EQ(conversion.added.size(), 1u);
    // The browser did print the tab, but the print server's refusal still makes the print step
    // fail, and so the job is withdrawn.
    EXPECT_EQ(conversion.withdrawn.size(), 1u);
    EXPECT_EQ(browser.printed.size(), 1u);
    // The preference is back before the queue is watched, and stays so.
    EXPECT_EQ(jobs.silentWhileFollowing, std::vector<bool>{false});
    EXPECT_FALSE(browser.prefs["print.always_print_silent"]);
    ASSERT_NE(reply.Member("message"), nullptr);
    EXPECT_EQ(*reply.Member("message")->AsString(),
              "The page was not printed: The printer is stopped (Paused).");
    // A print the browser itself refused is not looked for in the queue; the next conversion
    // that works has no message.
    browser.printWorks = false;
    const JsonValue refused = Call(R"({"op":"ConvertPage","title":"Q1","command":32768})");
    EXPECT_EQ(*refused.Member("message")->AsString(), "The browser did not print the page.");
    // Still the one from the first conversion: the refused print never got as far as Follow.
    EXPECT_EQ(jobs.followed.size(), 1u);
    browser.printWorks = true;
    jobs.outcome = {true, ""};
    const JsonValue fine = Call(R"({"op":"ConvertPage","title":"Q1","command":32768})");
    EXPECT_EQ(Result(fine), "NS_OK");
    EXPECT_EQ(fine.Member("message"), nullptr);
    // One withdrawal for the server's refusal and one for the browser's; the third job stays.
    EXPECT_EQ(conversion.withdrawn.size(), 2u);
}

TEST_F(HostSessionTest, TheNameAndMailArgumentsKeepTheirOwnMeaning) {
    Call(R"({"op":"SetWebBrowserPrint","tab":1})");
    struct Case {
        const char* request;
        const char* result;
        std::optional<std::u16string> outputFile;  // none: no job
        bool mail;
    };
    // A missing or null name is a null pointer and makes no job, while an empty name is accepted.
    // Convert passes "a/b:c" on unchanged, but ConvertPage cleans its title: "Q1: sales/2024?"
    // loses the colon, slash and question mark and becomes "Q1 sales2024". Mail needs exactly 1,
    // so 2 sends none and true, read as 1, does; for ConvertPage the command 32778 asks for it.
    for (const Case& c : {
             Case{R"({"op":"Convert","mail":1})", "NS_ERROR_NULL_POINTER", std::nullopt, false},
             Case{R"({"op":"Convert","name":null,"mail":1})", "NS_ERROR_NULL_POINTER", std::nullopt,
                  false},
             Case{R"({"op":"Convert","name":"","mail":0})", "NS_OK", u"", false},
             Case{R"({"op":"Convert","name":"a/b:c","mail":2})", "NS_OK", u"a/b:c", false},
             Case{R"({"op":"Convert","name":"x.pdf","mail":true})", "NS_OK", u"x.pdf", true},
             // The page command takes the page's name from its title.
             Case{R"({"op":"ConvertPage","title":"Q1: sales/2024?","command":32768})", "NS_OK",
                  u"Q1 sales2024", false},
             Case{R"({"op":"ConvertPage","command":32778})", "NS_OK", u"", true},
         }) {
        // The cases share one host and their jobs pile up, so each is judged by how far the count
        // grew.
        const std::size_t before = conversion.added.size();
        EXPECT_EQ(Result(Call(c.request)), c.result) << c.request;
        if (!c.outputFile) {
            EXPECT_EQ(conversion.added.size(), before) << c.request;
            continue;
        }
        ASSERT_EQ(conversion.added.size(), before + 1) << c.request;
        EXPECT_EQ(conversion.added.back().GetOutputFile(), *c.outputFile) << c.request;
        EXPECT_EQ(conversion.added.back().GetSendMailAfterConvert(), c.mail) << c.request;
    }
}

TEST_F(HostSessionTest, AFailedPrintWithdrawsTheJobAndPutsTheSilentPreferenceBack) {
    struct Case {
        const char* name;
        bool tabNamed;
        bool printWorks;
        std::optional<bool> silentBefore;  // none: the preference is missing
    };
    // In the first case the browser would print, so only the missing tab can cause the failure.
    // The others name a tab and have the browser refuse it, with the preference off, on and
    // unknown beforehand.
    for (const Case& c :
         {Case{"no tab named", false, true, false}, Case{"print refused", true, false, false},
          Case{"print refused, silent was on", true, false, true},
          Case{"preference missing", true, false, std::nullopt}}) {
        conversion.added.clear();
        conversion.withdrawn.clear();
        browser.prefs.clear();
        if (c.silentBefore)
            browser.prefs["print.always_print_silent"] = *c.silentBefore;
        browser.printWorks = c.printWorks;
        // Ends the host so that the next Call gets a new converter; otherwise a tab named in an
        // earlier case would still be set.
        Close();
        if (c.tabNamed)
            Call(R"({"op":"SetWebBrowserPrint","tab":3})");
        EXPECT_EQ(Result(Call(R"({"op":"Convert","name":"page","mail":0})")), "NS_ERROR_UNEXPECTED")
            << c.name;
        EXPECT_EQ(conversion.added.size(), 1u) << c.name;
        EXPECT_EQ(conversion.withdrawn.size(), 1u) << c.name;
        // Holds for the unknown preference as well: it did not exist before, and putting it back
        // writes it as false.
        ASSERT_EQ(browser.prefs.count("print.always_print_silent"), 1u) << c.name;
        EXPECT_EQ(browser.prefs["print.always_print_silent"], c.silentBefore.value_or(false))
            << c.name;
    }
    // An emptied page counts as none.
    Call(R"({"op":"SetWebBrowserPrint","tab":3})");
    // Null takes back the tab named just before. Printing is made to work again below, so the
    // failure can come only from the emptied page.
    Call(R"({"op":"SetWebBrowserPrint","tab":null})");
    browser.printWorks = true;
    EXPECT_EQ(Result(Call(R"({"op":"Convert","name":"page","mail":0})")), "NS_ERROR_UNEXPECTED");
}

// A tab is named and the browser would print it, so the empty list shows that the print step is
// not even started when the service takes no job.
TEST_F(HostSessionTest, TheServiceDownGivesUnexpectedAndPrintsNothing) {
    conversion.serviceUp = false;
    Call(R"({"op":"SetWebBrowserPrint","tab":3})");
    EXPECT_EQ(Result(Call(R"({"op":"Convert","name":"page","mail":0})")), "NS_ERROR_UNEXPECTED");
    EXPECT_TRUE(browser.printed.empty());
}

TEST_F(HostSessionTest, TheOptionsStartTrueWithoutAServiceAndEachSetterSavesTheWholeRecord) {
    const JsonValue open = Call(R"({"op":"GetOpenAfterConverting","out":true})");
    EXPECT_EQ(Result(open), "NS_OK");
    EXPECT_EQ(Value(open), 1);
    EXPECT_EQ(Value(Call(R"({"op":"GetChooseFileName","out":true})")), 1);
    // A getter without its out value is asked with a null pointer.
    EXPECT_EQ(Result(Call(R"({"op":"GetChooseFileName"})")), "NS_ERROR_NULL_POINTER");

    // This option is on only for exactly 1, so 2 switches it off, unlike the toolbar value, where
    // 2 means shown.
    EXPECT_EQ(Result(Call(R"({"op":"SetOpenAfterConverting","value":2})")), "NS_OK");
    ASSERT_EQ(store.saved.size(), 1u);
    // One setter saves the other option and the application name along with its own, so a save
    // does not lose what was not changed.
    EXPECT_FALSE(store.saved[0].OpenAfterConverting);
    EXPECT_TRUE(store.saved[0].ChooseFileName);
    EXPECT_EQ(store.saved[0].ApplicationName, u"Mozilla Firefox");
    EXPECT_EQ(Value(Call(R"({"op":"GetOpenAfterConverting","out":true})")), 0);
    Call(R"({"op":"SetChooseFileName","value":0})");
    Call(R"({"op":"SetOpenAfterConverting","value":1})");
    ASSERT_EQ(store.saved.size(), 3u);
    // The third record holds both earlier changes: ChooseFileName is still false from the second
    // setter while OpenAfterConverting is true again.
    EXPECT_TRUE(store.saved[2].OpenAfterConverting);
    EXPECT_FALSE(store.saved[2].ChooseFileName);
    // The options go into the next job.
    Call(R"({"op":"SetWebBrowserPrint","tab":1})");
    Call(R"({"op":"Convert","name":"n","mail":0})");
    ASSERT_EQ(conversion.added.size(), 1u);
    // Both values differ in the job just as they do in the options, so a mix-up of the two would
    // show here.
    EXPECT_FALSE(conversion.added[0].GetChooseFile());
    EXPECT_TRUE(conversion.added[0].GetShowResultingPDF());
}

TEST_F(HostSessionTest, TheStoredOptionsAreLoadedWhenTheBrowserConnects) {
    ClientSettings stored;
    stored.OpenAfterConverting = false;
    stored.ChooseFileName = false;
    stored.ApplicationName = u"Mozilla Firefox";
    // Must be set before the first Call, because the options are loaded while the session is
    // constructed. The expected 0 differs from the default of 1, so a skipped load would be
    // noticed.
    store.stored = stored;
    EXPECT_EQ(Value(Call(R"({"op":"GetOpenAfterConverting","out":true})")), 0);
    EXPECT_EQ(Value(Call(R"({"op":"GetChooseFileName","out":true})")), 0);
}

TEST_F(HostSessionTest, TheToolbarButtonsValueIsAnyNonZeroNumberAndDefaultsToOne) {
    // A fresh store: answered 1 and written as a 4-byte 1.
    EXPECT_FALSE(Registry::ValueExists(HKEY_CURRENT_USER, kKey, kValue));
    const JsonValue fresh = Call(R"({"op":"GetShowFirefoxToolbarButtons","out":true})");
    EXPECT_EQ(Result(fresh), "NS_OK");
    EXPECT_EQ(Value(fresh), 1);
    // Starts at 7 so that a read which leaves the variable alone cannot pass for a stored 1.
    uint32_t stored = 7;
    ASSERT_TRUE(Registry::ReadDWORD(HKEY_CURRENT_USER, kKey, kValue, stored));
    EXPECT_EQ(stored, 1u);

    EXPECT_EQ(Result(Call(R"({"op":"SetShowFirefoxToolbarButtons","value":0})")), "NS_OK");
    EXPECT_EQ(Value(Call(R"({"op":"GetShowFirefoxToolbarButtons","out":true})")), 0);
    // Any non-zero number is stored as 1, so the 2 itself does not reach the registry.
    EXPECT_EQ(Result(Call(R"({"op":"SetShowFirefoxToolbarButtons","value":2})")), "NS_OK");
    ASSERT_TRUE(Registry::ReadDWORD(HKEY_CURRENT_USER, kKey, kValue, stored));
    EXPECT_EQ(stored, 1u);

    // A value wider than a number cannot be read: it is replaced by 1.
    const uint8_t wide[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    // Puts 8 bytes where a 4-byte number is expected. All of them are zero, so an answer of 0
    // would mean that the value had been read in spite of its size.
    ASSERT_TRUE(Registry::WriteBinary(HKEY_CURRENT_USER, kKey, kValue, wide, sizeof wide));
    EXPECT_EQ(Value(Call(R"({"op":"GetShowFirefoxToolbarButtons","out":true})")), 1);
    ASSERT_TRUE(Registry::ReadDWORD(HKEY_CURRENT_USER, kKey, kValue, stored));
    EXPECT_EQ(stored, 1u);
    // The null pointer is reported even though a readable value is stored by now.
    EXPECT_EQ(Result(Call(R"({"op":"GetShowFirefoxToolbarButtons"})")), "NS_ERROR_NULL_POINTER");
}

TEST_F(HostSessionTest, MessagesThatAreNoOperationGetAnErrorReplyAndTheHostGoesOn) {
    // The list covers an empty message, broken JSON, JSON that is no object, a missing, non-text
    // or unknown operation, and arguments of the wrong kind. The last one reaches the parser with
    // half a surrogate pair and a number too large for a double.
    for (const char* bad :
         {"", "not json", "[1,2]", "{\"op\":3}", "{\"id\":4}", "{\"op\":\"Unknown\",\"id\":5}",
          "{\"op\":\"SetChooseFileName\"}", "{\"op\":\"SetWebBrowserPrint\",\"tab\":\"x\"}",
          "{\"op\":\"ConvertPage\",\"command\":1}", "{\"op\":\"Convert\"",
          "{\"op\":\"Convert\",\"name\":\"\\ud800\",\"mail\":1e999}"}) {
        const JsonValue reply = Call(bad);
        EXPECT_NE(reply.Member("error"), nullptr) << bad;
        // An error reply must not also carry a result, or the browser side could take the request
        // for one that was carried out.
        EXPECT_EQ(reply.Member("result"), nullptr) << bad;
    }
    // The same host still answers after all of these, so a bad message does not end the
    // connection.
    EXPECT_EQ(Result(Call(R"({"op":"GetChooseFileName","out":true})")), "NS_OK");
    EXPECT_TRUE(conversion.added.empty());
}

}  // namespace
