// The browser extension in the installed browser: a fresh profile holding the extension, the
// converter host named by the user's manifest, a page served on 127.0.0.1, and the conversion
// road through a private session bus, a private CUPS server with the suite's port, the
// conversion service and the engine server. The button's menu is driven with xdotool; what it
// shows is read from the screen (the icons' red, the checks' green).

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "integrations/browser/fox_doc_convert/host/json_value.h"
#include "integrations/browser/fox_doc_convert/host/native_message_channel.h"
#include "integrations/browser/fox_doc_convert/manifest/native_host_manifest.h"
#include "platform/process/run_program.h"
#include "tests/gui/x_desktop.h"
#include "tests/support/occurrences.h"
#include "tests/support/private_print_server.h"
#include "tests/support/test_scratch_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using FoxDocConvert::JsonValue;
using FoxDocConvert::NativeMessageChannel;

Core::Testing::ScratchFolder* scratch = nullptr;
const fs::path kExtension = VORLA_BROWSER_EXTENSION;
const fs::path kHost = fs::path(VORLA_BINARY_DIR) / "integrations" / "browser" / "fox_doc_convert" /
                       "vorla-foxdocconvert";
const fs::path kService = fs::path(VORLA_BINARY_DIR) / "services" / "conversion" / "jobspooler";
const fs::path kPort =
    fs::path(VORLA_BINARY_DIR) / "services" / "conversion" / "port" / "vorla-port";
const fs::path kEngine = fs::path(VORLA_BINARY_DIR) / "services" / "engine_server" / "printforge";

constexpr char kTitle[] = "Q1: sales/2024?";
constexpr char kPageText[] = "Northwind revenue 48213 units";

using Core::Testing::Occurrences;
using XDesktop::CountColour;
using XDesktop::Read;
using XDesktop::Screenshot;
using XDesktop::WaitUntil;
using XDesktop::Words;
using XDesktop::Xdotool;

// The browser's main windows, found by their class.
std::vector<std::string> BrowserWindows() {
    return Words(Xdotool({"search", "--onlyvisible", "--class", "firefox"}));
}

// The middle of the pixels of the colour in the screen's top `rows` rows; none when there are
// none.
std::optional<std::pair<int, int>> Middle(uint32_t rgb, int rows) {
    return XDesktop::Middle("root", rgb, rows);
}

constexpr uint32_t kIconRed = 0xB0161C;
// The icon's red as a disabled button shows it: at half opacity over the white toolbar.
constexpr uint32_t kGreyedRed = 0xD78A8D;
constexpr uint32_t kCheckGreen = 0x1A7F37;
// The badge of a failed conversion.
constexpr uint32_t kFailureRed = 0xD70022;
// The background of the menu item that has the keyboard focus.
constexpr uint32_t kFocusBlue = 0xDDE4EE;
// A filled check is a 12 x 12 square, border included; the icons' red bands are 60 pixels and
// more each.
constexpr int kCheckPixels = 144;

