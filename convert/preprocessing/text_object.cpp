/*
 * Builds a box of text from a stream of calls: AddParagraph opens a paragraph, and the calls after
 * it fill the one at the back of the list, reached through LastParagraph. Runs merge as they
 * arrive, so the stored runs can be fewer than the phrases added. Angle and flip are set at
 * construction and have no setter.
 */
#include "convert/preprocessing/text_object.h"

#include <stdexcept>

namespace Converter::Preprocessing {

TextObject::TextObject(const TextObjectParams& params)
    : angle_(params.angle), flipped_(params.flipped) {
    bounds_.Assign(params.bounds);
}

Paragraph& TextObject::LastParagraph() {
    if (paragraphs_.empty())
        throw std::out_of_range("text object without paragraphs");
    return paragraphs_.back();
}

void TextObject::AddParagraph(float indent0, float indent1, float indent2, float indent3,
                              int32_t spacingMode, float spacingValue, int32_t alignment) {
    Paragraph paragraph;
    paragraph.indents[0] = indent0;
    paragraph.indents[1] = indent1;
    paragraph.indents[2] = indent2;
    paragraph.indents[3] = indent3;
    paragraph.spacingMode = spacingMode;
    paragraph.spacingValue = spacingValue;
    paragraph.alignment = alignment;
    paragraphs_.push_back(std::move(paragraph));
}

void TextObject::SetParagraphHeight(float height) {
    LastParagraph().height = height;
}

void TextObject::SetParagraphTop(float top) {
    LastParagraph().top = top;
}

void TextObject::AddRun(const Core::CPhrase& phrase, bool endsLine, float gap) {
    // The paragraph is checked before the run is made: nothing changes without one.
    LastParagraph();
    AddRun(TextRun(phrase), endsLine, gap);
}

void TextObject::AddRun(TextRun run, bool endsLine, float gap) {
    Paragraph& paragraph = LastParagraph();
    if (!paragraph.runs.empty()) {
        TextRun& last = paragraph.runs.back();
        // The gap belongs after the last run's text, so text joined behind it would move it. "A",
        // then "P" with gap 2, give "AP" with gap 2; "Q" then starts a run of its own.
        if (HasSameStyle(last, run) && !endsLine && !last.IsLineEnd() && !(last.GetGap() > 0.0f)) {
            last.AppendText(run.GetText());
            if (gap > 0.0f)
                last.SetGap(gap);
            return;
        }
    }
    if (endsLine)
        run.SetLineEnd(true);
    if (gap > 0.0f)
        run.SetGap(gap);
    paragraph.runs.push_back(std::move(run));
}

void TextObject::AddLine(float left, float extent, const std::vector<float>& positions) {
    Paragraph& paragraph = LastParagraph();
    // LineInfo declares extent before left, the reverse of the parameters here.
    paragraph.lines.push_back(LineInfo{extent, left, positions});
}

void TextObject::EndLine(bool endsLine) {
    // Returns before the paragraph lookup, so false does not throw even without a paragraph.
    if (!endsLine)
        return;
    Paragraph& paragraph = LastParagraph();
    if (!paragraph.runs.empty())
        paragraph.runs.back().SetLineEnd(true);
}

}  // namespace Converter::Preprocessing
