// The File, Create & Convert and compare commands in the real main frame, tried as a user
// would: buttons clicked on the ribbon, the file dialogs typed into, and what the commands write
// read by pdftoppm, ImageMagick and pdfcore.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/eventfilter.h>
#include <wx/filedlg.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <stdlib.h>

#include "app/commands/actions/action.h"
#include "app/commands/actions/action_helpers.h"
#include "app/commands/actions/action_registry.h"
#include "app/dialogs/command_dialogs/convert_dialogs.h"
#include "app/dialogs/command_dialogs/pages_range_dialog.h"
#include "app/dialogs/compare/compare_documents_dialog.h"
#include "app/dialogs/compare/tool_tip_combo.h"
#include "app/dialogs/message_box/message_dialog.h"
#include "app/dialogs/progress_dialog/progress_dialog.h"
#include "app/dialogs/progress_dialog/text_progress_ctrl.h"
#include "app/dialogs/worker_progress/progress_dialog.h"
#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"
#include "app/ribbon/bar/ribbon_builder.h"
#include "app/ribbon/bar/ribbon_controls.h"
#include "app/shell/frame/application.h"
#include "app/shell/frame/file_dialog_manager.h"
#include "app/shell/frame/frame_document_test.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/frame/ribbon_mouse_driver.h"
#include "app/shell/frame/status_bar_creator.h"
#include "app/shell/frame/test_desktop_opener.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/shell/status_bar/status_bar.h"
#include "app/view/document_views/document_view.h"
#include "common/localization/localization.h"
#include "engine/base/runtime/ui_texts.h"
#include "engine/document/model/test_unreadable_page_pdf.h"
#include "platform/installer_products/installer_products.h"
#include "platform/office/office_instance.h"
#include "platform/process/run_program.h"
#include "platform/utf8/utf8.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using ShellTesting::WrittenByLibreOffice;
using namespace std::chrono_literals;
using Core::Testing::ScratchFolder;

constexpr uint32_t kCreateAndConvertTab = 2202;
constexpr uint32_t kReviewTab = 2209;
constexpr uint32_t kNew = 57600;
constexpr uint32_t kOpen = 57601;
constexpr uint32_t kClose = 57602;
constexpr uint32_t kSave = 57603;
constexpr uint32_t kSaveAs = 57604;
constexpr uint32_t kImport = 2367;
constexpr uint32_t kImportWord = 2664;
constexpr uint32_t kImportExcel = 2665;
constexpr uint32_t kImportPowerPoint = 2666;
constexpr uint32_t kToWord = 2370;
constexpr uint32_t kToExcel = 2373;
constexpr uint32_t kToHtml = 2371;
constexpr uint32_t kExportImage = 2372;
constexpr uint32_t kCompare = 2418;

Application& TheApp() {
    return *static_cast<Application*>(wxTheApp);
}

std::string Utf8(std::u16string_view text) {
    std::string out;
    Platform::Utf8::Encode(text, out);
    return out;
}

// ImageMagick's mean difference of two pictures' grey levels, from 0 to 1; 1 when it cannot
// say.
double Difference(const fs::path& a, const fs::path& b) {
    const Platform::ProgramResult result = Platform::RunProgram(
        {"convert", a.string(), b.string(), "-compose", "difference", "-composite", "-colorspace",
         "gray", "-format", "%[fx:mean]", "info:"});
    if (result.exitCode != 0 || result.output.empty())
        return 1.0;
    return std::strtod(result.output.c_str(), nullptr);
}

// The size of a picture as ImageMagick reads it, "W H".
std::string PictureSize(const fs::path& file) {
    return Platform::RunProgram({"identify", "-format", "%w %h", file.string()}).output;
}

CompareDocumentsDialog* OpenCompareDialog() {
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<CompareDocumentsDialog*>(window);
        if (dialog != nullptr && dialog->IsShown())
            return dialog;
    }
    return nullptr;
}

// Clicks OK of the compare dialog that is up (Return would open its focused choice).
void ClickCompareOk() {
    const wxPoint at = GuiTest::OnGuiThread([] {
        CompareDocumentsDialog* dialog = OpenCompareDialog();
        wxWindow* ok = dialog != nullptr ? dialog->FindWindow(wxID_OK) : nullptr;
        if (ok == nullptr)
            return wxPoint(-1, -1);
        const wxRect rect = ok->GetScreenRect();
        return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
    });
    ASSERT_GE(at.x, 0);
    GuiTest::ClickAt(at.x, at.y);
}

class FileCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // What the program's start-up sets: the engine's texts from the program's tables.
        Core::SetUITextLookup([](uint32_t id) { return Localization::LoadText(id); });
        ActionRegistry::ResetForTesting(nullptr);
        TheApp().CreateMainFrame();
        GetMainFrame()->SetSize(wxRect(0, 0, 1200, 700));
        GetMainFrame()->Show();
        GuiTest::Drive([this] { window_ = GuiTest::WaitForWindow("^Vorla PDF", 15s); });
    }
    void TearDown() override {
        TheApp().hideMode = false;
        TheApp().CloseEverythingForTesting();
        ActionRegistry::ResetForTesting(nullptr);
    }

    // Opens a copy of the file in the frame and waits until its view is the active one.
    std::shared_ptr<DocumentController> Open(const fs::path& file, const std::string& name) {
        fs::create_directories(scratch_ / "open");
        const fs::path copy = scratch_ / "open" / name;
        fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
        std::shared_ptr<DocumentController> controller = TheApp().OpenDocument(copy.string());
        if (!controller)
            return nullptr;
        auto* view = dynamic_cast<DocumentView*>(controller->GetView());
        GuiTest::PumpUntil([&] { return GetActiveDocumentView() == view; }, 10s);
        ActionRegistry::Instance().UpdateAll();
        return controller;
    }
    Action& ActionOf(uint32_t command) { return *ActionRegistry::Instance().GetAction(command); }
    bool Enabled(uint32_t command) { return ActionOf(command).IsEnabled(); }

    // Where the command's ribbon button is on the screen, the tab shown first.
    wxPoint Button(uint32_t tab, uint32_t command) {
        // The Review tab is wider than the screen: the comment groups step aside for Compare.
        if (tab == kReviewTab) {
            for (const uint32_t group : {2241u, 2248u})
                ActionOf(group).Hide();
            GuiTest::Settle();
        }
        RibbonMouse::ClickTab(RibbonBuilder::Instance().GetRibbon(), window_, tab);
        // The page of a tab just selected may be shown a moment later on a loaded machine.
        wxPoint at(-1, -1);
        GuiTest::PumpUntil(
            [&] {
                for (RibbonControl* control : RibbonBuilder::Instance().FindControls(command)) {
                    auto* button = dynamic_cast<ButtonBarControl*>(control);
                    if (button == nullptr || control->inPopup ||
                        button->GetBar()->window == nullptr)
                        continue;
                    wxRibbonButtonBar* bar = button->GetBar()->window;
                    // The command may be on several tabs: the one on the tab shown.
                    if (!bar->IsShownOnScreen())
                        continue;
                    const wxRect rect = bar->GetItemRect(static_cast<int>(command));
                    at = bar->ClientToScreen(rect.GetPosition() + rect.GetSize() / 2);
                    return true;
                }
                return false;
            },
            10s);
        if (at.x >= 0)
            return at;
        ADD_FAILURE() << "no button " << command;
        return wxPoint(-1, -1);
    }

    ScratchFolder scratch_;
    std::string window_;
};

