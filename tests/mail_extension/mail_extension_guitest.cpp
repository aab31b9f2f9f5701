// The mail extension in the installed mail program: a fresh profile with a local Inbox holding
// one message, the extension and the add-in host named by the user's manifest, and the
// conversion road of the suite (a private session bus and CUPS server, the conversion service
// and the engine server). Messages written by Python's email package are opened in message
// windows (`thunderbird -file`), and the "Vorla PDF" button's menu is driven with xdotool; the
// button is found on the screen by its icon's red.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "common/conversion_client/conversion_interfaces.h"
#include "common/sessions/session_helpers.h"
#include "integrations/browser/fox_doc_convert/manifest/native_host_manifest.h"
#include "integrations/mail/outlook/addin/outlook_identity.h"
#include "platform/process/run_program.h"
#include "tests/gui/x_desktop.h"
#include "tests/jobspooler/conversion_road.h"
#include "tests/support/private_print_server.h"
#include "tests/support/test_scratch_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace XDesktop;

Core::Testing::ScratchFolder* scratch = nullptr;
const fs::path kExtension = VORLA_MAIL_EXTENSION;
const fs::path kHost =
    fs::path(VORLA_BINARY_DIR) / "integrations" / "mail" / "outlook" / "vorla-outlookaddin";

constexpr char kSubject[] = "Quarterly report 3";
constexpr char kBody[] = "Northwind revenue 48213 units in the third quarter.";
constexpr char kOddSubject[] = "Re: Q1/Q2 ../x?";

constexpr uint32_t kIconRed = 0xB0161C;
// The rows of a window that hold the message header's toolbar.
constexpr int kHeaderRows = 160;

fs::path Profile() {
    return *scratch / "profile";
}
fs::path OutputFolder() {
    return *scratch / "home" / "Documents" / "Vorla PDF Files";
}
fs::path MailRecord() {
    return *scratch / "mail.txt";
}

// Every PDF under the user's home, wherever it lies.
std::vector<fs::path> PdfsAtHome() {
    std::vector<fs::path> files;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(*scratch / "home", error);
         it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (error)
            break;
        if (it->path().extension() == ".pdf")
            files.push_back(it->path());
    }
    return files;
}

void RemovePdfs() {
    for (const fs::path& file : PdfsAtHome())
        fs::remove(file);
}

// The add-in hosts' log lines.
std::string HostLog() {
    std::string text;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(*scratch / "data", error)) {
        if (entry.path().filename().string().rfind("vorla-outlookaddin_", 0) == 0)
            text += Read(entry.path());
    }
    return text;
}

std::string PrintServerState() {
    return Platform::RunProgram({"lpstat", "-W", "all", "-o", "-p", "Vorla_PDF", "-d"}).output +
           Read(*scratch / "cups" / "log" / "error");
}

// A message as Python's email package writes it.
fs::path WriteMessage(const std::string& name, const std::string& subject) {
    const fs::path file = *scratch / name;
    const std::string script =
        "import sys\n"
        "from email.message import EmailMessage\n"
        "m = EmailMessage()\n"
        "m['Subject'] = sys.argv[2]\n"
        "m['From'] = 'Ana Lopez <ana@example.org>'\n"
        "m['To'] = 'Ben Ruiz <ben@example.org>'\n"
        "m['Date'] = 'Tue, 29 Dec 2026 09:00:00 +0000'\n"
        "m['Message-ID'] = '<' + sys.argv[1].replace('.', '-') + '@example.org>'\n"
        "m.set_content(sys.argv[3] + '\\n')\n"
        "open(sys.argv[1], 'wb').write(bytes(m))\n";
    Platform::RunProgram({"python3", "-c", script, file.string(), subject, kBody});
    return file;
}

// Whether an add-in host runs: the mail program started it for the extension.
bool HostRunning() {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        std::error_code linkError;
        if (fs::read_symlink(entry.path() / "exe", linkError) == kHost)
            return true;
    }
    return false;
}

