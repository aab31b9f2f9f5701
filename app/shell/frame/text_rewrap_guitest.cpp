// Text edited in the window of the program as a user edits it, on papers made by LibreOffice and
// by pdfTeX: a word double-clicked and typed over, a word given a bigger size from the ribbon,
// Ctrl+S between edits and a document opened again, a new block typed on empty page space. Each
// saved file is read back with poppler's tools: no word is drawn over another, the words read in
// their order, and lines keep the distance the file set them apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/dialogs/command_dialogs/absent_font_dialog.h"
#include "app/ribbon/bar/combo_controls.h"
#include "app/ribbon/bar/gallery_combo_box.h"
#include "app/ribbon/bar/ribbon_builder.h"
#include "app/shell/frame/frame_document_test.h"
#include "app/shell/frame/program_document_test.h"
#include "app/shell/frame/ribbon_mouse_driver.h"
#include "app/shell/gui_test_support/bound_letters.h"
#include "app/view/layout/page_manager.h"
#include "app/view/layout/page_view.h"
#include "engine/document/model/caret.h"
#include "engine/document/model/page.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/render/colour/test_started_engine.h"
#include "tests/support/page_screenshot.h"
#include "tests/support/pdftotext_words.h"
#include "tests/support/tool_runner.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using CodecInterop::RunTool;
using ShellTesting::TheApp;

using Box = CodecInterop::PdftotextWord;

std::vector<Box> Boxes(const Core::Testing::ScratchFolder& scratch, const fs::path& pdf) {
    return CodecInterop::PdftotextWords(scratch, pdf, 1);
}

std::vector<std::string> Texts(const std::vector<Box>& boxes) {
    std::vector<std::string> texts;
    for (const Box& box : boxes)
        texts.push_back(box.text);
    return texts;
}

const Box& Find(const std::vector<Box>& boxes, const std::string& text, int nth = 0) {
    for (const Box& box : boxes) {
        if (box.text == text && nth-- == 0)
            return box;
    }
    static const Box none;
    ADD_FAILURE() << "no word " << text;
    return none;
}

// Pairs of words drawn over one another: their boxes meet across and share more than half the
// height of the lower one. Lines of one paragraph share less.
std::vector<std::string> DrawnOver(const std::vector<Box>& boxes) {
    std::vector<std::string> over;
    for (size_t i = 0; i < boxes.size(); ++i) {
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const Box& a = boxes[i];
            const Box& b = boxes[j];
            const double across = std::min(a.xMax, b.xMax) - std::max(a.xMin, b.xMin);
            const double down = std::min(a.yMax, b.yMax) - std::max(a.yMin, b.yMin);
            if (across > 0.5 && down > 0.5 * std::min(a.yMax - a.yMin, b.yMax - b.yMin))
                over.push_back(a.text + " over " + b.text);
        }
    }
    return over;
}

// The words of the page in lines, top to bottom: a word that shares more than half the height
// of the line's first word joins its line.
std::vector<std::vector<Box>> Lines(const std::vector<Box>& boxes) {
    std::vector<std::vector<Box>> lines;
    for (const Box& box : boxes) {
        bool joins = false;
        if (!lines.empty()) {
            const Box& first = lines.back().front();
            const double shared = std::min(first.yMax, box.yMax) - std::max(first.yMin, box.yMin);
            joins = shared > 0.5 * std::min(first.yMax - first.yMin, box.yMax - box.yMin);
        }
        if (!joins)
            lines.emplace_back();
        lines.back().push_back(box);
    }
    return lines;
}

// The distances from each line's bottom to the next one's, of the lines from the one that
// begins with `first` to the one that ends with `last`.
std::vector<double> Pitches(const std::vector<Box>& boxes, const std::string& first,
                            const std::string& last) {
    std::vector<double> pitches;
    bool in = false;
    double previous = 0;
    for (const std::vector<Box>& line : Lines(boxes)) {
        if (line.front().text == first)
            in = true;
        if (!in)
            continue;
        // The bottom of the line's words of the most common size.
        std::map<long, int> bottoms;
        for (const Box& box : line)
            ++bottoms[std::lround(box.yMax * 10)];
        const double bottom =
            std::max_element(bottoms.begin(), bottoms.end(),
                             [](const auto& a, const auto& b) { return a.second < b.second; })
                ->first /
            10.0;
        if (previous != 0)
            pitches.push_back(bottom - previous);
        previous = bottom;
        if (line.back().text == last)
            break;
    }
    return pitches;
}