TEST_F(FileCommands, NewGivesTheFirstNewDocumentAndHiddenModeDisablesTheWindowCommands) {
    const wxPoint create = Button(kCreateAndConvertTab, kNew);
    GuiTest::Drive([&] { GuiTest::ClickAt(create.x, create.y); });
    ASSERT_TRUE(GuiTest::PumpUntil([] { return GetActiveDocumentView() != nullptr; }, 10s));
    PDFDocument* document = GetActiveDocumentView()->GetDocument()->GetDocument();
    EXPECT_EQ(document->GetTitle(), u"New Portable Document 1");
    document->SetModified();
    ActionRegistry::Instance().UpdateAll();
    for (const uint32_t command : {kOpen, kClose, kNew, kSave, kSaveAs})
        EXPECT_TRUE(Enabled(command)) << command;
    TheApp().hideMode = true;
    ActionRegistry::Instance().UpdateAll();
    for (const uint32_t command : {kOpen, kClose, kNew, kSave})
        EXPECT_FALSE(Enabled(command)) << command;
    // Save As stays for the hosted viewer.
    EXPECT_TRUE(Enabled(kSaveAs));
}

TEST_F(FileCommands, ExportImageWritesEachPageAsThePictureOfPdftoppmAndCancelStillRefreshes) {
    const fs::path source = WrittenByLibreOffice(scratch_, "letters", {"First page", "Second"});
    const std::shared_ptr<DocumentController> controller = Open(source, "letters.pdf");
    ASSERT_NE(controller, nullptr);
    DesktopTesting::OpenerStandIn opener(scratch_ / "desktop");
    // The proposed name, as it stands, in the document's folder; PNG comes first.
    const fs::path target = scratch_ / "open" / "letters Copy";
    const wxPoint exportButton = Button(kCreateAndConvertTab, kExportImage);
    GuiTest::Drive(
        [&] {
            GuiTest::ClickAt(exportButton.x, exportButton.y);
            const std::string dialog = GuiTest::WaitForWindow("^PDF to Image$", 15s);
            ASSERT_FALSE(dialog.empty());
            GuiTest::Activate(dialog);
            GuiTest::Key(dialog, "Return");
        },
        60s);
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] { return fs::exists(target / "letters Copy_1.png") && !opener.Take().empty(); }, 30s))
        << "nothing opened";
    GuiTest::Settle();
    // One picture per page, no more, each as pdftoppm draws it at 96 pixels per inch.
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(target))
        written.push_back(entry.path().filename().string());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"letters Copy_0.png", "letters Copy_1.png"}));
    ASSERT_EQ(Platform::RunProgram({"pdftoppm", "-r", "96", "-png", source.string(),
                                    (scratch_ / "reference").string()})
                  .exitCode,
              0);
    for (int page = 0; page < 2; ++page) {
        const fs::path ours = target / ("letters Copy_" + std::to_string(page) + ".png");
        const fs::path reference = scratch_ / ("reference-" + std::to_string(page + 1) + ".png");
        EXPECT_EQ(PictureSize(ours), "816 1056");
        EXPECT_EQ(PictureSize(ours), PictureSize(reference));
        EXPECT_LT(Difference(ours, reference), 0.01) << page;
    }

    // A name typed with another type's extension gets the chosen type's instead.
    fs::create_directories(scratch_ / "out");
    GuiTest::Drive(
        [&] {
            GuiTest::ClickAt(exportButton.x, exportButton.y);
            const std::string dialog = GuiTest::WaitForWindow("^PDF to Image$", 15s);
            ASSERT_FALSE(dialog.empty());
            GuiTest::Activate(dialog);
            GuiTest::Key(dialog, "ctrl+a");
            GuiTest::Xdotool({"type", "--delay", "20", (scratch_ / "out" / "typed.gif").string()});
            GuiTest::Key(dialog, "Return");
        },
        60s);
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] { return fs::exists(scratch_ / "out" / "typed" / "typed_1.png"); }, 30s));
    GuiTest::Settle();

    // Cancel: nothing is written, and the command follows the document's state again.
    const fs::path cancelled = scratch_ / "open" / "letters Copy 2";
    GuiTest::Drive(
        [&] {
            GuiTest::ClickAt(exportButton.x, exportButton.y);
            const std::string dialog = GuiTest::WaitForWindow("^PDF to Image$", 15s);
            ASSERT_FALSE(dialog.empty());
            // Meanwhile the document became one the command does not take.
            GuiTest::RunOnGuiThread([&] { controller->GetDocument()->zadDocument = true; });
            GuiTest::Activate(dialog);
            GuiTest::Key(dialog, "Escape");
        },
        30s);
    GuiTest::Settle();
    EXPECT_FALSE(fs::exists(cancelled));
    EXPECT_FALSE(Enabled(kExportImage));
}

TEST_F(FileCommands, AZadDocumentIsNeitherConvertedNorExportedNorOfferedForComparison) {
    const fs::path source = WrittenByLibreOffice(scratch_, "plain", {"Plain"});
    ASSERT_NE(Open(source, "plain.pdf"), nullptr);
    for (const uint32_t command : {kToWord, kToExcel, kToHtml, kExportImage})
        EXPECT_TRUE(Enabled(command)) << command;
    ASSERT_NE(Open(source, "kept.zad"), nullptr);
    for (const uint32_t command : {kToWord, kToExcel, kToHtml, kExportImage})
        EXPECT_FALSE(Enabled(command)) << command;
    EXPECT_TRUE(Enabled(kCompare));
    std::vector<std::string> offered;
    bool newerChosen = true;
    const wxPoint compare = Button(kReviewTab, kCompare);
    GuiTest::Drive([&] {
        GuiTest::ClickAt(compare.x, compare.y);
        const std::string dialog = GuiTest::WaitForWindow("^Compare Documents$", 15s);
        ASSERT_FALSE(dialog.empty());
        GuiTest::RunOnGuiThread([&] {
            CompareDocumentsDialog* open = OpenCompareDialog();
            if (open == nullptr)
                return;
            for (const wxString& name : open->GetBox(CompareDocumentsDialog::kOlder)->GetStrings())
                offered.push_back(fs::path(name.utf8_string()).filename().string());
            newerChosen = open->GetSelectedEntry(CompareDocumentsDialog::kNewer) >= 0;
        });
        GuiTest::Activate(dialog);
        GuiTest::Key(dialog, "Escape");
    });
    EXPECT_EQ(offered, std::vector<std::string>{"plain.pdf"});
    // One document presets only the older side.
    EXPECT_FALSE(newerChosen);
    EXPECT_EQ(OpenCompareDialog(), nullptr);
}

