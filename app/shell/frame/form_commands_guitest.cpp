// The Forms and Secure & Sign tabs' commands over real forms in the real main frame: form data
// out to FDF files and back, read and written by pdftk; reset; the tab order of the saved file
// read by qpdf; the field tools' states; the security commands with their password prompts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <wx/button.h>
#include <wx/odcombo.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textentry.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/annotations/gui_signature_widget_annotation.h"
#include "app/annotations/gui_widget_annotation.h"
#include "app/annotations/gui_widget_annotations_manager.h"
#include "app/commands/actions/action.h"
#include "app/commands/actions/action_helpers.h"
#include "app/commands/actions/action_registry.h"
#include "app/commands/actions/form_data_actions.h"
#include "app/dialogs/command_dialogs/security_settings_dialog.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/dialogs/message_box/message_dialog.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/document_permissions.h"
#include "app/document/controller/signatures_view.h"
#include "app/document/model/pdf_document.h"
#include "app/panes/properties/properties.h"
#include "app/panes/properties_pane/item_certificate_view.h"
#include "app/panes/properties_pane/item_list_views.h"
#include "app/panes/properties_pane/properties_view.h"
#include "app/ribbon/bar/ribbon_builder.h"
#include "app/ribbon/bar/ribbon_controls.h"
#include "app/shell/frame/application.h"
#include "app/shell/frame/document_templates.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/frame/ribbon_mouse_driver.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/context_menu.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/view_test_support.h"
#include "common/localization/localization.h"
#include "common/logger/logger.h"
#include "engine/document/model/caret.h"
#include "engine/document/startup/pdf_core.h"
#include "engine/forms/form_field.h"
#include "engine/forms/widget_annotation.h"
#include "engine/security/signatures/signature_certificate.h"
#include "platform/shell_folders/shell_folders.h"
#include "platform/utf8/utf8.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Core::Testing::ScratchFolder;

constexpr uint32_t kFormsTab = 2558;
constexpr uint32_t kImport = 2619;
constexpr uint32_t kExport = 2620;
constexpr uint32_t kReset = 2621;
constexpr uint32_t kTabOrder = 2614;
constexpr uint32_t kCalculationOrder = 2615;
constexpr uint32_t kHighlight = 2569;
constexpr uint32_t kFieldTools[] = {2566, 2564, 2560, 2561, 2563, 2562};
constexpr uint32_t kSecurity = 2365;
constexpr uint32_t kPermissions = 2410;
constexpr uint32_t kSignature = 2366;
constexpr uint32_t kDeleteSignature = 2557;
const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

Application& TheApp() {
    return *static_cast<Application*>(wxTheApp);
}

// The fields and values pdftk reads from a file, "name=value" in its order.
std::vector<std::string> PdftkFields(const ScratchFolder& scratch, const fs::path& file) {
    const CodecInterop::ToolResult dump =
        CodecInterop::RunTool(scratch, {"pdftk", file.string(), "dump_data_fields_utf8"});
    EXPECT_EQ(dump.exitCode, 0) << dump.err;
    std::vector<std::string> fields;
    std::istringstream lines(dump.out);
    std::string line, name;
    while (std::getline(lines, line)) {
        if (line.rfind("FieldName: ", 0) == 0)
            name = line.substr(11);
        else if (line.rfind("FieldValue: ", 0) == 0)
            fields.push_back(name + "=" + line.substr(12));
    }
    return fields;
}

// "name=value" of pdfcore's listing, by name.
std::map<std::string, std::string> PdfcoreValues(const ScratchFolder& scratch,
                                                 const fs::path& file) {
    const CodecInterop::ToolResult listing =
        CodecInterop::RunTool(scratch, {kPdfcore, "fields", file.string()});
    EXPECT_EQ(listing.exitCode, 0) << listing.err;
    std::map<std::string, std::string> values;
    std::istringstream lines(listing.out);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t nameEnd = line.find('"', 1);
        const size_t value = line.find("value=\"");
        if (line.empty() || line[0] != '"' || nameEnd == std::string::npos ||
            value == std::string::npos)
            continue;
        const size_t valueEnd = line.find('"', value + 7);
        values[line.substr(1, nameEnd - 1)] = line.substr(value + 7, valueEnd - value - 7);
    }
    return values;
}

// What the Python lines print about the file as qpdf reads it: they see its objects as `o`, the
// resolver of a reference as `v` and the catalog as `root`; the output without its last line
// feeds.
std::string ReadByQpdf(const ScratchFolder& scratch, const fs::path& file,
                       const std::string& lines) {
    const fs::path json = scratch / "qpdf.json";
    const CodecInterop::ToolResult dumped = CodecInterop::RunTool(
        scratch, {"qpdf", "--json=2", "--json-key=qpdf", file.string(), json.string()});
    EXPECT_EQ(dumped.exitCode, 0) << dumped.err;
    const std::string script =
        "import json,sys\n"
        "o=json.load(open(sys.argv[1]))['qpdf'][1]\n"
        "v=lambda r: o['obj:'+r]['value'] if isinstance(r,str) and r.endswith(' R') else r\n"
        "root=v(o['trailer']['value']['/Root'])\n" +
        lines;
    const CodecInterop::ToolResult printed =
        CodecInterop::RunTool(scratch, {"/usr/bin/python3", "-c", script, json.string()});
    EXPECT_EQ(printed.exitCode, 0) << printed.err;
    std::string out = printed.out;
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// The /T of the first page's annotations in /Annots order, as qpdf reads the file.
std::string AnnotationOrder(const ScratchFolder& scratch, const fs::path& file) {
    return ReadByQpdf(scratch, file,
                      "page=v(v(v(root['/Pages'])['/Kids'])[0])\n"
                      "print(','.join(v(a).get('/T','?')[2:] for a in v(page['/Annots'])))\n");
}

// The object numbers of the form's /CO, as qpdf reads the file.
std::string CalculationOrderOf(const ScratchFolder& scratch, const fs::path& file) {
    return ReadByQpdf(scratch, file,
                      "print(','.join(r.split()[0] for r in v(v(root['/AcroForm'])['/CO'])))\n");
}

// The ".fdf" files in the engine's temporary folder.
int TemporaryFdfFiles() {
    int count = 0;
    std::error_code error;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(Core::PDFCore::GetTempDirectory(), error)) {
        if (entry.path().extension() == ".fdf")
            ++count;
    }
    return count;
}

// How often the process log holds the text.
int LogCount(const std::string& text) {
    const fs::path log = Platform::DataHomeFolder() / "VOZ Uvozurir" /
                         (fs::read_symlink("/proc/self/exe").filename().string() + "_" +
                          std::to_string(::getpid()) + ".log");
    const std::string content = ScratchFolder::Read(log);
    int count = 0;
    for (size_t at = content.find(text); at != std::string::npos; at = content.find(text, at + 1))
        ++count;
    return count;
}

// The screen centre of the open message box's button; (-1, -1) while none is up.
wxPoint MessageButton(int32_t id) {
    return GuiTest::OnGuiThread([id] {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* box = dynamic_cast<Message::Dialog*>(window);
            if (box == nullptr || !box->IsShown())
                continue;
            if (wxButton* button = box->GetButton(id)) {
                const wxRect rect = button->GetScreenRect();
                return rect.GetPosition() + rect.GetSize() / 2;
            }
        }
        return wxPoint(-1, -1);
    });
}

// Waits for the message box and clicks its button, again while the box stays up (a click that
// comes before the box is mapped is lost).
void ClickMessageButton(int32_t id) {
    wxPoint at(-1, -1);
    ASSERT_TRUE(GuiTest::WaitUntil([&] {
        at = MessageButton(id);
        return at.x >= 0;
    }));
    for (int attempt = 0; attempt < 10 && at.x >= 0; ++attempt) {
        const std::string box = GuiTest::WaitForWindow("^Vorla PDF$", 2s);
        if (!box.empty())
            GuiTest::Activate(box);
        GuiTest::ClickAt(at.x, at.y);
        GuiTest::WaitUntil(
            [&] {
                at = MessageButton(id);
                return at.x < 0;
            },
            2s);
    }
    EXPECT_LT(at.x, 0) << "the message box is still up";
}