// Whether every letter of the word is drawn: the word's box, as pdftoppm draws the page at
// 144 dpi, cut into as many strips across as the word has letters, holds dark pixels in each.
bool EveryLetterInked(const Core::Testing::ScratchFolder& scratch, const fs::path& pdf,
                      const Box& word) {
    const PageScreenshot::Picture page =
        PageScreenshot::RenderPageAtResolution(scratch, pdf, 1, 144);
    const size_t letters = word.text.size();
    for (size_t i = 0; i < letters; ++i) {
        const double from = word.xMin + (word.xMax - word.xMin) * static_cast<double>(i) / letters;
        const double to =
            word.xMin + (word.xMax - word.xMin) * static_cast<double>(i + 1) / letters;
        bool inked = false;
        for (int y = static_cast<int>(word.yMin * 2); y < static_cast<int>(word.yMax * 2) && !inked;
             ++y) {
            for (int x = static_cast<int>(from * 2); x < static_cast<int>(to * 2) && !inked; ++x) {
                const uint32_t pixel = page.At(x, y);
                inked = (pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF) < 300;
            }
        }
        if (!inked)
            return false;
    }
    return true;
}

std::string Joined(const std::vector<std::string>& words) {
    std::ostringstream out;
    for (const std::string& word : words)
        out << word << ' ';
    return out.str();
}

// The words with one word replaced by the words given.
std::vector<std::string> Replaced(std::vector<std::string> words, const std::string& word,
                                  const std::vector<std::string>& by) {
    const auto at = std::find(words.begin(), words.end(), word);
    EXPECT_NE(at, words.end()) << word;
    if (at == words.end())
        return words;
    const auto index = at - words.begin();
    words.erase(at);
    words.insert(words.begin() + index, by.begin(), by.end());
    return words;
}

const char* const kFirstParagraph =
    "The committee met on Tuesday to review the results of the second quarter. Sales rose in "
    "every region except the north, where a late winter kept the shops quiet. The board was "
    "pleased with the fluffy numbers at the affair held in the spring, and asked for a closer "
    "look at the costs of shipping before the next meeting in the autumn.";
const char* const kSecondParagraph =
    "A second paragraph follows the first one and says a little more about the plans for the "
    "coming year.";

// A report of two paragraphs in 12 pt Liberation Serif on a Letter page, as LibreOffice writes
// it: each line a text object of its own, the lines 13.8 points apart.
fs::path Report(const Core::Testing::ScratchFolder& scratch) {
    const fs::path odt = scratch.Write(
        "report.fodt",
        std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<office:document "
                    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
                    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                    "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
                    "office:version=\"1.2\" "
                    "office:mimetype=\"application/vnd.oasis.opendocument.text\">"
                    "<office:automatic-styles><style:page-layout style:name=\"Letter\">"
                    "<style:page-layout-properties fo:page-width=\"8.5in\" "
                    "fo:page-height=\"11in\" fo:margin=\"1in\"/></style:page-layout>"
                    "<style:style style:name=\"P1\" style:family=\"paragraph\">"
                    "<style:paragraph-properties fo:margin-bottom=\"0.2in\"/>"
                    "<style:text-properties style:font-name=\"Liberation Serif\" "
                    "fo:font-family=\"'Liberation Serif'\" fo:font-size=\"12pt\"/>"
                    "</style:style></office:automatic-styles><office:master-styles>"
                    "<style:master-page style:name=\"Standard\" "
                    "style:page-layout-name=\"Letter\"/></office:master-styles>"
                    "<office:body><office:text><text:p text:style-name=\"P1\">") +
            kFirstParagraph + "</text:p><text:p text:style-name=\"P1\">" + kSecondParagraph +
            "</text:p></office:text></office:body></office:document>\n");
    const CodecInterop::ToolResult converted =
        RunTool(scratch, {"soffice", "-env:UserInstallation=file://" + (scratch / "lo").string(),
                          "--headless", "--convert-to", "pdf", "--outdir", scratch.Path().string(),
                          odt.string()});
    EXPECT_EQ(converted.exitCode, 0) << converted.err;
    return scratch / "report.pdf";
}