TEST_F(FileCommands, WithoutTheOfficeModulesTheImportListHoldsPicturesAndTextOnly) {
    // A program folder with "soffice" and none of the modules' libraries.
    const fs::path folder = scratch_ / "office" / "program";
    fs::create_directories(folder);
    std::ofstream(folder / "soffice") << "#!/bin/sh\nexit 0\n";
    fs::permissions(folder / "soffice", fs::perms::owner_all);
    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    ::setenv("PATH", (folder.string() + ":" + path).c_str(), 1);
    ActionRegistry::Instance().UpdateAll();
    for (const uint32_t command : {kImportWord, kImportExcel, kImportPowerPoint}) {
        EXPECT_FALSE(ActionOf(command).IsVisible()) << command;
        EXPECT_FALSE(Enabled(command)) << command;
    }
    EXPECT_TRUE(ActionOf(kImport).IsVisible());
    std::string wildcard;
    const wxPoint import = Button(kCreateAndConvertTab, kImport);
    GuiTest::Drive(
        [&] {
            GuiTest::ClickAt(import.x, import.y);
            const std::string dialog = GuiTest::WaitForWindow("^Open$", 15s);
            ASSERT_FALSE(dialog.empty());
            GuiTest::RunOnGuiThread(
                [&] { wildcard = FileDialogManager::Instance().GetLastWildcard().utf8_string(); });
            GuiTest::Activate(dialog);
            GuiTest::Key(dialog, "Escape");
        },
        30s);
    ::setenv("PATH", path.c_str(), 1);
    GuiTest::Settle();
    // The types in key order, the first taking all of them.
    EXPECT_EQ(wildcard,
              "All Supported Formats|*.png;*.PNG;*.jpg;*.JPG;*.jpeg;*.JPEG;*.gif;*.GIF;*.bmp;*.BMP;"
              "*.txt;*.TXT|PNG image|*.png;*.PNG|JPEG image|*.jpg;*.JPG;*.jpeg;*.JPEG|"
              "GIF image|*.gif;*.GIF|Bitmap image|*.bmp;*.BMP|Text Files|*.txt;*.TXT");
}

// Two documents LibreOffice wrote from texts that differ in one word.
struct ComparedPair {
    fs::path older;
    fs::path newer;
};

ComparedPair DifferingInOneWord(const ScratchFolder& scratch, int pages, int wordsPerPage = 0) {
    std::vector<std::string> before;
    std::vector<std::string> after;
    for (int i = 0; i < pages; ++i) {
        before.push_back("Page " + std::to_string(i + 1) + " says the quick brown fox jumps.");
        for (int w = 0; w < wordsPerPage; ++w)
            before.back() += " w" + std::to_string(w * 7 % 101);
        after.push_back(before.back());
    }
    after.back() = "Page " + std::to_string(pages) + " says the quick green fox jumps.";
    return {WrittenByLibreOffice(scratch, "older", before),
            WrittenByLibreOffice(scratch, "newer", after)};
}