// The page: one HTML document for every request, on a port of its own.
class PageServer {
public:
    PageServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~PageServer() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        ::close(listener_);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/q1.html"; }

private:
    void Serve() {
        const std::string body = std::string(
                                     "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                                     "<title>") +
                                 kTitle + "</title></head><body><h1>Quarterly sales</h1><p>" +
                                 kPageText + "</p></body></html>";
        const std::string reply =
            "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
            "Content-Length: " +
            std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        while (!stop_) {
            pollfd wait{listener_, POLLIN, 0};
            if (::poll(&wait, 1, 100) <= 0)
                continue;
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0)
                continue;
            // The request itself does not matter; read what came, answer, close.
            char buffer[4096];
            pollfd request{client, POLLIN, 0};
            if (::poll(&request, 1, 2000) > 0)
                (void)::recv(client, buffer, sizeof buffer, 0);
            (void)::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::shutdown(client, SHUT_WR);
            ::close(client);
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The conversion service, beside the engine server, on the test's bus.
class ServiceProcess {
public:
    ServiceProcess() {
        const std::string program = (*scratch / "bin" / "jobspooler").string();
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        if (::posix_spawn(&pid_, argv[0], nullptr, nullptr, argv, environ) != 0)
            pid_ = -1;
    }
    ~ServiceProcess() { Stop(); }
    void Stop() {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGTERM);
        for (int i = 0; i < 100 && ::waitpid(pid_, nullptr, WNOHANG) != pid_; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        WaitUntil([] { return !OnBus(); });
    }
    bool WaitReady() {
        return WaitUntil([] { return OnBus(); });
    }
    static bool OnBus() {
        return Platform::RunProgram({"busctl", "--user", "status", "org.vorla.JobSpooler"})
                   .exitCode == 0;
    }

private:
    pid_t pid_ = -1;
};

fs::path OutputFolder() {
    return *scratch / "home" / "Documents" / "Vorla PDF Files";
}

std::vector<fs::path> Pdfs() {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(OutputFolder(), error)) {
        if (entry.path().extension() == ".pdf")
            files.push_back(entry.path());
    }
    return files;
}

void RemovePdfs() {
    for (const fs::path& file : Pdfs())
        fs::remove(file);
}

fs::path MailRecord() {
    return *scratch / "mail.txt";
}

// What the print server says of the suite's printer and its jobs, for a failure's message.
std::string PrintServerState() {
    return Platform::RunProgram({"lpstat", "-W", "all", "-o", "-p", "Vorla_PDF"}).output +
           Read(*scratch / "cups" / "log" / "error");
}

// The log lines of the converter hosts the browser started.
std::string HostLog() {
    std::string text;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(*scratch / "data", error)) {
        if (entry.path().filename().string().rfind("vorla-foxdocconvert_", 0) == 0)
            text += Read(entry.path());
    }
    return text;
}

// Jobs the print server has seen for the suite's printer, finished or not.
std::size_t PrintJobs() {
    const std::string out = Platform::RunProgram({"lpstat", "-W", "all", "-o", "Vorla_PDF"}).output;
    return Occurrences(out, "Vorla_PDF-");
}

// The converter's answers as a second host on the same service gives them: one request per
// frame, the replies' values.
std::vector<JsonValue> AskHost(const std::vector<std::string>& requests) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string program = kHost.string();
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = -1;
    const bool started = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    std::vector<JsonValue> replies;
    if (started) {
        NativeMessageChannel channel(out[0], in[1]);
        for (const std::string& request : requests) {
            std::string reply;
            if (!channel.Write(request) ||
                channel.Read(reply) != NativeMessageChannel::ReadStatus::Message)
                break;
            if (auto value = JsonValue::Parse(reply))
                replies.push_back(*value);
        }
    }
    ::close(in[1]);
    ::close(out[0]);
    if (started)
        ::waitpid(pid, nullptr, 0);
    return replies;
}

// The stored options, 1 or 0 each (-1 when the host gave no answer).
std::pair<int, int> StoredOptions() {
    const std::vector<JsonValue> replies = AskHost({R"({"op":"GetOpenAfterConverting","out":true})",
                                                    R"({"op":"GetChooseFileName","out":true})"});
    auto value = [&](std::size_t i) {
        const JsonValue* v = i < replies.size() ? replies[i].Member("value") : nullptr;
        return v && v->AsNumber() ? static_cast<int>(*v->AsNumber()) : -1;
    };
    return {value(0), value(1)};
}

// The browser on the fresh profile.
class Browser {
public:
    bool Start(const fs::path& profile, const std::string& url) {
        std::vector<std::string> args = {"firefox-esr", "--no-remote",    "--new-instance",
                                         "--profile",   profile.string(), url};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (::posix_spawnp(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
            return false;
        }
        return true;
    }
    bool Running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }
    // Ends the browser as a user's log-out does, so that it writes its preferences; false when
    // it had to be killed.
    bool Quit() {
        if (pid_ <= 0)
            return true;
        ::kill(pid_, SIGTERM);
        const bool ended = WaitUntil([this] { return ::waitpid(pid_, nullptr, WNOHANG) == pid_; },
                                     std::chrono::seconds(60));
        if (!ended) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
        return ended;
    }
    ~Browser() { Quit(); }

private:
    pid_t pid_ = -1;
};

Browser* browser = nullptr;
ServiceProcess* service = nullptr;
std::string firstWindow;
// The screen's red while the last menu opened was still closed.
int menuClosedRed = 0;
// The height on the screen of the focused item when the last menu opened.
int menuFocusY = 0;

