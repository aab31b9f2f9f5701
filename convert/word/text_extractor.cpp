/*
 * Turns a range of a laid-out text block into an object for the Word converter, with its positions
 * and lengths measured on the page. Extract works out the angle of the text: upright text and text
 * on end become a TextObject with paragraphs, lines, runs and tab positions, and any other angle
 * becomes a RotatedTextObject made of separate blocks. The first path keeps its state in members,
 * so one extractor can handle only one range at a time: Extract sets the block and page that the
 * measuring helpers read, and Reset clears the tab state between lines. For each run the line's
 * box is widened first, then gaps and tabs are worked out, and only then is the run added.
 */
#include "convert/word/text_extractor.h"

#include <algorithm>
#include <cmath>

#include "convert/word/extracted_object.h"
#include "engine/base/geometry/tetragon.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/phrase_glyph.h"
#include "engine/text/blocks/paragraph.h"
#include "engine/text/blocks/text_block.h"

namespace Converter::WordConverter {

namespace {

// In degrees. The float 0.1 is widened to double because the comparisons are made in double.
const double kTolerance = static_cast<double>(0.1f);
// A run standing off its line's baseline by less than this share of its size sits on it.
constexpr float kSmallestRaise = 0.1f;

// Nothing is wrapped round the full circle here: 359.95 is not near 0. Callers name each
// equivalent angle they accept.
bool Near(float angle, double target) {
    return std::fabs(static_cast<double>(angle) - target) < kTolerance;
}

// Extract reduces angles with fmod, which keeps the sign, so the same direction can arrive as 90
// or as -270.
bool NearQuarter(float angle) {
    return Near(angle, 90.0) || Near(angle, -270.0);
}

bool NearThreeQuarters(float angle) {
    return Near(angle, 270.0) || Near(angle, -90.0);
}

}  // namespace

// Upside-down text at 180 degrees is not among these, so it takes the rotated path.
bool TextExtractor::IsTextObjectAngle(float angle) {
    return Near(angle, 0.0) || NearQuarter(angle) || NearThreeQuarters(angle);
}

// For text on end the reading direction is vertical on the page, so its length is the box's
// height. Expects a page box with top above bottom, as OnPage gives; otherwise the length turns
// negative.
float TextExtractor::LineLength(const Math::Rectangle& box, float angle) {
    return Near(angle, 0.0) ? box.right - box.left : box.bottom - box.top;
}

// The edge where reading begins: at a quarter turn text runs down the page from the top, at three
// quarters it runs up from the bottom.
float TextExtractor::LineStart(const Math::Rectangle& box, float angle) {
    if (NearQuarter(angle))
        return box.top;
    if (NearThreeQuarters(angle))
        return box.bottom;
    return box.left;
}

// The edge the first line of a paragraph lies against. Lines at a quarter turn follow one another
// from right to left, so the lead is on the right; at three quarters it is on the left.
float TextExtractor::LineLead(const Math::Rectangle& box, float angle) {
    if (NearQuarter(angle))
        return box.right;
    if (NearThreeQuarters(angle))
        return box.left;
    return box.top;
}

// Answers half-open ranges of line indices that cover the lines in order, without gaps. With one
// run to a line and lengths 120, 70 and 50, the first two make 190; the third would make 240, over
// 199, so the ranges are (0, 2) and (2, 3). No line is ever divided, so a single longer line still
// forms one block.
std::vector<std::pair<size_t, size_t>> TextExtractor::CutIntoBlocks(
    const std::vector<std::vector<Preprocessing::TextRun>>& lines) {
    std::vector<std::pair<size_t, size_t>> blocks;
    size_t first = 0;
    size_t count = 0;
    for (size_t line = 0; line < lines.size(); ++line) {
        for (const Preprocessing::TextRun& run : lines[line]) {
            const size_t length = run.GetText().size();
            if (count + length > 199) {
                // Cutting before the block's first line would leave a block without runs: the
                // long line then closes its own block.
                if (line == first) {
                    blocks.emplace_back(first, line + 1);
                    first = line + 1;
                    count = 0;
                } else {
                    blocks.emplace_back(first, line);
                    first = line;
                    count = length;
                }
                break;
            }
            count += length;
        }
    }
    // When the last line has closed its own block, first already equals the number of lines and
    // nothing remains to add.
    if (first < lines.size())
        blocks.emplace_back(first, lines.size());
    return blocks;
}

// Makes one run of each line: the first run gives the style and the others only their text. The
// runs of a line must therefore share a style, which BuildRotatedTextObject sees to by ending a
// line's block where the style changes. Lines without runs are skipped, so the result can be
// shorter than the range.
std::vector<Preprocessing::TextRun> TextExtractor::BlockRuns(
    const std::vector<std::vector<Preprocessing::TextRun>>& lines, size_t first, size_t end) {
    std::vector<Preprocessing::TextRun> runs;
    for (size_t line = first; line < end && line < lines.size(); ++line) {
        if (lines[line].empty())
            continue;
        Preprocessing::TextRun run = lines[line].front();
        for (size_t i = 1; i < lines[line].size(); ++i)
            run.AppendText(lines[line][i].GetText());
        runs.push_back(std::move(run));
    }
    return runs;
}

}  // namespace Converter::WordConverter