class FormCommands : public ::testing::Test {
protected:
    void SetUp() override {
        ActionRegistry::ResetForTesting(nullptr);
        TheApp().CreateMainFrame();
        GetMainFrame()->SetSize(wxRect(0, 0, 1200, 700));
        GetMainFrame()->Show();
        GuiTest::Drive([this] { window_ = GuiTest::WaitForWindow("^Vorla PDF", 15s); });
        passwordAsk_ = PDFDocument::GetServices().askPassword;
    }
    void TearDown() override {
        FormDataAction::SetDialogs({});
        DocumentPermissions::SetReporter(nullptr);
        TheApp().CloseEverythingForTesting();
        PDFDocument::GetServices().askPassword = passwordAsk_;
        ActionRegistry::ResetForTesting(nullptr);
    }

    // The reportlab form; filled by pdfcore as a user's entries are.
    fs::path Form(bool filled) {
        const fs::path blank = scratch_ / "blank.pdf";
        if (!fs::exists(blank)) {
            const CodecInterop::ToolResult made = CodecInterop::RunTool(
                scratch_,
                {"/usr/bin/python3", std::string(VORLA_FIXTURES_DIR) + "/forms/form_data_form.py",
                 blank.string()});
            EXPECT_EQ(made.exitCode, 0) << made.err;
        }
        if (!filled)
            return blank;
        const fs::path full = scratch_ / "full.pdf";
        if (!fs::exists(full)) {
            const CodecInterop::ToolResult fill = CodecInterop::RunTool(
                scratch_, {kPdfcore, "fill", blank.string(), full.string(), "name=Alice",
                           "notes=Line one", "secret=hunter2", "agree=Yes", "colour=Green"});
            EXPECT_EQ(fill.exitCode, 0) << fill.err;
        }
        return full;
    }
    // Opens a copy of the file in the frame and waits until its view is the active one.
    DocumentView* Open(const fs::path& file, const std::string& name) {
        const fs::path copy = scratch_ / name;
        fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
        controller_ = TheApp().OpenDocument(copy.string());
        if (!controller_)
            return nullptr;
        auto* view = dynamic_cast<DocumentView*>(controller_->GetView());
        GuiTest::PumpUntil([&] { return GetActiveDocumentView() == view; }, 10s);
        ActionRegistry::Instance().UpdateAll();
        return view;
    }
    PDFDocument& Document() { return *controller_->GetDocument(); }
    fs::path Snapshot(const std::string& name) {
        const fs::path path = scratch_ / name;
        EXPECT_TRUE(controller_->Save(path, true));
        return path;
    }
    Action& Command(uint32_t id) { return *ActionRegistry::Instance().GetAction(id); }
    bool Enabled(uint32_t id) {
        ActionRegistry::Instance().UpdateAction(id);
        return Command(id).IsEnabled();
    }
    // Clicks the Forms tab's button of the command until its dialog of the title shows (a
    // loaded machine may lose the first click while the tab lays out); the driver then goes
    // on with the dialog.
    void ClickCommand(uint32_t command, const std::string& title,
                      const std::function<void()>& then) {
        // A click the frame lost while it was still starting is given again.
        PDFRibbonBar* ribbon = RibbonBuilder::Instance().GetRibbon();
        for (int attempt = 0; attempt < 3 && ribbon->GetSelectedTabId() != kFormsTab; ++attempt)
            RibbonMouse::ClickTab(ribbon, window_, kFormsTab);
        GuiTest::Settle();
        ButtonBarControl* button = nullptr;
        // The command may stand on other tabs too: the button of the tab in view.
        for (RibbonControl* control : RibbonBuilder::Instance().FindControls(command)) {
            auto* candidate = dynamic_cast<ButtonBarControl*>(control);
            if (!control->inPopup && candidate != nullptr &&
                candidate->GetBar()->window != nullptr &&
                candidate->GetBar()->window->IsShownOnScreen())
                button = candidate;
        }
        ASSERT_NE(button, nullptr);
        wxRibbonButtonBar* bar = button->GetBar()->window;
        const wxRect rect = bar->GetItemRect(static_cast<int>(command));
        const wxPoint at = bar->ClientToScreen(rect.GetPosition() + rect.GetSize() / 2);
        GuiTest::Drive(
            [&] {
                for (int attempt = 0; attempt < 3; ++attempt) {
                    GuiTest::Activate(window_);
                    GuiTest::ClickAt(at.x, at.y);
                    if (!GuiTest::WaitForWindow("^" + title + "$", 10s).empty())
                        break;
                }
                then();
            },
            60s);
    }
    // Types the path into the file dialog of the title and confirms it.
    // The save dialog's name field has the focus and the proposed name: it is cleared first.
    static void TypeInDialog(const std::string& title, const std::string& text, bool clear) {
        const std::string dialog = GuiTest::WaitForWindow("^" + title + "$", 15s);
        ASSERT_FALSE(dialog.empty()) << title;
        GuiTest::Activate(dialog);
        if (clear)
            GuiTest::Xdotool({"key", "--clearmodifiers", "ctrl+a", "BackSpace"});
        GuiTest::Xdotool({"type", "--delay", "20", text});
        GuiTest::Xdotool({"key", "--clearmodifiers", "Return"});
    }

    ScratchFolder scratch_;
    std::string window_;
    std::shared_ptr<DocumentController> controller_;
    std::function<std::optional<std::u16string>(const std::u16string&)> passwordAsk_;
};

TEST_F(FormCommands, ExportWritesEveryValueButThePasswordAndAsksBeforeReplacingAFile) {
    ASSERT_NE(Open(Form(true), "filled.pdf"), nullptr);
    EXPECT_TRUE(Enabled(kExport));
    const fs::path proposed = scratch_ / "filled.fdf";

    // The proposed name, accepted as it stands.
    ClickCommand(kExport, "Export Form Data As", [] {
        const std::string dialog = GuiTest::WaitForWindow("^Export Form Data As$", 15s);
        ASSERT_FALSE(dialog.empty());
        GuiTest::Key(dialog, "Return");
    });
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return fs::exists(proposed); }, 10s));
    EXPECT_EQ(TemporaryFdfFiles(), 0);
    const std::string written = ScratchFolder::Read(proposed);
    EXPECT_EQ(written.find("(secret)"), std::string::npos) << written;
    // pdftk fills the blank form from it: every value but the password's.
    const fs::path refilled = scratch_ / "refilled.pdf";
    const CodecInterop::ToolResult fill =
        CodecInterop::RunTool(scratch_, {"pdftk", Form(false).string(), "fill_form",
                                         proposed.string(), "output", refilled.string()});
    ASSERT_EQ(fill.exitCode, 0) << fill.err;
    EXPECT_EQ(PdftkFields(scratch_, refilled),
              (std::vector<std::string>{"agree=Yes", "name=Alice", "colour=Green", "notes=Line one",
                                        "secret="}));

    // A name typed with another extension gets ".fdf" after it.
    ClickCommand(kExport, "Export Form Data As", [&] {
        TypeInDialog("Export Form Data As", (scratch_ / "typed.txt").string(), true);
    });
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return fs::exists(scratch_ / "typed.txt.fdf"); }, 10s));
    EXPECT_FALSE(fs::exists(scratch_ / "typed.txt"));

    // Onto an existing file: the dialog asks, and declining leaves its bytes alone.
    { std::ofstream(proposed, std::ios::binary | std::ios::trunc) << "kept"; }
    ClickCommand(kExport, "Export Form Data As", [&] {
        const std::string dialog = GuiTest::WaitForWindow("^Export Form Data As$", 15s);
        ASSERT_FALSE(dialog.empty());
        GuiTest::Key(dialog, "Return");
        // The question over the dialog, once it is the active window; then the dialog itself.
        const auto active = [] { return GuiTest::Xdotool({"getactivewindow"}); };
        GuiTest::WaitUntil(
            [&] {
                const std::string now = active();
                return !now.empty() && now.find(dialog) == std::string::npos;
            },
            15s);
        for (int i = 0; i < 10 && !GuiTest::WaitForWindow("^Export Form Data As$", 1ms).empty();
             ++i) {
            const std::string before = active();
            GuiTest::Xdotool({"key", "--clearmodifiers", "Escape"});
            GuiTest::WaitUntil([&] { return active() != before; }, 5s);
        }
    });
    GuiTest::Settle();
    EXPECT_EQ(ScratchFolder::Read(proposed), "kept");
    EXPECT_EQ(TemporaryFdfFiles(), 0);
}