// Where a failure is looked into, the screen at a step of a test.
void Shot(const std::string& name) {
    if (const char* shots = std::getenv("VORLA_SCREENSHOT_DIR"))
        Platform::RunProgram(
            {"import", "-window", "root", (fs::path(shots) / (name + ".png")).string()});
}

// Opens the button's menu in the window, which lies on top, with a click on the button (found by
// its icon) and
// waits until the menu shows its three icons.
bool OpenMenu(const std::string& window) {
    Xdotool({"windowactivate", "--sync", window});
    // The balloon of the last conversion may lie over the button until it goes.
    Platform::RunProgram({"dunstctl", "close-all"});
    std::optional<std::pair<int, int>> button;
    WaitUntil([&] {
        return CountColour("root", kIconRed, 150) > 30 &&
               (button = Middle(kIconRed, 150)).has_value();
    });
    menuClosedRed = CountColour("root", kIconRed);
    if (!button)
        return false;
    Xdotool({"mousemove", "--sync", std::to_string(button->first), std::to_string(button->second)});
    Xdotool({"click", "1"});
    // Open, and its first item has the keys.
    const bool opened = WaitUntil(
        [&] {
            return CountColour("root", kIconRed) >= menuClosedRed + 150 &&
                   CountColour("root", kFocusBlue) > 200;
        },
        std::chrono::seconds(20));
    if (const auto focus = Middle(kFocusBlue, 1024))
        menuFocusY = focus->second;
    // Where a failure is looked into, the screen as the menu did not show.
    if (const char* shots = std::getenv("VORLA_SCREENSHOT_DIR"); !opened && shots) {
        static int failures = 0;
        Platform::RunProgram(
            {"import", "-window", "root",
             (fs::path(shots) / ("menu" + std::to_string(++failures) + ".png")).string()});
        std::cerr << "button at " << button->first << "," << button->second << " red "
                  << menuClosedRed << " -> " << CountColour("root", kIconRed) << "\n";
    }
    return opened;
}

bool MenuClosed() {
    return WaitUntil([] { return CountColour("root", kIconRed) <= menuClosedRed + 30; },
                     std::chrono::seconds(20));
}

void Keys(const std::string& keys) {
    for (const std::string& key : Words(keys))
        Xdotool({"key", "--clearmodifiers", key});
}

// The options part of the open menu: shown, and the number of checks it shows once they are
// filled in from the stored options (-1 when it did not open).
int OpenOptions(int expectedChecks) {
    const int before = CountColour("root", kIconRed);
    Keys("Down Down Return");
    int checks = -1;
    WaitUntil(
        [&] {
            // The options are shown once the focus moved down to the first of them.
            const auto focus = Middle(kFocusBlue, 1024);
            if (!focus || focus->second < menuFocusY + 50)
                return false;
            checks = (CountColour("root", kCheckGreen) + kCheckPixels / 2) / kCheckPixels;
            return checks == expectedChecks && CountColour("root", kIconRed) >= before - 30;
        },
        std::chrono::seconds(10));
    Shot("options" + std::to_string(expectedChecks));
    return checks;
}

TEST(BrowserExtension, AFreshProfileShowsTheButtonAndStoresTheToolbarValue) {
    EXPECT_GT(CountColour(firstWindow, kIconRed, 120), 30);
    // The extension asked the host at start, and a fresh store now holds 1.
    const fs::path store = *scratch / "config" / "Vorla" / "user.reg";
    EXPECT_TRUE(WaitUntil([&] {
        return Read(store).find("ShowFirefoxToolbarButtons") != std::string::npos;
    })) << Read(store);
}

