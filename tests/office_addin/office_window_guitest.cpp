// The office add-ins as a user meets them: the installed office on a private display with a
// fresh profile holding the extension, started as `soffice --calc`, and the conversion road
// of the suite (a private session bus and CUPS server, the conversion service and the engine
// server). The "Vorla PDF" menu is opened with the keys and the toolbar's buttons are clicked
// where their pictures are on the screen; what the clicks did is read back over UNO, from the
// output folder and from the mail step.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <com/sun/star/frame/XFrame.hpp>

#include "common/conversion_client/conversion_interfaces.h"
#include "common/sessions/session_helpers.h"
#include "platform/process/run_program.h"
#include "tests/gui/x_desktop.h"
#include "tests/jobspooler/conversion_road.h"
#include "tests/office_addin/office_session.h"
#include "tests/support/golden_file.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace XDesktop;
using css::uno::Reference;
using OfficeTesting::OfficeSession;

Core::Testing::ScratchFolder* scratch = nullptr;
OfficeSession* office = nullptr;
const fs::path kExtension = VORLA_OFFICE_EXTENSION;
const fs::path kGoldens = fs::path(VORLA_SOURCE_DIR) / "tests" / "office_addin" / "goldens";

constexpr char kPromptFileName[] = "vnd.vorla.pdf:PDFCHECKBOX_FILENAME";
constexpr char kPanelChooseFileName[] = "vnd.vorla.pdf:PanelChooseFileName";
constexpr char kSaveDialog[] = "Set output file name for Vorla PDF";

// The colours of the add-ins' pictures: the page's red band, the letter of Convert and Mail.
constexpr uint32_t kBandRed = 0xC71919;
constexpr uint32_t kLetterYellow = 0xFAE68C;
// The rows of a window that hold its menu bar and toolbars.
constexpr int kBarRows = 140;

fs::path Profile() {
    return *scratch / "profile";
}
fs::path OutputFolder() {
    return *scratch / "home" / "Documents" / "Vorla PDF Files";
}
fs::path MailRecord() {
    return *scratch / "mail.txt";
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

std::string OfficeLog() {
    std::string text;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(*scratch / "data", error)) {
        if (entry.path().filename().string().rfind("soffice.bin_", 0) == 0)
            text += Read(entry.path());
    }
    return text;
}

bool StoreOptions(const std::u16string& application, bool chooseFileName, bool open) {
    Common::Conversion::ClientSettings settings;
    settings.ApplicationName = application;
    settings.SessionID = SessionHelpers::GetProcessSessionId();
    settings.ChooseFileName = chooseFileName;
    settings.OpenAfterConverting = open;
    return Common::Conversion::ClientSettingsStore().Save(settings);
}

std::optional<std::pair<bool, bool>> StoredOptions(const std::u16string& application) {
    Common::Conversion::ClientSettings settings;
    settings.ApplicationName = application;
    settings.SessionID = SessionHelpers::GetProcessSessionId();
    if (!Common::Conversion::ClientSettingsStore().Load(settings))
        return std::nullopt;
    return std::make_pair(settings.ChooseFileName, settings.OpenAfterConverting);
}

bool Checked(const Reference<css::frame::XFrame>& frame, const std::string& command) {
    const auto state = office->State(frame, command);
    bool checked = false;
    return state && (state->State >>= checked) && checked;
}

void Keys(const std::string& keys) {
    std::vector<std::string> args{"key", "--clearmodifiers", "--delay", "150"};
    for (const std::string& key : Words(keys))
        args.push_back(key);
    Xdotool(args);
}

// The add-in's toolbar in a window, found by its pictures: the middles of the Convert and the
// Convert and Mail buttons in screen coordinates.
struct Toolbar {
    std::pair<int, int> convert;
    std::pair<int, int> convertAndMail;
};

// The window's place and size on the screen, as the X server says.
struct Geometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

std::optional<Geometry> WindowGeometry(const std::string& window) {
    const std::string info = Platform::RunProgram({"xwininfo", "-id", window}).output;
    Geometry geometry;
    for (auto [label, value] : {std::pair<const char*, int*>{"Absolute upper-left X:", &geometry.x},
                                {"Absolute upper-left Y:", &geometry.y},
                                {"Width:", &geometry.width},
                                {"Height:", &geometry.height}}) {
        const std::size_t at = info.find(label);
        if (at == std::string::npos)
            return std::nullopt;
        *value = std::atoi(info.c_str() + at + std::string(label).size());
    }
    return geometry;
}

