// The clipboard commands of the Edit mode on a real display: a cut word pasted back, Copy as
// Table read by unrtf, text and a picture on the clipboard together, and a file that forbids
// copying. What the program puts on the clipboard is read back with xclip, saved files with
// pdftotext.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "app/annotations/gui_widget_annotation.h"
#include "app/annotations/gui_widget_annotations_manager.h"
#include "app/commands/actions/action_params.h"
#include "app/shell/frame/frame_document_test.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/view_test_support.h"
#include "app/view/transform/multi_selection_transformer.h"
#include "app/view/transform/transformer.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/forms/form_field.h"
#include "engine/forms/text_widget_annotation.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/text/blocks/text_block.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using CodecInterop::RunTool;
using ShellTesting::ActionOf;

constexpr uint32_t kEditMode = 2308;
constexpr uint32_t kCopyAsTable = 2412;
constexpr uint32_t kQuickFind = 1931;

// Helvetica lines set by Ghostscript: a sentence, then a table of two columns and two rows.
const char* const kPage =
    "%!PS\n<< /PageSize [612 792] >> setpagedevice /Helvetica findfont 20 scalefont setfont\n"
    "72 700 moveto (Hello brave world) show\n"
    "72 600 moveto (Fruit) show 300 600 moveto (Price) show\n"
    "72 570 moveto (Apple) show 300 570 moveto (Seven) show\nshowpage\n";

class ClipboardCommands : public ShellTesting::FrameDocumentTest {
protected:
    void SetUp() override {
        PDFDocument::Services services;
        services.askPassword = [](const std::u16string&) -> std::optional<std::u16string> {
            return u"u";
        };
        PDFDocument::SetServices(std::move(services));
        ShowFrame();
        installed_ = std::make_unique<Core::SystemFontList>();
        original_ = scratch_ / "words.pdf";
        const CodecInterop::ToolResult gs =
            RunTool(scratch_,
                    {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                     "-sOutputFile=" + original_.string(), scratch_.Write("w.ps", kPage).string()});
        ASSERT_EQ(gs.exitCode, 0) << gs.err;
    }
    void TearDown() override {
        DocumentPermissions::SetReporter(nullptr);
        PDFDocument::SetServices({});
        CloseFrame();
    }
    // What xclip reads from the clipboard (of the target), while the program serves it.
    std::string ReadClipboard(const std::string& target = {}) {
        std::string out;
        std::atomic<bool> done{false};
        std::thread reader([&] {
            std::vector<std::string> arguments = {"xclip", "-o", "-selection", "clipboard"};
            if (!target.empty()) {
                arguments.push_back("-t");
                arguments.push_back(target);
            }
            out = RunTool(scratch_, arguments).out;
            done = true;
        });
        GuiTest::PumpUntil([&] { return done.load(); }, 10s);
        reader.join();
        return out;
    }
    // The word found with the status bar's box, then the keys to the view.
    void SelectWord(const std::string& word) {
        FindWord(word);
        view_->SetFocus();
        GuiTest::Settle();
    }
    // Selects from the first word through the last one as a drag of the caret would.
    void SelectFromTo(const std::string& first, const std::string& last) {
        FindWord(first);
        Core::CCaret& caret = document_->GetCaret();
        const Core::TextLocation start = caret.GetSelectionRange().first;
        FindWord(last);
        const Core::TextLocation end = caret.GetSelectionRange().second;
        caret.MarkSelection(false);
        caret.SetAnchor(start);
        caret.MoveTo(start);
        caret.SetExtendSelection(true);
        caret.MoveTo(end);
        caret.SetExtendSelection(false);
        caret.MarkSelection(true);
        ActionRegistry::Instance().UpdateAll();
        view_->SetFocus();
        GuiTest::Settle();
    }
    fs::path SaveCopy(const std::string& name) {
        const fs::path path = scratch_ / name;
        EXPECT_TRUE(controller_->Save(path, true));
        return path;
    }

    fs::path original_;
};

