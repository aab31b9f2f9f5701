// The search pane in the main frame, as a user drives it: a ten-page LibreOffice document with
// "alpha" on three pages searched from the pane, the page progress, the summary, the hits with
// the found word in bold, a click on a hit, a stale hit after typing, no hits, the case box,
// Clear All, Stop, and a closed document's groups.
#include "app/panes/search_pane/search_pane_view.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands/buttons/unborder_button.h"
#include "app/dialogs/message_box/message_dialog.h"
#include "app/dialogs/progress_dialog/text_progress_ctrl.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/panes/docking/pane_manager.h"
#include "app/panes/tree_view/tree_label_markup.h"
#include "app/panes/tree_view/tree_view.h"
#include "app/shell/frame/frame_document_test.h"
#include "engine/syntax/parser/indirect_object_store.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/test_pdf_builder.h"

namespace {

using namespace std::chrono_literals;
using Node = SearchPaneView::Node;

std::string Utf8(const std::u16string& text) {
    return ToWxString(text).utf8_string();
}

class SearchPaneTest : public ShellTesting::FrameDocumentTest {
protected:
    void SetUp() override {
        ShowFrame();
        std::vector<std::string> pages;
        for (int page = 1; page <= 10; ++page)
            pages.push_back(page == 2   ? "The first alpha stands here."
                            : page == 5 ? "A second Alpha on the fifth page."
                            : page == 8 ? "The last alpha of all."
                                        : "Nothing to find on page " + std::to_string(page) + ".");
        Open(ShellTesting::WrittenByLibreOffice(scratch_, "ten", pages));
        // View > Search > Find shows the pane.
        ActionRegistry::Instance().ExecuteAction(57636);
        GuiTest::PumpUntil(
            [] { return PaneManager::Instance().IsPaneVisible(PaneManager::kSearch); });
        wxWindow* host = PaneManager::Instance().GetPaneWindow(PaneManager::kSearch);
        ASSERT_NE(host, nullptr);
        pane_ = dynamic_cast<SearchPaneView*>(host->GetChildren().GetFirst()->GetData());
        ASSERT_NE(pane_, nullptr);
        GuiTest::WaitShown(*pane_);
    }
    void TearDown() override { CloseFrame(); }

    wxPoint Middle(wxWindow* window) {
        const wxRect rect = window->GetScreenRect();
        return rect.GetPosition() + rect.GetSize() / 2;
    }
    // Types the text into the search box, as the user does.
    void TypeSearchText(const std::string& text) {
        const wxPoint box = Middle(pane_->GetSearchEdit());
        GuiTest::Drive([&] {
            GuiTest::Activate(window_);
            GuiTest::ClickAt(box.x, box.y);
            GuiTest::SettleFromDriver();
            GuiTest::Xdotool({"key", "ctrl+a"});
            GuiTest::Xdotool({"type", "--delay", "30", text});
        });
        GuiTest::PumpUntil([&] { return pane_->GetSearchEdit()->GetValue() == text; });
    }
    // Clicks New Search and waits for the summary.
    void NewSearch() {
        ASSERT_TRUE(pane_->GetNewSearchButton()->IsEnabled());
        Click(Middle(pane_->GetNewSearchButton()));
        ASSERT_TRUE(GuiTest::PumpUntil([&] { return !pane_->IsRunning(); }, 30s));
        GuiTest::Settle();
    }
    Node* LastGroup() { return pane_->GetRoot()->GetLastChild(); }
    // The group's rows under it: its summary, then its hits.
    std::vector<TreeNode> Rows(Node* group) {
        std::vector<TreeNode> rows;
        for (Node* node = group != nullptr ? group->GetFirstChild() : nullptr; node != nullptr;
             node = node->GetNext())
            rows.push_back(node);
        for (size_t index = 0; index < pane_->GetHitCount(group); ++index)
            rows.push_back(pane_->GetHitRow(group, index));
        return rows;
    }
    std::vector<std::string> Labels(Node* group) {
        std::vector<std::string> labels;
        for (TreeNode row : Rows(group))
            labels.push_back(Utf8(pane_->GetText(row)));
        return labels;
    }
    // The row's middle on the screen, counted from the first row shown.
    wxPoint RowPoint(TreeNode node) {
        TreeView* tree = pane_->GetTree();
        const std::shared_ptr<TreeViewController> controller = tree->GetController();
        int row = 0;
        for (TreeNode at = tree->GetFirstVisible(); at != nullptr && at != node;
             at = controller->GetNextVisible(at))
            ++row;
        const int height = tree->GetItemHeight();
        return tree->ClientToScreen(wxPoint(60, row * height + height / 2));
    }
    void ClickRow(TreeNode node) { Click(RowPoint(node)); }

