// The launcher program on a real display against a loopback update service: which replies bring
// up the prompt, what "Download", "No" and Escape do, the connection error, and the start of the
// edition in every case.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <wx/font.h>
#include <wx/settings.h>

#include "app/shell/gui_test_support/gui_driver.h"
#include "common/registry/registry.h"
#include "launcher/update/soap_test_server.h"
#include "launcher/update/update_client.h"
#include "platform/process/run_program.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kAliasFile = "vorla-ui-fonts.conf";

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        out += c == '<' ? std::string("&lt;") : c == '>' ? std::string("&gt;") : std::string(1, c);
    }
    return out;
}

std::string VersionReply(const std::string& version, const std::string& url) {
    std::string numbers[4];
    std::stringstream in(version);
    for (auto& n : numbers) {
        std::getline(in, n, '.');
    }
    std::string text = "<main>" + numbers[0] + "</main><minor>" + numbers[1] + "</minor><build1>" +
                       numbers[2] + "</build1>";
    if (!numbers[3].empty()) {
        text += "<build2>" + numbers[3] + "</build2>";
    }
    if (!url.empty()) {
        text += "<url>" + url + "</url>";
    }
    return SoapTestServer::Reply(Escaped(text));
}

// A folder with the launcher, a stub edition that records its arguments, a stub opener on the
// path and a settings folder that names the service.
class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("launcher-" + std::to_string(getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "bin");
        fs::create_directories(folder_ / "config");
        fs::copy_file(fs::path(VORLA_BINARY_DIR) / "launcher" / "tallybox-en",
                      folder_ / "tallybox-en");
        WriteScript(folder_ / "tallyroll-en.bim",
                    "{ pwd; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > \"$0.out\"\n");
        WriteScript(folder_ / "bin" / "xdg-open",
                    "printf '%s' \"$1\" > \"" + (folder_ / "opened").string() + "\"\n");
        oldPath_ = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
        oldConfig_ =
            std::getenv("XDG_CONFIG_HOME") != nullptr ? std::getenv("XDG_CONFIG_HOME") : "";
        setenv("PATH", ((folder_ / "bin").string() + ":" + oldPath_).c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", oldPath_.c_str(), 1);
        if (oldConfig_.empty()) {
            unsetenv("XDG_CONFIG_HOME");
        } else {
            setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
        }
        fs::remove_all(folder_);
    }

    static void WriteScript(const fs::path& file, const std::string& body) {
        std::ofstream(file) << "#!/bin/sh\n" << body;
        fs::permissions(file, fs::perms::owner_all);
    }

    void SetServer(const std::string& address) {
        ASSERT_TRUE(Registry::WriteString(HKEY_CURRENT_USER, UpdateClient::kSettingsKey,
                                          UpdateClient::kServerValue,
                                          std::u16string(address.begin(), address.end())));
    }

    pid_t Launch(std::vector<std::string> arguments, const std::string& name = "tallybox-en") {
        if (!fs::exists(folder_ / name)) {
            fs::copy_file(fs::path(VORLA_BINARY_DIR) / "launcher" / name, folder_ / name);
        }
        const std::string program = (folder_ / name).string();
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (auto& a : arguments) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        pid_t pid = 0;
        // Started from elsewhere: the edition must start in the launcher's folder all the same.
        EXPECT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
        return pid;
    }

    // The launcher's visible window, once there is one.
    static std::string WindowOf(pid_t pid, std::chrono::seconds timeout) {
        std::string window;
        GuiTest::WaitUntil(
            [&] {
                window =
                    GuiTest::Xdotool({"search", "--onlyvisible", "--pid", std::to_string(pid)});
                if (auto end = window.find('\n'); end != std::string::npos) {
                    window.resize(end);
                }
                return !window.empty();
            },
            timeout);
        return window;
    }

    // Whether the launcher ended within the time; it is killed otherwise.
    static bool Ended(pid_t pid, std::chrono::seconds timeout) {
        bool ended =
            GuiTest::WaitUntil([&] { return waitpid(pid, nullptr, WNOHANG) == pid; }, timeout);
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        return ended;
    }

    bool EditionStarted() {
        return GuiTest::WaitUntil([&] { return fs::exists(folder_ / "tallyroll-en.bim.out"); });
    }
    std::string EditionRecord() {
        GuiTest::WaitUntil([&] { return !ReadFile(folder_ / "tallyroll-en.bim.out").empty(); });
        return ReadFile(folder_ / "tallyroll-en.bim.out");
    }
    std::string Opened() { return ReadFile(folder_ / "opened"); }

    // The window's picture once it has settled: two shots in a row alike.
    std::string SettledShot(const std::string& window) {
        const std::string shot = (folder_ / "shot.png").string();
        const std::string previous = (folder_ / "previous.png").string();
        fs::remove(shot);
        GuiTest::WaitUntil([&] {
            fs::remove(previous);
            if (fs::exists(shot)) {
                fs::rename(shot, previous);
            }
            if (Platform::RunProgram({"import", "-window", window, shot}).exitCode != 0) {
                return false;
            }
            return fs::exists(previous) && Differing(previous, shot) == 0.0;
        });
        return shot;
    }
    // The share of pixels of two pictures that differ by more than a tenth.
    static double Differing(const std::string& a, const std::string& b) {
        Platform::ProgramResult difference = Platform::RunProgram(
            {"convert", a, b, "-compose", "difference", "-composite", "-colorspace", "gray",
             "-threshold", "10%", "-format", "%[fx:mean]", "info:"});
        return difference.exitCode == 0 ? std::atof(difference.output.c_str()) : 1.0;
    }

    // A port that nobody listens on: the connection is refused at once.
    static std::string ClosedPortAddress() {
        int probe = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
        close(probe);
        return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    }

    fs::path folder_;
    std::string oldPath_;
    std::string oldConfig_;
};