TEST_F(FormCommands, ACopyThatFailsAsksAndNoEndsWithNothingWrittenWhileYesChoosesAgain) {
    ASSERT_NE(Open(Form(true), "locked.pdf"), nullptr);
    const fs::path plainFile = scratch_ / "plain";
    { std::ofstream(plainFile) << "a file, not a folder"; }
    fs::create_directories(scratch_ / "taken.fdf");
    struct Case {
        const char* name;
        fs::path first;
        int32_t answer;
        int expectedDialogs;
        bool writtenAfterwards;
    };
    // A folder that cannot hold the file, and a name taken by a folder, that the copy cannot
    // replace.
    const Case cases[] = {
        {"folder", plainFile / "out.fdf", Message::kNo, 1, false},
        {"file", scratch_ / "taken.fdf", Message::kYes, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path second = scratch_ / (std::string(c.name) + "-second.fdf");
        int dialogs = 0;
        FormDataAction::Dialogs replaced;
        replaced.chooseExport = [&](wxWindow*, const fs::path& proposed) {
            EXPECT_EQ(proposed, scratch_ / "locked.fdf");
            return ++dialogs == 1 ? c.first : second;
        };
        FormDataAction::SetDialogs(replaced);
        wxTheApp->CallAfter([] { ActionRegistry::Instance().ExecuteAction(kExport); });
        GuiTest::Drive([&] { ClickMessageButton(c.answer); }, 30s);
        GuiTest::PumpUntil([&] { return dialogs == c.expectedDialogs; }, 10s);
        GuiTest::Settle();
        EXPECT_EQ(dialogs, c.expectedDialogs);
        EXPECT_EQ(fs::exists(second), c.writtenAfterwards);
        EXPECT_FALSE(fs::exists(plainFile / "out.fdf"));
        EXPECT_TRUE(fs::is_directory(scratch_ / "taken.fdf"));
        EXPECT_EQ(TemporaryFdfFiles(), 0);
    }
}

// A name typed without ".fdf" whose ".fdf" file exists: the dialog comes again with that
// file's name (its own question about replacing it), and only a choice there writes.
TEST_F(FormCommands, AnExistingFileNamedByTheAddedExtensionIsOfferedAgain) {
    ASSERT_NE(Open(Form(true), "again.pdf"), nullptr);
    const fs::path typed = scratch_ / "typed.txt";
    const fs::path existing = scratch_ / "typed.txt.fdf";
    struct Case {
        const char* name;
        std::optional<fs::path> second;
        bool replaced;
    };
    const Case cases[] = {{"cancelled", std::nullopt, false}, {"confirmed", existing, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        { std::ofstream(existing, std::ios::binary | std::ios::trunc) << "kept"; }
        std::vector<fs::path> offered;
        FormDataAction::Dialogs replaced;
        replaced.chooseExport = [&](wxWindow*, const fs::path& proposed) {
            offered.push_back(proposed);
            return offered.size() == 1 ? std::optional<fs::path>(typed) : c.second;
        };
        FormDataAction::SetDialogs(replaced);
        wxTheApp->CallAfter([] { ActionRegistry::Instance().ExecuteAction(kExport); });
        GuiTest::PumpUntil([&] { return offered.size() == 2; }, 10s);
        GuiTest::Settle();
        EXPECT_EQ(offered, (std::vector<fs::path>{scratch_ / "again.fdf", existing}));
        EXPECT_EQ(ScratchFolder::Read(existing) != "kept", c.replaced);
        EXPECT_FALSE(fs::exists(typed));
    }
    if (fs::exists(existing))
        EXPECT_NE(ScratchFolder::Read(existing).find("%FDF"), std::string::npos);
}

TEST_F(FormCommands, ImportSetsTheFieldsClearsTheUndoListAndBadFilesChangeNothing) {
    // What the program exported, and what pdftk generated, from the filled form.
    const fs::path ours = scratch_ / "ours.fdf";
    ASSERT_EQ(CodecInterop::RunTool(scratch_,
                                    {kPdfcore, "fdf-export", Form(true).string(), ours.string()})
                  .exitCode,
              0);
    const fs::path theirs = scratch_ / "theirs.fdf";
    ASSERT_EQ(CodecInterop::RunTool(scratch_, {"pdftk", Form(true).string(), "generate_fdf",
                                               "output", theirs.string()})
                  .exitCode,
              0);
    const fs::path truncated = scratch_ / "truncated.fdf";
    {
        const std::string whole = ScratchFolder::Read(theirs);
        std::ofstream(truncated, std::ios::binary) << whole.substr(0, whole.size() / 3);
    }
    const fs::path garbage = scratch_ / "garbage.fdf";
    { std::ofstream(garbage, std::ios::binary) << "%FDF-1.2\n\x01\xff<<<</Fields[(((\n"; }

    // Bad files first: nothing changes and nothing is shown.
    DocumentView* view = Open(Form(false), "bad.pdf");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(Enabled(kImport));
    for (const fs::path& bad : {truncated, garbage, scratch_ / "missing.fdf"}) {
        FormDataAction::Dialogs replaced;
        replaced.chooseImport = [bad](wxWindow*) { return bad; };
        FormDataAction::SetDialogs(replaced);
        ActionRegistry::Instance().ExecuteAction(kImport);
        GuiTest::Settle();
        EXPECT_FALSE(Document().IsModified()) << bad;
        EXPECT_TRUE(GuiTest::WaitForWindow("^Vorla PDF$", 1ms).empty()) << bad;
    }
    FormDataAction::SetDialogs({});

    // Our own export, through the open dialog as a user picks it, after an edit that could be
    // undone before.
    view = Open(Form(false), "blank-copy.pdf");
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->RotatePages({0}, 90));
    ASSERT_EQ(Document().GetUndoHistory().GetCount(), 1u);
    ClickCommand(kImport, "Select File Containing Form Data",
                 [&] { TypeInDialog("Select File Containing Form Data", ours.string(), false); });
    ASSERT_TRUE(
        GuiTest::PumpUntil([&] { return Document().GetUndoHistory().GetCount() == 0; }, 10s));
    EXPECT_TRUE(Document().IsModified());
    // Every value the filled form holds; its password field stores none.
    const std::map<std::string, std::string> filled = PdfcoreValues(scratch_, Form(true));
    ASSERT_EQ(filled.at("name"), "Alice");
    ASSERT_EQ(filled.at("secret"), "");
    EXPECT_EQ(PdfcoreValues(scratch_, Snapshot("ours.pdf")), filled);

    // pdftk's.
    ASSERT_NE(Open(Form(false), "theirs.pdf"), nullptr);
    FormDataAction::Dialogs replaced;
    replaced.chooseImport = [theirs](wxWindow*) { return theirs; };
    FormDataAction::SetDialogs(replaced);
    ActionRegistry::Instance().ExecuteAction(kImport);
    EXPECT_TRUE(Document().IsModified());
    EXPECT_EQ(PdfcoreValues(scratch_, Snapshot("theirs-saved.pdf")), filled);
}

TEST_F(FormCommands, ResetBringsBackEveryDefaultAndEmptiesTheUndoList) {
    DocumentView* view = Open(Form(true), "reset.pdf");
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->RotatePages({0}, 90));
    ActionRegistry::Instance().ExecuteAction(kReset);
    EXPECT_EQ(Document().GetUndoHistory().GetCount(), 0u);
    EXPECT_TRUE(Document().IsModified());
    // The values of the form as reportlab made it; its check box says Off, where a reset box
    // has no value, which is off too.
    std::map<std::string, std::string> blank = PdfcoreValues(scratch_, Form(false));
    ASSERT_EQ(blank.at("agree"), "Off");
    blank["agree"] = "";
    ASSERT_EQ(blank.at("colour"), "Red");
    EXPECT_EQ(PdfcoreValues(scratch_, Snapshot("reset-saved.pdf")), blank);
}