// A paper set by pdfTeX in 12 pt Computer Modern, subsets of Type 1 fonts that the system does
// not have: a title, a section and two justified paragraphs, each ending in a short line.
fs::path Paper(const Core::Testing::ScratchFolder& scratch) {
    const fs::path tex = scratch.Write(
        "paper.tex",
        "\\documentclass[12pt]{article}\n\\begin{document}\n"
        "\\title{On the Behaviour of Gentle Currents}\n\\author{A. N. Author}\n\\date{}\n"
        "\\maketitle\n\\section{Introduction}\n"
        "The study of gentle currents has a long history in the physical sciences. Early "
        "observers noted that water moving slowly over a smooth bed keeps its layers apart, and "
        "that the layers slide past one another without mixing. This paper reviews what is known "
        "and adds a few new measurements made in a long glass channel.\n\n"
        "A second paragraph begins here and continues for a while so that it too has several "
        "lines of text, which helps to check that the lines below a changed line keep their "
        "places on the page when the change is done.\n\\end{document}\n");
    const CodecInterop::ToolResult made =
        RunTool(scratch, {"pdflatex", "-interaction=batchmode",
                          "-output-directory=" + scratch.Path().string(), tex.string()});
    EXPECT_EQ(made.exitCode, 0) << made.out;
    return scratch / "paper.pdf";
}

class TextRewrap : public ShellTesting::ProgramDocumentTest {
protected:
    void SetUp() override { ShowMainFrame(); }
    // The frame gone from the display too, so that the next test finds its own frame's window.
    void TearDown() override {
        ProgramDocumentTest::TearDown();
        EXPECT_TRUE(GuiTest::PumpUntil(
            [] { return GuiTest::WaitForWindow("^Vorla PDF", 50ms).empty(); }, 10s));
    }
    // A copy of the document opened by the program, its Edit tool chosen from the ribbon.
    void OpenForEditing(const fs::path& source, const std::string& name) {
        OpenCopy(source, name);
        ChooseEditTool();
    }
    void ChooseEditTool() {
        ASSERT_NE(view_, nullptr);
        RibbonMouse::ClickTab(RibbonBuilder::Instance().GetRibbon(), window_, 2203);
        GuiTest::Settle();
        Click(ButtonPoint(2308));
        ASSERT_TRUE(
            GuiTest::PumpUntil([&] { return view_->GetEditMode() == DocumentView::kEdit; }, 5s));
    }
    void Close() {
        TheApp().CloseDocumentWithoutAsking(&Document());
        controller_.reset();
        view_ = nullptr;
        GuiTest::Settle();
    }
    // The file closed and opened again by the program, in the Edit tool.
    void Reopen() {
        const fs::path path = Document().GetPathName();
        Close();
        OpenFile(path);
        ChooseEditTool();
    }
    Core::CCaret& Caret() { return Document().GetCaret(); }
    // The engine as the program starts it: typed text reads the colour of the text it goes
    // into through its colour profiles.
    Core::Testing::StartedEngine engine_;
    size_t Entries() { return Document().GetUndoHistory().GetCount(); }