namespace Converter::WordConverter {

namespace {

// Counted for each line, as Reset sets the count back to zero.
constexpr int32_t kTabLimit = 64;
// Gaps and surpluses smaller than this, in centimetres, give no tab.
constexpr float kSmallestTab = 0.08f;
// Pieces spread apart by less than this per gap stay one run.
constexpr float kSmallestSpread = 0.5f;
// Measured in the units of the run's bounds, not in centimetres; PhraseSurplusWidth takes anything
// smaller as no surplus.
constexpr float kSmallestSurplus = 5.0f;

bool Upright(float angle) {
    return std::fabs(static_cast<double>(angle)) < kTolerance;
}

// The extent at right angles to the reading direction, which serves as a paragraph's height. The
// absolute value makes it independent of which edge holds the larger number.
float Across(const Math::Rectangle& box, float angle) {
    return Upright(angle) ? std::fabs(box.bottom - box.top) : std::fabs(box.right - box.left);
}

// The swap of top and bottom gives the orientation that LineLength and the paragraph bounds count
// on; without it the length of text on end would change its sign.
Math::Rectangle OnPage(const Core::TextBlock& block, const Math::Rectangle& box,
                       const Math::Matrix& page) {
    Math::Tetragon corners = block.GetCorners(box);
    page.TransformTetragon(corners);
    Math::Rectangle result = corners.GetBoundingRectangle();
    std::swap(result.bottom, result.top);
    return result;
}

// The page box of the runs' plain bounds turned upright by minus the angle about its centre,
// top above bottom: the box the WordArt shape is turned from.
Math::Rectangle UprightBox(const Core::TextBlock& block, Math::Rectangle bounds,
                           const Math::Matrix& page, float angle) {
    Math::Tetragon corners = block.GetCorners(bounds);
    page.TransformTetragon(corners);
    // This box only supplies the centre. Around a 10 by 2 text turned by 30 degrees it measures
    // about 9.7 by 6.7, so the corners themselves are turned back, which gives 10 by 2 again.
    const Math::Rectangle around = corners.GetBoundingRectangle();
    Math::Matrix turn;
    turn.RotateAt(-angle, around.Center(), false);
    turn.TransformTetragon(corners);
    Math::Rectangle box = corners.GetBoundingRectangle();
    std::swap(box.bottom, box.top);
    return box;
}

void AddParagraphOf(Preprocessing::TextObject& text, const Core::Paragraph& paragraph) {
    const Core::ParagraphIndents& indents = paragraph.GetIndents();
    text.AddParagraph(indents.spaceBefore, indents.leftIndent, indents.rightIndent,
                      indents.firstLineIndent, paragraph.GetLineSpacing().kind,
                      paragraph.GetLineSpacing().value, paragraph.GetAlignment());
}

// A turned line of WordArt: its runs and how far its box reaches past its last glyph.
struct TurnedLine {
    // Borrowed from the text block, not owned, so the block has to outlive the line.
    std::vector<const Core::CPhrase*> runs;
    float surplus = 0.0f;
};

// Collects whole lines of one style so that they can share blocks, and puts lines that need their
// own width into blocks by themselves. It holds references to the object, the block and the page
// matrix and must not outlive them. AddLineBlock leaves gathered lines alone, so Flush has to come
// first to keep the blocks in reading order.
class TurnedBlocks {
public:
    TurnedBlocks(RotatedTextObject& object, const Core::TextBlock& block, const Math::Matrix& page,
                 float angle)
        : object_(object), block_(block), page_(page), angle_(angle) {}