    SearchPaneView* pane_ = nullptr;
};

TEST_F(SearchPaneTest, NewSearchShowsEachPageThenTheSummaryAndTheHitsWithTheWordInBold) {
    EXPECT_FALSE(pane_->GetNewSearchButton()->IsEnabled());  // nothing typed yet
    EXPECT_FALSE(pane_->GetProgressBar()->IsShown());
    TypeSearchText("alpha");
    NewSearch();
    std::vector<std::string> progress;
    for (const wxString& text : pane_->GetShownProgress())
        progress.push_back(text.utf8_string());
    const std::vector<std::string> expected = {"Page 1 of 10", "Page 2 of 10", "Page 3 of 10",
                                               "Page 4 of 10", "Page 5 of 10", "Page 6 of 10",
                                               "Page 7 of 10", "Page 8 of 10", "Page 9 of 10"};
    EXPECT_EQ(progress, expected);
    EXPECT_FALSE(pane_->GetProgressBar()->IsShown());

    Node* group = LastGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(Utf8(pane_->GetText(group)), "ten.pdf - \"alpha\"");
    const std::vector<std::string> labels = Labels(group);
    ASSERT_EQ(labels.size(), 4u);
    EXPECT_EQ(labels[0], "3  result(s) found");
    // The hits in page order, the found word (as the page writes it) bold between its
    // surroundings, which pdftotext shows on the same pages.
    for (const auto& [row, word] : std::vector<std::pair<size_t, std::string>>{
             {1, "{\\b alpha}"}, {2, "{\\b Alpha}"}, {3, "{\\b alpha}"}})
        EXPECT_NE(labels[row].find(word), std::string::npos) << labels[row];
    const auto parts = TreeLabelMarkup::Split(pane_->GetText(Rows(group)[1]));
    EXPECT_EQ(Utf8(parts.marked), "alpha");
    EXPECT_NE(Utf8(parts.before).find("first"), std::string::npos);
    EXPECT_NE(Utf8(parts.after).find("stands"), std::string::npos);
    // The summary row has no picture, the others have theirs.
    EXPECT_TRUE(pane_->GetImage(group->GetFirstChild())->IsEmpty());
    EXPECT_FALSE(pane_->GetImage(group)->IsEmpty());
    EXPECT_FALSE(pane_->GetImage(Rows(group).back())->IsEmpty());
}

// The pane opens wide enough for what it shows in this desktop's fonts: both buttons whole,
// each as wide as its text needs, and the summary of a search.
TEST_F(SearchPaneTest, ThePaneOpensWideEnoughForItsButtonsAndTheCountOfHits) {
    const wxRect pane = pane_->GetScreenRect();
    for (wxButton* button : {pane_->GetNewSearchButton(), pane_->GetClearButton()}) {
        const wxRect shown = button->GetScreenRect();
        EXPECT_GE(shown.GetLeft(), pane.GetLeft()) << button->GetLabel();
        EXPECT_LE(shown.GetRight(), pane.GetRight()) << button->GetLabel();
        EXPECT_GE(shown.GetWidth(), button->GetBestSize().GetWidth()) << button->GetLabel();
    }
    TypeSearchText("alpha");
    NewSearch();
    const wxRect results = pane_->GetResultsLabel()->GetScreenRect();
    EXPECT_LE(results.GetRight(), pane.GetRight());
    EXPECT_GE(results.GetWidth(), pane_->GetResultsLabel()->GetBestSize().GetWidth());
}

TEST_F(SearchPaneTest, AClickOnAHitSelectsItThenAfterTypingItIsNoLongerValid) {
    TypeSearchText("alpha");
    NewSearch();
    Node* group = LastGroup();
    ASSERT_NE(group, nullptr);
    const TreeNode second = Rows(group).at(2);
    const std::optional<SearchHitStore::Place> hit = pane_->GetHitPlace(second);
    ASSERT_TRUE(hit.has_value());

    GuiTest::Drive([&] { GuiTest::Activate(window_); });
    view_->SetEditMode(DocumentView::kHand);
    ClickRow(second);
    // The hand gave way to the text selection tool; the hit is selected on its page, page 5.
    EXPECT_EQ(view_->GetEditMode(), DocumentView::kSelectText);
    Core::CCaret& caret = document_->GetCaret();
    ASSERT_TRUE(caret.HasSelection());
    const auto [start, end] = caret.GetSelectionRange();
    EXPECT_EQ(start.GetPosition(), hit->start);
    EXPECT_EQ(end.GetPosition(), hit->end);
    EXPECT_EQ(view_->GetCentralPage(), 5);

    // Typing over the selection with the Edit tool changes the text: the hits are stale.
    // In the Edit tool a click on the hit puts the text block frame on its block; then the
    // user types there.
    ActionRegistry::Instance().ExecuteAction(2308);
    ClickRow(second);
    EXPECT_EQ(view_->GetEditMode(), DocumentView::kEdit);
    view_->SetFocus();
    GuiTest::Settle();
    // Letters the page's embedded font holds.
    GuiTest::Drive([&] { GuiTest::Xdotool({"key", "h", "a"}); });
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return !pane_->IsHitCurrent(second); }, 10s));

    std::string shown;
    const TreeNode first = Rows(group).at(1);
    const wxPoint row = RowPoint(first);
    GuiTest::Drive([&] {
        GuiTest::ClickAt(row.x, row.y);
        const std::string box = GuiTest::WaitForWindow("^Vorla PDF$", 10s);
        ASSERT_FALSE(box.empty());
        GuiTest::RunOnGuiThread([&] {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<Message::Dialog*>(window))
                    shown = Utf8(dialog->GetText());
        });
        GuiTest::Key(box, "Return");
    });
    EXPECT_EQ(shown,
              "Because the document has been modified since it was last searched, the search "
              "results are no longer valid.");
}