TEST(BrowserExtension, TheOptionsMenuShowsTheChecksAndEachChoiceFlipsOneOption) {
    ASSERT_TRUE(ServiceProcess::OnBus());
    ASSERT_EQ(StoredOptions(), std::make_pair(1, 1));
    ASSERT_TRUE(OpenMenu(firstWindow));
    EXPECT_EQ(OpenOptions(2), 2);
    // Escape closes the menu and changes nothing.
    Keys("Escape");
    Shot("escaped");
    ASSERT_TRUE(MenuClosed());
    EXPECT_EQ(StoredOptions(), std::make_pair(1, 1));
    // "Open after converting".
    ASSERT_TRUE(OpenMenu(firstWindow));
    EXPECT_EQ(OpenOptions(2), 2);
    Keys("Return");
    ASSERT_TRUE(MenuClosed());
    EXPECT_TRUE(WaitUntil([] { return StoredOptions() == std::make_pair(0, 1); }));
    // "Choose the file name"; the menu shows the one check left.
    ASSERT_TRUE(OpenMenu(firstWindow));
    EXPECT_EQ(OpenOptions(1), 1);
    Keys("Down Return");
    ASSERT_TRUE(MenuClosed());
    EXPECT_TRUE(WaitUntil([] { return StoredOptions() == std::make_pair(0, 0); }));
    ASSERT_TRUE(OpenMenu(firstWindow));
    EXPECT_EQ(OpenOptions(0), 0);
    Keys("Escape");
    ASSERT_TRUE(MenuClosed());
    EXPECT_EQ(StoredOptions(), std::make_pair(0, 0));
}

TEST(BrowserExtension, CreatePdfMakesThePdfNamedAfterThePagesTitle) {
    ASSERT_TRUE(ServiceProcess::OnBus());
    ASSERT_EQ(StoredOptions(), std::make_pair(0, 0));
    RemovePdfs();
    ASSERT_TRUE(OpenMenu(firstWindow));
    Keys("Return");
    const fs::path pdf = OutputFolder() / "Q1 sales2024.pdf";
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(pdf); }, std::chrono::seconds(90)))
        << HostLog() << PrintServerState();
    // The engine server writes the file whole before it is renamed into place.
    EXPECT_EQ(Platform::RunProgram({"qpdf", "--check", pdf.string()}).exitCode, 0);
    const std::string text =
        Platform::RunProgram({"pdftotext", "-layout", pdf.string(), "-"}).output;
    EXPECT_NE(text.find(kPageText), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(MailRecord()));
}

TEST(BrowserExtension, CreateAndEmailHandsThePdfToTheMailStep) {
    ASSERT_TRUE(ServiceProcess::OnBus());
    RemovePdfs();
    ASSERT_TRUE(OpenMenu(firstWindow));
    Keys("Down Return");
    ASSERT_TRUE(WaitUntil([] { return Read(MailRecord()).find(".pdf") != std::string::npos; },
                          std::chrono::seconds(90)))
        << HostLog();
    // The attachment in the address's own spelling: the PDF of the page, in the output folder.
    std::string attached = "?attach=" + (OutputFolder() / "Q1 sales2024.pdf").string();
    for (std::size_t at = attached.find(' '); at != std::string::npos; at = attached.find(' '))
        attached.replace(at, 1, "%20");
    EXPECT_NE(Read(MailRecord()).find(attached), std::string::npos) << Read(MailRecord());
}

// The suite's jobs that may still print.
std::string UnfinishedJobs() {
    return Platform::RunProgram({"lpstat", "-W", "not-completed", "-o", "Vorla_PDF"}).output;
}

TEST(BrowserExtension, APrintTheStoppedQueueHoldsIsWithdrawnCancelledAndShown) {
    ASSERT_TRUE(ServiceProcess::OnBus());
    RemovePdfs();
    PrivatePrintServer::StoppedQueue stopped("Vorla_PDF", false, "Paused by the test");
    ASSERT_TRUE(stopped.Stopped()) << stopped.Said();
    const std::size_t failures = Occurrences(HostLog(), "ConvertPage answered NS_ERROR_UNEXPECTED");
    ASSERT_TRUE(OpenMenu(firstWindow));
    Keys("Return");
    const bool failed = WaitUntil(
        [&] {
            return Occurrences(HostLog(), "ConvertPage answered NS_ERROR_UNEXPECTED") > failures;
        },
        std::chrono::seconds(90));
    const std::string state = PrintServerState();
    EXPECT_TRUE(stopped.Start()) << stopped.Said();
    ASSERT_TRUE(failed) << HostLog() << state;
    EXPECT_NE(HostLog().find("The printer is stopped (Paused by the test)."), std::string::npos)
        << HostLog();
    // The job the browser sent is cancelled, so the queue started again prints nothing for the
    // withdrawn conversion; the button shows the failure.
    EXPECT_EQ(UnfinishedJobs(), "");
    EXPECT_TRUE(WaitUntil([] { return CountColour(firstWindow, kFailureRed, 120) > 20; },
                          std::chrono::seconds(20)));
    Shot("stopped-queue");

    // The next conversion is the one the service makes a PDF of, and its button is clear again.
    ASSERT_TRUE(OpenMenu(firstWindow));
    Keys("Return");
    const fs::path pdf = OutputFolder() / "Q1 sales2024.pdf";
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(pdf); }, std::chrono::seconds(90)))
        << HostLog() << PrintServerState();
    EXPECT_EQ(Pdfs().size(), 1u);
    EXPECT_NE(Platform::RunProgram({"pdftotext", pdf.string(), "-"}).output.find(kPageText),
              std::string::npos);
    EXPECT_TRUE(WaitUntil([] { return CountColour(firstWindow, kFailureRed, 120) == 0; },
                          std::chrono::seconds(20)));
}