TEST_F(FormCommands, FormDataCommandsFollowTheFieldsAndThePermissions) {
    const fs::path form = Form(true);
    const auto encrypted = [&](const std::string& name, std::vector<std::string> restrictions) {
        const fs::path out = scratch_ / name;
        std::vector<std::string> argv = {"qpdf", "--encrypt", "u", "o", "256"};
        argv.insert(argv.end(), restrictions.begin(), restrictions.end());
        argv.insert(argv.end(), {"--", form.string(), out.string()});
        EXPECT_EQ(CodecInterop::RunTool(scratch_, argv).exitCode, 0) << name;
        return out;
    };
    PDFDocument::GetServices().askPassword = [](const std::u16string&) {
        return std::optional<std::u16string>(u"u");
    };
    std::vector<uint32_t> reported;
    static std::vector<uint32_t>* reports = nullptr;
    reports = &reported;
    // The refusal's box ticked: silent from now on, the kind's switch off.
    DocumentPermissions::SetReporter([](uint32_t text) {
        reports->push_back(text);
        return true;
    });

    // No fields.
    ASSERT_NE(Open(ViewTesting::MakePdf("form-none", ViewTesting::Letters(1)), "no-fields.pdf"),
              nullptr);
    for (const uint32_t command : {kImport, kExport, kReset})
        EXPECT_FALSE(Enabled(command)) << command;

    // Modification refused and its switch turned off: the values may still leave.
    ASSERT_NE(Open(encrypted("nomodify.pdf", {"--modify=none"}), "nomodify-open.pdf"), nullptr);
    for (const uint32_t command : {kImport, kExport, kReset})
        EXPECT_TRUE(Enabled(command)) << command;
    EXPECT_FALSE(controller_->GetPermissions().IsAllowed(8, true));
    EXPECT_FALSE(Enabled(kImport));
    EXPECT_FALSE(Enabled(kReset));
    EXPECT_TRUE(Enabled(kExport));
    // So are the security commands that change the document.
    EXPECT_FALSE(Enabled(kSecurity));
    EXPECT_FALSE(Enabled(kDeleteSignature));
    EXPECT_FALSE(Enabled(kSignature));
    EXPECT_TRUE(Enabled(kPermissions));

    // Filling refused: the guard says so, and neither command changes anything.
    reported.clear();
    ASSERT_NE(Open(encrypted("nofill.pdf", {"--form=n", "--annotate=n"}), "nofill-open.pdf"),
              nullptr);
    int dialogs = 0;
    FormDataAction::Dialogs replaced;
    replaced.chooseImport = [&](wxWindow*) {
        ++dialogs;
        return std::optional<fs::path>();
    };
    FormDataAction::SetDialogs(replaced);
    ActionRegistry::Instance().ExecuteAction(kImport);
    ActionRegistry::Instance().ExecuteAction(kReset);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(reported, std::vector<uint32_t>{3571});
    EXPECT_FALSE(Document().IsModified());
    reports = nullptr;
}

TEST_F(FormCommands, TabOrderNoOrdersRowsAndColumnsAndYesEntersTheTabOrderTool) {
    const fs::path form = Form(false);
    ASSERT_EQ(AnnotationOrder(scratch_, form), "agree,name,colour,notes,secret");
    DocumentView* view = Open(form, "tabs.pdf");
    ASSERT_NE(view, nullptr);
    // Enabled once the page's fields are on the screen.
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return Enabled(kTabOrder); }, 20s));
    const auto answer = [](int32_t button) {
        wxTheApp->CallAfter([] { ActionRegistry::Instance().ExecuteAction(kTabOrder); });
        GuiTest::Drive([button] { ClickMessageButton(button); }, 30s);
    };
    answer(Message::kNo);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return Document().IsModified(); }, 10s));
    EXPECT_NE(view->GetEditMode(), DocumentView::kTabOrder);
    const fs::path saved = Snapshot("tabs-saved.pdf");
    EXPECT_EQ(AnnotationOrder(scratch_, saved), "name,agree,notes,colour,secret");
    EXPECT_EQ(CodecInterop::RunTool(scratch_, {"qpdf", "--check", saved.string()}).exitCode, 0);
    // One step: undone, the file keeps its first order.
    Document().Undo();
    EXPECT_EQ(AnnotationOrder(scratch_, Snapshot("tabs-undone.pdf")),
              "agree,name,colour,notes,secret");

    answer(Message::kYes);
    ASSERT_TRUE(
        GuiTest::PumpUntil([&] { return view->GetEditMode() == DocumentView::kTabOrder; }, 10s));
    EXPECT_TRUE(Command(kTabOrder).IsChecked());
}