// On LibreOffice's pages, whose embedded subsets hold the word's letters.
TEST_F(ClipboardCommands, ACutWordPastedBackStandsInTheTextAgain) {
    Open(ShellTesting::LetterThreePages(scratch_));
    ActionRegistry::Instance().ExecuteAction(kEditMode);
    SelectWord("Two");
    Keys("ctrl+x");
    EXPECT_EQ(ReadClipboard(), "Two");
    GuiTest::PumpUntil([] { return DocumentView::ClipboardKind() == 3; }, 5s);
    Keys("ctrl+v");
    EXPECT_EQ(ViewTesting::PageTexts(SaveCopy("pasted.pdf")),
              (std::vector<std::string>{"One", "Two", "Three"}));
}

// Lines copied reach the desktop's programs ended by LF, as pdftotext writes them; no CR.
TEST_F(ClipboardCommands, CopiedLinesEndWithLineFeedsAsThisDesktopsProgramsRead) {
    Open(original_);
    ActionRegistry::Instance().ExecuteAction(kEditMode);
    SelectFromTo("Hello", "Fruit");
    Keys("ctrl+c");
    const std::string copied = ReadClipboard();
    // The first line as pdftotext reads it and the first word of the next.
    const CodecInterop::ToolResult poppler =
        RunTool(scratch_, {"pdftotext", "-raw", original_.string(), "-"});
    ASSERT_EQ(poppler.exitCode, 0) << poppler.err;
    std::istringstream read(poppler.out);
    std::string first;
    std::string second;
    ASSERT_TRUE(std::getline(read, first) && std::getline(read, second));
    EXPECT_EQ(copied, first + "\n" + second.substr(0, second.find(' ')));
}

// The selected lines as an RTF table: unrtf finds the four words in two rows of two cells.
TEST_F(ClipboardCommands, CopyAsTableGivesAnRtfTableOfTheLinesAndColumns) {
    Open(original_);
    ActionRegistry::Instance().ExecuteAction(kEditMode);
    SelectFromTo("Fruit", "Seven");
    ActionRegistry::Instance().UpdateAction(kCopyAsTable);
    ASSERT_TRUE(ActionOf(kCopyAsTable)->IsEnabled());
    ActionRegistry::Instance().ExecuteAction(kCopyAsTable);
    GuiTest::Settle();
    const std::string rtf = ReadClipboard("text/rtf");
    ASSERT_EQ(rtf.rfind("{\\rtf", 0), 0u) << rtf;
    const fs::path file = scratch_.Write("table.rtf", rtf);
    const std::string html = RunTool(scratch_, {"unrtf", "--html", file.string()}).out;
    const auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = html.find(what); at != std::string::npos; at = html.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("<tr"), 2u) << html;
    EXPECT_EQ(count("<td"), 4u) << html;
    // The cells' words in reading order.
    const std::string text = RunTool(scratch_, {"unrtf", "--text", file.string()}).out;
    size_t at = 0;
    for (const char* word : {"Fruit", "Price", "Apple", "Seven"}) {
        at = text.find(word, at);
        ASSERT_NE(at, std::string::npos) << word << "\n" << text;
    }
}

// Text and a picture offered together: Paste takes the text.
TEST_F(ClipboardCommands, TextAndAPictureTogetherPasteTheText) {
    Open(ShellTesting::LetterThreePages(scratch_));
    ActionRegistry::Instance().ExecuteAction(kEditMode);
    {
        wxClipboardLocker locker;
        ASSERT_TRUE(!!locker);
        auto* both = new wxDataObjectComposite();  // The clipboard owns it.
        both->Add(new wxTextDataObject(wxS("Tee")), true);
        wxImage red(20, 10);
        red.SetRGB(wxRect(0, 0, 20, 10), 200, 30, 30);
        both->Add(new wxBitmapDataObject(wxBitmap(red)));
        ASSERT_TRUE(wxTheClipboard->SetData(both));
    }
    GuiTest::PumpUntil([] { return DocumentView::ClipboardKind() == 3; }, 5s);
    SelectWord("Two");
    Keys("ctrl+v");
    const fs::path pasted = SaveCopy("pasted.pdf");
    EXPECT_EQ(ViewTesting::PageTexts(pasted), (std::vector<std::string>{"One", "Tee", "Three"}));
    const std::string images = RunTool(scratch_, {"pdfimages", "-list", pasted.string()}).out;
    EXPECT_EQ(images.find(" 20 "), std::string::npos) << images;
}