    // The screen point of a point of the first page, y up from its bottom.
    wxPoint ScreenPoint(double x, double y) {
        Math::Point client(static_cast<float>(x), static_cast<float>(y));
        const std::shared_ptr<PageView> page = view_->GetPageManager().PageViewOfPage(0);
        EXPECT_NE(page, nullptr);
        if (page == nullptr)
            return {};
        view_->GetPageViewMatrix(*page).TransformPoint(client);
        return view_->ClientToScreen(wxPoint(static_cast<int>(std::lround(client.x)),
                                             static_cast<int>(std::lround(client.y))));
    }
    void DoubleClick(const wxPoint& at) {
        GuiTest::Drive([&] {
            GuiTest::Activate(window_);
            GuiTest::MoveMouse(at.x, at.y);
            GuiTest::SettleFromDriver();
            GuiTest::Xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
        });
    }
    // A double click at the point, which selects the word there.
    void DoubleClickSelecting(const wxPoint& at, const std::string& word) {
        DoubleClick(at);
        ASSERT_TRUE(GuiTest::PumpUntilHolds(
            [&] {
                const auto [from, to] = Caret().GetSelectionRange();
                return Caret().HasSelection() && Core::CCaret::PlainText(from, to).find(
                                                     std::u16string(word.begin(), word.end())) == 0;
            },
            "the word " + word + " selected"));
    }
    // A double click at the middle of the word as pdftotext finds it in the saved file.
    void DoubleClickWord(const fs::path& file, const std::string& word, int nth = 0) {
        const Box box = Find(Boxes(scratch_, file), word, nth);
        const double height = PageHeight(file);
        DoubleClickSelecting(
            ScreenPoint((box.xMin + box.xMax) / 2, height - (box.yMin + box.yMax) / 2), word);
    }
    // A double click at the middle of the word where the view shows it now, found as the find
    // box finds it: the text may have moved since the file was written.
    void DoubleClickShownWord(const std::string& word) {
        ASSERT_TRUE(Caret().QuickFind(std::u16string(word.begin(), word.end()), false)) << word;
        Math::Rectangle bounds;
        std::vector<Math::Tetragon> rectangles;
        Caret().GetSelectionRectangles(0, bounds, rectangles);
        ASSERT_FALSE(rectangles.empty()) << word;
        DoubleClickSelecting(
            ScreenPoint((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2), word);
    }
    // Types the text into the view, each key an entry of the history.
    void Type(const std::string& text) {
        // Letters no key has get keys of their own first, as a keyboard with them types them.
        const GuiTest::BoundLetters bound(text);
        ASSERT_TRUE(bound.IsBound());
        const size_t before = Entries();
        GuiTest::Drive([&] {
            GuiTest::Activate(window_);
            GuiTest::Xdotool({"type", "--delay", "50", text});
        });
        // One entry a letter, however many bytes of UTF-8 it takes.
        const auto letters = static_cast<size_t>(std::count_if(
            text.begin(), text.end(), [](char byte) { return (byte & 0xC0) != 0x80; }));
        ASSERT_TRUE(GuiTest::PumpUntilEqual([&] { return Entries(); }, before + letters, 20s));
        GuiTest::Settle();
    }
    // Types the size into the ribbon's size box and Return.
    void GiveSize(const std::string& size) {
        auto* control = dynamic_cast<ComboControl*>(ShellTesting::RibbonButton(2332));
        ASSERT_NE(control, nullptr);
        GalleryComboBox* box = control->Box();
        const wxPoint at = box->ClientToScreen(wxPoint(box->GetSize().x / 3, box->GetSize().y / 2));
        const size_t before = Entries();
        GuiTest::Drive([&] {
            GuiTest::Activate(window_);
            GuiTest::ClickAt(at.x, at.y);
            GuiTest::SettleFromDriver();
            GuiTest::Xdotool({"key", "ctrl+a"});
            GuiTest::Xdotool({"type", "--delay", "40", size});
            GuiTest::Xdotool({"key", "Return"});
        });
        ASSERT_TRUE(GuiTest::PumpUntilEqual([&] { return Entries(); }, before + 1, 10s));
        GuiTest::Settle();
    }
    double PageHeight(const fs::path& file) {
        const std::string info = RunTool(scratch_, {"pdfinfo", file.string()}).out;
        std::smatch size;
        EXPECT_TRUE(
            std::regex_search(info, size, std::regex(R"(Page size:\s+[0-9.]+ x ([0-9.]+))")));
        return size.empty() ? 792.0 : std::stod(size[1]);
    }
    void Click(const wxPoint& at) {
        GuiTest::Drive([&] {
            GuiTest::Activate(window_);
            GuiTest::ClickAt(at.x, at.y);
        });
        GuiTest::Settle();
    }
    wxPoint ButtonPoint(uint32_t id) {
        auto* button = dynamic_cast<ButtonBarControl*>(ShellTesting::RibbonButton(id));
        if (button == nullptr || button->GetBar()->window == nullptr)
            return {};
        wxRibbonButtonBar* bar = button->GetBar()->window;
        const wxRect rect = bar->GetItemRect(static_cast<int>(id));
        return bar->ClientToScreen(wxPoint(rect.x + 10, rect.y + rect.height / 2));
    }
};

// A word of a paragraph typed longer, Ctrl+S, then another word of the same paragraph typed
// longer so that its line wraps again, in the same session and with the file opened again
// between the edits: the paragraph wraps as one each time, its lines 13.8 points apart as
// LibreOffice set them and no wider than they were, no word over another, and the next
// paragraph moved down by the line the paragraph gained, keeping its distance.
TEST_F(TextRewrap, ASecondEditAfterASaveWrapsTheParagraphAsOne) {
    const fs::path source = Report(scratch_);
    const std::vector<Box> original = Boxes(scratch_, source);
    ASSERT_GT(original.size(), 60u);
    ASSERT_TRUE(DrawnOver(original).empty());
    const std::vector<double> pitches = Pitches(original, "The", "autumn.");
    ASSERT_GE(pitches.size(), 3u);
    const double pitch = pitches.front();
    double widest = 0;
    for (const Box& box : original)
        widest = std::max(widest, box.xMax);
    const double gap = Find(original, "A").yMax - Find(original, "autumn.").yMax;
    const struct {
        const char* name;
        bool reopen;
        // The words typed over "fluffy".
        std::vector<std::string> second;
    } cases[] = {
        {"in one session", false, {"wonderfully", "fluffy", "and", "rather", "splendid"}},
        {"opened again between the edits",
         true,
         {"wonderfully", "fluffy", "and", "rather", "splendid"}},
        // "Z" and "ü" are not in the embedded subset: they are set in the installed face of
        // Liberation Serif, which rises higher, and their line stays on the paragraph's lines.
        {"with letters the subset lacks", true, {"wonderfully", "fluffy", "Zürich", "splendid"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool reopen = c.reopen;
        OpenForEditing(source, std::string(c.name).substr(0, 4) + ".pdf");
        const fs::path file = Document().GetPathName();
        DoubleClickWord(file, "committee");
        Type("extraordinarily large and very distinguished committee");
        Save();
        if (reopen)
            Reopen();
        const fs::path again = Document().GetPathName();
        DoubleClickWord(again, "fluffy");
        std::string typed;
        for (const std::string& word : c.second)
            typed += (typed.empty() ? "" : " ") + word;
        Type(typed);
        const std::vector<Box> boxes = Boxes(scratch_, Save());
        std::vector<std::string> expected =
            Replaced(Texts(original), "committee",
                     {"extraordinarily", "large", "and", "very", "distinguished", "committee"});
        expected = Replaced(expected, "fluffy", c.second);
        EXPECT_EQ(Joined(Texts(boxes)), Joined(expected));
        EXPECT_EQ(DrawnOver(boxes), std::vector<std::string>());
        const std::vector<double> now = Pitches(boxes, "The", "autumn.");
        EXPECT_GT(now.size(), pitches.size()) << "the paragraph gained a line";
        for (const double each : now)
            EXPECT_NEAR(each, pitch, 0.15);
        for (const Box& box : boxes)
            EXPECT_LE(box.xMax, widest + 0.5) << box.text;
        EXPECT_NEAR(Find(boxes, "A").yMax - Find(boxes, "autumn.").yMax, gap, 0.3);
        Close();
    }
}

}  // namespace

// The short last line of a pdfTeX paragraph with a word made 14 pt from the ribbon: the column
// has room, so the line keeps its words, and the paragraph below moves down by what the line
// grew; no word is drawn over another.
TEST_F(TextRewrap, ABiggerWordOnAShortLastLineKeepsItsLine) {
    const fs::path source = Paper(scratch_);
    const std::vector<Box> original = Boxes(scratch_, source);
    ASSERT_TRUE(DrawnOver(original).empty());
    // The last line of the first paragraph, and the first word of the next one.
    const std::vector<std::vector<Box>> lines = Lines(original);
    const auto next = std::find_if(lines.begin(), lines.end(),
                                   [](const auto& line) { return line.front().text == "A"; });
    ASSERT_NE(next, lines.end());
    ASSERT_NE(next, lines.begin());
    const std::vector<Box>& last = *(next - 1);
    ASSERT_GE(last.size(), 2u);
    const std::string word = last.front().text;
    const std::string after = last[1].text;
    OpenForEditing(source, "paper-14.pdf");
    DoubleClickWord(Document().GetPathName(), word);
    GiveSize("14");
    const std::vector<Box> boxes = Boxes(scratch_, Save());
    EXPECT_EQ(Joined(Texts(boxes)), Joined(Texts(original)));
    EXPECT_EQ(DrawnOver(boxes), std::vector<std::string>());
    const Box& bigger = Find(boxes, word);
    const Box& follower = Find(boxes, after);
    // The bigger word is bigger, and the word after it stands on its line, right of it.
    EXPECT_GT(bigger.yMax - bigger.yMin, (last.front().yMax - last.front().yMin) * 1.1);
    EXPECT_GT(follower.xMin, bigger.xMax);
    EXPECT_LT(follower.yMax, bigger.yMax + 1.0);
    EXPECT_GT(follower.yMax, bigger.yMin);
    // The next paragraph keeps at least the distance it had from the line.
    const Box& first = Find(boxes, "A");
    EXPECT_GE(first.yMin - follower.yMax, next->front().yMin - last[1].yMax - 0.3);
}

// A word of a short last line of a paragraph in pdfTeX manuals made 14 pt from the ribbon, the
// next paragraph starting right below: the words read in their order, and no word is drawn
// over another that was not before (pdftotext's boxes of the saved file).
TEST_F(TextRewrap, ABiggerWordOnAManualsShortLastLineDrawsOverNothing) {
    const struct {
        const char* manual;
        // The first word of the short line, the word made bigger, and the word after the
        // paragraphs of the page.
        const char* line;
        const char* word;
        const char* upTo;
    } cases[] = {
        {"/usr/share/doc/texlive-doc/bibtex/base/btxdoc.pdf", "ments", "wanted", "Contents"},
        {"/usr/share/doc/texlive-doc/latex/crop/crop.pdf", "suppressing", "either", "Contents"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.manual);
        ASSERT_TRUE(fs::exists(c.manual)) << "texlive's documentation gives the manual";
        const std::vector<Box> original = Boxes(scratch_, c.manual);
        const std::vector<std::vector<Box>> lines = Lines(original);
        const auto last = std::find_if(lines.begin(), lines.end(), [&](const auto& line) {
            return line.front().text == c.line;
        });
        ASSERT_NE(last, lines.end());
        ASSERT_NE(last + 1, lines.end());
        const auto before = DrawnOver(original);
        OpenForEditing(c.manual, fs::path(c.manual).stem().string() + "-14.pdf");
        DoubleClickWord(Document().GetPathName(), c.word);
        GiveSize("14");
        const std::vector<Box> boxes = Boxes(scratch_, Save());
        // The same words, those of the paragraphs in their order (pdftotext's reading of a
        // table of contents below, its columns of numbers, follows where they stand).
        std::vector<std::string> words = Texts(boxes);
        std::vector<std::string> were = Texts(original);
        const auto upTo = [&](const std::vector<std::string>& list) {
            return std::vector<std::string>(list.begin(),
                                            std::find(list.begin(), list.end(), c.upTo));
        };
        EXPECT_EQ(Joined(upTo(words)), Joined(upTo(were)));
        std::sort(words.begin(), words.end());
        std::sort(were.begin(), were.end());
        EXPECT_EQ(words, were);
        for (const std::string& pair : DrawnOver(boxes))
            EXPECT_NE(std::find(before.begin(), before.end(), pair), before.end()) << pair;
        const Box& bigger = Find(boxes, c.word);
        const Box& was = Find(original, c.word);
        EXPECT_GT(bigger.yMax - bigger.yMin, (was.yMax - was.yMin) * 1.1) << "made bigger";
        Close();
    }
}

// A word of a paragraph's second line made 18 pt, so that the line wraps, in a LibreOffice
// report and in a pdfTeX paper: the paragraph's other lines stay as far apart as the file set
// them (13.8 and 14.45 points), and the line holding the bigger word gets the room it needs,
// more above it than the others, and no less below.
TEST_F(TextRewrap, RewrappedLinesKeepTheirSpacingAndABiggerLineItsRoom) {
    const struct {
        const char* producer;
        fs::path (*make)(const Core::Testing::ScratchFolder&);
        const char* first;
        const char* last;
    } cases[] = {
        {"LibreOffice", Report, "The", "autumn."},
        {"pdfTeX", Paper, "The", "channel."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.producer);
        const fs::path source = c.make(scratch_);
        const std::vector<Box> original = Boxes(scratch_, source);
        const std::vector<double> pitches = Pitches(original, c.first, c.last);
        ASSERT_GE(pitches.size(), 3u);
        const double pitch = pitches.front();
        std::vector<std::vector<Box>> lines = Lines(original);
        const auto start = std::find_if(lines.begin(), lines.end(), [&](const auto& line) {
            return line.front().text == c.first;
        });
        ASSERT_LT(start + 1, lines.end());
        // A word of the second line that the page holds once.
        std::string word;
        for (size_t i = 2; i < (start + 1)->size() && word.empty(); ++i) {
            const std::string& text = (start + 1)->at(i).text;
            const std::vector<std::string> all = Texts(original);
            if (std::count(all.begin(), all.end(), text) == 1 && text.size() > 3)
                word = text;
        }
        ASSERT_FALSE(word.empty());
        OpenForEditing(source, std::string(c.producer) + "-18.pdf");
        DoubleClickWord(Document().GetPathName(), word);
        GiveSize("18");
        const std::vector<Box> boxes = Boxes(scratch_, Save());
        EXPECT_EQ(Joined(Texts(boxes)), Joined(Texts(original)));
        EXPECT_EQ(DrawnOver(boxes), std::vector<std::string>());
        // The lines of the paragraph now, and which of them holds the bigger word.
        const std::vector<double> now = Pitches(boxes, c.first, c.last);
        lines = Lines(boxes);
        const auto top = std::find_if(lines.begin(), lines.end(), [&](const auto& line) {
            return line.front().text == c.first;
        });
        ASSERT_NE(top, lines.end());
        size_t big = 0;
        for (size_t i = 0; i <= now.size() && top + i != lines.end(); ++i) {
            for (const Box& box : top[i])
                big = box.text == word ? i : big;
        }
        ASSERT_GT(big, 0u) << "the bigger word stays below the first line";
        for (size_t i = 0; i < now.size(); ++i) {
            SCOPED_TRACE("below line " + std::to_string(i + 1));
            if (i + 1 == big)
                EXPECT_GT(now[i], pitch + 1.0);
            else if (i == big)
                EXPECT_GE(now[i], pitch - 0.15);
            else
                EXPECT_NEAR(now[i], pitch, 0.15);
        }
        Close();
    }
}

// Empty space above a pdfTeX paper's title double-clicked after the caret stood in its text,
// and "Draft copy" typed: the new block is set in a font the system has, not the paper's subset
// of Computer Modern, which has no glyph of a capital D; every letter typed is drawn and no
// notice about a missing font comes.
TEST_F(TextRewrap, ANewBlockAboveATexTitleKeepsEveryLetterTyped) {
    const fs::path source = Paper(scratch_);
    const std::string fontsBefore = RunTool(scratch_, {"pdffonts", source.string()}).out;
    ASSERT_EQ(fontsBefore.find("CMR12"), fontsBefore.rfind("CMR12")) << fontsBefore;
    const std::vector<Box> original = Boxes(scratch_, source);
    OpenForEditing(source, "draft.pdf");
    // The caret in the text first: the typing takes that text's font.
    DoubleClickWord(Document().GetPathName(), "Introduction");
    const size_t blocks = [&] {
        Core::Page* page = Document().GetPage(0);
        return page != nullptr ? page->GetTextBlockCount() : 0;
    }();
    const Box& title = Find(original, "Gentle");
    const double height = PageHeight(source);
    const wxPoint at = ScreenPoint(title.xMin, height - title.yMin + 40.0);
    GuiTest::WindowCloser notice("^Absent Appropriate System Font$");
    DoubleClick(at);
    ASSERT_TRUE(GuiTest::PumpUntilHolds(
        [&] {
            Core::Page* page = Document().GetPage(0);
            return page != nullptr && page->GetTextBlockCount() > blocks && Caret().IsPlaced();
        },
        "a new block"));
    Type("Draft copy");
    EXPECT_EQ(notice.Seen(), 0);
    const fs::path saved = Save();
    const std::vector<Box> boxes = Boxes(scratch_, saved);
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Draft");
    EXPECT_EQ(boxes[1].text, "copy");
    EXPECT_TRUE(EveryLetterInked(scratch_, saved, boxes[0]));
    EXPECT_TRUE(EveryLetterInked(scratch_, saved, boxes[1]));
    const std::vector<std::string> texts = Texts(boxes);
    EXPECT_EQ(Joined(std::vector<std::string>(texts.begin() + 2, texts.end())),
              Joined(Texts(original)));
    // The block's font is no Computer Modern of the paper: the system's default face, or an
    // installed face embedded.
    const std::string fonts = RunTool(scratch_, {"pdffonts", saved.string()}).out;
    const std::regex line(R"(\n(?:[A-Z]{6}\+)?(\S+)\s)");
    std::vector<std::string> names;
    for (std::sregex_iterator it(fonts.begin(), fonts.end(), line), end; it != end; ++it)
        names.push_back((*it)[1]);
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const std::string& name) {
        return name.rfind("CM", 0) != 0 && name.find("---") == std::string::npos;
    })) << fonts;
}