    void Gather(TurnedLine line) { gathered_.push_back(std::move(line)); }
    bool HasGathered() const { return !gathered_.empty(); }
    // Needs at least one gathered line, and that line needs a run; check HasGathered first.
    const Core::CPhrase& FirstGathered() const { return *gathered_.front().runs.front(); }

    // The gathered lines as blocks of at most 200 characters.
    void Flush() {
        // Built in step with gathered_, so that an index from CutIntoBlocks picks the same line in
        // both.
        std::vector<std::vector<Preprocessing::TextRun>> lines;
        for (const TurnedLine& line : gathered_) {
            std::vector<Preprocessing::TextRun> runs;
            for (const Core::CPhrase* run : line.runs)
                runs.emplace_back(*run);
            lines.push_back(std::move(runs));
        }
        for (const auto& [first, end] : TextExtractor::CutIntoBlocks(lines))
            AddBlock(gathered_, lines, first, end, 0.0f);
        // Emptied so that a further Flush adds nothing: no lines give no blocks.
        gathered_.clear();
    }
    // One line alone, its box narrowed by its surplus.
    void AddLineBlock(const TurnedLine& line) {
        std::vector<std::vector<Preprocessing::TextRun>> lines(1);
        for (const Core::CPhrase* run : line.runs)
            lines[0].emplace_back(*run);
        AddBlock({line}, lines, 0, 1, line.surplus);
    }

private:
    void AddBlock(const std::vector<TurnedLine>& source,
                  const std::vector<std::vector<Preprocessing::TextRun>>& lines, size_t first,
                  size_t end, float surplus) {
        RotatedTextBlock block;
        block.runs = TextExtractor::BlockRuns(lines, first, end);
        if (block.runs.empty())
            return;
        Math::Rectangle bounds;
        for (size_t line = first; line < end; ++line) {
            for (const Core::CPhrase* run : source[line].runs)
                bounds.Unite(run->GetBounds());
        }
        // The bounds are still unturned here, so the end of the line is their right edge; after
        // UprightBox the units would be those of the page.
        bounds.right -= surplus;
        block.box = UprightBox(block_, bounds, page_, angle_);
        object_.AddBlock(std::move(block));
    }