TEST_F(FormCommands, FieldToolsCalculationOrderAndHighlightFollowTheViewAndTheForm) {
    DocumentView* view = Open(Form(false), "tools.pdf");
    ASSERT_NE(view, nullptr);
    // A form without calculated fields.
    EXPECT_FALSE(Enabled(kCalculationOrder));
    const struct {
        uint32_t command;
        int32_t mode;
    } tools[] = {{2566, 11}, {2564, 12}, {2560, 13}, {2561, 14}, {2563, 15}, {2562, 16}};
    for (const auto& tool : tools) {
        ActionRegistry::Instance().ExecuteAction(tool.command);
        EXPECT_EQ(view->GetEditMode(), tool.mode) << tool.command;
        for (const uint32_t other : kFieldTools)
            EXPECT_EQ(Command(other).IsChecked(), other == tool.command) << other;
        // The shapes and the modes are unchecked by the tool's dependents.
        EXPECT_FALSE(Command(2382).IsChecked());
        EXPECT_FALSE(Command(2308).IsChecked());
    }
    // The signature tool goes back to editing from its own mode.
    ActionRegistry::Instance().ExecuteAction(kSignature);
    EXPECT_EQ(view->GetEditMode(), DocumentView::kSignatureField);
    EXPECT_TRUE(Command(kSignature).IsChecked());
    EXPECT_FALSE(Command(2566).IsChecked());
    ActionRegistry::Instance().ExecuteAction(kSignature);
    EXPECT_EQ(view->GetEditMode(), DocumentView::kEdit);

    ActionRegistry::Instance().ExecuteAction(kHighlight);
    EXPECT_TRUE(view->GetWidgetAnnotations().IsFieldHighlightOn());
    EXPECT_TRUE(Command(kHighlight).IsChecked());
    // The page-flip reader: no field tools, highlighting still offered.
    view->SetViewType(4);
    for (const uint32_t tool : kFieldTools)
        EXPECT_FALSE(Enabled(tool)) << tool;
    EXPECT_FALSE(Enabled(kSignature));
    EXPECT_TRUE(Enabled(kHighlight));
    ActionRegistry::Instance().ExecuteAction(kHighlight);
    EXPECT_FALSE(view->GetWidgetAnnotations().IsFieldHighlightOn());
    view->SetViewType(1);

    // A form with a calculated field in its /CO.
    const fs::path calculated = scratch_ / "calculated.pdf";
    const CodecInterop::ToolResult made = CodecInterop::RunTool(
        scratch_,
        {"/usr/bin/python3", std::string(VORLA_FIXTURES_DIR) + "/../scripting/script_form.py",
         calculated.string(),
         R"({"calculate": {"total": "event.value = 1;"}, "order": ["total"]})"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    ASSERT_NE(Open(calculated, "calculated-open.pdf"), nullptr);
    EXPECT_TRUE(Enabled(kCalculationOrder));
    // The command opens the order's dialog; Cancel ends it.
    std::string shown;
    std::thread driver([&] {
        shown = GuiTest::WaitForWindow("^ Set Calculation Order$");
        if (!shown.empty()) {
            GuiTest::Activate(shown);
            GuiTest::Xdotool({"key", "Escape"});
        }
    });
    ActionRegistry::Instance().ExecuteAction(kCalculationOrder);
    driver.join();
    EXPECT_FALSE(shown.empty());
}

TEST_F(FormCommands, SetCalculationOrderMovesTheLastFirstAndUndoGivesTheOldOrderBack) {
    // Three calculated fields, their order written by pdfcore.
    const fs::path made = scratch_ / "three-made.pdf";
    const CodecInterop::ToolResult form = CodecInterop::RunTool(
        scratch_, {"/usr/bin/python3",
                   std::string(VORLA_FIXTURES_DIR) + "/../scripting/script_form.py", made.string(),
                   R"({"calculate": {"a": "event.value = 1;", "b": "event.value = 2;",)"
                   R"( "total": "event.value = 3;"}})"});
    ASSERT_EQ(form.exitCode, 0) << form.err;
    const fs::path ordered = scratch_ / "three.pdf";
    const CodecInterop::ToolResult edit = CodecInterop::RunTool(
        scratch_,
        {kPdfcore, "edit", made.string(), ordered.string(), "a", "calc-order", "a,b,total"});
    ASSERT_EQ(edit.exitCode, 0) << edit.err;
    const std::string before = CalculationOrderOf(scratch_, ordered);
    const std::vector<std::string> old = [&] {
        std::vector<std::string> numbers;
        std::istringstream in(before);
        for (std::string number; std::getline(in, number, ',');)
            numbers.push_back(number);
        return numbers;
    }();
    ASSERT_EQ(old.size(), 3u) << before;

    ASSERT_NE(Open(ordered, "three-open.pdf"), nullptr);
    ASSERT_TRUE(Enabled(kCalculationOrder));
    // Forms, Set Calculation Order: the last name chosen, moved up twice, OK.
    ClickCommand(kCalculationOrder, " Set Calculation Order", [&] {
        const std::string dialog = GuiTest::WaitForWindow("^ Set Calculation Order$");
        GuiTest::Activate(dialog);
        // A point of the dialog's control: its centre, or `top` pixels below its top.
        const auto at = [](int id, int top) {
            return GuiTest::OnGuiThread([id, top] {
                for (wxWindow* window : wxTopLevelWindows)
                    if (window->IsShown() && window->GetLabel() == " Set Calculation Order") {
                        const wxRect r = window->FindWindow(id)->GetScreenRect();
                        return wxPoint(r.x + r.width / 2,
                                       top >= 0 ? r.y + top : r.y + r.height / 2);
                    }
                return wxPoint(-1, -1);
            });
        };
        // The list's first row, then End: the last name.
        const wxPoint first = at(9403, 8);
        GuiTest::ClickAt(first.x, first.y);
        GuiTest::Xdotool({"key", "--clearmodifiers", "End"});
        const wxPoint up = at(9401, -1);
        GuiTest::ClickAt(up.x, up.y);
        GuiTest::ClickAt(up.x, up.y);
        const wxPoint ok = at(wxID_OK, -1);
        GuiTest::ClickAt(ok.x, ok.y);
    });
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return Document().IsModified(); }, 10s));
    EXPECT_TRUE(Enabled(57603));
    const fs::path saved = Snapshot("three-saved.pdf");
    EXPECT_EQ(CodecInterop::RunTool(scratch_, {"qpdf", "--check", saved.string()}).exitCode, 0);
    EXPECT_EQ(CalculationOrderOf(scratch_, saved), old[2] + "," + old[0] + "," + old[1]);
    // One step: undone, the file keeps its first order.
    Document().Undo();
    EXPECT_EQ(CalculationOrderOf(scratch_, Snapshot("three-undone.pdf")), before);
}

TEST_F(FormCommands, SecurityNeedsTheOwnerPasswordFirstAndOpensNothingWithoutIt) {
    ASSERT_TRUE(Logger::Instance().IsOpen());
    // The dialogs opened, by their titles.
    std::map<std::string, int> opened;
    SecuritySettingsDialog::SetAnswerer([&](SecuritySettingsDialog& dialog) {
        dialog.InitDialog();
        ++opened[dialog.GetTitle().utf8_string()];
        return 2;
    });
    const std::string security = "Change Password";
    const std::string permissions = "Security Settings";
    const auto LogCount = [&](const std::string& title) { return opened[title]; };
    // Unsecured: both dialogs at once, no prompt.
    int prompts = 0;
    std::vector<std::u16string> answers;
    PDFDocument::GetServices().askPassword = [&](const std::u16string&) {
        ++prompts;
        if (answers.empty())
            return std::optional<std::u16string>();
        std::u16string answer = answers.front();
        answers.erase(answers.begin());
        return std::optional<std::u16string>(answer);
    };
    ASSERT_NE(Open(Form(false), "open.pdf"), nullptr);
    int shownSecurity = LogCount(security), shownPermissions = LogCount(permissions);
    ActionRegistry::Instance().ExecuteAction(kSecurity);
    ActionRegistry::Instance().ExecuteAction(kPermissions);
    EXPECT_EQ(prompts, 0);
    EXPECT_EQ(LogCount(security), ++shownSecurity);
    EXPECT_EQ(LogCount(permissions), ++shownPermissions);

    // An owner password: a wrong one asks again, the right one opens the dialog, and once it
    // is known no prompt comes.
    const fs::path owned = scratch_ / "owned.pdf";
    ASSERT_EQ(CodecInterop::RunTool(scratch_, {"qpdf", "--encrypt", "", "owner", "256", "--",
                                               Form(false).string(), owned.string()})
                  .exitCode,
              0);
    ASSERT_NE(Open(owned, "owned-open.pdf"), nullptr);
    answers = {u"wrong", u"owner"};
    ActionRegistry::Instance().ExecuteAction(kSecurity);
    EXPECT_EQ(prompts, 2);
    EXPECT_EQ(LogCount(security), ++shownSecurity);
    ActionRegistry::Instance().ExecuteAction(kPermissions);
    EXPECT_EQ(prompts, 2);
    EXPECT_EQ(LogCount(permissions), ++shownPermissions);

    // Cancel at the prompt opens nothing.
    ASSERT_NE(Open(owned, "owned-cancel.pdf"), nullptr);
    prompts = 0;
    ActionRegistry::Instance().ExecuteAction(kSecurity);
    ActionRegistry::Instance().ExecuteAction(kPermissions);
    EXPECT_EQ(prompts, 2);
    EXPECT_EQ(LogCount(security), shownSecurity);
    EXPECT_EQ(LogCount(permissions), shownPermissions);
    SecuritySettingsDialog::SetAnswerer(nullptr);
}

}  // namespace

namespace {

constexpr uint32_t kViewSignedVersion = 2553;
constexpr uint32_t kCompareSignedVersion = 2554;
constexpr uint32_t kSignatureProperties = 2555;
constexpr uint32_t kEditTool = 2308;
constexpr uint32_t kSave = 57603;

std::string FieldNameOf(const GUIAnnotation& object) {
    const auto* widget = dynamic_cast<const GUIWidgetAnnotation*>(&object);
    if (widget == nullptr || widget->GetWidget() == nullptr)
        return "";
    const std::shared_ptr<Core::FormField> field = widget->GetWidget()->GetFormField();
    return field != nullptr ? field->GetFullName() : "";
}

// Which signatures pdfsig finds valid, in its order.
std::vector<bool> PdfsigValid(const ScratchFolder& scratch, const fs::path& file) {
    const CodecInterop::ToolResult result =
        CodecInterop::RunTool(scratch, {"pdfsig", file.string()});
    std::vector<bool> valid;
    for (size_t at = result.out.find("Signature Validation: "); at != std::string::npos;
         at = result.out.find("Signature Validation: ", at + 1))
        valid.push_back(result.out.compare(at + 22, 15, "Signature is Va") == 0);
    return valid;
}

std::string PdfToText(const ScratchFolder& scratch, const fs::path& file) {
    const CodecInterop::ToolResult text =
        CodecInterop::RunTool(scratch, {"pdftotext", "-layout", file.string(), "-"});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    return text.out;
}

// The commands of a signature field over a reportlab page of three text fields that pdfcore
// signed three times, each signature an update appended to the file before (three revisions),
// and the tab order set with the mouse in the real program.
class SignatureCommands : public FormCommands {
protected:
    void TearDown() override {
        if (DocumentView* view = GetActiveDocumentView())
            view->SetContextMenuShower(nullptr);
        FormCommands::TearDown();
    }