// The mail program on the profile; a second start hands its arguments to the running one.
class MailProgram {
public:
    bool Start(const std::vector<std::string>& extra = {}) {
        const pid_t pid = Spawn(extra);
        if (pid <= 0)
            return false;
        if (pid_ <= 0) {
            pid_ = pid;
        } else {
            // The hand-over ends at once.
            WaitUntil([pid] { return ::waitpid(pid, nullptr, WNOHANG) == pid; },
                      std::chrono::seconds(60));
        }
        return true;
    }
    bool Running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }
    // Ends the mail program as a user's log-out does, so that its extension's port closes.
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
    ~MailProgram() { Quit(); }

private:
    static pid_t Spawn(const std::vector<std::string>& extra) {
        std::vector<std::string> args = {"thunderbird", "--profile", Profile().string()};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            return -1;
        return pid;
    }

    pid_t pid_ = -1;
};

MailProgram* mail = nullptr;

// The message window of the message file, opened in the running mail program.
std::string OpenMessageWindow(const fs::path& message, const std::string& subject) {
    const std::vector<std::string> before = WindowsNamed(subject);
    if (!mail->Start({"-file", message.string()}))
        return {};
    std::string window;
    WaitUntil(
        [&] {
            for (const std::string& candidate : WindowsNamed(subject)) {
                if (std::find(before.begin(), before.end(), candidate) == before.end())
                    window = candidate;
            }
            return !window.empty() && CountColour(window, kIconRed, kHeaderRows) > 20;
        },
        std::chrono::seconds(90));
    return window;
}

void CloseWindow(const std::string& window) {
    Xdotool({"windowactivate", "--sync", window});
    Xdotool({"key", "--clearmodifiers", "ctrl+w"});
    WaitUntil([&] {
        const std::vector<std::string> shown =
            Words(Xdotool({"search", "--onlyvisible", "--name", "."}));
        return std::find(shown.begin(), shown.end(), window) == shown.end();
    });
}

void Keys(const std::string& keys) {
    for (const std::string& key : Words(keys))
        Xdotool({"key", "--clearmodifiers", key});
}

// The mail program's visible windows: its main and message windows, and its open menus.
std::vector<std::string> ProgramWindows() {
    return Words(Xdotool({"search", "--onlyvisible", "--class", "thunderbird"}));
}

std::vector<std::string> menusBefore;

// The menus opened since the last OpenMenu began.
std::vector<std::string> OpenMenus() {
    std::vector<std::string> menus;
    for (const std::string& window : ProgramWindows()) {
        if (std::find(menusBefore.begin(), menusBefore.end(), window) == menusBefore.end())
            menus.push_back(window);
    }
    return menus;
}

// Opens the button's menu in the window with a click on the button, found by its icon; true
// once the menu shows (a window of its own).
bool OpenMenu(const std::string& window) {
    Xdotool({"windowactivate", "--sync", window});
    Platform::RunProgram({"dunstctl", "close-all"});
    std::optional<std::pair<int, int>> button;
    WaitUntil([&] { return (button = Middle(window, kIconRed, kHeaderRows)).has_value(); });
    if (!button) {
        Shot("no-button");
        std::cerr << "no button in " << window << ": " << Xdotool({"getwindowname", window})
                  << " of " << Xdotool({"search", "--onlyvisible", "--name", "."}) << "\n";
        return false;
    }
    menusBefore = ProgramWindows();
    Xdotool({"mousemove", "--window", window, "--sync", std::to_string(button->first + 30),
             std::to_string(button->second)});
    Xdotool({"click", "1"});
    const bool opened = WaitUntil([] { return !OpenMenus().empty(); }, std::chrono::seconds(20));
    if (!opened) {
        Shot("menu-not-opened");
        std::cerr << "no menu opened by a click on the button of " << window << " at "
                  << button->first + 30 << "," << button->second << "\n";
    }
    return opened;
}

bool MenusClosed() {
    return WaitUntil([] { return OpenMenus().empty(); }, std::chrono::seconds(20));
}

// The menu's entries by the keys that reach them from the closed menu.
constexpr char kConvertKeys[] = "Down Return";
constexpr char kConvertAndMailKeys[] = "Down Down Return";
constexpr char kOptionsKeys[] = "Down Down Down Right";

// A choice in the window's menu; true once the menu has closed.
bool Choose(const std::string& window, const std::string& keys) {
    if (!OpenMenu(window))
        return false;
    Keys(keys);
    if (MenusClosed())
        return true;
    Shot("menu-left-open");
    std::cerr << "the menu of " << window << " is still open after " << keys << "\n";
    return false;
}

