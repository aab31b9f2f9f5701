/*
 * Makes a text box of a range of runs, or a picture where the text is turned or mirrored. Extract
 * decides between the two, then walks the runs once in order and hands paragraphs, lines and runs
 * to the text object as it meets them; RunGap supplies the room before each run from the run ahead
 * of it. Rectangles are gathered in the block's own frame and taken to the page by OnPage at the
 * end. DrawAsPicture instead draws the runs on a bitmap and has files_ save it and make the
 * object.
 */
#include "convert/html/html_text_extractor.h"

#include <algorithm>
#include <cmath>

#include "convert/preprocessing/image_renderer.h"
#include "engine/base/geometry/tetragon.h"
#include "engine/page/elements/phrase.h"
#include "engine/render/graphics/image.h"
#include "engine/text/blocks/text_block.h"

namespace Converter::HtmlConverter {

namespace {

// In degrees, after whole turns are taken off.
constexpr float kUpright = 0.1f;
constexpr float kSmallestGap = 0.01f;

// The page rectangle of a rectangle of the block's frame, its top the upper edge.
Math::Rectangle OnPage(const Core::TextBlock& block, const Math::Rectangle& frame,
                       const Math::Matrix& pageTransform) {
    // All four corners are transformed, so a turn on the way still gives the upright rectangle
    // around them.
    Math::Tetragon corners = block.GetCorners(frame);
    pageTransform.TransformTetragon(corners);
    Math::Rectangle box = corners.GetBoundingRectangle();
    std::swap(box.bottom, box.top);
    return box;
}

const Core::Paragraph* ParagraphOf(const Core::TextBlock& block,
                                   const Core::TextBlockIterator& at) {
    return &block.GetParagraph(at.GetParagraphPosition());
}

}  // namespace

float TextExtractor::RunGap(const Core::TextBlockIterator& previous,
                            const Core::TextBlockIterator& current, const Core::TextBlock& block,
                            const Math::Matrix& pageTransform) {
    // Extract starts with both iterators on the first run, which has nothing before it.
    if (previous.Equals(current))
        return 0.0f;
    const Core::CPhrase& before = *previous.GetPhrase();
    const Core::CPhrase& after = *current.GetPhrase();
    if (after.GetChars().empty())
        return 0.0f;
    float advance = 0.0f;
    for (const std::unique_ptr<Core::PhraseGlyph>& glyph : before.GetChars()) {
        // Glyphs without a character code add nothing to the run's length.
        if (glyph->unicode != 0)
            advance += glyph->GetPlainAdvance(before.GetTextState());
    }
    // A run that starts at 100 and advances 30 ends at 130; if the next one starts at 135, the gap
    // is 5.
    float gap = after.params.ctm.e() - (before.params.ctm.e() + advance);
    // The negated test also turns a NaN into 0, along with overlapping runs and a run on a new
    // line that starts further left.
    if (!(gap > 0.0f))
        gap = 0.0f;
    Math::Point room = block.TransformPoint(Math::Point(gap, gap));
    float width = room.x;
    float height = room.y;
    pageTransform.TransformSize(width, height);
    return std::fabs(width) < kSmallestGap ? 0.0f : width;
}

std::shared_ptr<ExtractedObject> TextExtractor::Extract(const Preprocessing::TextRange& range,
                                                        const Math::Matrix& pageTransform,
                                                        int32_t rotation) {
    const Core::TextBlock& block = *range.block;
    // Taking the remainder makes a block at 360 on an unturned page count as 0. The remainder
    // keeps its sign, so the test below uses the absolute value.
    const float angle = static_cast<float>(
        std::fmod(static_cast<double>(block.GetAngle() - static_cast<float>(rotation)), 360.0));
    // Written as a negation so that an angle of NaN goes to the picture as well.
    if (!(std::fabs(angle) < kUpright) || block.IsMirrored())
        return DrawAsPicture(range, pageTransform, rotation);

    // The box from the block's width and from its first run's top to its last run's bottom.
    Core::TextBlockIterator last = range.start;
    // The end of the range is exclusive, so the last run has to be found by walking up to it.
    for (Core::TextBlockIterator at = range.start; !at.Equals(range.end); at.Next())
        last = at;
    Math::Rectangle frame = block.GetBounds();
    // An empty range has no run to take an edge from and keeps the block's full height.
    if (!range.start.Equals(range.end)) {
        frame.top = range.start.GetPhrase()->GetBounds().top;
        frame.bottom = last.GetPhrase()->GetBounds().bottom;
    }
    auto text = std::make_shared<TextObject>(
        Preprocessing::TextObjectParams{OnPage(block, frame, pageTransform), angle, false});
    if (range.start.Equals(range.end)) {
        text->SetLineCount(1);
        return text;
    }
    const Core::Paragraph* paragraph = ParagraphOf(block, range.start);
    const auto addParagraph = [&text](const Core::Paragraph& p) {
        const Core::ParagraphIndents& indents = p.GetIndents();
        text->AddParagraph(indents.spaceBefore, indents.leftIndent, indents.rightIndent,
                           indents.firstLineIndent, p.GetLineSpacing().kind,
                           p.GetLineSpacing().value, p.GetAlignment());
    };
    // The loop adds a paragraph just when it changes, so the first one has to be there before it
    // starts.
    addParagraph(*paragraph);
    Math::Rectangle row;
    bool rowOpen = false;
    int32_t rows = 0;
    // Rows are counted here and nowhere else, which keeps the line count equal to the number of
    // lines added.
    const auto closeRow = [&] {
        const Math::Rectangle line = OnPage(block, row, pageTransform);
        text->AddLine(line.left, line.Width(), {});
        ++rows;
        rowOpen = false;
    };
    Core::TextBlockIterator previous = range.start;
    for (Core::TextBlockIterator current = range.start; !current.Equals(range.end);
         current.Next()) {
        if (!previous.Equals(current) && previous.IsAtLineEnd())
            rowOpen = false;
        if (const Core::Paragraph* here = ParagraphOf(block, current); here != paragraph) {
            // A paragraph may stop without a line end; its open row is added first, so that the
            // line comes before the new paragraph and not after it.
            if (rowOpen)
                closeRow();
            paragraph = here;
            addParagraph(*paragraph);
        }
        const bool lineEnd = current.IsAtLineEnd();
        // Needs the run before, so previous moves on at the very end of the pass.
        const float gap = RunGap(previous, current, block, pageTransform);
        const Math::Rectangle bounds = current.GetPhrase()->GetBounds();
        // A new row starts from its first run's bounds; uniting with the old ones would stretch it
        // over the lines above.
        if (!rowOpen)
            row = bounds;
        else
            row.Unite(bounds);
        rowOpen = true;
        if (lineEnd)
            closeRow();
        text->AddRun(*current.GetPhrase(), lineEnd, gap);
        previous = current;
    }
    // Three runs with a line end after the second give two rows: one closed in the loop, the other
    // here.
    if (rowOpen)
        closeRow();
    text->SetLineCount(rows);
    return text;
}

std::shared_ptr<RasterImageObject> TextExtractor::DrawAsPicture(
    const Preprocessing::TextRange& range, const Math::Matrix& pageTransform, int32_t rotation) {
    std::vector<Core::PageElement*> runs;
    Math::Rectangle drawn;
    bool found = false;
    for (Core::TextBlockIterator at = range.start; !at.Equals(range.end); at.Next()) {
        Core::CPhrase* phrase = at.GetPhrase();
        runs.push_back(phrase);
        // The first box is taken over whole, so the default rectangle never enters the union.
        if (!found)
            drawn = phrase->GetBoundingBox();
        else
            drawn.Unite(phrase->GetBoundingBox());
        found = true;
    }
    // Nothing to draw: a turned empty range gives a null object, where an upright one still gives
    // an empty box.
    if (!found)
        return nullptr;
    // Two pixels a unit.
    Math::Rectangle placed;
    const Math::Matrix toPicture = Preprocessing::BoxToPicture(drawn, rotation, 200.0f, placed);
    // The bitmap has whole pixels: 50.3 units across make 100.6 and are cut to 100.
    const std::shared_ptr<Graphics::Image> image = Preprocessing::DrawOnBitmap(
        runs, toPicture, std::trunc(placed.Width()), std::trunc(placed.Height()));
    if (image == nullptr)
        return nullptr;
    // The place on the page comes from the runs' box and not from the pixel size, so the cut
    // fraction does not shrink the picture there.
    Math::Rectangle rectangle = drawn;
    pageTransform.TransformRectangle(rectangle);
    std::swap(rectangle.bottom, rectangle.top);
    return files_.SavePicture(*image, rectangle, u"t", u".png");
}

}  // namespace Converter::HtmlConverter