std::optional<std::pair<int, int>> WindowOrigin(const std::string& window) {
    const std::optional<Geometry> geometry = WindowGeometry(window);
    if (!geometry)
        return std::nullopt;
    return std::make_pair(geometry->x, geometry->y);
}

std::optional<Toolbar> FindToolbar(const std::string& window) {
    const Screenshot shot(window);
    const std::optional<std::pair<int, int>> origin = WindowOrigin(window);
    if (shot.width == 0 || !origin)
        return std::nullopt;
    long letterX = 0, letterY = 0, letters = 0;
    int firstLetter = shot.width;
    for (int y = 0; y < std::min(kBarRows, shot.height); ++y) {
        for (int x = 0; x < shot.width; ++x) {
            if (shot.At(x, y) == kLetterYellow) {
                letterX += x;
                letterY += y;
                ++letters;
                firstLetter = std::min(firstLetter, x);
            }
        }
    }
    long bandX = 0, bandY = 0, bands = 0;
    for (int y = 0; y < std::min(kBarRows, shot.height); ++y) {
        for (int x = 0; x < firstLetter - 8; ++x) {
            if (shot.At(x, y) == kBandRed) {
                bandX += x;
                bandY += y;
                ++bands;
            }
        }
    }
    if (letters == 0 || bands == 0)
        return std::nullopt;
    // The band stands in the upper half of the page, the letter over its lower right corner.
    return Toolbar{
        {origin->first + int(bandX / bands), origin->second + int(bandY / bands)},
        {origin->first + int(letterX / letters) - 3, origin->second + int(letterY / letters) - 3}};
}

// The window active with no menu or drop-down open and nothing pressed: a click on the left
// end of its status bar, which does nothing there in any module. After the keys have closed a
// menu, the office can otherwise take the next click on a toolbar for the menu's end.
void Settle(const std::string& window) {
    Keys("Escape");
    Xdotool({"windowactivate", "--sync", window});
    if (const std::optional<Geometry> geometry = WindowGeometry(window)) {
        Xdotool({"mousemove", "--sync", std::to_string(geometry->x + 30),
                 std::to_string(geometry->y + geometry->height - 8)});
        Xdotool({"click", "1"});
    }
    // Over the document, where no tip shows while the screen is read.
    Xdotool({"mousemove", "--sync", "640", "700"});
}