// A file whose permissions forbid taking its text out: Copy shows the guard's refusal and
// leaves the clipboard as it was.
TEST_F(ClipboardCommands, CopyInAFileThatForbidsExtractionShowsTheRefusal) {
    const fs::path locked = scratch_ / "locked.pdf";
    ASSERT_EQ(RunTool(scratch_, {"qpdf", "--encrypt", "u", "o", "256", "--extract=n", "--",
                                 original_.string(), locked.string()})
                  .exitCode,
              0);
    ASSERT_EQ(RunTool(scratch_, {"xclip", "-selection", "clipboard", "-i",
                                 scratch_.Write("before.txt", "before").string()})
                  .exitCode,
              0);
    static std::vector<uint32_t> refusals;
    refusals.clear();
    DocumentPermissions::SetReporter([](uint32_t text) {
        refusals.push_back(text);
        return false;
    });
    Open(locked);
    ActionRegistry::Instance().ExecuteAction(kEditMode);
    SelectWord("brave");
    Keys("ctrl+c");
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0], DocumentPermissions::RefusalText(6));
    EXPECT_EQ(ReadClipboard(), "before");
}

// Three typed edits undone with Ctrl+Z leave nothing to save; one Ctrl+Y has something again.
TEST_F(ClipboardCommands, TypingUndoneToTheStartLeavesTheDocumentUnmodified) {
    Open(original_);
    ActionRegistry::Instance().ExecuteAction(kEditMode);
    SelectWord("brave");
    const size_t before = document_->GetUndoHistory().GetCount();
    for (const char* key : {"x", "y", "z"})
        Keys(key);
    ASSERT_EQ(document_->GetUndoHistory().GetCount(), before + 3);
    ASSERT_TRUE(document_->IsModified());
    for (int i = 0; i < 3; ++i)
        Keys("ctrl+z");
    EXPECT_FALSE(document_->IsModified());
    EXPECT_EQ(ViewTesting::PageTexts(SaveCopy("undone.pdf")), ViewTesting::PageTexts(original_));
    Keys("ctrl+y");
    EXPECT_TRUE(document_->IsModified());
}

// Bold with the caret in a line and nothing selected: the text typed next is set in a bold
// face, which pdffonts finds in the saved file and not in the original. The line's Helvetica
// is not embedded and the system has no face of that name: the bold is the standard
// Helvetica-Bold.
TEST_F(ClipboardCommands, BoldAtTheCaretSetsTheTextTypedNextInABoldFace) {
    const auto boldFaces = [&](const fs::path& pdf) {
        const std::string fonts = RunTool(scratch_, {"pdffonts", pdf.string()}).out;
        return fonts.find("Helvetica-Bold") != std::string::npos;
    };
    ASSERT_FALSE(boldFaces(original_));
    Open(original_);
    ActionRegistry::Instance().ExecuteAction(kEditMode);
    SelectWord("world");
    Keys("End");
    ASSERT_FALSE(document_->GetCaret().HasSelection());
    Core::FontAttributes bold;
    bold.style = Core::kStyleBold;
    view_->ApplyTextFormat(bold);
    EXPECT_EQ(document_->GetCaret().GetTypingAttributes().style & Core::kStyleBold,
              Core::kStyleBold);
    Keys("Q");
    const fs::path saved = SaveCopy("bold.pdf");
    EXPECT_TRUE(boldFaces(saved)) << RunTool(scratch_, {"pdffonts", saved.string()}).out;
    std::vector<std::string> expected = ViewTesting::PageTexts(original_);
    expected[0].insert(expected[0].find("world") + 5, "Q");
    EXPECT_EQ(ViewTesting::PageTexts(saved), expected);
}