TEST_F(FileCommands, TheComparisonReportOpensFittedInFacingPagesAndKeepsTheReplacedWord) {
    const ComparedPair pair = DifferingInOneWord(scratch_, 1);
    ASSERT_NE(Open(pair.older, "older.pdf"), nullptr);
    ASSERT_NE(Open(pair.newer, "newer.pdf"), nullptr);
    const size_t before = TheApp().GetOpenDocuments().size();
    const wxPoint compare = Button(kReviewTab, kCompare);
    GuiTest::Drive(
        [&] {
            GuiTest::ClickAt(compare.x, compare.y);
            ASSERT_FALSE(GuiTest::WaitForWindow("^Compare Documents$", 15s).empty());
            ClickCompareOk();
        },
        60s);
    ASSERT_TRUE(
        GuiTest::PumpUntil([&] { return TheApp().GetOpenDocuments().size() == before + 1; }, 30s));
    DocumentView* view = GetActiveDocumentView();
    ASSERT_NE(view, nullptr);
    PDFDocument* report = view->GetDocument()->GetDocument();
    EXPECT_EQ(report->GetTitle(), u"Compare-[older] and [newer]");
    EXPECT_EQ(view->GetZoomMode(), 2);
    EXPECT_EQ(view->GetViewType(), 3);
    EXPECT_EQ(report->GetPageCount(), 2);
    const fs::path saved = scratch_ / "report.pdf";
    ASSERT_TRUE(report->SaveToPath(saved));
    const Platform::ProgramResult annots = Platform::RunProgram(
        {std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore", "annots", saved.string()});
    EXPECT_EQ(annots.exitCode, 0) << annots.output;
    EXPECT_NE(annots.output.find("Compare : replace"), std::string::npos) << annots.output;
    EXPECT_EQ(Platform::RunProgram({"qpdf", "--check", saved.string()}).exitCode, 0);
}

// Notes a shown progress window of the title while any event of it is handled, for as long
// as it lives.
class ProgressWatch : public wxEventFilter {
public:
    ProgressWatch(wxString title, std::atomic<bool>& seen) : title_(std::move(title)), seen_(seen) {
        wxEvtHandler::AddFilter(this);
    }
    ~ProgressWatch() override { wxEvtHandler::RemoveFilter(this); }
    ProgressWatch(const ProgressWatch&) = delete;
    ProgressWatch& operator=(const ProgressWatch&) = delete;
    int FilterEvent(wxEvent& event) override {
        auto* progress = dynamic_cast<ProgressDialog*>(event.GetEventObject());
        if (progress != nullptr && progress->IsShown() && progress->GetTitle() == title_)
            seen_ = true;
        return Event_Skip;
    }

private:
    wxString title_;
    std::atomic<bool>& seen_;
};

// Two Ghostscript documents that differ in one word, open in the program: the dialog presets
// both, OK runs the comparison behind the progress window titled "Compare Documents", which
// closes by itself, and the report highlights the changed word. A word typed into the older
// document and not saved is compared too.
TEST_F(FileCommands, GhostscriptDocumentsComparedWithAnUnsavedWordTypedIntoTheOlder) {
    // The changed word on the first page; thirty more pages of the same words in both keep
    // the progress window up for a moment.
    const auto written = [this](const std::string& name, const std::string& line) {
        std::string text = "%!PS\n/Helvetica findfont 24 scalefont setfont\n72 700 moveto (" +
                           line + ") show showpage\n";
        for (int page = 2; page <= 31; ++page) {
            for (int row = 0; row < 30; ++row)
                text += "72 " + std::to_string(740 - row * 24) + " moveto (page " +
                        std::to_string(page) + " row " + std::to_string(row) +
                        " says the same words) show\n";
            text += "showpage\n";
        }
        const fs::path ps = scratch_.Write(name + ".ps", text);
        const fs::path pdf = scratch_ / (name + ".pdf");
        EXPECT_EQ(Platform::RunProgram({"ps2pdf", ps.string(), pdf.string()}).exitCode, 0);
        return pdf;
    };
    const fs::path olderFile = written("older", "the quick brown fox");
    const fs::path newerFile = written("newer", "the quick green fox");
    const std::shared_ptr<DocumentController> older = Open(olderFile, "older.pdf");
    ASSERT_NE(older, nullptr);

    // The page's text selected and the caret put at its end, then a word typed there.
    auto* olderView = dynamic_cast<DocumentView*>(older->GetView());
    ASSERT_NE(olderView, nullptr);
    olderView->SetEditMode(DocumentView::kEdit);
    PDFDocument* olderDocument = older->GetDocument();
    olderDocument->GetCaret().SelectPages(0, 0);
    ASSERT_TRUE(olderDocument->GetCaret().HasSelection());
    olderDocument->GetCaret().CollapseSelection();
    // As a click into the text leaves it: the caret blinking in the view.
    olderView->GetCaret().Show();
    for (const char16_t c : std::u16string(u" jumps"))
        olderView->OnChar(c);
    GuiTest::PumpUntil([&] { return olderDocument->IsModified(); });
    ASSERT_TRUE(olderDocument->IsModified());
    ASSERT_NE(Open(newerFile, "newer.pdf"), nullptr);

    const size_t before = TheApp().GetOpenDocuments().size();
    const wxPoint compare = Button(kReviewTab, kCompare);
    std::vector<std::string> offered;
    std::atomic<bool> progressSeen{false};
    // Every event the program handles passes here: a comparison done in a few milliseconds
    // shows its window between two looks from the test's thread.
    const ProgressWatch watch("Compare Documents", progressSeen);
    GuiTest::Drive(
        [&] {
            GuiTest::ClickAt(compare.x, compare.y);
            ASSERT_FALSE(GuiTest::WaitForWindow("^Compare Documents$", 15s).empty());
            GuiTest::RunOnGuiThread([&] {
                if (CompareDocumentsDialog* dialog = OpenCompareDialog()) {
                    for (const auto side :
                         {CompareDocumentsDialog::kOlder, CompareDocumentsDialog::kNewer})
                        offered.push_back(fs::path(dialog->GetBox(side)->GetValue().utf8_string())
                                              .filename()
                                              .string());
                }
            });
            ClickCompareOk();
            // The progress window under its caption, until it closes by itself.
            bool reportOpen = false;
            GuiTest::WaitUntil(
                [&] {
                    GuiTest::RunOnGuiThread([&] {
                        reportOpen = TheApp().GetOpenDocuments().size() > before;
                        for (wxWindow* window : wxTopLevelWindows) {
                            auto* progress = dynamic_cast<ProgressDialog*>(window);
                            if (progress != nullptr && progress->IsShown() &&
                                progress->GetTitle() == "Compare Documents")
                                progressSeen = true;
                        }
                    });
                    return progressSeen || reportOpen;
                },
                30s);
        },
        60s);
    EXPECT_EQ(offered, (std::vector<std::string>{"older.pdf", "newer.pdf"}));
    ASSERT_TRUE(
        GuiTest::PumpUntil([&] { return TheApp().GetOpenDocuments().size() == before + 1; }, 30s));
    EXPECT_TRUE(progressSeen);
    DocumentView* view = GetActiveDocumentView();
    ASSERT_NE(view, nullptr);
    PDFDocument* report = view->GetDocument()->GetDocument();
    EXPECT_EQ(report->GetTitle(), u"Compare-[older] and [newer]");
    const fs::path saved = scratch_ / "typed-report.pdf";
    ASSERT_TRUE(report->SaveToPath(saved));
    // qpdf reads the highlights: one at the replaced word, one where the typed word went.
    const Platform::ProgramResult json = Platform::RunProgram({"qpdf", "--json", saved.string()});
    ASSERT_EQ(json.exitCode, 0);
    size_t highlights = 0;
    for (size_t at = json.output.find("\"/Highlight\""); at != std::string::npos;
         at = json.output.find("\"/Highlight\"", at + 1))
        ++highlights;
    EXPECT_GE(highlights, 2u) << json.output;
    const Platform::ProgramResult annots = Platform::RunProgram(
        {std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore", "annots", saved.string()});
    EXPECT_NE(annots.output.find("Compare : replace"), std::string::npos) << annots.output;
    EXPECT_NE(annots.output.find("jumps"), std::string::npos) << annots.output;
    // The older document itself is still unsaved.
    EXPECT_TRUE(olderDocument->IsModified());
}

// Stop in the middle of a long comparison: no report opens, the worker's half-made report goes,
// and the choice comes back so that the user may compare again.
TEST_F(FileCommands, AComparisonStoppedMidwayOpensNoReportAndOffersTheChoiceAgain) {
    const ComparedPair pair = DifferingInOneWord(scratch_, 480, 300);
    ASSERT_NE(Open(pair.older, "older.pdf"), nullptr);
    ASSERT_NE(Open(pair.newer, "newer.pdf"), nullptr);
    const size_t before = TheApp().GetOpenDocuments().size();
    const wxPoint compare = Button(kReviewTab, kCompare);
    std::atomic<bool> stopped{false};
    std::atomic<bool> offeredAgain{false};
    GuiTest::Drive(
        [&] {
            GuiTest::ClickAt(compare.x, compare.y);
            ASSERT_FALSE(GuiTest::WaitForWindow("^Compare Documents$", 15s).empty());
            ClickCompareOk();
            // The progress window's Stop, once the worker is well into the pages.
            const auto stop = [] {
                return GuiTest::OnGuiThread([] {
                    for (wxWindow* window : wxTopLevelWindows) {
                        auto* progress = dynamic_cast<ProgressDialog*>(window);
                        // In the pages' loop: past the documents' copy, before the save.
                        if (progress != nullptr && progress->IsShown() &&
                            progress->GetStopButton()->IsShown() &&
                            progress->GetProgressBar()->GetPos() > 10 &&
                            progress->GetProgressBar()->GetPos() < 40) {
                            const wxRect rect = progress->GetStopButton()->GetScreenRect();
                            return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
                        }
                    }
                    return wxPoint(-1, -1);
                });
            };
            wxPoint at(-1, -1);
            GuiTest::WaitUntil(
                [&] {
                    at = stop();
                    return at.x >= 0;
                },
                60s);
            ASSERT_GE(at.x, 0) << "no progress window in the pages' loop";
            GuiTest::ClickAt(at.x, at.y);
            stopped = true;
            // The choice again, cancelled.
            GuiTest::WaitUntil(
                [&] {
                    GuiTest::RunOnGuiThread([&] { offeredAgain = OpenCompareDialog() != nullptr; });
                    return offeredAgain.load();
                },
                15s);
            if (offeredAgain)
                GuiTest::Xdotool({"key", "--clearmodifiers", "Escape"});
        },
        90s);
    GuiTest::PumpUntil([] { return OpenCompareDialog() == nullptr; }, 10s);
    GuiTest::Settle();
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(offeredAgain);
    EXPECT_EQ(TheApp().GetOpenDocuments().size(), before);
}

// Create from Clipboard: a picture or a text put on the clipboard by xclip becomes a new
// document that asks to be saved; the saved file holds the picture (pdfimages) or the text
// (pdftotext).
TEST_F(FileCommands, TheClipboardBecomesANewDocumentOfItsPictureOrItsText) {
    constexpr uint32_t kFromClipboard = 2368;
    const fs::path png = scratch_ / "red.png";
    ASSERT_EQ(
        Platform::RunProgram({"convert", "-size", "60x30", "xc:#cc3333", png.string()}).exitCode,
        0);
    const fs::path text = scratch_ / "words.txt";
    { std::ofstream(text) << "Hello clipboard"; }
    struct Case {
        const char* name;
        std::vector<std::string> put;
        int kind;
        std::vector<std::string> check;
        std::string expected;
    };
    const Case cases[] = {
        {"picture",
         {"xclip", "-selection", "clipboard", "-t", "image/png", "-i", png.string()},
         1,
         {"pdfimages", "-list"},
         "60    30"},
        {"text",
         {"xclip", "-selection", "clipboard", "-i", text.string()},
         3,
         {"pdftotext"},
         "Hello clipboard"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(CodecInterop::RunTool(scratch_, c.put).exitCode, 0);
        GuiTest::PumpUntil([&] { return DocumentView::ClipboardKind() == c.kind; }, 5s);
        ActionRegistry::Instance().UpdateAction(kFromClipboard);
        ASSERT_TRUE(Enabled(kFromClipboard));
        DocumentView* before = GetActiveDocumentView();
        ActionRegistry::Instance().ExecuteAction(kFromClipboard);
        ASSERT_TRUE(GuiTest::PumpUntil(
            [&] { return GetActiveDocumentView() != nullptr && GetActiveDocumentView() != before; },
            10s));
        GuiTest::Settle();
        const std::shared_ptr<DocumentController> controller =
            GetActiveDocumentView()->GetDocument();
        EXPECT_TRUE(controller->GetDocument()->IsModified());
        const fs::path saved = scratch_ / (std::string(c.name) + ".pdf");
        ASSERT_TRUE(controller->Save(saved, true));
        std::vector<std::string> check = c.check;
        check.push_back(saved.string());
        if (check.front() == "pdftotext")
            check.push_back("-");
        // The words in their order, whatever lines the block breaks them into.
        std::string out = CodecInterop::RunTool(scratch_, check).out;
        std::replace(out.begin(), out.end(), '\n', ' ');
        EXPECT_NE(out.find(c.expected), std::string::npos) << out;
        // Letters typed one by one share their font: pdffonts lists it once (after its two
        // heading lines), not once a letter.
        const std::string fonts = CodecInterop::RunTool(scratch_, {"pdffonts", saved.string()}).out;
        EXPECT_LE(std::count(fonts.begin(), fonts.end(), '\n'), 3) << fonts;
    }
}

}  // namespace

namespace {

// The desktop's real opener with a program of the test's own for documents, workbooks and web
// pages: a desktop entry and defaults in a data folder put first, whose program notes each
// file it is given, a line each.
class RecordingDesktop {
public:
    explicit RecordingDesktop(const fs::path& folder) : folder_(folder) {
        fs::create_directories(folder_ / "applications");
        const fs::path record = folder_ / "record";
        std::ofstream(record) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '"
                              << (folder_ / "opened").string() << "'\n";
        fs::permissions(record, fs::perms::owner_all);
        const char* types[] = {
            "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
            "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", "text/html"};
        std::ofstream entry(folder_ / "applications" / "vorla-test-record.desktop");
        entry << "[Desktop Entry]\nType=Application\nName=Record\nExec=" << record.string()
              << " %f\nMimeType=";
        std::ofstream defaults(folder_ / "applications" / "mimeapps.list");
        defaults << "[Default Applications]\n";
        for (const char* type : types) {
            entry << type << ";";
            defaults << type << "=vorla-test-record.desktop\n";
        }
        entry << "\n";
        const char* dirs = ::getenv("XDG_DATA_DIRS");
        old_ = dirs != nullptr ? dirs : "";
        ::setenv("XDG_DATA_DIRS",
                 (folder_.string() + ":" + (old_.empty() ? "/usr/local/share:/usr/share" : old_))
                     .c_str(),
                 1);
    }
    ~RecordingDesktop() { ::setenv("XDG_DATA_DIRS", old_.c_str(), 1); }
    RecordingDesktop(const RecordingDesktop&) = delete;
    RecordingDesktop& operator=(const RecordingDesktop&) = delete;

    // What was opened so far, once no program runs with the file (or a file under the folder)
    // in its command line: an opening started before has then noted it; taken.
    std::string TakeOnceIdle(const fs::path& file) {
        EXPECT_TRUE(Polling::Holds([&] { return !Polling::ProcessRuns(file.string()); },
                                   "the openers ended"));
        return Take();
    }
    // What was opened so far; taken.
    std::string Take() {
        std::ifstream in(folder_ / "opened");
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        std::error_code error;
        fs::remove(folder_ / "opened", error);
        return text;
    }

private:
    fs::path folder_;
    std::string old_;
};

// A letter page of Ghostscript: a heading and a ruled table of two rows (Apples 42, Pears 17),
// `pages` times.
fs::path TablePages(const ScratchFolder& scratch, const std::string& name, int pages) {
    std::string ps = "%!PS\n<< /PageSize [612 792] >> setpagedevice\n";
    for (int page = 1; page <= pages; ++page) {
        ps += "/Helvetica findfont 12 scalefont setfont\n72 720 moveto (Orchard report page " +
              std::to_string(page) +
              ") show\n1 setlinewidth\n72 600 moveto 372 600 lineto 72 640 moveto 372 640 lineto "
              "72 680 moveto 372 680 lineto 72 600 moveto 72 680 lineto 222 600 moveto 222 680 "
              "lineto 372 600 moveto 372 680 lineto stroke\n80 655 moveto (Apples) show 230 655 "
              "moveto (42) show\n80 615 moveto (Pears) show 230 615 moveto (17) show\nshowpage\n";
    }
    const fs::path source = scratch.Write(name + ".ps", ps);
    const fs::path pdf = scratch / (name + ".pdf");
    EXPECT_EQ(Platform::RunProgram({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite",
                                    "-sOutputFile=" + pdf.string(), source.string()})
                  .exitCode,
              0);
    return pdf;
}

// The progress window of a conversion while it is up: its title and status text.
struct ProgressSeen {
    std::string title;
    std::string status;
};

ProgressSeen LookForProgressWindow() {
    ProgressSeen seen;
    GuiTest::RunOnGuiThread([&seen] {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<ObserverGUI::Controls::ProgressDialog*>(window);
            if (dialog == nullptr || !dialog->IsShown())
                continue;
            seen.title = dialog->GetTitle().utf8_string();
            seen.status = dialog->GetProgressBar()->GetText().utf8_string();
        }
    });
    return seen;
}

// Clicks the button of the message box that is up.
void ClickMessageButton(int32_t id) {
    const wxPoint at = GuiTest::OnGuiThread([id] {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<Message::Dialog*>(window);
            wxButton* button =
                dialog != nullptr && dialog->IsShown() ? dialog->GetButton(id) : nullptr;
            if (button != nullptr) {
                const wxRect rect = button->GetScreenRect();
                return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
            }
        }
        return wxPoint(-1, -1);
    });
    ASSERT_GE(at.x, 0);
    GuiTest::ClickAt(at.x, at.y);
}

std::string RunPython(const ScratchFolder& scratch, const std::string& script,
                      const fs::path& file) {
    const fs::path program = scratch.Write("read.py", script);
    const auto run =
        CodecInterop::RunTool(scratch, {"/usr/bin/python3", program.string(), file.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.out;
}

}  // namespace

TEST_F(FileCommands, TheThreeConversionsRunBehindTheirProgressWindowAndOpenTheirResult) {
    const fs::path source = TablePages(scratch_, "report", 2);
    const std::shared_ptr<DocumentController> controller = Open(source, "report.pdf");
    ASSERT_NE(controller, nullptr);
    RecordingDesktop desktop(scratch_ / "desktop");
    fs::create_directories(scratch_ / "run");
    const char* runtime = ::getenv("XDG_RUNTIME_DIR");
    const std::string oldRuntime = runtime != nullptr ? runtime : "";
    ::setenv("XDG_RUNTIME_DIR", (scratch_ / "run").c_str(), 1);
    const struct {
        uint32_t command;
        const char* title;
        fs::path result;
        fs::path opened;
    } cases[] = {
        {kToWord, "Convert to Microsoft Word Document", scratch_ / "open/report.docx",
         scratch_ / "open/report.docx"},
        {kToExcel, "Convert to Microsoft Excel Document", scratch_ / "open/report.xlsx",
         scratch_ / "open/report.xlsx"},
        {kToHtml, "Convert to HTML Document", scratch_ / "open/report_pdf/index.htm",
         scratch_ / "open/report_pdf/index.htm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const wxPoint button = Button(kCreateAndConvertTab, c.command);
        ProgressSeen seen;
        GuiTest::Drive(
            [&] {
                GuiTest::ClickAt(button.x, button.y);
                const std::string dialog =
                    GuiTest::WaitForWindow("^" + std::string(c.title) + "$", 15s);
                ASSERT_FALSE(dialog.empty());
                // All pages, beside the document, opened afterwards.
                const wxPoint all = GuiTest::OnGuiThread([] {
                    wxWindow* radio = wxWindow::FindWindowById(PagesRangeDialog::kAllPages);
                    const wxRect rect = radio != nullptr ? radio->GetScreenRect() : wxRect();
                    return wxPoint(rect.x + 8, rect.y + rect.height / 2);
                });
                GuiTest::ClickAt(all.x, all.y);
                GuiTest::Activate(dialog);
                GuiTest::Key(dialog, "Return");
                GuiTest::WaitUntil(
                    [&] {
                        const ProgressSeen now = LookForProgressWindow();
                        if (!now.title.empty())
                            seen = now;
                        return fs::exists(scratch_ / "desktop/opened");
                    },
                    90s);
            },
            120s);
        EXPECT_TRUE(fs::exists(c.result));
        EXPECT_EQ(desktop.Take(), c.opened.string() + "\n");
        // The site of two pages may be written before the window is first looked at; the
        // office conversions take longer.
        if (c.command != kToHtml || !seen.title.empty()) {
            EXPECT_EQ(seen.title, c.title);
            EXPECT_NE(seen.status.find("of  2"), std::string::npos) << seen.status;
        }
    }
    // The office instance the conversions started (kept to show the result) ends with the test.
    Platform::OfficeInstance::StopRunning(scratch_ / "run" / "vorla-pdf");
    ::setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);

    // The three results read back by their peers.
    const std::string words = RunPython(scratch_, R"(
import sys, docx
d = docx.Document(sys.argv[1])
# Every run's text, those of text boxes (the ruled table floats in one) too.
w = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}t'
print(' '.join(t.text for t in d.element.body.iter(w) if t.text))
)",
                                        scratch_ / "open/report.docx");
    // The word processor's import leaves out a table in a floating text box, where the page
    // analysis puts a ruled table: the page's own text is what it keeps.
    for (const char* word : {"Orchard", "report", "page", "1", "2"})
        EXPECT_NE(words.find(word), std::string::npos) << word << ": " << words;
    const std::string cells = RunPython(scratch_, R"(
import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
for sheet in book.worksheets:
    for row in sheet.iter_rows():
        print('|'.join(str(c.value).strip() for c in row))
)",
                                        scratch_ / "open/report.xlsx");
    EXPECT_NE(cells.find("Apples|42"), std::string::npos) << cells;
    EXPECT_NE(cells.find("Pears|17"), std::string::npos) << cells;
    const std::string site = RunPython(scratch_, R"(
import sys, html5lib, os
folder = os.path.dirname(sys.argv[1])
for name in ('index.htm', 'pg_index.htm', 'pg_0001.htm', 'pg_0002.htm'):
    with open(os.path.join(folder, name), 'rb') as f:
        parser = html5lib.HTMLParser()
        tree = parser.parse(f)
        print(name, len([e for e in parser.errors if e[1] != 'unknown-doctype']),
              ''.join(tree.itertext()).count('Apples'))
)",
                                       scratch_ / "open/report_pdf/index.htm");
    EXPECT_NE(site.find("pg_0001.htm 0 1"), std::string::npos) << site;
    EXPECT_NE(site.find("pg_0002.htm 0 1"), std::string::npos) << site;
    EXPECT_NE(site.find("index.htm 0"), std::string::npos) << site;
}

