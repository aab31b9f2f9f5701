/*
 * Writes the paragraphs of text objects into a word processor's paragraph stream so that lines and
 * columns land where the page had them. For each paragraph the layout is set first, then the tab
 * stops, then the lines; a line is a row of groups of runs, each group reached by a tab and fitted
 * or narrowed to its width. Text boxes enter through WriteTextBoxParagraphs and table cells
 * through WriteCellObjects, and both meet in WriteParagraphLines. The ParagraphProperty writer
 * carries the indent and tabs between the calls, so their order matters.
 */
#include "convert/word/text_block_paragraphs.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "convert/font_mapper.h"
#include "convert/word/word_units.h"

namespace Converter::WordConverter {

using Preprocessing::LineInfo;
using Preprocessing::Paragraph;
using Preprocessing::TextRun;

namespace {

// Groups within a thousandth of their width fit.
constexpr float kFitTolerance = 1.001f;
// Narrower characters than this read badly; the group then overruns its place.
constexpr float kNarrowestScale = 50.0f;

// How far the line starts inside the frame, counted from the origin in the reading direction.
// Rounding to hundredths makes a stray 0.003 cm zero, so such a line gets no tab stop: origin 2
// and left 3.5 give 1.5.
float LineOffset(const LineInfo& line, const TextFrameExtent& extent) {
    return RoundToDecimals(extent.reversed ? extent.origin - line.left : line.left - extent.origin,
                           2);
}

}  // namespace

float ParagraphGapAfter(const std::vector<Paragraph>& paragraphs, size_t index) {
    if (index + 1 >= paragraphs.size())
        return 0.0f;
    const Paragraph& paragraph = paragraphs[index];
    return paragraphs[index + 1].top - (paragraph.top + paragraph.height);
}

// The height is the whole paragraph's and is shared out over its lines: 1.5 cm on 3 lines is an
// exact spacing of 0.5 cm, about 14.2 points. A height of zero or less, as an overlap can leave,
// sets no line rule.
void SetParagraphLayout(ParagraphProperty& writer, const Paragraph& paragraph, float height) {
    switch (paragraph.alignment) {
        case 0:
            writer.SetJustification(ParagraphProperty::kJustifyLeft);
            break;
        case 1:
            writer.SetJustification(ParagraphProperty::kJustifyRight);
            break;
        case 2:
            writer.SetJustification(ParagraphProperty::kJustifyCenter);
            break;
        default:
            break;
    }
    writer.SetTextAlignment(ParagraphProperty::kAlignAuto);
    if (height > 0.0f) {
        if (!paragraph.lines.empty())
            height /= static_cast<float>(paragraph.lines.size());
        writer.SetLineRule(u"exact");
        writer.SetLineSpacing(CentimetresToPoints(height));
    }
}

// Stops are needed at the places WriteLineRuns tabs to: the start of each line that is set in, and
// the start of each group after a gap. They count from the left indent, which must therefore be
// set before this call. With indent 1, line offset 0.5 and gap 3 the stop is at 4.5.
void AddParagraphTabStops(ParagraphProperty& writer, const Paragraph& paragraph,
                          const TextFrameExtent& extent) {
    for (const LineInfo& line : paragraph.lines) {
        const float offset = LineOffset(line, extent);
        if (offset != 0.0f)
            writer.AddTabStop(writer.GetLeftIndent() + offset);
    }
    size_t line = 0;
    float offset = paragraph.lines.empty() ? 0.0f : LineOffset(paragraph.lines.front(), extent);
    for (const TextRun& run : paragraph.runs) {
        const float x = RoundToDecimals(run.GetGap(), 2);
        if (x != 0.0f)
            writer.AddTabStop(offset + x + writer.GetLeftIndent());
        // Gaps are measured from the start of their own line, so the offset moves on when a run
        // ends the line.
        if (run.IsLineEnd() && ++line < paragraph.lines.size())
            offset = LineOffset(paragraph.lines[line], extent);
    }
}

void SetRunPropertiesFromTextRun(const WriteContext& context, RunProperty& writer,
                                 const TextRun& run, float width) {
    // A negative width is no width to fit; WriteTextRun turns it into character spacing.
    if (width >= 0.0f)
        writer.SetFitText(width);
    // Without a font mapper the run keeps the font name it came with.
    writer.SetFont(context.fonts
                       ? context.fonts->MapRunFamily(run.GetFontName(), run.IsSerif(), run.IsBold(),
                                                     run.IsItalic(), run.GetText())
                       : run.GetFontName());
    writer.SetSize(run.GetFontSize() * context.pageScale);
    // Drops the alpha byte: 0xFF000000 becomes 0, black.
    writer.SetColor(static_cast<int32_t>(run.GetFillColor() & 0xFFFFFF));
    writer.SetPosition(run.GetRise() * context.pageScale);
    writer.SetBold(run.IsBold());
    writer.SetItalic(run.IsItalic());
}

// For empty text it returns before any property is set. A width of -0.05 means spacing of 0.05 and
// no fitted text, and a scale of 100 is left unwritten.
void WriteTextRun(const WriteContext& context, RunProperty& writer, const TextRun& run,
                  const std::u16string& text, float width, float scale) {
    if (text.empty())
        return;
    SetRunPropertiesFromTextRun(context, writer, run, width);
    writer.SetSpacing(width < 0.0f ? -width : 0.0f);
    if (scale < 100.0f)
        writer.SetScale(scale);
    writer.InsertText(text);
}

// Percentage by which the characters of the group starting at first must be narrowed to fit the
// width. The group ends with the first run that has a gap after it or closes its line. Without
// fonts or a positive width it is 100.
float GroupScale(const WriteContext& context, const Paragraph& paragraph, size_t first,
                 float width) {
    if (!context.fonts || !(width > 0.0f))
        return 100.0f;
    // The word processor sets the text in the family the document names, at its size; a
    // family wider than the PDF's font pushes the group past its tab or its line's end, where
    // a word processor without fitted text wraps it.
    float natural = 0.0f;
    for (size_t index = first; index < paragraph.runs.size(); ++index) {
        const TextRun& run = paragraph.runs[index];
        const std::u16string family = context.fonts->MapRunFamily(
            run.GetFontName(), run.IsSerif(), run.IsBold(), run.IsItalic(), run.GetText());
        const std::optional<float> ems =
            context.fonts->GetWidths().Width(family, run.IsBold(), run.IsItalic(), run.GetText());
        // One run of unknown width makes the sum useless, so the group keeps its natural size.
        if (!ems)
            return 100.0f;
        // Ems times the font size are points: 5 ems at 12 points make 60 points, about 2.12 cm.
        natural += PointsToCentimetres(*ems * run.GetFontSize() * context.pageScale);
        if (RoundToDecimals(run.GetGap(), 2) > 0.0f || run.IsLineEnd())
            break;
    }
    // With a width of 5 cm, 5.004 passes as fitting, 5.2 gives 96 percent, and 12 would give 41
    // and is held at 50.
    if (!(natural > width * kFitTolerance))
        return 100.0f;
    // Whole percents, rounded down: the group must not grow past its place again.
    return std::max(kNarrowestScale, std::floor(100.0f * width / natural));
}

// Writes one line and returns the index of the run that closed it, or the number of runs when they
// ran out first. The caller goes on with the run after it.
size_t WriteLineRuns(const WriteContext& context, ParagraphProperty& writer,
                     const Paragraph& paragraph, size_t firstRun, size_t line,
                     const TextFrameExtent& extent, bool alwaysBreak) {
    if (firstRun >= paragraph.runs.size())
        return firstRun;
    // Runs may close more lines than the paragraph lists; such a line has no start or width, and
    // its text is written at full scale.
    const LineInfo* info = line < paragraph.lines.size() ? &paragraph.lines[line] : nullptr;
    float width = 0.0f;
    float lineStart = 0.0f;
    if (info != nullptr) {
        // The positions hold the width of each group in turn; a line without them is one group as
        // wide as the line.
        width = info->positions.empty() ? info->extent : info->positions.front();
        lineStart = writer.GetLeftIndent() + RoundToDecimals(LineOffset(*info, extent), 2);
    }
    float position = writer.InsertTabs(lineStart, 0.0f) + width;
    // InsertTabs gave back nothing above zero, so the text starts at the left indent and the
    // position must include it.
    if (!(position > width))
        position += writer.GetLeftIndent();
    size_t group = 0;
    size_t index = firstRun;
    bool endedLine = false;
    float scale = GroupScale(context, paragraph, index, width);
    for (; index < paragraph.runs.size(); ++index) {
        const TextRun& run = paragraph.runs[index];
        endedLine = run.IsLineEnd();
        WriteTextRun(context, writer, run, run.GetText(), width, scale);
        const float x = RoundToDecimals(run.GetGap(), 2);
        // A gap closes the group: tab to the next one, take its width, and measure its scale from
        // the following run. A group beyond the listed widths gets 0.
        if (x > 0.0f) {
            position = writer.InsertTabs(lineStart + x, position);
            ++group;
            width =
                info != nullptr && group < info->positions.size() ? info->positions[group] : 0.0f;
            position += width;
            scale = GroupScale(context, paragraph, index + 1, width);
        }
        if (endedLine)
            break;
    }
    // The last line needs no break, as the paragraph's end follows. With useWord the break is left
    // out as well, unless the caller asks for it with alwaysBreak.
    if (endedLine && line + 1 < paragraph.lines.size() && !(context.useWord && !alwaysBreak))
        writer.InsertLineBreak();
    return index;
}

// Each turn starts behind the last run written, so the loop always moves on. When the final run
// closes its line, one more call finds no runs and ends it; an empty paragraph stops at the first
// call.
void WriteParagraphLines(const WriteContext& context, ParagraphProperty& writer,
                         const Paragraph& paragraph, const TextFrameExtent& extent,
                         bool alwaysBreak) {
    size_t first = 0;
    for (size_t line = 0;; ++line) {
        const size_t ended =
            WriteLineRuns(context, writer, paragraph, first, line, extent, alwaysBreak);
        if (ended >= paragraph.runs.size())
            return;
        first = ended + 1;
    }
}

void WriteTextBoxParagraphs(const WriteContext& context, WideStream& stream,
                            const std::vector<Paragraph>& paragraphs,
                            const TextFrameExtent& extent) {
    ParagraphProperty writer(&stream, context.packageOutput);
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        writer.Reset(false);
        float height = paragraphs[i].height;
        const float gap = ParagraphGapAfter(paragraphs, i);
        // Spacing cannot be negative, so an overlap is taken off the paragraph's own height and
        // its lines move closer together.
        if (gap < 0.0f)
            height += gap;
        else
            writer.SetSpacingAfter(gap);
        SetParagraphLayout(writer, paragraphs[i], height);
        AddParagraphTabStops(writer, paragraphs[i], extent);
        WriteParagraphLines(context, writer, paragraphs[i], extent, false);
        writer.InsertParagraphBreak();
    }
}