    RotatedTextObject& object_;
    const Core::TextBlock& block_;
    const Math::Matrix& page_;
    float angle_;
    std::vector<TurnedLine> gathered_;
};

}  // namespace

TextExtractor::TextExtractor(std::shared_ptr<FontMapper> fonts) : boxes_(std::move(fonts)) {}

// Glyphs with code 0 are the places where SplitPhraseAtSpaces cuts. Their advance is left out
// here, whereas that method's total includes it.
float TextExtractor::PhraseAdvance(const Core::CPhrase& phrase) {
    float advance = 0.0f;
    for (const std::unique_ptr<Core::PhraseGlyph>& glyph : phrase.GetChars()) {
        if (glyph->unicode != 0)
            advance += glyph->advance;
    }
    return advance;
}

// How much wider the run's box is than its glyphs: with an advance of 112, a box of 120 gives 8,
// while one of 115 gives 3, which counts as 0. A box narrower than the advance gives 0 as well.
float TextExtractor::PhraseSurplusWidth(const Core::CPhrase& phrase) {
    float width = PhraseAdvance(phrase);
    float height = 0.0f;
    phrase.params.ctm.TransformSize(width, height);
    // The advance's length along the baseline, however the run is turned.
    const float surplus = phrase.GetBounds().Width() - std::hypot(width, height);
    return surplus < kSmallestSurplus ? 0.0f : surplus;
}

// Cuts after each glyph of code 0, which stays at the end of its piece but is not counted in the
// piece's offset. Advances of 5, 5, 3 (code 0) and 6 give a total of 19 and two pieces with
// offsets 10 and 6. The total is set even when no pieces are answered, and SplitRun relies on
// that.
std::vector<TextExtractor::WordPiece> TextExtractor::SplitPhraseAtSpaces(
    const Core::CPhrase& phrase, float& total) {
    total = 0.0f;
    const auto& glyphs = phrase.GetChars();
    for (const std::unique_ptr<Core::PhraseGlyph>& glyph : glyphs)
        total += glyph->advance;
    std::vector<WordPiece> pieces;
    if (glyphs.size() < 2)
        return pieces;
    std::shared_ptr<Core::CPhrase> piece;
    float offset = 0.0f;
    for (const std::unique_ptr<Core::PhraseGlyph>& glyph : glyphs) {
        if (piece == nullptr) {
            piece = phrase.CloneEmpty();
            offset = 0.0f;
        }
        // The glyph is copied, so the phrase in the block stays as it was.
        piece->InsertGlyph(piece->GetChars().size(), std::make_unique<Core::PhraseGlyph>(*glyph));
        if (glyph->unicode != 0) {
            offset += glyph->advance;
            continue;
        }
        pieces.push_back({std::move(piece), offset});
        piece = nullptr;
    }
    // Without a cut the phrase is a single word, and the empty answer tells the caller to keep it
    // whole.
    if (!pieces.empty() && piece != nullptr)
        pieces.push_back({std::move(piece), offset});
    return pieces;
}

std::shared_ptr<ExtractedObject> TextExtractor::Extract(const Preprocessing::TextRange& range,
                                                        const Math::Matrix& page,
                                                        int32_t rotation) {
    const Core::TextBlock& block = *range.block;
    // An empty range has no line to measure, so the object takes the bounds of the whole block.
    const bool empty = range.start.Equals(range.end);
    const Math::Rectangle extent =
        empty ? block.GetBounds() : boxes_.GetLineBox(block, range.start, range.end);
    Preprocessing::TextObjectParams place;
    place.bounds = OnPage(block, extent, page);
    // The sign survives fmod: a page rotation of 0 with a block at 90 gives -90, which is handled
    // as three quarters.
    place.angle = static_cast<float>(
        std::fmod(static_cast<double>(static_cast<float>(rotation) - block.GetAngle()), 360.0));
    place.flipped = block.IsMirrored();
    // Set before either path starts, since LineBoxOnPage and ToPage read both members. The block
    // is only pointed to and must live through the extraction.
    block_ = &block;
    page_ = page;
    if (IsTextObjectAngle(place.angle))
        return BuildTextObject(range, page, place);
    return BuildRotatedTextObject(range, page, place);
}

Math::Rectangle TextExtractor::LineBoxOnPage(const Math::Rectangle& box) const {
    return OnPage(*block_, box, page_);
}

// Converts a length along the reading direction. The hypotenuse loses the sign, so it is put back:
// a surplus can be negative, and AddGapTab has to see that to clamp it.
float TextExtractor::ToPage(float length) const {
    const Math::Point along = block_->TransformPoint(Math::Point(length, 0.0f));
    float width = along.x;
    float height = along.y;
    page_.TransformSize(width, height);
    const float size = std::hypot(width, height);
    return length < 0.0f ? -size : size;
}

// Clears what belongs to one line. The line's box and the split pieces are left alone, because the
// box goes on collecting the paragraph's height.
void TextExtractor::Reset() {
    tabEnd_ = 0.0f;
    textEnd_ = 0.0f;
    gap_ = 0.0f;
    surplus_ = 0.0f;
    tabs_.clear();
    tabCount_ = 0;
}

void TextExtractor::AddParagraph(const Core::TextBlockIterator& at) {
    AddParagraphOf(*current_, block_->GetParagraph(at.GetParagraphPosition()));
}

// Looks ahead to the end of the line; the iterator comes by value, so the caller's position does
// not move. For example, 40 glyphs of size 12 at 100 weigh 480 and one of size 7 at 104 weighs 7.
// The distance of 4 exceeds 0.1 × 12 = 1.2, so they stay apart and the line stands at 100 with
// size 12.
void TextExtractor::FindLineBaseline(Core::TextBlockIterator at,
                                     const Core::TextBlockIterator& end) {
    // Baselines of the line's runs, each with its letters weighed by their size: the line
    // stands on the heaviest, so that a few raised marks or one tall sign hung from a baseline
    // of its own do not move it.
    struct Baseline {
        float at = 0.0f;
        float weight = 0.0f;
        float size = 0.0f;
    };
    std::vector<Baseline> baselines;
    for (; !at.Equals(end); at.Next()) {
        const Core::CPhrase& phrase = *at.GetPhrase();
        const float size = phrase.GetFontSize();
        const float baseline = phrase.GetUnrotatedMatrix().f();
        auto near = std::find_if(baselines.begin(), baselines.end(), [&](const Baseline& entry) {
            return std::fabs(entry.at - baseline) < kSmallestRaise * std::max(entry.size, size);
        });
        if (near == baselines.end())
            near = baselines.insert(baselines.end(), Baseline{baseline, 0.0f, 0.0f});
        near->weight += size * static_cast<float>(phrase.GetChars().size());
        near->size = std::max(near->size, size);
        if (at.IsAtLineEnd())
            break;
    }
    const auto heaviest =
        std::max_element(baselines.begin(), baselines.end(),
                         [](const Baseline& a, const Baseline& b) { return a.weight < b.weight; });
    // An empty scan leaves both values at zero. Of equally heavy baselines the first one found
    // wins.
    lineBaseline_ = heaviest == baselines.end() ? 0.0f : heaviest->at;
    lineSize_ = heaviest == baselines.end() ? 0.0f : heaviest->size;
}

// Adds the run's distance from the line's baseline to its own rise. On a line of size 12 at 100, a
// run of size 7 at 104 gets 4 more, as 4 lies between 0.7 and 12; one at 120 gets nothing added.
Preprocessing::TextRun TextExtractor::RaisedRun(const Core::CPhrase& phrase) const {
    Preprocessing::TextRun run(phrase);
    // The text rise is given in text space: in points it is scaled as the run's size is, by the
    // text matrix and the page's placing (a page included at half its size rises half as far).
    run.SetRise(run.GetRise() / phrase.ToTextSpaceLength(1.0f));
    // Points of the run's unrotated frame, in which its size is given too.
    const float raise = phrase.GetUnrotatedMatrix().f() - lineBaseline_;
    // Further off than the line's size the run is no mark of the line's letters: it keeps
    // its own rise alone, rather than growing the line by as much in the word processor.
    if (std::fabs(raise) >= kSmallestRaise * run.GetFontSize() && std::fabs(raise) <= lineSize_)
        run.SetRise(run.GetRise() + raise);
    return run;
}

// Must run while lineBox_ still covers the finished paragraph, so before the box is started again
// for the next one.
void TextExtractor::EndParagraph() {
    const Math::Rectangle box = LineBoxOnPage(lineBox_);
    current_->SetParagraphHeight(Across(box, angle_));
    current_->SetParagraphTop(LineLead(box, angle_));
}

std::shared_ptr<ExtractedObject> TextExtractor::BuildTextObject(
    const Preprocessing::TextRange& range, const Math::Matrix&,
    const Preprocessing::TextObjectParams& place) {
    current_ = std::make_shared<TextObject>(place);
    Reset();
    angle_ = place.angle;
    lineCount_ = 0;
    std::shared_ptr<TextObject> text = current_;
    // An empty range answers an object that has its place but no paragraphs.
    if (range.start.Equals(range.end)) {
        current_ = nullptr;
        return text;
    }
    AddParagraph(range.start);
    lineBox_ = boxes_.GetRunBox(range.start);
    Core::TextBlockIterator previous = range.start;
    bool first = true;
    for (Core::TextBlockIterator at = range.start; !at.Equals(range.end); at.Next()) {
        const Core::CPhrase& phrase = *at.GetPhrase();
        // The baseline has to be known before RaisedRun is called for any run of the line, so it
        // is looked up at the line's first run.
        if (first || previous.IsAtLineEnd() ||
            at.GetParagraphPosition() != previous.GetParagraphPosition())
            FindLineBaseline(at, range.end);
        if (first ? at.IsAtLineEnd() : previous.IsAtLineEnd()) {
            const Math::Rectangle bounds = phrase.GetBounds();
            // Only left and right start afresh with a new line. Top and bottom keep growing over
            // the paragraph's lines, because EndParagraph takes its height from them.
            lineBox_.left = bounds.left;
            lineBox_.right = bounds.right;
            Reset();
        }
        if (!first && at.GetParagraphPosition() != previous.GetParagraphPosition()) {
            // The paragraph changed in the middle of a line: the last run was added without a line
            // end, so the line is closed before the paragraph is.
            if (!previous.IsAtLineEnd()) {
                CloseLine();
                current_->EndLine(true);
            }
            EndParagraph();
            lineBox_ = boxes_.GetRunBox(at);
            AddParagraph(at);
        }
        // The box must include this run before the tabs are worked out, since AddGapTab and
        // AddWordRuns take the line's length up to and including it.
        lineBox_.Unite(boxes_.GetRunBox(at));
        bool split = false;
        if (tabCount_ < kTabLimit)
            split = SplitRun(at, range.end);
        else
            surplus_ = 0.0f;
        if (!split && tabCount_ < kTabLimit)
            AddGapTab();
        const bool lineEnd = at.IsAtLineEnd();
        // CloseLine calls Reset, which sets gap_ to zero, so the run that ends a line is added
        // without a tab after it.
        if (lineEnd)
            CloseLine();
        if (split && !lineEnd) {
            AddWordRuns(at);
        } else {
            LimitTab(gap_);
            current_->AddRun(RaisedRun(phrase), lineEnd, gap_);
        }
        previous = at;
        first = false;
    }
    EndParagraph();
    if (!previous.IsAtLineEnd()) {
        CloseLine();
        current_->EndLine(true);
    }
    current_->SetLineCount(lineCount_);
    const auto& paragraphs = current_->GetParagraphs();
    if (Upright(angle_) && !paragraphs.empty()) {
        current_->GetBounds().top = paragraphs.front().top;
        current_->GetBounds().bottom = paragraphs.back().top + paragraphs.back().height;
    } else if (!paragraphs.empty()) {
        // Text on end spans its paragraphs across the reading direction too: the range's
        // extent reaches only as far as its last run's box, and a line ending in a raised
        // mark in a smaller size would have its letters cut along the line.
        Math::Rectangle& bounds = current_->GetBounds();
        for (const auto& paragraph : paragraphs) {
            // A paragraph's top is its lead edge. With top 10 and height 2 it covers 8 to 10 when
            // the lead is on the right, and 10 to 12 when it is on the left.
            const bool leadOnRight = NearQuarter(angle_);
            const float near = leadOnRight ? paragraph.top - paragraph.height : paragraph.top;
            const float far = leadOnRight ? paragraph.top : paragraph.top + paragraph.height;
            bounds.left = std::min(bounds.left, near);
            bounds.right = std::max(bounds.right, far);
        }
    }
    pieces_.clear();
    // Lets go of the finished object, so that the extractor holds no share in it afterwards.
    current_ = nullptr;
    return text;
}

// A position of 0 means no tab and uses up nothing. Once the limit is reached the position itself
// is set to 0, which drops the tab.
void TextExtractor::LimitTab(float& position) {
    if (tabCount_ < kTabLimit) {
        if (position > 0.0f)
            ++tabCount_;
    } else {
        position = 0.0f;
    }
}

// tabs_ holds the widths of the text groups between tabs; the last group gets what is left after
// the last tab. On a line of 8 cm with its last tab at 5 cm that is 3 cm.
void TextExtractor::CloseLine() {
    const Math::Rectangle box = LineBoxOnPage(lineBox_);
    const float length = LineLength(box, angle_);
    const float start = LineStart(box, angle_);
    if (!tabs_.empty())
        tabs_.push_back(std::max(length - tabEnd_, 0.0f));
    else
        lineBox_.right -= surplus_;
    current_->AddLine(start, length, tabs_);
    ++lineCount_;
    Reset();
}

// Changes gap_ from a distance in the block's units to a tab position in centimetres from the
// line's start. With a length of 4.0, a gap of 1.0 and a surplus of 0.5, the tab leads to 5.0 and
// the text before it ends at 3.5, which is the group's width if no tab came earlier. Either value
// alone can call for the tab.
void TextExtractor::AddGapTab() {
    const float gap = ToPage(gap_);
    const float surplus = std::max(ToPage(surplus_), 0.0f);
    if (gap < kSmallestTab && surplus < kSmallestTab) {
        gap_ = 0.0f;
        return;
    }
    const float length = LineLength(LineBoxOnPage(lineBox_), angle_);
    gap_ = length + gap;
    textEnd_ = length - surplus;
    tabs_.push_back(std::max(textEnd_ - tabEnd_, 0.0f));
    tabEnd_ = gap_;
}

// Measures the space after the run and decides whether its words stand so far apart that each
// needs a tab. Leaves the results in gap_, surplus_ and pieces_; true means that AddWordRuns
// should place the pieces.
bool TextExtractor::SplitRun(const Core::TextBlockIterator& at,
                             const Core::TextBlockIterator& end) {
    const Core::CPhrase& phrase = *at.GetPhrase();
    // The box is the run's in its upright frame; the advances and the starts of this run and
    // the next are read in that frame too, which for upright text is the run's own matrix and
    // for text on end still measures along its baseline.
    const Math::Rectangle box = phrase.GetBounds();
    const Math::Matrix upright = phrase.GetUnrotatedMatrix();
    const float a = upright.a();
    const float runX = upright.e();
    gap_ = 0.0f;
    surplus_ = 0.0f;
    pieces_.clear();
    Core::TextBlockIterator next = at;
    next.Next();
    if (at.IsAtLineEnd() || next.Equals(end)) {
        // With no next run to measure against, only the box's own surplus counts. It may be
        // negative here and is clamped in AddGapTab.
        surplus_ = box.Width() - std::fabs(a * PhraseAdvance(phrase));
        return false;
    }
    const float nextX = next.GetPhrase()->GetUnrotatedMatrix().e();
    const float room = nextX - box.right;
    float shortfall = 0.0f;
    // Where the box reaches past the start of the next run, the overlap is taken off the surplus:
    // a box 50 wide with an advance of 45 and an overlap of 2 leaves 3.
    if (room >= 0.0f)
        gap_ = room;
    else
        shortfall = room;
    float total = 0.0f;
    std::vector<WordPiece> pieces = SplitPhraseAtSpaces(phrase, total);
    const float span = nextX - runX;
    const float spread = std::max(span - std::fabs(a * total), 0.0f);
    surplus_ = std::max(box.Width() - std::fabs(a * total) + shortfall, 0.0f);
    if (pieces.empty())
        return false;
    // One share for each piece, the last of them being the gap before the next run. With 100 from
    // this start to the next, 80 of advance and 4 pieces, the spread of 20 gives 5 each.
    const float share = spread / static_cast<float>(pieces.size());
    if (std::fabs(share) < kSmallestSpread)
        return false;
    float position = runX;
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        // From here on an offset is no longer a piece's width but the place where the following
        // piece starts, in the block's units.
        position += std::fabs(a) * pieces[i].offset + share;
        pieces[i].offset = position;
    }
    // The last piece leads exactly to the next run, free of rounding from the sum.
    pieces.back().offset = nextX;
    pieces_ = std::move(pieces);
    return true;
}