// Clicks the window of the id (a radio button, a check box) near its left edge.
static void ClickControl(int id) {
    const wxPoint at = GuiTest::OnGuiThread([id] {
        wxWindow* control = wxWindow::FindWindowById(id);
        const wxRect rect = control != nullptr ? control->GetScreenRect() : wxRect();
        return wxPoint(rect.x + 8, rect.y + rect.height / 2);
    });
    GuiTest::ClickAt(at.x, at.y);
}

// Starts the HTML conversion of every page from the ribbon's button, through its dialog.
static void ConvertAllPagesToHtml(const wxPoint& button) {
    GuiTest::ClickAt(button.x, button.y);
    const std::string dialog = GuiTest::WaitForWindow("^Convert to HTML Document$", 15s);
    ASSERT_FALSE(dialog.empty());
    ClickControl(PagesRangeDialog::kAllPages);
    GuiTest::Activate(dialog);
    GuiTest::Key(dialog, "Return");
}

// A site the converter could not begin is not opened: the frameset is written before the page
// list, in whose place a folder stands, so the folder holds a frameset of nothing.
TEST_F(FileCommands, AnHtmlSiteThatCouldNotBeBegunIsNotOpened) {
    const fs::path source = TablePages(scratch_, "report", 2);
    const std::shared_ptr<DocumentController> controller = Open(source, "report.pdf");
    ASSERT_NE(controller, nullptr);
    RecordingDesktop desktop(scratch_ / "desktop");
    fs::create_directories(scratch_ / "open/report_pdf/pg_index.htm");
    const wxPoint button = Button(kCreateAndConvertTab, kToHtml);
    GuiTest::Drive(
        [&] {
            ConvertAllPagesToHtml(button);
            if (::testing::Test::HasFatalFailure())
                return;
            // The folder is there: replace it.
            ASSERT_TRUE(GuiTest::WaitUntil(
                [] {
                    bool shown = false;
                    GuiTest::RunOnGuiThread([&shown] {
                        for (wxWindow* window : wxTopLevelWindows) {
                            auto* box = dynamic_cast<Message::Dialog*>(window);
                            shown = shown || (box != nullptr && box->IsShown());
                        }
                    });
                    return shown;
                },
                30s));
            ClickMessageButton(Message::kYes);
            ASSERT_TRUE(GuiTest::WaitUntil(
                [&] { return fs::exists(scratch_ / "open/report_pdf/index.htm"); }, 60s));
            GuiTest::WaitUntil([] { return LookForProgressWindow().title.empty(); }, 60s);
        },
        90s);
    // The launcher has returned once its progress window is gone.
    GuiTest::Settle();
    EXPECT_FALSE(fs::exists(scratch_ / "open/report_pdf/pg_0001.htm"));
    EXPECT_EQ(desktop.TakeOnceIdle(scratch_ / "open/report_pdf"), "");
}