// The checks of the window's Options menu, read from its two rows: a row's check is the dark
// mark left of its caption.
std::optional<std::pair<bool, bool>> ShownChecks(const std::string& window) {
    if (!OpenMenu(window))
        return std::nullopt;
    Keys(kOptionsKeys);
    std::string submenu;
    WaitUntil([&] {
        const std::vector<std::string> menus = OpenMenus();
        if (menus.size() < 2)
            return false;
        submenu = menus.back();
        return true;
    });
    std::optional<std::pair<bool, bool>> checks;
    if (!submenu.empty()) {
        // The menu is drawn once it shows, with the checks set as it opened.
        const Screenshot shot = StillScreenshot(submenu);
        Shot("options");
        auto dark = [&](int top, int bottom) {
            int count = 0;
            for (int y = top; y < bottom; ++y) {
                for (int x = 0; x < std::min(34, shot.width); ++x) {
                    const uint32_t p = shot.At(x, y);
                    count += ((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255) < 3 * 110;
                }
            }
            return count;
        };
        if (shot.height > 0)
            checks = std::make_pair(dark(0, shot.height / 2) > 8,
                                    dark(shot.height / 2, shot.height) > 8);
    }
    // The submenu, then the menu; a third would close the message window.
    Keys("Escape Escape");
    MenusClosed();
    return checks;
}

// The options stored for an application name; none when the service has no record.
std::optional<std::pair<bool, bool>> StoredOptions(const std::u16string& application) {
    Common::Conversion::ClientSettings record;
    record.ApplicationName = application;
    record.SessionID = SessionHelpers::GetProcessSessionId();
    if (!Common::Conversion::ClientSettingsStore().Load(record))
        return std::nullopt;
    return std::make_pair(record.ChooseFileName, record.OpenAfterConverting);
}

std::string mainWindow;
std::string messageWindow;

// Pixels of text in the right half of the window, where the main window's message pane lies.
int TextOnTheRight(const std::string& window) {
    const Screenshot shot(window);
    int count = 0;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = shot.width / 2; x < shot.width; ++x) {
            const uint32_t p = shot.At(x, y);
            count += ((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255) < 3 * 100;
        }
    }
    return count;
}

TEST(MailExtension, TheMessageWindowShowsTheButtonAndTheMainWindowDoesNot) {
    // The Inbox's message in the main window's message pane.
    Xdotool({"windowactivate", "--sync", mainWindow});
    const int emptyPane = TextOnTheRight(mainWindow);
    // The account's row in the folder tree of the maximised window, then the keys that open
    // it and go to its Inbox.
    ASSERT_TRUE(WaitUntil([] { return !WindowsNamed("Local Folders").empty(); }));
    bool inbox = false;
    for (int attempt = 0; attempt < 5 && !inbox; ++attempt) {
        // The tree takes the click once it is drawn.
        Xdotool({"mousemove", "--sync", "146", "137"});
        Xdotool({"click", "1"});
        Xdotool({"key", "Right", "Down"});
        inbox =
            WaitUntil([&] { return WindowsNamed("Inbox").size() == 1; }, std::chrono::seconds(3));
    }
    Shot("main-inbox");
    ASSERT_TRUE(inbox) << Xdotool({"getwindowname", mainWindow});
    // The thread pane's first card; the pane shows the message once it is chosen.
    Xdotool({"mousemove", "--sync", "376", "142"});
    Xdotool({"click", "1"});
    const bool shown = WaitUntil([&] { return TextOnTheRight(mainWindow) > emptyPane + 400; });
    Shot("main-window");
    ASSERT_TRUE(shown);
    // The pane's header has its buttons, once drawn, and ours is not among them.
    StillScreenshot(mainWindow);
    EXPECT_EQ(CountColour(mainWindow, kIconRed), 0);

    messageWindow = OpenMessageWindow(WriteMessage("mail.eml", kSubject), kSubject);
    ASSERT_FALSE(messageWindow.empty()) << HostLog();
    Shot("message-window");
    EXPECT_GT(CountColour(messageWindow, kIconRed, kHeaderRows), 20);
    // The menu: two conversions and the options, both checked in a fresh profile.
    EXPECT_EQ(ShownChecks(messageWindow), std::make_pair(true, true));
}