    // The page's three fields, made once per test.
    fs::path ThreeFields(bool morePages) {
        const fs::path form = scratch_ / (morePages ? "fields-pages.pdf" : "fields.pdf");
        if (!fs::exists(form)) {
            std::vector<std::string> command = {
                "/usr/bin/python3", std::string(VORLA_FIXTURES_DIR) + "/forms/three_fields_form.py",
                form.string()};
            if (morePages)
                command.push_back("--more-pages");
            const CodecInterop::ToolResult made = CodecInterop::RunTool(scratch_, command);
            EXPECT_EQ(made.exitCode, 0) << made.err;
        }
        return form;
    }
    // S1, S2 and S3 signed one after the other with two self-signed IDs of pdfcore.
    fs::path SignedThrice() {
        const fs::path signedFile = scratch_ / "s3.pdf";
        if (fs::exists(signedFile))
            return signedFile;
        const auto run = [this](const std::vector<std::string>& command) {
            const CodecInterop::ToolResult result = CodecInterop::RunTool(scratch_, command);
            EXPECT_EQ(result.exitCode, 0) << command[1] << ": " << result.err;
        };
        run({kPdfcore, "id-new", "Pat Signer", (scratch_ / "pat.certificate").string()});
        run({kPdfcore, "id-new", "Robin Second", (scratch_ / "robin.certificate").string()});
        fs::path from = ThreeFields(false);
        const char* ids[] = {"pat", "robin", "pat"};
        const char* rects[] = {"72,300,232,350", "250,300,410,350", "430,300,590,350"};
        for (int n = 1; n <= 3; ++n) {
            const fs::path to = scratch_ / ("s" + std::to_string(n) + ".pdf");
            run({kPdfcore, "sign", from.string(), to.string(), "--id",
                 (scratch_ / (std::string(ids[n - 1]) + ".certificate")).string(), "--name",
                 "S" + std::to_string(n), "--page", "1", "--rect", rects[n - 1]});
            from = to;
        }
        return signedFile;
    }
    GUIWidgetAnnotation* Widget(DocumentView& view, const std::string& name) {
        for (const std::shared_ptr<GUIAnnotation>& object :
             view.GetWidgetAnnotations().GetWidgets())
            if (FieldNameOf(*object) == name)
                return dynamic_cast<GUIWidgetAnnotation*>(object.get());
        return nullptr;
    }
    // The screen point at the middle of the field's widget.
    wxPoint FieldOnScreen(DocumentView& view, const std::string& name) {
        wxPoint at(-1, -1);
        EXPECT_TRUE(GuiTest::PumpUntil([&] { return Widget(view, name) != nullptr; }, 20s)) << name;
        GUIWidgetAnnotation* widget = Widget(view, name);
        if (widget == nullptr)
            return at;
        const Math::Rectangle rect = widget->GetWidget()->GetRect();
        Math::Point centre((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        view.GetPageViewMatrix(*widget->GetPageView()).TransformPoint(centre);
        return view.ClientToScreen(wxPoint(static_cast<int>(std::lround(centre.x)),
                                           static_cast<int>(std::lround(centre.y))));
    }
    // A right click on the field in the Hand tool, as a user gives it; the menu it opens is
    // kept, not shown.
    std::vector<ContextMenu::Item> RightClick(DocumentView& view, const std::string& name) {
        std::vector<ContextMenu::Item> items;
        view.SetContextMenuShower(
            [&items](const ContextMenu& menu, const wxPoint&) { items = menu.Items(); });
        view.SetEditMode(DocumentView::kHand);
        const wxPoint at = FieldOnScreen(view, name);
        const uint64_t menus = view.GetContextMenuCount();
        GuiTest::Drive(
            [&] {
                for (int attempt = 0; attempt < 3; ++attempt) {
                    GuiTest::Xdotool(
                        {"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "3"});
                    if (GuiTest::WaitUntil(
                            [&] {
                                return GuiTest::OnGuiThread([&] {
                                           return wxPoint(
                                               static_cast<int>(view.GetContextMenuCount()), 0);
                                       }).x > static_cast<int>(menus);
                            },
                            5s))
                        break;
                }
            },
            30s);
        view.SetContextMenuShower(nullptr);
        return items;
    }
    // The command as the menu runs it, once the events of the click are through.
    void RunCommand(uint32_t command) {
        wxTheApp->CallAfter([command] { ActionRegistry::Instance().ExecuteAction(command); });
    }
};

TEST_F(SignatureCommands, ViewSignedVersionOpensTheSecondRevisionTitledWithItsNumber) {
    const fs::path source = SignedThrice();
    EXPECT_EQ(PdfsigValid(scratch_, source), (std::vector<bool>{true, true, true}));
    DocumentView* view = Open(source, "thrice.pdf");
    ASSERT_NE(view, nullptr);
    const std::vector<ContextMenu::Item> menu = RightClick(*view, "S2");
    ASSERT_FALSE(menu.empty());
    const size_t before = TheApp().GetOpenDocuments().size();
    RunCommand(kViewSignedVersion);
    ASSERT_TRUE(
        GuiTest::PumpUntil([&] { return TheApp().GetOpenDocuments().size() == before + 1; }, 30s));
    DocumentView* shown = GetActiveDocumentView();
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown, view);
    PDFDocument* revision = shown->GetDocument()->GetDocument();
    const std::u16string title =
        Platform::Utf8::Decode((scratch_ / "thrice.pdf").string()) + u" - Revision 2 of 3";
    EXPECT_EQ(revision->GetTitle(), title);
    EXPECT_FALSE(revision->IsModified());
    // The file it shows holds what pdfcore cuts out of the source for S2: S1 and S2, both
    // valid; the source keeps its three signatures.
    const fs::path file = revision->GetFilePath();
    EXPECT_EQ(file.parent_path(), Core::PDFCore::GetTempDirectory());
    const fs::path expected = scratch_ / "revision2.pdf";
    ASSERT_EQ(CodecInterop::RunTool(
                  scratch_, {kPdfcore, "signed-revision", source.string(), "S2", expected.string()})
                  .exitCode,
              0);
    EXPECT_EQ(ScratchFolder::Read(file), ScratchFolder::Read(expected));
    EXPECT_EQ(PdfToText(scratch_, file), PdfToText(scratch_, expected));
    EXPECT_EQ(PdfsigValid(scratch_, file), (std::vector<bool>{true, true}));
    EXPECT_EQ(PdfsigValid(scratch_, scratch_ / "thrice.pdf"),
              (std::vector<bool>{true, true, true}));
    // Its file goes with the document.
    TheApp().CloseDocumentWithoutAsking(revision);
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(SignatureCommands, CompareSignedVersionComparesTheFileOrASavedCopyOfUnsavedChanges) {
    const fs::path source = SignedThrice();
    // The files of the reports as they opened.
    std::set<fs::path> reports;
    const auto compare = [&](DocumentView& view) -> PDFDocument* {
        EXPECT_FALSE(RightClick(view, "S2").empty());
        const size_t before = TheApp().GetOpenDocuments().size();
        RunCommand(kCompareSignedVersion);
        if (!GuiTest::PumpUntil([&] { return TheApp().GetOpenDocuments().size() == before + 1; },
                                60s))
            return nullptr;
        DocumentView* report = GetActiveDocumentView();
        if (report == nullptr || report == &view)
            return nullptr;
        reports.insert(report->GetDocument()->GetDocument()->GetFilePath());
        return report->GetDocument()->GetDocument();
    };
    const auto marks = [&](PDFDocument& report, const std::string& name) {
        const fs::path saved = scratch_ / name;
        EXPECT_TRUE(report.SaveToPath(saved));
        return CodecInterop::RunTool(scratch_, {kPdfcore, "annots", saved.string()}).out;
    };
    const auto temporaryPdfs = [] {
        std::set<fs::path> found;
        std::error_code error;
        for (const fs::directory_entry& entry :
             fs::directory_iterator(Core::PDFCore::GetTempDirectory(), error))
            if (entry.path().extension() == ".pdf")
                found.insert(entry.path());
        return found;
    };
    const std::set<fs::path> temporaries = temporaryPdfs();

    // Unchanged: the revision against the file, whose page says the same.
    DocumentView* plain = Open(source, "plain.pdf");
    ASSERT_NE(plain, nullptr);
    const std::u16string plainPath = Platform::Utf8::Decode((scratch_ / "plain.pdf").string());
    PDFDocument* first = compare(*plain);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetTitle(),
              u"Compare-[" + plainPath + u" - Revision 2 of 3] and [" + plainPath + u"]");
    EXPECT_EQ(marks(*first, "report-plain.pdf").find("Compare : "), std::string::npos);

    // Words typed over the page's heading and not saved: the comparison marks them, and the
    // file on disk still has the heading.
    DocumentView* typed = Open(source, "typed.pdf");
    ASSERT_NE(typed, nullptr);
    Core::CCaret& caret = Document().GetCaret();
    caret.SetFindStartPage(0);
    ASSERT_TRUE(caret.QuickFindNext(u"Three fields"));
    caret.TypeText(u"Typed words");
    ASSERT_TRUE(Document().IsModified());
    PDFDocument* second = compare(*typed);
    ASSERT_NE(second, nullptr);
    const std::string found = marks(*second, "report-typed.pdf");
    EXPECT_NE(found.find("Compare : "), std::string::npos) << found;
    EXPECT_NE(PdfToText(scratch_, scratch_ / "report-typed.pdf").find("Typed"), std::string::npos);
    EXPECT_NE(PdfToText(scratch_, scratch_ / "typed.pdf").find("Three fields"), std::string::npos);
    // The revisions and the saved copy went with their comparisons; the reports' own files
    // stay while they are open.
    std::set<fs::path> left = temporaryPdfs();
    for (const fs::path& known : temporaries)
        left.erase(known);
    for (const fs::path& report : reports)
        left.erase(report);
    EXPECT_TRUE(left.empty()) << left.begin()->string();
}

TEST_F(SignatureCommands, PropertiesShowTheSignatureFieldAndDeleteTakesItFromThePaneAtOnce) {
    DocumentView* view = Open(SignedThrice(), "props.pdf");
    ASSERT_NE(view, nullptr);
    const std::shared_ptr<PropertiesView> properties = controller_->GetPropertiesView();
    const std::shared_ptr<SignaturesView> pane = controller_->GetSignaturesView();
    pane->Refresh();
    ASSERT_EQ(pane->GetRows().size(), 3u);

    ASSERT_FALSE(RightClick(*view, "S2").empty());
    properties->ShowAnnotation(nullptr, false);
    RunCommand(kSignatureProperties);
    ASSERT_TRUE(
        GuiTest::PumpUntil([&] { return properties->GetShownAnnotation() != nullptr; }, 10s));
    EXPECT_EQ(FieldNameOf(*properties->GetShownAnnotation()), "S2");

    // A text field selected: the command does nothing.
    properties->ShowAnnotation(nullptr, false);
    view->GetWidgetAnnotations().SetCurrent(Widget(*view, "A"));
    ActionRegistry::Instance().ExecuteAction(kSignatureProperties);
    EXPECT_EQ(properties->GetShownAnnotation(), nullptr);
    ActionRegistry::Instance().ExecuteAction(kDeleteSignature);
    EXPECT_EQ(pane->GetRows().size(), 3u);
    EXPECT_NE(Widget(*view, "A"), nullptr);

    ASSERT_FALSE(RightClick(*view, "S2").empty());
    ActionRegistry::Instance().ExecuteAction(kDeleteSignature);
    std::vector<std::string> left;
    for (const SignaturesView::Row& row : pane->GetRows())
        if (const std::shared_ptr<Core::FormField> field = row.field.lock())
            left.push_back(field->GetFullName());
    EXPECT_EQ(left, (std::vector<std::string>{"S1", "S3"}));
    EXPECT_TRUE(Document().IsModified());
}

TEST_F(SignatureCommands, ARevisionThatCannotBeCutOutSaysSoAndOpensNothing) {
    // qpdf's editable form of the file, S2's byte range reaching past the end, the offsets
    // mended by fix-qdf.
    const fs::path qdf = scratch_ / "thrice.qdf";
    ASSERT_EQ(CodecInterop::RunTool(scratch_, {"qpdf", "--qdf", "--object-streams=disable",
                                               SignedThrice().string(), qdf.string()})
                  .exitCode,
              0);
    std::string bytes = ScratchFolder::Read(qdf);
    const size_t s2 = bytes.find("/T (S2)");
    ASSERT_NE(s2, std::string::npos);
    // The signature dictionary that S2's /V names: qpdf writes the keys in order, /V after /T.
    const size_t v = bytes.find("/V ", s2);
    ASSERT_NE(v, std::string::npos);
    const std::string object = bytes.substr(v + 3, bytes.find(" R", v) - v - 3) + " obj";
    const size_t dictionary = bytes.find("\n" + object);
    ASSERT_NE(dictionary, std::string::npos) << object;
    const size_t range = bytes.find("/ByteRange [", dictionary);
    ASSERT_NE(range, std::string::npos);
    const size_t close = bytes.find(']', range);
    bytes.replace(range, close + 1 - range, "/ByteRange [0 10 20 99999999]");
    scratch_.Write("damaged.qdf", bytes);
    const CodecInterop::ToolResult fixed =
        CodecInterop::RunTool(scratch_, {"sh", "-c",
                                         "fix-qdf '" + (scratch_ / "damaged.qdf").string() +
                                             "' > '" + (scratch_ / "damaged.pdf").string() + "'"});
    ASSERT_EQ(fixed.exitCode, 0) << fixed.err;

    DocumentView* view = Open(scratch_ / "damaged.pdf", "damaged-open.pdf");
    ASSERT_NE(view, nullptr);
    ASSERT_FALSE(RightClick(*view, "S2").empty());
    const size_t before = TheApp().GetOpenDocuments().size();
    std::u16string said;
    RunCommand(kViewSignedVersion);
    GuiTest::Drive(
        [&] {
            ASSERT_TRUE(GuiTest::WaitUntil([&] { return MessageButton(Message::kOk).x >= 0; }));
            GuiTest::RunOnGuiThread([&] {
                for (wxWindow* window : wxTopLevelWindows)
                    if (auto* box = dynamic_cast<Message::Dialog*>(window); box && box->IsShown())
                        said = box->GetText();
            });
            ClickMessageButton(Message::kOk);
        },
        60s);
    EXPECT_EQ(said, Localization::LoadText(504));
    GuiTest::Settle();
    EXPECT_EQ(TheApp().GetOpenDocuments().size(), before);
    EXPECT_EQ(GetActiveDocumentView(), view);
}

TEST_F(SignatureCommands, TabOrderClickedWithTheMouseIsOneStepAndSavedAsClicked) {
    DocumentView* view = Open(ThreeFields(true), "clicked.pdf");
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(AnnotationOrder(scratch_, scratch_ / "clicked.pdf"), "A,B,C");
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return Enabled(kTabOrder); }, 20s));
    RunCommand(kTabOrder);
    GuiTest::Drive([] { ClickMessageButton(Message::kYes); }, 30s);
    ASSERT_TRUE(
        GuiTest::PumpUntil([&] { return view->GetEditMode() == DocumentView::kTabOrder; }, 10s));
    const size_t steps = Document().GetUndoHistory().GetCount();
    std::vector<wxPoint> points;
    for (const char* name : {"C", "A", "B"})
        points.push_back(FieldOnScreen(*view, name));
    GuiTest::Drive(
        [&] {
            for (const wxPoint& at : points) {
                GuiTest::ClickAt(at.x, at.y);
                GuiTest::SettleFromDriver();
            }
        },
        30s);
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] {
            return view->GetTabOrder().GetNextPlace() == 0 && view->GetTabOrder().GetPage() == 0;
        },
        10s));
    EXPECT_EQ(Document().GetUndoHistory().GetCount(), steps);
    ActionRegistry::Instance().ExecuteAction(kEditTool);
    EXPECT_EQ(Document().GetUndoHistory().GetCount(), steps + 1);
    ActionRegistry::Instance().ExecuteAction(kSave);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return !Document().IsModified(); }, 30s));
    EXPECT_EQ(AnnotationOrder(scratch_, scratch_ / "clicked.pdf"), "C,A,B");
    EXPECT_EQ(
        CodecInterop::RunTool(scratch_, {"qpdf", "--check", (scratch_ / "clicked.pdf").string()})
            .exitCode,
        0);
}