TEST_F(FileCommands, AWordConversionStoppedMidwayIsKeptAndOpenedOnlyWhenTheUserSaysYes) {
    const fs::path source = TablePages(scratch_, "long", 30);
    const std::shared_ptr<DocumentController> controller = Open(source, "long.pdf");
    ASSERT_NE(controller, nullptr);
    RecordingDesktop desktop(scratch_ / "desktop");
    fs::create_directories(scratch_ / "run");
    const char* runtime = ::getenv("XDG_RUNTIME_DIR");
    const std::string oldRuntime = runtime != nullptr ? runtime : "";
    ::setenv("XDG_RUNTIME_DIR", (scratch_ / "run").c_str(), 1);
    const wxPoint button = Button(kCreateAndConvertTab, kToWord);
    const fs::path result = scratch_ / "open/long.docx";
    for (const int32_t answer : {Message::kNo, Message::kYes}) {
        SCOPED_TRACE(answer == Message::kYes ? "Yes" : "No");
        std::string asked;
        GuiTest::Drive(
            [&] {
                GuiTest::ClickAt(button.x, button.y);
                const std::string dialog =
                    GuiTest::WaitForWindow("^Convert to Microsoft Word Document$", 15s);
                ASSERT_FALSE(dialog.empty());
                ClickControl(PagesRangeDialog::kAllPages);
                GuiTest::Activate(dialog);
                GuiTest::Key(dialog, "Return");
                // Stop once the second page is under way, well before the last: a poll of a busy
                // machine may come only after a few pages more.
                ASSERT_TRUE(GuiTest::WaitUntil(
                    [] {
                        const std::string status = LookForProgressWindow().status;
                        const size_t at = status.find("(Page ");
                        if (at == std::string::npos)
                            return false;
                        const int page = std::atoi(status.c_str() + at + 6);
                        return page >= 2 && page <= 20;
                    },
                    60s));
                const std::string progress =
                    GuiTest::WaitForWindow("^Convert to Microsoft Word Document$", 5s);
                GuiTest::Activate(progress);
                GuiTest::Key(progress, "Escape");
                const std::string question = GuiTest::WaitForWindow("^Vorla PDF$", 60s);
                ASSERT_FALSE(question.empty());
                GuiTest::RunOnGuiThread([&asked] {
                    for (wxWindow* window : wxTopLevelWindows) {
                        if (auto* box = dynamic_cast<Message::Dialog*>(window))
                            asked = Utf8(box->GetText());
                    }
                });
                ClickMessageButton(answer);
                GuiTest::WaitUntil([] { return LookForProgressWindow().title.empty(); }, 60s);
            },
            150s);
        EXPECT_EQ(asked, "Do you want to save completed conversion?");
        if (answer == Message::kYes) {
            ASSERT_TRUE(
                GuiTest::PumpUntil([&] { return fs::exists(scratch_ / "desktop/opened"); }, 30s));
            EXPECT_EQ(desktop.Take(), result.string() + "\n");
            // The pages converted before the stop, not all thirty.
            const std::string text = RunPython(scratch_, R"(
import sys, docx
print(' '.join(p.text for p in docx.Document(sys.argv[1]).paragraphs))
)",
                                               result);
            EXPECT_NE(text.find("page 1"), std::string::npos) << text;
            EXPECT_EQ(text.find("page 30"), std::string::npos) << text;
        } else {
            GuiTest::Settle();
            EXPECT_FALSE(fs::exists(result));
            EXPECT_EQ(desktop.TakeOnceIdle(result), "");
        }
    }

    // Without the open option the result is only written.
    fs::remove(result);
    GuiTest::Drive(
        [&] {
            GuiTest::ClickAt(button.x, button.y);
            const std::string dialog =
                GuiTest::WaitForWindow("^Convert to Microsoft Word Document$", 15s);
            ASSERT_FALSE(dialog.empty());
            ClickControl(PagesRangeDialog::kCurrentPage);
            ClickControl(ConvertToWordDialog::kTemplateId + ConvertOutputDialog::kOpenAfter);
            GuiTest::Activate(dialog);
            GuiTest::Key(dialog, "Return");
            GuiTest::WaitUntil([&] { return fs::exists(result); }, 60s);
            GuiTest::WaitUntil([] { return LookForProgressWindow().title.empty(); }, 60s);
        },
        90s);
    GuiTest::Settle();
    EXPECT_TRUE(fs::exists(result));
    EXPECT_EQ(desktop.TakeOnceIdle(result), "");
    Platform::OfficeInstance::StopRunning(scratch_ / "run" / "vorla-pdf");
    ::setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);
}