TEST(MailExtension, AMessageTabShowsTheButtonUntilItCloses) {
    // The message chosen in the main window opens in a tab of its own with Return.
    Xdotool({"windowactivate", "--sync", mainWindow});
    bool tab = false;
    for (int attempt = 0; attempt < 5 && !tab; ++attempt) {
        Xdotool({"mousemove", "--sync", "376", "142"});
        Xdotool({"click", "1"});
        Xdotool({"key", "Return"});
        tab = WaitUntil([] { return CountColour(mainWindow, kIconRed) > 20; },
                        std::chrono::seconds(5));
    }
    Shot("message-tab");
    ASSERT_TRUE(tab) << HostLog();
    // Its menu opens as a window's does.
    EXPECT_EQ(ShownChecks(mainWindow), std::make_pair(true, true));
    // The tab closed, the main window's message pane is left, without the button.
    Xdotool({"key", "--clearmodifiers", "ctrl+w"});
    EXPECT_TRUE(WaitUntil([] { return CountColour(mainWindow, kIconRed) == 0; }));
    EXPECT_FALSE(WindowsNamed("Inbox").empty());
}

TEST(MailExtension, ConvertWithBothOptionsOffMakesThePdfNamedAfterTheSubject) {
    ASSERT_FALSE(messageWindow.empty());
    ASSERT_TRUE(Choose(messageWindow, std::string(kOptionsKeys) + " Return"));
    ASSERT_TRUE(Choose(messageWindow, std::string(kOptionsKeys) + " Down Return"));
    ASSERT_EQ(ShownChecks(messageWindow), std::make_pair(false, false));
    RemovePdfs();
    ASSERT_TRUE(Choose(messageWindow, kConvertKeys));
    const fs::path pdf = OutputFolder() / (std::string(kSubject) + ".pdf");
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(pdf); }, std::chrono::seconds(90)))
        << HostLog() << PrintServerState();
    EXPECT_EQ(Platform::RunProgram({"qpdf", "--check", pdf.string()}).exitCode, 0);
    const std::string text = Platform::RunProgram({"pdftotext", pdf.string(), "-"}).output;
    EXPECT_NE(text.find(kBody), std::string::npos) << text;
    EXPECT_EQ(PdfsAtHome(), std::vector<fs::path>{pdf});
    EXPECT_FALSE(fs::exists(MailRecord()));
}

TEST(MailExtension, ConvertAndMailHandsThePdfToTheMailStep) {
    ASSERT_FALSE(messageWindow.empty());
    RemovePdfs();
    ASSERT_TRUE(Choose(messageWindow, kConvertAndMailKeys));
    ASSERT_TRUE(WaitUntil([] { return Read(MailRecord()).find(".pdf") != std::string::npos; },
                          std::chrono::seconds(90)))
        << HostLog();
    std::string attached = "attach=" + (OutputFolder() / (std::string(kSubject) + ".pdf")).string();
    for (std::size_t at = attached.find(' '); at != std::string::npos; at = attached.find(' '))
        attached.replace(at, 1, "%20");
    EXPECT_NE(Read(MailRecord()).find(attached), std::string::npos) << Read(MailRecord());
}

TEST(MailExtension, ASubjectWithSlashesNamesAFileInTheOutputFolderOnly) {
    RemovePdfs();
    const std::string window = OpenMessageWindow(WriteMessage("odd.eml", kOddSubject), "Q1/Q2");
    ASSERT_FALSE(window.empty()) << HostLog();
    // Made now, the window's bar shows the options as they are.
    EXPECT_EQ(ShownChecks(window), std::make_pair(false, false));
    ASSERT_TRUE(Choose(window, kConvertKeys));
    ASSERT_TRUE(WaitUntil([] { return !PdfsAtHome().empty(); }, std::chrono::seconds(90)))
        << HostLog() << PrintServerState();
    const std::vector<fs::path> pdfs = PdfsAtHome();
    ASSERT_EQ(pdfs.size(), 1u);
    EXPECT_EQ(pdfs[0].parent_path(), OutputFolder());
    EXPECT_EQ(Platform::RunProgram({"qpdf", "--check", pdfs[0].string()}).exitCode, 0);
    CloseWindow(window);
}