TEST_F(SearchPaneTest, NoHitsCaseClearAllAndAClosedDocumentsGroups) {
    TypeSearchText("zzz");
    NewSearch();
    EXPECT_EQ(Labels(LastGroup()), std::vector<std::string>{"No results found for \"zzz\""});

    // With the case box ticked "Alpha" is found once; without it three times. The older groups
    // are collapsed and stay.
    TypeSearchText("Alpha");
    Click(Middle(pane_->GetCaseBox()));
    ASSERT_TRUE(pane_->GetCaseBox()->GetValue());
    NewSearch();
    EXPECT_EQ(Labels(LastGroup()).front(), "1  result(s) found");
    Click(Middle(pane_->GetCaseBox()));
    NewSearch();
    EXPECT_EQ(Labels(LastGroup()).front(), "3  result(s) found");
    size_t groups = 0;
    for (Node* node = pane_->GetRoot()->GetFirstChild(); node != nullptr;
         node = node->GetNext(), ++groups)
        EXPECT_EQ(node->GetPayload()->IsExpanded(), node == LastGroup());
    EXPECT_EQ(groups, 3u);

    Click(Middle(pane_->GetClearButton()));
    EXPECT_EQ(pane_->GetRoot()->GetFirstChild(), nullptr);
    EXPECT_EQ(pane_->GetTree()->GetController()->GetVisibleCount(), 0);

    NewSearch();
    ASSERT_NE(pane_->GetRoot()->GetFirstChild(), nullptr);
    // Closing the document takes its groups away.
    view_->DetachDocument();
    EXPECT_EQ(pane_->GetRoot()->GetFirstChild(), nullptr);
}