namespace {

// The text of the message box that is up; empty when there is none.
std::string MessageShown() {
    std::string text;
    GuiTest::RunOnGuiThread([&text] {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* box = dynamic_cast<Message::Dialog*>(window);
            if (box != nullptr && box->IsShown())
                text = Utf8(box->GetText());
        }
    });
    return text;
}

ConvertToWordDialog* WordDialogShown() {
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<ConvertToWordDialog*>(window);
        if (dialog != nullptr && dialog->IsShown())
            return dialog;
    }
    return nullptr;
}

bool WordDialogOkEnabled() {
    bool enabled = false;
    GuiTest::RunOnGuiThread([&enabled] {
        ConvertToWordDialog* dialog = WordDialogShown();
        enabled = dialog != nullptr && dialog->GetOkButton()->IsEnabled();
    });
    return enabled;
}

}  // namespace

TEST_F(FileCommands, TheWordDialogAsksBeforeReplacingWantsAPathAndRefusesARangeOfNoPage) {
    const fs::path source = TablePages(scratch_, "report", 2);
    const std::shared_ptr<DocumentController> controller = Open(source, "report.pdf");
    ASSERT_NE(controller, nullptr);
    std::ofstream(scratch_ / "open/report.docx") << "an older conversion";
    fs::create_directories(scratch_ / "elsewhere");
    const wxPoint button = Button(kCreateAndConvertTab, kToWord);
    std::string replace;
    std::string shownPath;
    bool okWithoutPath = true;
    std::string invalid;
    bool stillOpen = false;
    GuiTest::Drive(
        [&] {
            GuiTest::ClickAt(button.x, button.y);
            const std::string dialog =
                GuiTest::WaitForWindow("^Convert to Microsoft Word Document$", 15s);
            ASSERT_FALSE(dialog.empty());
            // Beside the document stands an earlier result: OK asks, No keeps the dialog.
            GuiTest::Activate(dialog);
            GuiTest::Key(dialog, "Return");
            ASSERT_TRUE(GuiTest::WaitUntil([&] { return !(replace = MessageShown()).empty(); }));
            ClickMessageButton(Message::kNo);
            GuiTest::WaitUntil([] { return MessageShown().empty(); });
            // A specific path still to be chosen: OK waits for Browse.
            ClickControl(ConvertToWordDialog::kTemplateId + ConvertOutputDialog::kSpecific);
            GuiTest::WaitUntil([] { return !WordDialogOkEnabled(); }, 3s);
            okWithoutPath = WordDialogOkEnabled();
            const wxPoint browse = GuiTest::OnGuiThread([] {
                ConvertToWordDialog* shown = WordDialogShown();
                const wxRect rect =
                    shown != nullptr ? shown->GetBrowseButton()->GetScreenRect() : wxRect();
                return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
            });
            GuiTest::ClickAt(browse.x, browse.y);
            // The chooser comes up with the name field focused, the active window.
            GuiTest::WaitUntil(
                [&] {
                    const std::string active = GuiTest::Xdotool({"getactivewindow"});
                    return !active.empty() && active.find(dialog) == std::string::npos;
                },
                15s);
            GuiTest::SettleFromDriver();
            GuiTest::Xdotool({"key", "--clearmodifiers", "ctrl+a"});
            GuiTest::Xdotool(
                {"type", "--delay", "20", (scratch_ / "elsewhere" / "notes.txt").string()});
            GuiTest::Xdotool({"key", "--clearmodifiers", "Return"});
            GuiTest::WaitUntil([] { return WordDialogOkEnabled(); }, 10s);
            GuiTest::RunOnGuiThread([&shownPath] {
                ConvertToWordDialog* shown = WordDialogShown();
                if (shown != nullptr)
                    shownPath = Utf8(shown->GetSpecificPath());
            });
            // A range of no page of the document.
            ClickControl(PagesRangeDialog::kPageRange);
            GuiTest::Activate(dialog);
            const wxPoint edit = GuiTest::OnGuiThread([] {
                wxWindow* field = wxWindow::FindWindowById(PagesRangeDialog::kRangeEdit);
                const wxRect rect = field != nullptr ? field->GetScreenRect() : wxRect();
                return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
            });
            GuiTest::ClickAt(edit.x, edit.y);
            GuiTest::Xdotool({"type", "--delay", "20", "9"});
            const wxPoint ok = GuiTest::OnGuiThread([] {
                ConvertToWordDialog* shown = WordDialogShown();
                const wxRect rect =
                    shown != nullptr ? shown->GetOkButton()->GetScreenRect() : wxRect();
                return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
            });
            GuiTest::ClickAt(ok.x, ok.y);
            ASSERT_TRUE(GuiTest::WaitUntil([&] { return !(invalid = MessageShown()).empty(); }));
            ClickMessageButton(Message::kOk);
            GuiTest::WaitUntil([] { return MessageShown().empty(); });
            GuiTest::RunOnGuiThread([&stillOpen] { stillOpen = WordDialogShown() != nullptr; });
            GuiTest::Activate(dialog);
            GuiTest::Key(dialog, "Escape");
            GuiTest::WaitUntil([] {
                bool open = true;
                GuiTest::RunOnGuiThread([&open] { open = WordDialogShown() != nullptr; });
                return !open;
            });
        },
        90s);
    EXPECT_EQ(replace, (scratch_ / "open/report.docx").string() +
                           " already exists. Do you want to replace it?");
    EXPECT_FALSE(okWithoutPath);
    EXPECT_EQ(shownPath, (scratch_ / "elsewhere" / "notes.txt.docx").string());
    EXPECT_EQ(invalid, "Invalid page range");
    EXPECT_TRUE(stillOpen);
    // Nothing was converted.
    EXPECT_EQ(ScratchFolder::Read(scratch_ / "open/report.docx"), "an older conversion");
    EXPECT_FALSE(fs::exists(scratch_ / "elsewhere" / "notes.txt.docx"));
}