TEST_F(SignatureCommands, ANewDigitalIdFromThePropertiesIsNamedInPlaceAndSignsTheSavedFile) {
    const fs::path source = scratch_ / "unsigned-source.pdf";
    ASSERT_EQ(CodecInterop::RunTool(
                  scratch_, {"/usr/bin/python3",
                             std::string(VORLA_FIXTURES_DIR) + "/forms/unsigned_signature_form.py",
                             source.string()})
                  .exitCode,
              0);
    DocumentView* view = Open(source, "unsigned.pdf");
    ASSERT_NE(view, nullptr);
    ActionRegistry::Instance().ExecuteAction(kEditTool);
    const std::shared_ptr<PropertiesView> properties = controller_->GetPropertiesView();
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return Widget(*view, "Sig") != nullptr; }, 20s));
    GUIWidgetAnnotation* widget = Widget(*view, "Sig");
    properties->ShowAnnotation(widget);
    wxPropertyGrid* grid = properties->GetGrid();
    ASSERT_NE(grid, nullptr);
    // The grid rebuilds its rows after a change: the row is looked up anew each time.
    const auto certificateRow = [grid]() -> ItemCertificateView* {
        for (wxPropertyGridIterator it = grid->GetIterator(); !it.AtEnd(); ++it)
            if (auto* row = dynamic_cast<ItemCertificateView*>(*it))
                return row;
        return nullptr;
    };
    ItemCertificateView* row = certificateRow();
    ASSERT_NE(row, nullptr);
    const int newChoice = row->GetChoices().Index("New...");
    ASSERT_NE(newChoice, wxNOT_FOUND);
    // "New..." picked in the row's drop-down list, as the list tells the grid of a pick.
    grid->SelectProperty(row, true);
    auto* list = dynamic_cast<wxOwnerDrawnComboBox*>(grid->GetEditorControl());
    ASSERT_NE(list, nullptr);
    list->SetSelection(newChoice);
    wxCommandEvent picked(wxEVT_COMBOBOX, list->GetId());
    picked.SetEventObject(list);
    picked.SetInt(newChoice);
    list->GetEventHandler()->ProcessEvent(picked);
    // The row of the new ID takes the typed name at once: its edit has the focus, all selected.
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] {
            ItemCertificateView* current = certificateRow();
            wxTextCtrl* edit = grid->GetEditorTextCtrl();
            long from = 0, to = 0;
            if (edit != nullptr)
                edit->GetSelection(&from, &to);
            return current != nullptr && grid->GetSelection() == current && edit != nullptr &&
                   edit->GetValue() == "Enter Name" &&
                   (wxWindow::FindFocus() == edit ||
                    wxWindow::FindFocus() == grid->GetEditorControl()) &&
                   from == 0 && to == 10;
        },
        10s))
        << (certificateRow() ? certificateRow()->GetDisplayedString() : wxString("<no row>"));
    ASSERT_NE(certificateRow(), nullptr);
    EXPECT_TRUE(certificateRow()->IsNameEditable());
    // The name typed over the selected text, as the user types it.
    GuiTest::Drive(
        [&] {
            GuiTest::Activate(window_);
            GuiTest::Xdotool({"type", "--delay", "20", "Robin Tester"});
            GuiTest::Xdotool({"key", "Return"});
        },
        30s);
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] {
            ItemCertificateView* current = certificateRow();
            return current != nullptr && current->GetDisplayedString() == "Robin Tester";
        },
        10s));
    const auto* signature = dynamic_cast<GUISignatureWidgetAnnotation*>(widget);
    ASSERT_NE(signature, nullptr);
    ASSERT_NE(signature->GetCertificate(), nullptr);
    EXPECT_EQ(signature->GetCertificate()->GetName(), u"Robin Tester");

    // Saved: the field signed with the ID made for it, which pdfsig holds valid.
    ActionRegistry::Instance().ExecuteAction(kSave);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return !Document().IsModified(); }, 60s));
    const fs::path saved = scratch_ / "unsigned.pdf";
    EXPECT_EQ(PdfsigValid(scratch_, saved), (std::vector<bool>{true}));
    const CodecInterop::ToolResult info =
        CodecInterop::RunTool(scratch_, {"pdfsig", saved.string()});
    EXPECT_NE(info.out.find("Robin Tester"), std::string::npos) << info.out;
    EXPECT_EQ(CodecInterop::RunTool(scratch_, {"qpdf", "--check", saved.string()}).exitCode, 0);
}