TEST_F(LauncherTest, RepliesThatOfferNothingStartTheEditionWithoutADialog) {
    for (const char* version : {"1.1.1.0", "2.0.0.0", "1.2.0.0", "1.0.9.9", "1.1.1"}) {
        SCOPED_TRACE(version);
        fs::remove(folder_ / "tallyroll-en.bim.out");
        SoapTestServer server(VersionReply(version, "https://127.0.0.1/x"));
        SetServer(server.Address());
        pid_t pid = Launch({});
        // A dialog would hold the launcher open.
        EXPECT_TRUE(Ended(pid, std::chrono::seconds(15)));
        EXPECT_NE(server.Request().find("<productID"), std::string::npos);
        EXPECT_TRUE(EditionStarted());
    }
    EXPECT_FALSE(fs::exists(folder_ / "opened"));
}

TEST_F(LauncherTest, ANewerBuildIsOfferedAndDownloadOpensOnlyWebAddresses) {
    struct Case {
        const char* url;
        const char* keys;  // The answer to the prompt, key steps apart by ",".
        std::string opened;
    };
    const Case cases[] = {
        {"https://127.0.0.1/x", "space", "https://127.0.0.1/x"},  // "Download" has the focus.
        {"file:///bin/sh", "space", ""},
        {"", "space", ""},
        {"https://127.0.0.1/x", "Escape", ""},
        {"https://127.0.0.1/x", "Tab,space", ""},  // "No".
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.url) + " / " + c.keys);
        fs::remove(folder_ / "tallyroll-en.bim.out");
        fs::remove(folder_ / "opened");
        SoapTestServer server(VersionReply("1.1.1.5", c.url));
        SetServer(server.Address());
        pid_t pid = Launch({"a", "b c"});
        std::string window = WindowOf(pid, std::chrono::seconds(15));
        ASSERT_FALSE(window.empty());
        // Nothing starts while the prompt is open.
        EXPECT_FALSE(fs::exists(folder_ / "tallyroll-en.bim.out"));
        // All steps in one sending: the window takes its key events in order, so a focus move
        // is done before the next key comes (the focus within the launcher's window, another
        // program's, does not show outside it to be waited for).
        std::vector<std::string> keys = {"key", "--clearmodifiers"};
        std::stringstream steps(c.keys);
        for (std::string step; std::getline(steps, step, ',');)
            keys.push_back(step);
        GuiTest::Activate(window);
        GuiTest::Xdotool(keys);
        EXPECT_TRUE(Ended(pid, std::chrono::seconds(15)));
        EXPECT_EQ(EditionRecord(), fs::canonical(folder_).string() + "\n[a]\n[b c]\n");
        if (c.opened.empty()) {
            // The opener is started before the edition: by now it would have written.
            EXPECT_FALSE(fs::exists(folder_ / "opened"));
        } else {
            GuiTest::WaitUntil([&] { return !Opened().empty(); });
            EXPECT_EQ(Opened(), c.opened);
        }
    }
}

// The prompt as the user sees it, against a picture checked by hand against the layout rules:
// the question icon at 12, 12, the text's four lines beside it and "Download" and "No", 85
// pixels each and 12 apart, centred below; pixels differing by more than a tenth counted.
TEST_F(LauncherTest, ThePromptLooksAsItsPicture) {
    SoapTestServer server(VersionReply("1.1.1.5", "https://127.0.0.1/x"));
    SetServer(server.Address());
    fs::copy_file(fs::path(VORLA_BINARY_DIR) / "launcher" / kAliasFile, folder_ / kAliasFile);
    pid_t pid = Launch({});
    std::string window = WindowOf(pid, std::chrono::seconds(15));
    ASSERT_FALSE(window.empty());
    const std::string shot = SettledShot(window);
    // The client area by the rules, with the text as pango-view measures it in DejaVu Sans 10
    // (the alias of "Tahoma"): 286 wide in its widest line, four lines of 17, the icon 32 wide
    // and buttons 17 + 10 high: 286 + 32 + 12 + 24 by 24 + 4 x 17 + 27 + 12.
    const GuiTest::WindowGeometry box = GuiTest::Geometry(window);
    EXPECT_EQ(box.width, 354);
    EXPECT_EQ(box.height, 131);
    GuiTest::Key(window, "Escape");
    EXPECT_TRUE(Ended(pid, std::chrono::seconds(15)));
    EXPECT_LT(Differing(std::string(VORLA_TEST_SOURCE_DIR) + "/testdata/prompt.png", shot), 0.01);
}