// A conversion in the window converts the pages it can read and, at its end, names the page it
// had to leave out.
TEST_F(FileCommands, AConversionTellsAtItsEndWhichPagesItLeftOut) {
    const std::shared_ptr<DocumentController> controller =
        Open(scratch_.Write("middle.pdf", Core::Testing::MiddlePageUnreadablePdf()), "middle.pdf");
    ASSERT_NE(controller, nullptr);
    RecordingDesktop desktop(scratch_ / "desktop");
    const wxPoint button = Button(kCreateAndConvertTab, kToHtml);
    std::string told;
    bool progressUnderMessage = false;
    GuiTest::Drive(
        [&] {
            ConvertAllPagesToHtml(button);
            if (::testing::Test::HasFatalFailure())
                return;
            ASSERT_TRUE(GuiTest::WaitUntil([&] { return !(told = MessageShown()).empty(); }, 60s));
            progressUnderMessage = !LookForProgressWindow().title.empty();
            ClickMessageButton(Message::kOk);
            GuiTest::WaitUntil([&] { return fs::exists(scratch_ / "desktop/opened"); }, 60s);
        },
        120s);
    EXPECT_EQ(told, "An error occurred during conversion of page 2");
    // Told while the conversion's window is still up, before the result is opened.
    EXPECT_TRUE(progressUnderMessage);
    EXPECT_EQ(desktop.Take(), (scratch_ / "open/middle_pdf/index.htm").string() + "\n");
    const std::string site = RunPython(scratch_, R"(
import sys, html5lib, os
folder = os.path.dirname(sys.argv[1])
for name in sorted(os.listdir(folder)):
    if name.startswith('pg_0'):
        with open(os.path.join(folder, name), 'rb') as f:
            tree = html5lib.parse(f.read(), namespaceHTMLElements=False)
        print(name, ' '.join(''.join(tree.itertext()).split()))
)",
                                       scratch_ / "open/middle_pdf/index.htm");
    EXPECT_EQ(site,
              "pg_0001.htm Alpha page Alpha north 12 Alpha south 34\n"
              "pg_0003.htm Charlie page Charlie north 12 Charlie south 34\n");
}