TEST(BrowserExtension, WithTheServiceStoppedNothingIsPrinted) {
    service->Stop();
    ASSERT_FALSE(ServiceProcess::OnBus());
    const std::size_t jobs = PrintJobs();
    const std::size_t failures = Occurrences(HostLog(), "ConvertPage answered NS_ERROR_UNEXPECTED");
    ASSERT_TRUE(OpenMenu(firstWindow));
    Keys("Return");
    EXPECT_TRUE(WaitUntil(
        [&] {
            return Occurrences(HostLog(), "ConvertPage answered NS_ERROR_UNEXPECTED") > failures;
        },
        std::chrono::seconds(60)))
        << HostLog();
    EXPECT_EQ(PrintJobs(), jobs);
}

TEST(BrowserExtension, ASecondWindowShowsTheButton) {
    Xdotool({"windowactivate", "--sync", firstWindow});
    Xdotool({"key", "--clearmodifiers", "ctrl+n"});
    std::string second;
    ASSERT_TRUE(WaitUntil([&] {
        for (const std::string& window : BrowserWindows()) {
            if (window != firstWindow)
                second = window;
        }
        return !second.empty() && CountColour(second, kIconRed, 120) > 30;
    }));
    // Its menu opens as the first window's does.
    ASSERT_TRUE(OpenMenu(second));
    Keys("Escape");
    EXPECT_TRUE(MenuClosed());
}

TEST(BrowserExtension, TheSilentPrintPreferenceIsFalseAfterTheBrowserEnds) {
    ASSERT_TRUE(browser->Quit());
    const std::string prefs = Read(*scratch / "profile" / "prefs.js");
    ASSERT_FALSE(prefs.empty());
    EXPECT_EQ(prefs.find("\"print.always_print_silent\", true"), std::string::npos) << prefs;
}

void WriteProfile(const fs::path& profile);
std::string pageUrl;

// The browser started again on a fresh profile of the name; its page window, empty when none
// showed.
std::string StartFreshBrowser(Browser& fresh, const std::string& name) {
    WriteProfile(*scratch / name);
    if (!fresh.Start(*scratch / name, pageUrl))
        return {};
    std::string window;
    WaitUntil(
        [&] {
            const std::vector<std::string> windows =
                Words(Xdotool({"search", "--onlyvisible", "--name", "Q1: sales"}));
            if (!windows.empty())
                window = windows.front();
            return !window.empty();
        },
        std::chrono::seconds(90));
    return window;
}

// The window's button shows disabled: its icon greyed, none of its full red left.
bool ShowsTheButtonDisabled(const std::string& window) {
    return WaitUntil(
        [&] {
            return CountColour(window, kGreyedRed, 120) > 30 &&
                   CountColour(window, kIconRed, 120) == 0;
        },
        std::chrono::seconds(60));
}

// A click on the greyed button opens no menu: none of the menu's icons come.
bool AClickOpensNoMenu(const std::string& window) {
    Xdotool({"windowactivate", "--sync", window});
    const auto button = Middle(kGreyedRed, 150);
    if (!button)
        return false;
    Xdotool({"mousemove", "--sync", std::to_string(button->first), std::to_string(button->second)});
    Xdotool({"click", "1"});
    const bool opened =
        WaitUntil([] { return CountColour("root", kIconRed) >= 150; }, std::chrono::seconds(5));
    Shot("disabled-click");
    return !opened && CountColour(window, kGreyedRed, 120) > 30;
}