void Click(std::pair<int, int> at) {
    Xdotool({"mousemove", "--sync", std::to_string(at.first), std::to_string(at.second)});
    // A press the office sees as one: a drop-down opens on it, a button acts on the release.
    // The time held is the office's own: it reads a press shorter than that as none.
    Xdotool({"mousedown", "1"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Xdotool({"mouseup", "1"});
    // Away from the bars, so that no button shows its hover when the screen is read.
    Xdotool({"mousemove", "--sync", "640", "700"});
}

// Compares a part of the screen with its golden; a missing or differing golden fails, and the
// part is then kept beside the build (tests/support/golden_file.h).
void ExpectGolden(const Screenshot& shot, const std::string& name) {
    const fs::path golden = kGoldens / (name + ".png");
    const fs::path actual = GoldenFile::ActualPath(golden);
    const auto keep = [&] {
        fs::create_directories(actual.parent_path());
        shot.Write(actual);
    };
    if (!fs::exists(golden)) {
        keep();
        ADD_FAILURE() << GoldenFile::Missing(golden, actual);
        return;
    }
    const Screenshot expected = Screenshot::OfFile(golden);
    const double differing = DifferingShare(shot, expected);
    if (differing > 0.02) {
        keep();
        ADD_FAILURE() << name << ": " << differing * 100 << " % of the pixels differ ("
                      << shot.width << " x " << shot.height << " against " << expected.width
                      << " x " << expected.height << "); the screen is " << actual;
    }
}

// What an action opened on the screen: the part that changed, once it is at least `height`
// rows high (a menu is taller than its title, a drop-down than its item).
std::optional<Screenshot> Opened(const std::function<void()>& action, int height) {
    const Screenshot before("root");
    action();
    std::optional<Screenshot> shown;
    WaitUntil(
        [&] {
            const Screenshot after("root");
            if (after.width != before.width || after.height != before.height)
                return false;
            int left = after.width, top = after.height, right = -1, bottom = -1;
            for (int y = 0; y < after.height; ++y) {
                for (int x = 0; x < after.width; ++x) {
                    if (after.At(x, y) != before.At(x, y)) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
                }
            }
            if (bottom - top + 1 < height)
                return false;
            shown = after.Part(left, top, right - left + 1, bottom - top + 1);
            return true;
        },
        std::chrono::seconds(5));
    return shown;
}

// The "Vorla PDF" menu, opened with the keys: the menu bar's last menus are Vorla PDF, Window
// and Help in every module. The part of the screen that changed is the menu and its title.
std::optional<Screenshot> OpenAddInMenu(const std::string& window) {
    Xdotool({"windowactivate", "--sync", window});
    return Opened([] { Keys("F10 Left Left Left Down"); }, 100);
}

// The part of a larger picture that shows the golden best (other things on the screen can
// change while a menu opens, such as a window of the office's going).
Screenshot BestPartLike(const Screenshot& shot, const Screenshot& golden) {
    if (shot.width < golden.width || shot.height < golden.height || golden.width == 0)
        return shot;
    std::optional<Screenshot> best;
    double bestShare = 2;
    for (int y = 0; y + golden.height <= shot.height; ++y) {
        for (int x = 0; x + golden.width <= shot.width; ++x) {
            // A cheap look at the first row before the whole picture is compared.
            if (shot.At(x, y) != golden.At(0, 0))
                continue;
            Screenshot part = shot.Part(x, y, golden.width, golden.height);
            const double share = DifferingShare(part, golden);
            if (share < bestShare) {
                bestShare = share;
                best = std::move(part);
            }
        }
    }
    return best ? *best : shot;
}

// The menu as its golden shows it.
std::optional<Screenshot> ShownAddInMenu(const std::string& window) {
    Settle(window);
    const std::optional<Screenshot> menu = OpenAddInMenu(window);
    Keys("Escape Escape");
    if (!menu)
        return std::nullopt;
    return BestPartLike(*menu, Screenshot::OfFile(kGoldens / "menu.png"));
}

std::string WaitWindow(const std::string& name) {
    std::string window;
    WaitUntil(
        [&] {
            const std::vector<std::string> windows = WindowsNamed(name);
            if (!windows.empty())
                window = windows.front();
            return !window.empty();
        },
        std::chrono::seconds(90));
    return window;
}

std::optional<Toolbar> WaitToolbar(const std::string& window) {
    std::optional<Toolbar> bar;
    WaitUntil([&] { return (bar = FindToolbar(window)).has_value(); }, std::chrono::seconds(60));
    return bar;
}

std::string MailRecordText() {
    return Read(MailRecord());
}

std::string Attached(const fs::path& pdf) {
    std::string attached = "attach=" + pdf.string();
    for (std::size_t at = attached.find(' '); at != std::string::npos; at = attached.find(' '))
        attached.replace(at, 1, "%20");
    return attached;
}

// "Prompt to pdf file name" from the add-in's menu, its third entry.
void TogglePromptInTheMenu(const std::string& window) {
    Settle(window);
    ASSERT_TRUE(OpenAddInMenu(window));
    Keys("Down Down Return");
}

TEST(OfficeWindow, CalcShowsTheMenuAndTheToolbarAndConvertsByAClick) {
    const std::string window = WaitWindow("LibreOffice Calc");
    ASSERT_FALSE(window.empty());
    const std::optional<Toolbar> bar = WaitToolbar(window);
    Shot("calc");
    ASSERT_TRUE(bar) << OfficeLog();
    const Reference<css::frame::XFrame> frame = office->FrameTitled("LibreOffice Calc");
    ASSERT_TRUE(frame.is());
    // The options stored for "Excel": both off.
    EXPECT_FALSE(Checked(frame, kPromptFileName));
    // The bar from the Convert button's left to the Options drop-down.
    ExpectGolden(
        Screenshot("root").Part(bar->convert.first - 16, bar->convert.second - 14, 132, 28),
        "toolbar");
    const std::optional<Screenshot> menu = ShownAddInMenu(window);
    Shot("calc-menu");
    ASSERT_TRUE(menu);
    ExpectGolden(*menu, "menu");

    RemovePdfs();
    Settle(window);
    Click(bar->convert);
    const fs::path pdf = OutputFolder() / "Microsoft Office Excel Worksheet.pdf";
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(pdf); }, std::chrono::seconds(90)))
        << OfficeLog();
    EXPECT_EQ(Platform::RunProgram({"qpdf", "--check", pdf.string()}).exitCode, 0);
    EXPECT_FALSE(fs::exists(MailRecord()));

    // "Prompt to pdf file name" from the menu: the engine server asks for the name.
    TogglePromptInTheMenu(window);
    ASSERT_TRUE(WaitUntil([&] { return Checked(frame, kPromptFileName); }));
    EXPECT_TRUE(Checked(frame, kPanelChooseFileName));
    RemovePdfs();
    Settle(window);
    Click(bar->convert);
    const std::string dialog = WaitWindow(kSaveDialog);
    Shot("calc-save-dialog");
    ASSERT_FALSE(dialog.empty()) << OfficeLog();
    // Cancelled, no PDF is made.
    Xdotool({"windowactivate", "--sync", dialog});
    Keys("Escape");
    EXPECT_TRUE(WaitUntil([] { return WindowsNamed(kSaveDialog).empty(); }));
    EXPECT_TRUE(Pdfs().empty());

    Shot("calc-end");
}