// Pages of manual-like text, written directly: 50 lines each, the first `alphas` of them with
// one "alpha", and `links` link annotations on each page, each an object of its own.
std::filesystem::path LongFile(const Core::Testing::ScratchFolder& scratch, int kPages = 600,
                               int alphas = 50, int links = 0) {
    Core::Testing::PdfBuilder pdf;
    std::string kids;
    for (int i = 0; i < kPages; ++i)
        kids += std::to_string(10 + 2 * i) + " 0 R ";
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) +
                      " /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> >>");
    pdf.Object(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    for (int i = 0; i < kPages; ++i) {
        std::string content = "BT /F1 10 Tf 72 740 Td 12 TL ";
        for (int line = 0; line < 50; ++line)
            content += std::string(line < alphas ? "(the alpha" : "(the beta") +
                       " of the shell reads the commands of line " + std::to_string(line) + ") '\n";
        content += "ET";
        const auto number = static_cast<uint32_t>(10 + 2 * i);
        std::string annots;
        for (int link = 0; link < links; ++link) {
            const auto linkNumber = static_cast<uint32_t>(10 + 2 * kPages + i * links + link);
            pdf.Object(linkNumber, "<< /Type /Annot /Subtype /Link /Rect [72 " +
                                       std::to_string(740 - 12 * link) + " 300 " +
                                       std::to_string(750 - 12 * link) +
                                       "] /Border [0 0 0] /Dest [10 0 R /Fit] >>");
            annots += std::to_string(linkNumber) + " 0 R ";
        }
        pdf.Object(number, "<< /Type /Page /Parent 2 0 R /Contents " + std::to_string(number + 1) +
                               " 0 R" + (links > 0 ? " /Annots [" + annots + "]" : "") + " >>");
        pdf.Object(number + 1, Core::Testing::PdfBuilder::Stream("", content));
    }
    const int64_t xref = pdf.Xref(
        pdf.Objects(), "/Size " + std::to_string(10 + (2 + links) * kPages) + " /Root 1 0 R");
    return scratch.Write("long.pdf", pdf.Finish(xref));
}

// A search of a document whose every page holds links reads their text, not their links: after
// it, and after Clear All, the file keeps few more objects than it did with the document open.
TEST_F(SearchPaneTest, ASearchAndClearAllLeaveThePagesLinksUnread) {
    view_->DetachDocument();
    constexpr int kPages = 200;
    constexpr int kLinks = 40;
    Open(LongFile(scratch_, kPages, 2, kLinks));
    const Core::IndirectObjectStore& store = *document_->GetFile().GetObjectStore();
    const size_t open = store.CountLoaded();
    TypeSearchText("alpha");
    NewSearch();
    ASSERT_EQ(pane_->GetHitCount(LastGroup()), static_cast<size_t>(kPages) * 2);
    Click(Middle(pane_->GetClearButton()));
    ASSERT_EQ(pane_->GetRoot()->GetFirstChild(), nullptr);
    // Each page searched read its page object and content at most; the pages shown may have
    // read their links.
    EXPECT_LT(store.CountLoaded() - open, static_cast<size_t>(kPages) * 3) << store.CountLoaded();
}