TEST_F(FormCommands, AnItemAddedInTheValueListIsAChangeThatSaveOffersAndWrites) {
    DocumentView* view = Open(Form(false), "values.pdf");
    ASSERT_NE(view, nullptr);
    ActionRegistry::Instance().ExecuteAction(kEditTool);
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] {
            for (const auto& object : view->GetWidgetAnnotations().GetWidgets())
                if (FieldNameOf(*object) == "colour")
                    return true;
            return false;
        },
        20s));
    GUIAnnotation* colour = nullptr;
    for (const auto& object : view->GetWidgetAnnotations().GetWidgets())
        if (FieldNameOf(*object) == "colour")
            colour = object.get();
    ASSERT_NE(colour, nullptr);
    ASSERT_FALSE(Document().IsModified());
    ASSERT_FALSE(Enabled(kSave));
    // The Value List row of the pane, its dialog confirmed with one more item: the row takes
    // the dialog's list and writes it, as after the dialog.
    const std::shared_ptr<PropertiesView> properties = controller_->GetPropertiesView();
    properties->ShowAnnotation(colour);
    wxPropertyGrid* grid = properties->GetGrid();
    ASSERT_NE(grid, nullptr);
    ItemStringPairListView* row = nullptr;
    for (wxPropertyGridIterator it = grid->GetIterator(); !it.AtEnd() && row == nullptr; ++it)
        row = dynamic_cast<ItemStringPairListView*>(*it);
    ASSERT_NE(row, nullptr);
    StringPairList list = row->GetStringPairList();
    ASSERT_EQ(list.pairs.size(), 3u);
    list.Add(u"Yellow", u"Yellow");
    row->SetStringPairList(list);
    dynamic_cast<PropertyItem&>(*row).WriteBack();
    EXPECT_TRUE(Document().IsModified());
    // The ribbon's Save is offered at once, without another command looking at it first.
    EXPECT_TRUE(Command(kSave).IsEnabled());
    ActionRegistry::Instance().ExecuteAction(kSave);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return !Document().IsModified(); }, 30s));
    // qpdf reads the fourth option from the saved file.
    EXPECT_EQ(ReadByQpdf(scratch_, scratch_ / "values.pdf",
                         "for f in v(root['/AcroForm'])['/Fields']:\n"
                         "    f=v(f)\n"
                         "    if f.get('/T')=='u:colour': print(','.join("
                         "(x if isinstance(x,str) else v(x)[1])[2:] for x in v(f['/Opt'])))\n"),
              "Red,Green,Blue,Yellow");
}

}  // namespace