// The error box, against a picture checked by hand: the error icon at 12, 12, "Error connection
// to server." beside it, one "Close" button of 85 pixels centred below; its size by the rules
// over pango-view's measure of the text (171 wide, 17 high, less tall than the icon):
// 171 + 32 + 12 + 24 by 24 + 32 + 27 + 12.
TEST_F(LauncherTest, AnUnreachableServiceShowsTheErrorThenStartsTheEdition) {
    SetServer(ClosedPortAddress());
    fs::copy_file(fs::path(VORLA_BINARY_DIR) / "launcher" / kAliasFile, folder_ / kAliasFile);
    pid_t pid = Launch({});
    std::string window = WindowOf(pid, std::chrono::seconds(15));
    ASSERT_FALSE(window.empty());
    const std::string shot = SettledShot(window);
    const GuiTest::WindowGeometry box = GuiTest::Geometry(window);
    EXPECT_EQ(box.width, 239);
    EXPECT_EQ(box.height, 95);
    EXPECT_LT(Differing(std::string(VORLA_TEST_SOURCE_DIR) + "/testdata/error.png", shot), 0.01);
    GuiTest::Key(window, "space");  // "Close".
    EXPECT_TRUE(Ended(pid, std::chrono::seconds(15)));
    EXPECT_EQ(EditionRecord(), fs::canonical(folder_).string() + "\n");
}

TEST_F(LauncherTest, AServiceThatNeverAnswersEndsInTheErrorAfterTheTimeOuts) {
    SoapTestServer server("", false);
    SetServer(server.Address());
    pid_t pid = Launch({});
    std::string window = WindowOf(pid, std::chrono::seconds(20));
    ASSERT_FALSE(window.empty());
    GuiTest::Key(window, "Escape");
    EXPECT_TRUE(Ended(pid, std::chrono::seconds(15)));
    EXPECT_TRUE(EditionStarted());
}

TEST_F(LauncherTest, WithoutAServiceAddressNothingIsAskedAndTheEditionStarts) {
    pid_t pid = Launch({"only"});
    EXPECT_TRUE(Ended(pid, std::chrono::seconds(15)));
    EXPECT_EQ(EditionRecord(), fs::canonical(folder_).string() + "\n[only]\n");
}