TEST_F(SearchPaneTest, StopEndsTheSearchWithOneSummaryInItsOwnGroup) {
    view_->DetachDocument();
    Open(LongFile(scratch_));
    TypeSearchText("alpha");
    // New Search, then at once the stop button, with no event handled in between: the search
    // still runs. Its end and the thread's give one summary.
    wxCommandEvent start(wxEVT_BUTTON, SearchPaneView::kNewSearchId);
    start.SetEventObject(pane_->GetNewSearchButton());
    pane_->GetNewSearchButton()->ProcessWindowEvent(start);
    ASSERT_TRUE(pane_->IsRunning());
    EXPECT_TRUE(pane_->GetStopButton()->IsShown());
    EXPECT_TRUE(pane_->GetProgressBar()->IsShown());
    EXPECT_FALSE(pane_->GetCaseBox()->IsEnabled());
    EXPECT_FALSE(pane_->GetNewSearchButton()->IsEnabled());
    wxCommandEvent click(wxEVT_BUTTON, SearchPaneView::kStopId);
    click.SetEventObject(pane_->GetStopButton());
    pane_->GetStopButton()->ProcessWindowEvent(click);
    EXPECT_FALSE(pane_->IsRunning());
    EXPECT_FALSE(document_->GetCaret().IsSearching());
    GuiTest::Settle();
    int summaries = 0;
    for (Node* node = LastGroup()->GetFirstChild(); node != nullptr; node = node->GetNext()) {
        const auto* item = dynamic_cast<const SearchPaneView::TreeItem*>(node->GetPayload().get());
        summaries += item != nullptr && item->GetKind() == 2 ? 1 : 0;
    }
    const size_t hits = pane_->GetHitCount(LastGroup());
    EXPECT_EQ(summaries, 1);
    EXPECT_EQ(Rows(LastGroup()).size(), hits + 1);
    EXPECT_LT(hits, 600u * 50u);
    EXPECT_TRUE(pane_->GetCaseBox()->IsEnabled());
    EXPECT_FALSE(pane_->GetProgressBar()->IsShown());
}

// Stop clicked while the bar shows a page: the group holds the hits up to where the search
// was, every page before it whole, and its summary gives that count and says it was stopped.
TEST_F(SearchPaneTest, StopClickedMidwayKeepsTheHitsUpToThePageShownAndSaysSo) {
    view_->DetachDocument();
    // Long enough for the click to come while the search runs.
    constexpr int kPages = 4000;
    constexpr size_t kPerPage = 2;
    Open(LongFile(scratch_, kPages, kPerPage));
    TypeSearchText("alpha");
    Click(Middle(pane_->GetNewSearchButton()));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return !pane_->GetShownProgress().empty(); }, 30s));
    ASSERT_TRUE(pane_->IsRunning());
    const wxPoint stop = Middle(pane_->GetStopButton());
    Click(stop);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return !pane_->IsRunning(); }, 30s));
    GuiTest::Settle();
    // The page the bar showed last: "Page N of 600".
    const std::string shown = pane_->GetShownProgress().back().utf8_string();
    int pageShown = -1;
    ASSERT_EQ(std::sscanf(shown.c_str(), "Page %d of 4000", &pageShown), 1) << shown;
    std::vector<std::string> labels = Labels(LastGroup());
    ASSERT_FALSE(labels.empty());
    int32_t lastPage = 0;
    const size_t hits = pane_->GetHitCount(LastGroup());
    for (size_t index = 0; index < hits; ++index)
        lastPage = std::max(lastPage,
                            pane_->GetHitPlace(pane_->GetHitRow(LastGroup(), index))->start.page);
    // Nothing after the page shown; every page before it whole.
    EXPECT_LE(lastPage, pageShown);
    EXPECT_GE(hits, kPerPage * static_cast<size_t>(pageShown));
    EXPECT_LE(hits, kPerPage * static_cast<size_t>(pageShown + 1));
    ASSERT_LT(hits, kPages * kPerPage) << shown;
    EXPECT_EQ(labels.front(), std::to_string(hits) + "  result(s) found (Canceled by user)");
    // The thread has ended too.
    EXPECT_FALSE(document_->GetCaret().IsSearching());
}