// Writer, Impress and Draw windows as File > New makes them: each shows the menu and the
// toolbar, and Convert and Mail hands its PDF to the mail step under the module's own options.
TEST(OfficeWindow, TextDocumentsPresentationsAndDrawingsConvertAndMailFromTheirToolbar) {
    struct Module {
        const char* factory;
        const char* title;
        const char* fileName;
        bool setsAnOption;
    };
    for (const Module& m : {Module{"private:factory/swriter", "LibreOffice Writer",
                                   "Microsoft Office Word Document.pdf", true},
                            Module{"private:factory/simpress", "LibreOffice Impress",
                                   "Microsoft Office PowerPoint Presentation.pdf", false},
                            Module{"private:factory/sdraw", "LibreOffice Draw",
                                   "Microsoft Office Publisher Document.pdf", false}}) {
        const Reference<css::frame::XFrame> frame = office->Load(m.factory, false);
        const std::string window = WaitWindow(m.title);
        ASSERT_FALSE(window.empty()) << m.title;
        const std::optional<Toolbar> bar = WaitToolbar(window);
        Shot(m.title);
        ASSERT_TRUE(bar) << m.title << OfficeLog();
        const std::optional<Screenshot> menu = ShownAddInMenu(window);
        ASSERT_TRUE(menu) << m.title;
        ExpectGolden(*menu, "menu");

        RemovePdfs();
        fs::remove(MailRecord());
        Settle(window);
        Click(bar->convertAndMail);
        const fs::path pdf = OutputFolder() / m.fileName;
        EXPECT_TRUE(WaitUntil([&] { return MailRecordText().find(".pdf") != std::string::npos; },
                              std::chrono::seconds(90)))
            << m.title << OfficeLog();
        EXPECT_NE(MailRecordText().find(Attached(pdf)), std::string::npos) << MailRecordText();
        EXPECT_EQ(Platform::RunProgram({"qpdf", "--check", pdf.string()}).exitCode, 0) << pdf;

        if (m.setsAnOption) {
            // Writer's "Prompt to pdf file name" is Word's option alone: kept when its last
            // window closes, PowerPoint's stay.
            TogglePromptInTheMenu(window);
            EXPECT_TRUE(WaitUntil([&] { return Checked(frame, kPanelChooseFileName); }));
        }
        Settle(window);
        office->Close(frame);
        EXPECT_TRUE(WaitUntil([&] { return WindowsNamed(m.title).empty(); }));
    }
    EXPECT_EQ(StoredOptions(u"Word"), std::make_pair(true, false));
    EXPECT_EQ(StoredOptions(u"PowerPoint"), std::make_pair(false, false));
    EXPECT_EQ(StoredOptions(u"Publisher"), std::make_pair(false, false));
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
    // The options of every add-in off: no save dialog, no viewer after a conversion.
    for (const char16_t* application : {u"Excel", u"Word", u"PowerPoint", u"Publisher"}) {
        if (!StoreOptions(application, false, false)) {
            std::cerr << "the conversion service keeps no options\n";
            return 1;
        }
    }
    if (OfficeTesting::Unopkg(Profile(), {"add", kExtension.string()}).exitCode != 0) {
        std::cerr << "the extension does not install\n";
        return 1;
    }
    int result = 1;
    {
        OfficeSession session(Profile(), {"--calc"});
        office = &session;
        if (session.Connected())
            result = RUN_ALL_TESTS();
        else
            std::cerr << "the office does not start\n";
        session.Terminate();
        office = nullptr;
    }
    // The toolbar's drop-down menu went with its bars: nothing of it is left in the profile.
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(Profile(), error)) {
        if (entry.path().filename().string().find("vorlapdfoptions") != std::string::npos) {
            std::cerr << "left in the profile: " << entry.path() << "\n";
            result = 1;
        }
    }
    scratch = nullptr;
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
        std::cerr << "run me under dbus-run-session\n";
        return 77;
    }
    const int result = RunTests();
    // The office's runtime is not unwound at exit: its bridge threads outlive main.
    std::cout.flush();
    std::cerr.flush();
    std::_Exit(result);
}