// The search box from the hand tool: a word found switches to text selection; a word the file
// does not hold is reported, and the hand comes back.
TEST_F(ClipboardCommands, TheSearchBoxLendsTheHandToTextSelectionOnlyWhileItFinds) {
    Open(original_);
    ASSERT_EQ(view_->GetEditMode(), DocumentView::kHand);
    {
        GuiTest::WindowCloser closer("^Vorla PDF$");
        ActionOf(kQuickFind)->Run(Params<wxString>("Nowhere"));
        GuiTest::PumpUntil([&] { return closer.Seen() > 0; }, 10s);
        EXPECT_EQ(closer.Seen(), 1);
    }
    EXPECT_EQ(view_->GetEditMode(), DocumentView::kHand);
    EXPECT_FALSE(document_->GetCaret().HasSelection());
    FindWord("brave");
    EXPECT_EQ(view_->GetEditMode(), DocumentView::kSelectText);
    EXPECT_EQ(document_->GetCaret().GetSelectedText(), u"brave");
}

// Reportlab's form after a page edit: the name field focused and typed into in the hand tool,
// then Ctrl+Z takes back the field's last letter before the document's edit; with the focus
// gone Ctrl+Z undoes the committed value, then the page edit. The ribbon's Undo and Copy
// follow the field.
TEST_F(ClipboardCommands, CtrlZInAFocusedFieldUndoesItsTypingBeforeTheDocumentsEdit) {
    const fs::path form = scratch_ / "form.pdf";
    ASSERT_EQ(RunTool(scratch_,
                      {"/usr/bin/python3",
                       std::string(VORLA_FIXTURES_DIR) + "/forms/form_data_form.py", form.string()})
                  .exitCode,
              0);
    Open(form);
    ASSERT_EQ(view_->GetEditMode(), DocumentView::kHand);
    GUIWidgetAnnotation* name = nullptr;
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] {
            for (const auto& object : view_->GetWidgetAnnotations().GetWidgets()) {
                auto* widget = dynamic_cast<GUIWidgetAnnotation*>(object.get());
                if (widget != nullptr && widget->GetName() == u"name")
                    name = widget;
            }
            return name != nullptr;
        },
        20s));
    ASSERT_TRUE(view_->RotatePages({0}, 90));
    document_->SetModified();
    const Core::UndoHistory& history = document_->GetUndoHistory();
    const int32_t position = history.GetPosition();
    ASSERT_TRUE(history.CanUndo());
    view_->GetWidgetAnnotations().SetFocusedWidget(name);
    view_->SetFocus();
    GuiTest::Settle();
    for (const char* key : {"a", "b"})
        Keys(key);
    const auto typed = [&] {
        const auto* text = dynamic_cast<const Core::TextWidgetAnnotation*>(name->GetWidget().get());
        return text != nullptr ? text->GetText() : u"(none)";
    };
    // A loaded display may take its time over the keys: each result is waited for.
    const auto until = [](const std::function<bool()>& done) {
        return GuiTest::PumpUntil(done, 20s);
    };
    ASSERT_TRUE(until([&] { return typed() == u"ab"; }));
    Keys("ctrl+z");
    EXPECT_TRUE(until([&] { return typed() == u"a"; }));
    EXPECT_EQ(history.GetPosition(), position);
    EXPECT_EQ(document_->GetPage(0)->GetRotate(), 90);
    // The letter left selected: the ribbon's Copy is offered and copies it.
    Keys("ctrl+a");
    ASSERT_TRUE(until([&] { return name->HasSelection(); }));
    ActionRegistry::Instance().UpdateAll();
    EXPECT_TRUE(ActionOf(57634)->IsEnabled());
    EXPECT_TRUE(ActionOf(57643)->IsEnabled());
    ActionRegistry::Instance().ExecuteAction(57634);
    EXPECT_EQ(ReadClipboard(), "a");
    // The focus gone, the field's value is committed as an edit of the document: Ctrl+Z takes
    // it back, then the page edit.
    view_->GetWidgetAnnotations().SetFocusedWidget(nullptr);
    ASSERT_EQ(name->GetFormField()->GetValue(), u"a");
    Keys("ctrl+z");
    EXPECT_TRUE(until([&] { return name->GetFormField()->GetValue().empty(); }));
    EXPECT_EQ(document_->GetPage(0)->GetRotate(), 90);
    Keys("ctrl+z");
    EXPECT_TRUE(until([&] { return history.GetPosition() == position - 1; }));
    EXPECT_EQ(document_->GetPage(0)->GetRotate(), 0);
}