TEST_F(LauncherTest, WithoutItsProgramTheLauncherSaysWhatIsMissingAndFails) {
    fs::remove(folder_ / "tallyroll-en.bim");
    // What it says on its standard error.
    const Platform::ProgramResult run =
        Platform::RunProgram({"sh", "-c", "\"$0\" only 2>&1", (folder_ / "tallybox-en").string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("tallybox-en: cannot start " + fs::canonical(folder_).string() +
                              "/tallyroll-en.bim: No such file or directory\n"),
              std::string::npos)
        << run.output;
    // With it, the launch is a success.
    WriteScript(folder_ / "tallyroll-en.bim", "exit 0\n");
    EXPECT_EQ(Platform::RunProgram({(folder_ / "tallybox-en").string()}).exitCode, 0);
}

// The box's face "Tahoma" is the alias that the UI font file beside the launcher gives it: with a
// file that maps it to a monospaced family the error box grows by as much as its text does in
// that family, as the text layout tool measures it.
TEST_F(LauncherTest, TheBoxsFaceComesFromTheFontAliasFileBesideTheLauncher) {
    const std::string shipped = ReadFile(fs::path(VORLA_BINARY_DIR) / "launcher" / kAliasFile);
    const std::string sans = "<family>DejaVu Sans</family>";
    ASSERT_NE(shipped.find(sans), std::string::npos);
    SetServer(ClosedPortAddress());
    auto boxWidth = [&](const std::string& family) {
        std::string aliases = shipped;
        aliases.replace(aliases.find(sans), sans.size(), "<family>" + family + "</family>");
        std::ofstream(folder_ / kAliasFile) << aliases;
        pid_t pid = Launch({});
        std::string window = WindowOf(pid, std::chrono::seconds(15));
        EXPECT_FALSE(window.empty());
        int width = window.empty() ? 0 : GuiTest::Geometry(window).width;
        if (!window.empty()) {
            GuiTest::Key(window, "Escape");
        }
        EXPECT_TRUE(Ended(pid, std::chrono::seconds(15)));
        return width;
    };
    // The box's font has the size of the desktop's own.
    const int points = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetPointSize();
    auto textWidth = [&](const std::string& family) {
        const std::string picture = (folder_ / "text.png").string();
        Platform::ProgramResult drawn = Platform::RunProgram(
            {"pango-view", "--font=" + family + " " + std::to_string(points), "--margin=0",
             "--dpi=96", "-q", "-o", picture, "--text=Error connection to server."});
        EXPECT_EQ(drawn.exitCode, 0);
        Platform::ProgramResult size = Platform::RunProgram({"identify", "-format", "%w", picture});
        return std::atoi(size.output.c_str());
    };
    const int grown = boxWidth("Liberation Mono") - boxWidth("DejaVu Sans");
    const int expected = textWidth("Liberation Mono") - textWidth("DejaVu Sans");
    ASSERT_GT(expected, 20);
    EXPECT_NEAR(grown, expected, 4);
}

// The first icon of a window as the window manager reads it: width, height, then one ARGB
// number per pixel, row by row.
std::vector<uint32_t> WindowIcon(const std::string& window) {
    Platform::ProgramResult listed =
        Platform::RunProgram({"xprop", "-id", window, "-notype", "-f", "_NET_WM_ICON", "32c",
                              " = $0+\\n", "_NET_WM_ICON"});
    std::vector<uint32_t> numbers;
    const size_t start = listed.output.find('=');
    if (start == std::string::npos) {
        return numbers;
    }
    std::stringstream in(listed.output.substr(start + 1));
    for (std::string number; std::getline(in, number, ',');) {
        numbers.push_back(static_cast<uint32_t>(std::stoul(number)));
    }
    if (numbers.size() >= 2) {
        numbers.resize(std::min<size_t>(numbers.size(), 2 + size_t(numbers[0]) * numbers[1]));
    }
    return numbers;
}

// A PNG file's pixels in the same form, as ImageMagick decodes them.
std::vector<uint32_t> PictureAsIcon(const fs::path& file) {
    Platform::ProgramResult size =
        Platform::RunProgram({"identify", "-format", "%w %h", file.string()});
    std::stringstream dimensions(size.output);
    uint32_t width = 0;
    uint32_t height = 0;
    dimensions >> width >> height;
    Platform::ProgramResult rgba =
        Platform::RunProgram({"convert", file.string(), "-depth", "8", "rgba:-"});
    std::vector<uint32_t> numbers{width, height};
    for (size_t i = 0; i + 3 < rgba.output.size(); i += 4) {
        auto byte = [&](size_t k) { return uint32_t(uint8_t(rgba.output[i + k])); };
        numbers.push_back(byte(3) << 24 | byte(0) << 16 | byte(1) << 8 | byte(2));
    }
    return numbers;
}

// Each launcher's box carries its edition's icon: the archiver's, the backup's, the mail's and
// the calculator's picture of the build, each another.
TEST_F(LauncherTest, EachEditionsBoxShowsItsOwnIcon) {
    const fs::path pictures = fs::path(VORLA_BINARY_DIR) / "launcher" / "icons" / "pictures";
    const std::pair<const char*, const char*> editions[] = {{"vorlaz-en", "archiver.png"},
                                                            {"tapeguard-en", "backup.png"},
                                                            {"postmerle-en", "mail.png"},
                                                            {"tallybox-en", "calculator.png"}};
    SetServer(ClosedPortAddress());
    std::vector<std::vector<uint32_t>> seen;
    for (const auto& [program, picture] : editions) {
        SCOPED_TRACE(program);
        std::vector<uint32_t> expected = PictureAsIcon(pictures / picture);
        ASSERT_EQ(expected.size(), 2u + 32 * 32);
        pid_t pid = Launch({}, program);
        std::string window = WindowOf(pid, std::chrono::seconds(15));
        ASSERT_FALSE(window.empty());
        std::vector<uint32_t> icon;
        GuiTest::WaitUntil([&] {
            icon = WindowIcon(window);
            return !icon.empty();
        });
        GuiTest::Key(window, "Escape");
        EXPECT_TRUE(Ended(pid, std::chrono::seconds(15)));
        ASSERT_EQ(icon.size(), expected.size());
        // Fully transparent pixels may carry any colour.
        for (size_t i = 2; i < icon.size(); ++i) {
            if (expected[i] >> 24 == 0) {
                icon[i] = expected[i] = 0;
            }
        }
        EXPECT_TRUE(icon == expected);
        for (const auto& other : seen) {
            EXPECT_FALSE(other == icon);
        }
        seen.push_back(icon);
    }
}

}  // namespace