// Returns the height used, the paragraphs and the gaps between them but not spaceBefore, for the
// caller to keep its place. An object that is not text writes nothing and counts 0. The last
// paragraph is left open, so the caller must insert its break. Only a negative spaceAfter has an
// effect: it shortens that last paragraph.
float WriteObjectParagraphs(const WriteContext& context, ParagraphProperty& writer,
                            const MainContentTable::Cell& cell, size_t index, float spaceBefore,
                            float spaceAfter, bool alwaysBreak) {
    const auto text = std::dynamic_pointer_cast<TextObject>(cell.GetObject(index));
    if (!text)
        return 0.0f;
    const float left = cell.LeftIndent(index);
    // 0.2 cm less than the cell's indent leaves the line some room before it wraps.
    const float right = cell.RightIndent(index) - 0.2f;
    const Math::Rectangle box = text->GetBoundingBox();
    const TextFrameExtent extent{box.left, box.right, false};
    const std::vector<Paragraph>& paragraphs = text->GetParagraphs();
    float total = 0.0f;
    if (spaceBefore >= 0.0f)
        writer.SetSpacingBefore(spaceBefore);
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        writer.ClearTabCount();
        // Must come before the tab stops and the lines, which both read it back.
        writer.SetLeftIndent(left);
        float r = right;
        // r below -0.2 means that the cell's own right indent was negative. With left 0.5 and a
        // right indent of 1.0, r goes from 0.8 to 0.3.
        if (alwaysBreak && (r < -0.2f || left > 0.2f))
            r -= left;
        writer.SetRightIndent(r);
        float height = paragraphs[i].height;
        const float gap = ParagraphGapAfter(paragraphs, i);
        if (gap >= 0.0f) {
            writer.SetSpacingAfter(gap);
            total += gap;
        } else {
            height += gap;
        }
        const bool last = i + 1 == paragraphs.size();
        if (last && spaceAfter < 0.0f)
            height += spaceAfter;
        total += height;
        SetParagraphLayout(writer, paragraphs[i], height);
        AddParagraphTabStops(writer, paragraphs[i], extent);
        WriteParagraphLines(context, writer, paragraphs[i], extent, alwaysBreak);
        if (!last) {
            writer.InsertParagraphBreak();
            writer.Reset(false);
        }
    }
    return total;
}

