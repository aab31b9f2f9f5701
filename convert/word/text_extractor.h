#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "convert/preprocessing/text_object.h"
#include "convert/preprocessing/text_range.h"
#include "convert/preprocessing/text_run.h"
#include "convert/run_box_adjuster.h"
#include "engine/base/geometry/matrix.h"
#include "engine/base/geometry/rectangle.h"

namespace Core {
class CPhrase;
class TextBlock;
}  // namespace Core

namespace Converter {
class FontMapper;
}

namespace Converter::WordConverter {

class ExtractedObject;
class TextObject;

// Turns a range of a text block into a page object of the Word document: upright text and text
// on end become paragraphs of lines whose gaps are tab positions, so that Word puts every word
// where it stood; text at any other angle becomes WordArt blocks. One extractor serves a whole
// conversion; the line state lives while one object is built.
class TextExtractor {
public:
    // One piece of a run cut at its glyphs of code 0, and where the next piece begins (block
    // space).
    struct WordPiece {
        std::shared_ptr<Core::CPhrase> phrase;
        float offset = 0.0f;
    };

    // An empty mapper leaves every run box as the page gives it.
    explicit TextExtractor(std::shared_ptr<FontMapper> fonts = nullptr);

    // Never empty: a TextObject or a RotatedTextObject.
    std::shared_ptr<ExtractedObject> Extract(const Preprocessing::TextRange& range,
                                             const Math::Matrix& page, int32_t rotation);

    // The sum of the advances of the run's glyphs whose code is not 0.
    static float PhraseAdvance(const Core::CPhrase& phrase);
    // The run's box width beyond its glyph advance through its matrix; under 5 counts as 0.
    static float PhraseSurplusWidth(const Core::CPhrase& phrase);
    // Every glyph of code 0 ends a piece, the glyphs after the last one form a last piece; none
    // for a run of fewer than two glyphs or without such a glyph. Each piece's offset is its
    // advance without the code-0 glyphs; `total` becomes the advance of all glyphs.
    static std::vector<WordPiece> SplitPhraseAtSpaces(const Core::CPhrase& phrase, float& total);

    // Within 0.1 degree of 0, 90, 270, −90 or −270 (the float 0.1 widened to double).
    static bool IsTextObjectAngle(float angle);
    // The box's length along the reading direction: its width when upright, else its height.
    static float LineLength(const Math::Rectangle& box, float angle);
    // Where the reading direction starts: the left edge; the top edge near 90 or −270; the
    // bottom edge near 270 or −90.
    static float LineStart(const Math::Rectangle& box, float angle);
    // The leading edge across the reading direction: the top; the right edge near 90 or −270;
    // the left edge near 270 or −90.
    static float LineLead(const Math::Rectangle& box, float angle);

    // Turned lines gathered for WordArt cut into blocks of at most 200 characters: the ranges
    // of lines [first, end) of each block. A line whose first run alone is longer than 199
    // characters makes a block of its own, so that no block is empty.
    static std::vector<std::pair<size_t, size_t>> CutIntoBlocks(
        const std::vector<std::vector<Preprocessing::TextRun>>& lines);
    // One run per line: the line's first run with the texts of the others appended.
    static std::vector<Preprocessing::TextRun> BlockRuns(
        const std::vector<std::vector<Preprocessing::TextRun>>& lines, size_t first, size_t end);

private:
    std::shared_ptr<ExtractedObject> BuildTextObject(const Preprocessing::TextRange& range,
                                                     const Math::Matrix& page,
                                                     const Preprocessing::TextObjectParams& place);
    std::shared_ptr<ExtractedObject> BuildRotatedTextObject(
        const Preprocessing::TextRange& range, const Math::Matrix& page,
        const Preprocessing::TextObjectParams& place);

    void Reset();
    void CloseLine();
    void AddGapTab();
    bool SplitRun(const Core::TextBlockIterator& at, const Core::TextBlockIterator& end);
    void AddWordRuns(const Core::TextBlockIterator& at);
    // Tab positions above 0 count against the limit of 64; past it they become 0.
    void LimitTab(float& position);
    void AddParagraph(const Core::TextBlockIterator& at);
    // The baseline of the line that begins at `at`, in the runs' unrotated frame: the one most
    // of its letters stand on, weighed by their size; and the largest size standing on it.
    void FindLineBaseline(Core::TextBlockIterator at, const Core::TextBlockIterator& end);
    // The run of the phrase raised (or lowered) as far as it stands off its line's baseline.
    Preprocessing::TextRun RaisedRun(const Core::CPhrase& phrase) const;
    void EndParagraph();

    // A box of block space as a page box, top above bottom.
    Math::Rectangle LineBoxOnPage(const Math::Rectangle& box) const;
    // A length of block space in page units, its sign kept.
    float ToPage(float length) const;

    RunBoxAdjuster boxes_;
    float tabEnd_ = 0.0f;
    float textEnd_ = 0.0f;
    float gap_ = 0.0f;
    float surplus_ = 0.0f;
    float angle_ = 0.0f;
    int32_t lineCount_ = 0;
    std::vector<float> tabs_;
    Math::Rectangle lineBox_;
    float lineBaseline_ = 0.0f;
    float lineSize_ = 0.0f;
    std::shared_ptr<TextObject> current_;
    int32_t tabCount_ = 0;
    // Of the object being built.
    const Core::TextBlock* block_ = nullptr;
    Math::Matrix page_;
    std::vector<WordPiece> pieces_;
};

}  // namespace Converter::WordConverter