// A word of the first line of the left column of a two-column pdfTeX newsletter typed longer,
// and then another so that the paragraph gains lines, with Ctrl+S between the edits and
// without: the column is full down to the footer, which spans both columns; the column's lines
// move down into the room above the footer (and the footer with them where that room is not
// enough), and no line runs over the right column: every word of the left column stays left of
// it, and no word is drawn over another that was not before (pdftotext's boxes of the saved
// file).
TEST_F(TextRewrap, ALineWrappedInAFullColumnStaysOutOfTheNextColumn) {
    const fs::path manual = "/usr/share/doc/texlive-doc/latex-dev/base/ltnews16.pdf";
    ASSERT_TRUE(fs::exists(manual)) << "texlive's documentation gives the newsletter";
    const std::vector<Box> original = Boxes(scratch_, manual);
    const std::vector<std::string> before = DrawnOver(original);
    // The right column starts with "There", beside the first line of the left one.
    const double gutter = Find(original, "There").xMin;
    // The footer's line, across both columns.
    const double footer = Find(original, "Copyright").yMin;
    // The page's letters, each as often as it is drawn: pdftotext groups the letters of a TeX
    // logo by how they stand on their line, as one word or three.
    const auto letters = [](const std::vector<std::string>& words) {
        std::string all;
        for (const std::string& word : words)
            all += word;
        std::sort(all.begin(), all.end());
        return all;
    };
    const std::string expected = letters(Replaced(Replaced(Texts(original), "takes", {"surveys"}),
                                                  "brief", {"considerably", "lengthy"}));
    for (const bool saveBetween : {true, false}) {
        SCOPED_TRACE(saveBetween ? "saved between the edits" : "no save between the edits");
        OpenForEditing(manual, saveBetween ? "ltnews-saved.pdf" : "ltnews.pdf");
        DoubleClickWord(Document().GetPathName(), "takes");
        Type("surveys");
        if (saveBetween)
            Save();
        DoubleClickShownWord("brief");
        Type("considerably lengthy");
        const std::vector<Box> boxes = Boxes(scratch_, Save());
        EXPECT_EQ(letters(Texts(boxes)), expected) << "every letter drawn once, the typed ones too";
        // Pairs named in either order: the logo's raised "A" overlaps its "L" in the file.
        for (const std::string& pair : DrawnOver(boxes)) {
            const size_t over = pair.find(" over ");
            const std::string swapped = pair.substr(over + 6) + " over " + pair.substr(0, over);
            EXPECT_TRUE(std::find(before.begin(), before.end(), pair) != before.end() ||
                        std::find(before.begin(), before.end(), swapped) != before.end())
                << pair;
        }
        // The column's last line moved down, above the footer; where the room above the footer
        // is not enough, the footer moves down too, staying on the page.
        EXPECT_GT(Find(boxes, "involved.").yMin, Find(original, "involved.").yMin + 5.0);
        EXPECT_LT(Find(boxes, "involved.").yMax, Find(boxes, "Copyright").yMin);
        EXPECT_GE(Find(boxes, "Copyright").yMin, footer - 0.1);
        EXPECT_LT(Find(boxes, "Copyright").yMax, PageHeight(manual));
        // The words above the footer that start in the left column end left of the right one.
        for (const Box& box : boxes) {
            if (box.xMin < gutter && box.yMax < footer)
                EXPECT_LT(box.xMax, gutter) << box.text;
        }
        Close();
    }
}