// pdftotext's words of the page (from 1) of the file.
std::vector<std::string> PageWords(const std::filesystem::path& file, int page) {
    const Platform::ProgramResult text = Platform::RunProgram(
        {"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), file.string(), "-"});
    EXPECT_EQ(text.exitCode, 0);
    std::istringstream in(text.output);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

std::vector<std::string> WordsOf(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// 30,000 hits on 600 pages: every hit is a row, each row's text is what the page reads around
// it, and a click on a row far down selects that hit on its page; the view reads the rows it
// shows, not all of them.
TEST_F(SearchPaneTest, ThirtyThousandHitsAreRowsWithTheirPagesTextsAndEachJumpsToItsHit) {
    view_->DetachDocument();
    const std::filesystem::path file = LongFile(scratch_);
    Open(file);
    TypeSearchText("commands of line");
    const uint64_t measured = pane_->GetTree()->GetMeasureCount();
    NewSearch();
    Node* group = LastGroup();
    ASSERT_NE(group, nullptr);
    constexpr size_t kHits = 600 * 50;
    ASSERT_EQ(pane_->GetHitCount(group), kHits);
    EXPECT_EQ(Utf8(pane_->GetText(group->GetFirstChild())), "30000  result(s) found");
    const std::shared_ptr<TreeViewController> controller = pane_->GetTree()->GetController();
    EXPECT_EQ(controller->GetVisibleCount(), static_cast<int>(kHits) + 2);
    // The rows the view walks under the group: the summary, then every hit in order.
    std::vector<TreeNode> rows;
    for (TreeNode row = controller->GetNextVisible(group);
         row != nullptr && controller->GetParent(row) == group;
         row = controller->GetNextVisible(row))
        rows.push_back(row);
    EXPECT_EQ(rows, Rows(group));
    ASSERT_EQ(rows.size(), kHits + 1);
    EXPECT_EQ(controller->GetPrevVisible(rows[1]), rows[0]);
    EXPECT_EQ(controller->GetPrevVisible(rows.back()), rows[kHits - 1]);

    // Hit i stands on page i / 50 (from 0), on its line i % 50: its row reads the word before,
    // the hit in bold and the line's number, as pdftotext reads that page.
    for (const size_t index : {size_t{0}, size_t{49}, size_t{14999}, size_t{22222}, kHits - 1}) {
        const TreeNode row = pane_->GetHitRow(group, index);
        const auto parts = TreeLabelMarkup::Split(pane_->GetText(row));
        EXPECT_EQ(Utf8(parts.marked), "commands of line") << index;
        const std::vector<std::string> label =
            WordsOf(Utf8(parts.before + parts.marked + parts.after));
        const std::vector<std::string> expected = {"the", "commands", "of", "line",
                                                   std::to_string(index % 50)};
        EXPECT_EQ(label, expected) << index;
        const std::vector<std::string> page = PageWords(file, static_cast<int>(index / 50) + 1);
        EXPECT_NE(std::search(page.begin(), page.end(), label.begin(), label.end()), page.end())
            << index;
        EXPECT_EQ(pane_->GetHitPlace(row)->start.page, static_cast<int32_t>(index / 50));
    }

    // Scrolled to a row far down and clicked, the hit is selected on its page.
    GuiTest::Drive([&] { GuiTest::Activate(window_); });
    for (const size_t index : {size_t{22222}, kHits - 1}) {
        const TreeNode row = pane_->GetHitRow(group, index);
        pane_->GetTree()->EnsureVisible(row);
        GuiTest::Settle();
        ClickRow(row);
        ASSERT_TRUE(
            GuiTest::PumpUntil([&] { return pane_->GetTree()->GetSelectedItem() == row; }, 10s))
            << index;
        Core::CCaret& caret = document_->GetCaret();
        ASSERT_TRUE(caret.HasSelection());
        const auto [start, end] = caret.GetSelectionRange();
        EXPECT_EQ(start.GetPosition(), pane_->GetHitPlace(row)->start) << index;
        EXPECT_EQ(end.GetPosition(), pane_->GetHitPlace(row)->end) << index;
        EXPECT_EQ(Utf8(caret.GetSelectedText()), "commands of line") << index;
        EXPECT_EQ(view_->GetCentralPage(), static_cast<int>(index / 50) + 1) << index;
    }
    // The view measured the rows it painted, not every row of the list (which it did at each
    // layout); how often it paints depends on the machine's speed.
    EXPECT_LT(pane_->GetTree()->GetMeasureCount() - measured, kHits / 4);
}

}  // namespace