// Stacks the objects from the cell's top downwards, with y as the bottom of what has been written.
// In a cell whose top is 1.0, an object at 1.2 that is 0.4 high gets 0.2 before it and moves y to
// 1.6.
void WriteCellObjects(const WriteContext& context, ParagraphProperty& writer,
                      const std::vector<std::shared_ptr<TextObject>>& objects,
                      const Math::Rectangle& cellBox) {
    MainContentTable::Cell cell;
    for (const auto& object : objects)
        cell.AddObject(object);
    cell.UpdateBox();
    // The space before an object is its distance from the one written last, so they must come in
    // sorted order.
    cell.SortObjects();
    // Text can reach past the cell's right edge; the box is cut back to it before any indent is
    // read.
    if (cell.Box().right > cellBox.right)
        cell.Box().right = cellBox.right;
    float y = cellBox.top;
    for (size_t i = 0; i < cell.ObjectCount(); ++i) {
        writer.Reset(false);
        const float before = cell.GetObject(i)->GetBoundingBox().top - y;
        const float height = WriteObjectParagraphs(context, writer, cell, i, before, 0.0f, true);
        // An object starting above y has a negative distance, which is not written and must not
        // move y back up.
        y += std::max(before, 0.0f) + height;
        writer.InsertParagraphBreak();
    }
}

}  // namespace Converter::WordConverter