TEST(MailExtension, WithTheQueueStoppedTheErrorBoxAppearsAndTheJobIsWithdrawn) {
    ASSERT_FALSE(messageWindow.empty());
    RemovePdfs();
    PrivatePrintServer::StoppedQueue stopped("Vorla_PDF", true);
    ASSERT_TRUE(stopped.Stopped()) << stopped.Said();
    ASSERT_TRUE(Choose(messageWindow, kConvertKeys));
    std::vector<std::string> boxes;
    const bool boxShown =
        WaitUntil([&] { return !(boxes = WindowsNamed("Microsoft Outlook")).empty(); },
                  std::chrono::seconds(60));
    Shot("error-box");
    if (const char* shots = std::getenv("VORLA_SCREENSHOT_DIR"); shots && boxShown)
        Platform::RunProgram({"import", "-window", boxes.front(),
                              (fs::path(shots) / "error-box-window.png").string()});
    EXPECT_TRUE(boxShown) << HostLog() << PrintServerState();
    if (boxShown) {
        Xdotool({"windowactivate", "--sync", boxes.front()});
        Keys("Return");
        WaitUntil([] { return WindowsNamed("Microsoft Outlook").empty(); });
    }
    // The job withdrawn: the user's own default printer is back, and no PDF came.
    EXPECT_TRUE(WaitUntil([] {
        return Platform::RunProgram({"lpstat", "-d"}).output.find("Office") != std::string::npos;
    })) << PrintServerState();
    EXPECT_TRUE(stopped.Start()) << stopped.Said();
    // The mended queue holds no job (lpstat lists those not completed, held ones too): it has
    // nothing to print.
    EXPECT_EQ(Platform::RunProgram({"lpstat", "-o", "Vorla_PDF"}).output, "") << PrintServerState();
    EXPECT_TRUE(PdfsAtHome().empty());
}

TEST(MailExtension, TheNextStartLoadsTheOptionsStoredUnderOutlookAndNotThoseOfWord) {
    ASSERT_FALSE(messageWindow.empty());
    // Another add-in's options, which the mail add-in leaves alone.
    Common::Conversion::ClientSettings word;
    word.ApplicationName = u"Word";
    word.SessionID = SessionHelpers::GetProcessSessionId();
    word.ChooseFileName = true;
    word.OpenAfterConverting = true;
    ASSERT_TRUE(Common::Conversion::ClientSettingsStore().Save(word));
    ASSERT_TRUE(mail->Quit());
    messageWindow.clear();
    EXPECT_EQ(StoredOptions(u"Outlook"), std::make_pair(false, false));
    EXPECT_EQ(StoredOptions(u"Word"), std::make_pair(true, true));

    MailProgram again;
    mail = &again;
    ASSERT_TRUE(again.Start());
    ASSERT_TRUE(WaitUntil([] { return HostRunning(); }, std::chrono::seconds(90)));
    ASSERT_TRUE(WaitUntil([] { return !WindowsNamed("Mozilla Thunderbird").empty(); },
                          std::chrono::seconds(90)));
    const std::string window = OpenMessageWindow(WriteMessage("again.eml", kSubject), kSubject);
    ASSERT_FALSE(window.empty()) << HostLog();
    EXPECT_EQ(ShownChecks(window), std::make_pair(false, false));
    // No file name is asked for: the PDF lands at once.
    RemovePdfs();
    ASSERT_TRUE(Choose(window, kConvertKeys));
    EXPECT_TRUE(
        WaitUntil([] { return fs::exists(OutputFolder() / (std::string(kSubject) + ".pdf")); },
                  std::chrono::seconds(90)))
        << HostLog();
    EXPECT_TRUE(again.Quit());
    mail = nullptr;
    EXPECT_EQ(StoredOptions(u"Word"), std::make_pair(true, true));
}