void TextExtractor::AddWordRuns(const Core::TextBlockIterator& at) {
    const Core::CPhrase& phrase = *at.GetPhrase();
    const Math::Rectangle line = LineBoxOnPage(lineBox_);
    // The run is the latest one in the line's box, so the line's length less the run's own gives
    // where the run begins.
    textEnd_ = LineLength(line, angle_) - LineLength(LineBoxOnPage(phrase.GetBounds()), angle_);
    const float lineLeft = ToPage(lineBox_.left);
    for (size_t i = 0; i < pieces_.size(); ++i) {
        const WordPiece& piece = pieces_[i];
        const bool last = i + 1 == pieces_.size();
        textEnd_ +=
            last
                ? LineLength(LineBoxOnPage(piece.phrase->GetBounds()), angle_)
                : ToPage(std::fabs(phrase.GetUnrotatedMatrix().a()) * PhraseAdvance(*piece.phrase));
        tabs_.push_back(std::max(textEnd_ - tabEnd_, 0.0f));
        // The offsets count from the frame's origin, so the line's left edge is taken off to get a
        // position from the line's start.
        tabEnd_ = ToPage(piece.offset) - lineLeft;
        LimitTab(tabEnd_);
        current_->AddRun(RaisedRun(*piece.phrase), last && at.IsAtLineEnd(), tabEnd_);
    }
    pieces_.clear();
}

