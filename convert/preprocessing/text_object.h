#pragma once

#include <cstdint>
#include <vector>

#include "convert/preprocessing/text_run.h"
#include "engine/base/geometry/rectangle.h"

namespace Core {
class CPhrase;
}

namespace Converter::Preprocessing {

// A visual line of a paragraph.
struct LineInfo {
    // Along the text direction.
    float extent = 0.0f;
    // In the coordinates of the text object's bounds.
    float left = 0.0f;
    // Lengths along the line that the builder measured; may be empty.
    std::vector<float> positions;
};

// A paragraph of a text object: its runs in reading order, its lines, and the layout values
// of the text block's paragraph, carried as they are.
struct Paragraph {
    std::vector<TextRun> runs;
    float indents[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // 1: spacingValue is a length.
    int32_t spacingMode = 0;
    float spacingValue = 0.0f;
    // 0 left, 1 right, 2 centred.
    int32_t alignment = 0;
    // Meaningful only once the builder set them.
    float height = 0.0f;
    float top = 0.0f;
    std::vector<LineInfo> lines;
};

// What a text object is made from.
struct TextObjectParams {
    // In the converter's page coordinates.
    Math::Rectangle bounds;
    // Of the text block, degrees.
    float angle = 0.0f;
    // Mirrored about its horizontal axis before the turn.
    bool flipped = false;
};

// A box of text as the converters write it: the paragraphs of one text block, each with its
// styled runs and visual lines. Built by one builder, paragraph by paragraph (every operation
// but the reads works on the last paragraph, std::out_of_range without one), then only read.
class TextObject {
public:
    explicit TextObject(const TextObjectParams& params);
    virtual ~TextObject() = default;
    TextObject(const TextObject&) = default;
    TextObject& operator=(const TextObject&) = default;

    void AddParagraph(float indent0, float indent1, float indent2, float indent3,
                      int32_t spacingMode, float spacingValue, int32_t alignment);
    void SetParagraphHeight(float height);
    void SetParagraphTop(float top);
    // The run of the phrase joins the paragraph's last run when both look the same, neither
    // ends a line and the last run has no gap after it; otherwise it starts a run of its own,
    // which ends the line when asked and carries a positive gap.
    void AddRun(const Core::CPhrase& phrase, bool endsLine, float gap);
    // The same for a run made already.
    void AddRun(TextRun run, bool endsLine, float gap);
    void AddLine(float left, float extent, const std::vector<float>& positions);
    // Marks the paragraph's last run as the end of a line; nothing without a run or when false.
    void EndLine(bool endsLine);

    const std::vector<Paragraph>& GetParagraphs() const noexcept { return paragraphs_; }
    const Math::Rectangle& GetBounds() const noexcept { return bounds_; }
    Math::Rectangle& GetBounds() noexcept { return bounds_; }
    float GetAngle() const noexcept { return angle_; }
    bool IsFlipped() const noexcept { return flipped_; }

private:
    Paragraph& LastParagraph();

    std::vector<Paragraph> paragraphs_;
    Math::Rectangle bounds_;
    float angle_;
    bool flipped_;
};

}  // namespace Converter::Preprocessing