// A profile a user would have: a local Inbox with one message, the extension installed; less
// the first-run pages and the network's services. The extension is unsigned and uses its
// privileged parts.
void WriteProfile() {
    const fs::path local = Profile() / "Mail" / "Local Folders";
    fs::create_directories(local);
    fs::create_directories(Profile() / "extensions");
    fs::copy_file(kExtension, Profile() / "extensions" / kExtension.filename());
    std::ofstream(local / "Inbox") << "From - Tue Dec 29 09:00:00 2026\n"
                                   << Read(WriteMessage("inbox.eml", kSubject));
    std::ofstream(Profile() / "user.js")
        << "user_pref(\"xpinstall.signatures.required\", false);\n"
           "user_pref(\"extensions.experiments.enabled\", true);\n"
           "user_pref(\"extensions.autoDisableScopes\", 0);\n"
           "user_pref(\"extensions.enabledScopes\", 15);\n"
           "user_pref(\"extensions.update.enabled\", false);\n"
           "user_pref(\"mail.shell.checkDefaultClient\", false);\n"
           "user_pref(\"mail.provider.enabled\", false);\n"
           "user_pref(\"mail.provider.suppress_dialog_on_startup\", true);\n"
           "user_pref(\"mailnews.start_page.enabled\", false);\n"
           "user_pref(\"mail.spotlight.firstRunDone\", true);\n"
           "user_pref(\"mail.rights.version\", 1);\n"
           "user_pref(\"mailnews.auto_config_url\", \"\");\n"
           "user_pref(\"datareporting.policy.dataSubmissionEnabled\", false);\n"
           "user_pref(\"toolkit.telemetry.reportingpolicy.firstRun\", false);\n"
           "user_pref(\"app.update.enabled\", false);\n"
           "user_pref(\"print.always_print_silent\", false);\n"
           "user_pref(\"mail.accountmanager.accounts\", \"account1\");\n"
           "user_pref(\"mail.accountmanager.localfoldersserver\", \"server1\");\n"
           "user_pref(\"mail.account.account1.server\", \"server1\");\n"
           "user_pref(\"mail.server.server1.type\", \"none\");\n"
           "user_pref(\"mail.server.server1.hostname\", \"Local Folders\");\n"
           "user_pref(\"mail.server.server1.userName\", \"nobody\");\n"
           "user_pref(\"mail.server.server1.name\", \"Local Folders\");\n"
           "user_pref(\"mail.server.server1.directory-rel\", \"[ProfD]Mail/Local Folders\");\n"
           // The extension's console on the test's output, for a failure's reasons.
           "user_pref(\"devtools.console.stdout.chrome\", true);\n"
           "user_pref(\"browser.dom.window.dump.enabled\", true);\n";
}

int RunTests() {
    Core::Testing::ScratchFolder folder;
    scratch = &folder;
    ConversionRoad conversion(folder.Path(), VORLA_BINARY_DIR);
    if (!conversion.Ready()) {
        std::cerr << "skip: no cupsd or no conversion service here\n";
        return 77;
    }
    // The mail step runs xdg-email, which hands a mailto address to the user's mail program:
    // here one that records the address.
    fs::create_directories(folder / "stubs");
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

    // The user's manifest of the add-in host, where the mail program looks for it.
    const fs::path manifest = folder / "home" / ".mozilla" / "native-messaging-hosts" /
                              (std::string(OutlookAddIn::kHostName) + ".json");
    fs::create_directories(manifest.parent_path());
    std::ofstream(manifest) << FoxDocConvert::NativeHostManifest::ManifestText(
        OutlookAddIn::kHostName, "Vorla PDF mail add-in", kHost, OutlookAddIn::kExtensionId);
    WriteProfile();

    MailProgram running;
    mail = &running;
    int result = 1;
    if (!running.Start()) {
        std::cerr << "skip: thunderbird cannot be started here\n";
        result = 77;
    } else if (!WaitUntil(
                   [] {
                       const std::vector<std::string> windows = WindowsNamed("Mozilla Thunderbird");
                       if (!windows.empty())
                           mainWindow = windows.front();
                       return !mainWindow.empty();
                   },
                   std::chrono::seconds(90))) {
        std::cerr << (running.Running() ? "the mail program shows no main window\n"
                                        : "skip: thunderbird ended at start here\n");
        result = running.Running() ? 1 : 77;
    } else if (!WaitUntil([] { return HostRunning(); }, std::chrono::seconds(90))) {
        std::cerr << "the extension did not start the add-in host\n";
    } else {
        result = RUN_ALL_TESTS();
    }
    if (mail)
        mail->Quit();
    mail = nullptr;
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
    if (Platform::RunProgram({"thunderbird", "--version"}).exitCode != 0) {
        std::cerr << "skip: thunderbird is not installed\n";
        return 77;
    }
    return RunTests();
}