// Whole lines of one style without surplus are gathered into shared blocks. A line is cut where
// the style changes or where the previous run has a surplus, and its parts become blocks of their
// own, each with its own width.
std::shared_ptr<ExtractedObject> TextExtractor::BuildRotatedTextObject(
    const Preprocessing::TextRange& range, const Math::Matrix& page,
    const Preprocessing::TextObjectParams& place) {
    auto object = std::make_shared<RotatedTextObject>(place);
    TurnedBlocks blocks(*object, *range.block, page, place.angle);
    TurnedLine line;
    bool broken = false;
    const Core::CPhrase* previous = nullptr;
    bool previousEnded = false;
    float previousSurplus = 0.0f;
    for (Core::TextBlockIterator at = range.start; !at.Equals(range.end); at.Next()) {
        const Core::CPhrase& phrase = *at.GetPhrase();
        if (previous != nullptr && !previousEnded &&
            (!Preprocessing::HaveSameStyle(*previous, phrase) || previousSurplus > 0.0f)) {
            // Earlier lines go out first, so that the blocks keep the reading order.
            blocks.Flush();
            line.surplus = previousSurplus;
            blocks.AddLineBlock(line);
            line = TurnedLine();
            // Remembers that the start of this line already stands alone, so its remainder must
            // not be gathered with whole lines.
            broken = true;
        }
        line.runs.push_back(&phrase);
        const float surplus = PhraseSurplusWidth(phrase);
        Core::TextBlockIterator next = at;
        next.Next();
        // A range may end within a line: its last run closes that line, which would otherwise
        // be left out of every block.
        const bool lineEnd = at.IsAtLineEnd() || next.Equals(range.end);
        if (lineEnd) {
            if (!broken && surplus == 0.0f) {
                // Lines share blocks only in one style, so a line that differs from the first
                // gathered one starts a new collection.
                if (blocks.HasGathered() &&
                    !Preprocessing::HaveSameStyle(phrase, blocks.FirstGathered()))
                    blocks.Flush();
                blocks.Gather(std::move(line));
            } else {
                blocks.Flush();
                line.surplus = surplus;
                blocks.AddLineBlock(line);
            }
            // The line may have been moved from, so a fresh one is put in its place.
            line = TurnedLine();
            broken = false;
        }
        previous = &phrase;
        previousEnded = lineEnd;
        previousSurplus = surplus;
    }
    // Whole lines still waiting after the last run would otherwise be lost.
    blocks.Flush();
    return object;
}

}  // namespace Converter::WordConverter