TEST(BrowserExtension, WithTheToolbarValue0TheButtonIsDisabled) {
    const std::vector<JsonValue> replies =
        AskHost({R"({"op":"SetShowFirefoxToolbarButtons","value":0})"});
    ASSERT_EQ(replies.size(), 1u);
    const fs::path store = *scratch / "config" / "Vorla" / "user.reg";
    Browser fresh;
    const std::string window = StartFreshBrowser(fresh, "profile-hidden");
    ASSERT_FALSE(window.empty());
    EXPECT_TRUE(ShowsTheButtonDisabled(window)) << Read(store);
    EXPECT_TRUE(AClickOpensNoMenu(window));
    EXPECT_TRUE(fresh.Quit());
    // The value back as a user sets it again: the button of the next start is enabled.
    ASSERT_EQ(AskHost({R"({"op":"SetShowFirefoxToolbarButtons","value":1})"}).size(), 1u);
}

TEST(BrowserExtension, WithoutTheHostsManifestTheButtonIsDisabledInEveryWindow) {
    // As the viewer switch turned off leaves it: the user's manifest gone.
    const fs::path manifest = FoxDocConvert::NativeHostManifest::UserManifestPath();
    ASSERT_TRUE(fs::remove(manifest));
    Browser fresh;
    const std::string window = StartFreshBrowser(fresh, "profile-nohost");
    ASSERT_FALSE(window.empty());
    EXPECT_TRUE(ShowsTheButtonDisabled(window));
    EXPECT_TRUE(AClickOpensNoMenu(window));
    // A second window, which asks again, shows it disabled as well.
    Xdotool({"windowactivate", "--sync", window});
    Xdotool({"key", "--clearmodifiers", "ctrl+n"});
    std::string second;
    ASSERT_TRUE(WaitUntil([&] {
        for (const std::string& other : BrowserWindows()) {
            if (other != window)
                second = other;
        }
        return !second.empty() && CountColour(second, kGreyedRed, 120) > 30;
    }));
    EXPECT_TRUE(ShowsTheButtonDisabled(second));
    EXPECT_TRUE(fresh.Quit());
}

void WriteProfile(const fs::path& profile) {
    fs::create_directories(profile / "extensions");
    fs::copy_file(kExtension, profile / "extensions" / kExtension.filename());
    // A profile a user would have, less the first-run pages and the network's services; the
    // extension is unsigned and uses its privileged part.
    std::ofstream(profile / "user.js")
        << "user_pref(\"xpinstall.signatures.required\", false);\n"
           "user_pref(\"extensions.experiments.enabled\", true);\n"
           "user_pref(\"extensions.autoDisableScopes\", 0);\n"
           "user_pref(\"extensions.enabledScopes\", 15);\n"
           "user_pref(\"print.always_print_silent\", false);\n"
           "user_pref(\"browser.shell.checkDefaultBrowser\", false);\n"
           "user_pref(\"browser.aboutwelcome.enabled\", false);\n"
           "user_pref(\"browser.startup.homepage_override.mstone\", \"ignore\");\n"
           "user_pref(\"startup.homepage_welcome_url\", \"\");\n"
           "user_pref(\"datareporting.policy.dataSubmissionEnabled\", false);\n"
           "user_pref(\"toolkit.telemetry.reportingpolicy.firstRun\", false);\n"
           "user_pref(\"app.update.enabled\", false);\n"
           "user_pref(\"app.normandy.enabled\", false);\n"
           "user_pref(\"extensions.update.enabled\", false);\n"
           "user_pref(\"browser.safebrowsing.update.enabled\", false);\n"
           "user_pref(\"network.captive-portal-service.enabled\", false);\n"
           "user_pref(\"network.connectivity-service.enabled\", false);\n"
           "user_pref(\"browser.tabs.warnOnClose\", false);\n"
           "user_pref(\"browser.sessionstore.resume_from_crash\", false);\n"
           // The extension's console on the test's output, for a failure's reasons.
           "user_pref(\"devtools.console.stdout.chrome\", true);\n"
           "user_pref(\"devtools.console.stdout.content\", true);\n"
           "user_pref(\"browser.dom.window.dump.enabled\", true);\n";
}