// A group of the sentence's and the table's first text blocks, as Ctrl+click makes it: the
// ribbon offers Copy, Cut and Copy as Table for its text, and Copy copies both blocks.
TEST_F(ClipboardCommands, AGroupOfTextBlocksOffersTheClipboardCommandsAndCopiesItsText) {
    Open(original_);
    ActionRegistry::Instance().ExecuteAction(kEditMode);
    Core::Page* page = document_->GetPageRepository().GetLoadedPage(0);
    ASSERT_NE(page, nullptr);
    page->BuildTextBlocks();
    ASSERT_GE(page->GetTextBlockCount(), 2u);
    auto group =
        std::make_unique<MultiSelectionTransformer>(*document_, &document_->GetPageRepository(), 0);
    group->ToggleTextBlock(0);
    group->ToggleTextBlock(1);
    group->SetActive(true);
    view_->SetActiveTransformer(std::move(group));
    ASSERT_EQ(view_->GetTransformerKind(), Transformer::kMultipleSelection);
    EXPECT_TRUE(view_->IsMultiSelectionEmpty());
    EXPECT_TRUE(view_->TransformerHoldsObjects());
    ActionRegistry::Instance().UpdateAll();
    EXPECT_TRUE(ActionOf(57634)->IsEnabled());
    EXPECT_TRUE(ActionOf(57635)->IsEnabled());
    EXPECT_TRUE(ActionOf(kCopyAsTable)->IsEnabled());
    ActionRegistry::Instance().ExecuteAction(57634);
    const std::string copied = ReadClipboard();
    std::u16string first = page->GetTextBlock(0).GetText();
    std::u16string second = page->GetTextBlock(1).GetText();
    for (const std::u16string* block : {&first, &second}) {
        std::string narrow;
        for (const char16_t c : *block)
            if (c != u'\r' && c != u'\n')
                narrow += static_cast<char>(c);
        EXPECT_NE(copied.find(narrow), std::string::npos) << narrow << " in " << copied;
    }
}

// A group that holds a picture besides a text block: the ribbon's clipboard commands are not
// offered for it.
TEST_F(ClipboardCommands, AGroupHoldingAPictureIsNotOfferedTheClipboardCommands) {
    Open(ViewTesting::MakePdf(
        "group-picture", {},
        "<< /PageSize [612 792] >> setpagedevice /Helvetica findfont 20 scalefont setfont "
        "72 700 moveto (Alpha beta gamma) show "
        "/row 30 string def gsave 100 400 translate 72 36 scale 30 15 8 [30 0 0 -15 0 15] {row} "
        "image grestore showpage"));
    ActionRegistry::Instance().ExecuteAction(kEditMode);
    Core::Page* page = document_->GetPageRepository().GetLoadedPage(0);
    ASSERT_NE(page, nullptr);
    page->BuildTextBlocks();
    ASSERT_GE(page->GetTextBlockCount(), 1u);
    const std::vector<Core::GraphicsObject*> images = page->CollectImages();
    ASSERT_EQ(images.size(), 1u);
    auto group =
        std::make_unique<MultiSelectionTransformer>(*document_, &document_->GetPageRepository(), 0);
    group->ToggleTextBlock(0);
    group->ToggleElement(*images.front());
    group->SetActive(true);
    view_->SetActiveTransformer(std::move(group));
    EXPECT_FALSE(view_->IsMultiSelectionEmpty());
    ActionRegistry::Instance().UpdateAll();
    EXPECT_FALSE(ActionOf(57634)->IsEnabled());
    EXPECT_FALSE(ActionOf(57635)->IsEnabled());
    EXPECT_FALSE(ActionOf(kCopyAsTable)->IsEnabled());
}

}  // namespace