int RunTests() {
    Core::Testing::ScratchFolder folder;
    scratch = &folder;
    for (const char* name : {"home", "config", "data", "cache", "run", "bin", "stubs"})
        fs::create_directories(folder / name);
    ::chmod((folder / "run").c_str(), 0700);
    ::setenv("HOME", (folder / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
    std::ofstream(folder / "config" / "user-dirs.dirs")
        << "XDG_DOCUMENTS_DIR=\"" << (folder / "home" / "Documents").string() << "\"\n";
    // The mail step runs xdg-email, which hands a mailto address to the user's mail program:
    // here one that records the address.
    std::ofstream(folder / "stubs" / "mail-record")
        << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << MailRecord().string() << "'\n";
    fs::permissions(folder / "stubs" / "mail-record", fs::perms::owner_all);
    fs::create_directories(folder / "data" / "applications");
    std::ofstream(folder / "data" / "applications" / "vorla-mail-record.desktop")
        << "[Desktop Entry]\nType=Application\nName=Mail record\nExec="
        << (folder / "stubs" / "mail-record").string()
        << " %u\nMimeType=x-scheme-handler/mailto;\n";
    std::ofstream(folder / "config" / "mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/mailto=vorla-mail-record.desktop\n";
    fs::copy_file(kService, folder / "bin" / "jobspooler");
    fs::permissions(folder / "bin" / "jobspooler", fs::perms::owner_all);
    fs::create_symlink(kEngine, folder / "bin" / "printforge");

    const fs::path manifest = FoxDocConvert::NativeHostManifest::UserManifestPath();
    fs::create_directories(manifest.parent_path());
    std::ofstream(manifest) << FoxDocConvert::NativeHostManifest::ManifestText(kHost);

    const pid_t cups = PrivatePrintServer::Start(folder / "cups", kPort, folder / "port");
    if (cups <= 0 || PrivatePrintServer::AddVirtualQueue(folder / "port") != 0) {
        std::cerr << "skip: no cupsd\n";
        return 77;
    }
    Platform::RunProgram({"lpadmin", "-p", "Office", "-v", "file:///dev/null", "-E"});
    Platform::RunProgram({"lpoptions", "-d", "Office"});

    // The service runs as the user's service, which does not end when it is idle.
    Platform::RunProgram({(folder / "bin" / "jobspooler").string(), "-Service"});
    ServiceProcess running;
    service = &running;
    int result = 77;
    if (!running.WaitReady()) {
        std::cerr << "the conversion service does not start\n";
        result = 1;
    } else {
        PageServer page;
        pageUrl = page.Url();
        WriteProfile(folder / "profile");
        Browser browserRunning;
        browser = &browserRunning;
        if (!browserRunning.Start(folder / "profile", page.Url())) {
            std::cerr << "skip: firefox-esr cannot be started here\n";
        } else if (!WaitUntil(
                       [] {
                           const std::vector<std::string> windows =
                               Words(Xdotool({"search", "--onlyvisible", "--name", "Q1: sales"}));
                           if (!windows.empty())
                               firstWindow = windows.front();
                           return !firstWindow.empty();
                       },
                       std::chrono::seconds(90))) {
            std::cerr << (browserRunning.Running() ? "the browser shows no page window\n"
                                                   : "skip: firefox-esr ended at start here\n");
            result = browserRunning.Running() ? 1 : 77;
        } else {
            // The button is placed once the extension has started.
            WaitUntil([] { return CountColour(firstWindow, kIconRed, 120) > 30; },
                      std::chrono::seconds(60));
            result = RUN_ALL_TESTS();
        }
        browserRunning.Quit();
        browser = nullptr;
    }
    running.Stop();
    service = nullptr;
    ::kill(cups, SIGTERM);
    ::waitpid(cups, nullptr, 0);
    scratch = nullptr;
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr || ::getenv("DISPLAY") == nullptr) {
        std::cerr << "skip: run me under dbus-run-session and scripts/run-with-display\n";
        return 77;
    }
    if (Platform::RunProgram({"firefox-esr", "--version"}).exitCode != 0) {
        std::cerr << "skip: firefox-esr is not installed\n";
        return 77;
    }
    return RunTests();
}
