#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/geometry/size.h"
#include "engine/fonts/font_family_handle.h"
#include "engine/fonts/glyph_record.h"
#include "engine/page/elements/exact_text_placement.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/phrase_glyph.h"
#include "engine/page/elements/text_state.h"

namespace Graphics {
class Path;
class Region;
}  // namespace Graphics

namespace Core {

class Color;
class PDFObject;
class TextObject;

// What the font panel shows of a run.
struct PhraseFontInfo {
    FontFamilyHandle name;
    int32_t style = 0;
    float size = 0.0f;
    uint32_t fillColor = 0;
};

// A text run (kind 1): one shown string inside a text object, its characters with their
// advances, the text state in force and its own graphics state, whose CTM is the run matrix
// (the text matrix at the run's start times the CTM).
//
// Geometry answers in page units unless said otherwise. The unrotated frame is the run matrix
// with its flip, rotation and skew taken out: there the baseline is horizontal.
class CPhrase : public GraphicsObject {
public:
    // The default text state and no characters.
    CPhrase(TextObject* textObject, const GraphicsParameters& parameters);
    CPhrase(TextObject* textObject, const TextState& state, const GraphicsParameters& parameters);
    // The run matrix is the text matrix times the parameters' CTM.
    // With an exact placement, the run matrix is its text matrix times its CTM, kept in double
    // precision for writing the run back (and rounded for the run's own matrix).
    CPhrase(TextObject* textObject, const Math::Matrix& textMatrix, const TextState& state,
            const GraphicsParameters& parameters, const ExactTextPlacement* exact = nullptr);
    // As above, then the string shown (Tj, ' and "); the text matrix moves past it. A string
    // that is not one leaves the run empty.
    // An exact placement's text matrix moves past it too.
    CPhrase(TextObject* textObject, PDFObject* string, Math::Matrix& textMatrix,
            const TextState& state, const GraphicsParameters& parameters,
            ExactTextPlacement* exact = nullptr);
    CPhrase(const CPhrase& other);
    // The same run without its characters (CloneEmpty).
    struct WithoutGlyphs {};
    CPhrase(const CPhrase& other, WithoutGlyphs);
    ~CPhrase() override;

    // A page's runs are made as it loads and dropped as it unloads, and splitting its lines into
    // words makes as many again: their blocks are reused by the thread, not taken from malloc
    // and given back one by one.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size) noexcept;

    // A run of the same text object, text state and graphics state without characters.
    std::unique_ptr<CPhrase> CloneEmpty() const;

    // TJ: one run for each non-empty string of the array, the numbers between them moving the
    // start of the next; the text matrix ends past the last string and any trailing number.
    // An element that is neither number nor string throws COperand_Exception 53 "Load_TJ".
    static void GetPhrases(std::list<std::unique_ptr<CPhrase>>& phrases, TextObject* textObject,
                           PDFObject* array, Math::Matrix& textMatrix, const TextState& state,
                           const GraphicsParameters& parameters,
                           ExactTextPlacement* exact = nullptr);
    // Replaces the characters with those of the string; the text matrix moves past them. A
    // literal or hexadecimal string only, else CObjects_Exception 15 "Text string".
    void Load_String(PDFObject* string, const TextState& state, Math::Matrix& textMatrix,
                     ExactTextPlacement* exact = nullptr);

    const std::vector<std::unique_ptr<PhraseGlyph>>& GetChars() const noexcept { return chars_; }
    const TextState& GetTextState() const noexcept { return textState_; }
    TextState& GetTextState() noexcept { return textState_; }
    TextObject* GetTextObject() const noexcept { return textObject_; }
    void SetTextObject(TextObject* textObject) noexcept { textObject_ = textObject; }
    // The runs of one TJ array share a number within their text object (1 and up; 0 for a run
    // shown by itself): the array's numbers are kerns along one line of text, however wide.
    // Pieces split off a run keep its number.
    uint32_t GetShownArray() const noexcept { return shownArray_; }
    void SetShownArray(uint32_t number) noexcept { shownArray_ = number; }
    bool ShownInOneArrayWith(const CPhrase& other) const noexcept {
        return shownArray_ != 0 && shownArray_ == other.shownArray_ &&
               textObject_ == other.textObject_;
    }

    // The sum of the advances, in text space. It is kept: the glyphs and their advances change
    // only through the run (a glyph's advance through RecalculateWidths).
    float GetWidth() const noexcept { return width_; }
    // (width, ascent − descent) in the unrotated frame.
    Math::Size GetSize() const;
    // GetSize().width alone: for an upright run without the height's font metrics.
    float GetAdvanceWidth() const;
    // The run's box in the unrotated frame.
    Math::Rectangle GetBounds() const;
    // The page-aligned box around the run's turned corners.
    Math::Rectangle GetBoundingBox() const override;
    // The corners of a rectangle of the unrotated frame, on the page.
    Math::Tetragon GetCorners(const Math::Rectangle& rectangle) const;
    Math::Point GetOrigin() const;
    Math::Point GetTopLeft() const;
    // Signed like the font's values.
    float GetAscent() const;
    float GetDescent() const;
    float GetHeight() const { return GetAscent() - GetDescent(); }
    float GetFontSize() const;
    Math::Size GetSpaceSize() const;
    // The plain advance of a space, for telling words apart: the font's word space width (a
    // third of an em, as TeX sets it, where it has none) times the size and the horizontal scaling,
    // without character or word spacing, through the run's matrix.
    float GetWordSpaceWidth() const;
    // The same in text space, before the run's matrix.
    float GetTextSpaceWordSpaceWidth() const;
    float GetMaxCharWidth() const;
    // The character's box of the unrotated frame; the null rectangle outside the run.
    Math::Rectangle GetCharBox(size_t index) const;
    // The same, std::out_of_range outside the run.
    Math::Rectangle GetGlyphBox(size_t index) const;
    // The character at the index; std::out_of_range outside the run.
    PhraseGlyph& GetGlyph(size_t index);
    const PhraseGlyph& GetGlyph(size_t index) const;
    // The page corners of the selected characters' boxes.
    std::vector<Math::Tetragon> GetSelectionTetragons() const;
    // Their union as a region; empty without a selected character.
    std::shared_ptr<Graphics::Region> GetSelectionRegion() const;
    Math::Matrix GetUnrotatedMatrix() const {
        if (const Geometry* kept = Kept())
            return Math::Matrix::MatrixFromCoefficients(kept->unrotated[0], kept->unrotated[1],
                                                        kept->unrotated[2], kept->unrotated[3],
                                                        kept->unrotated[4], kept->unrotated[5]);
        return ComputeUnrotatedMatrix();
    }
    float GetAngle() const;
    // Turns the run about its own origin, which stays where it is on the page.
    void SetAngle(float degrees);
    // Turns the run about the page origin, so that its place in the unrotated frame stays.
    void SetAngleAboutPageOrigin(float degrees);
    float GetSkew() const;
    bool IsFlipped() const;
    void SetFlipped(bool flipped);
    // Moves the run's origin to the point of the unrotated frame.
    void SetPosition(const Math::Point& point);
    void SetFontSize(float size);
    float ToTextSpaceLength(float length) const;
    // The point through the run's rotation, skew and flip only.
    Math::Point TransformDirection(const Math::Point& point) const;
    // Higher top-left first, then further left.
    bool PrecedesInReadingOrder(const CPhrase& other) const;

    // One character per character, 32 for one without a Unicode value.
    std::u16string GetText() const;
    PhraseFontInfo GetFontInfo() const;
    void SetFillColor(std::shared_ptr<Color> color);

    // Before the character at the index, or appended at the end.
    void InsertChar(size_t index, char16_t character);
    void RemoveChar(size_t index);
    // A character inserted before the index (appended at the end) or taken out; both leave the
    // advances to RecalculateWidths. std::out_of_range for an index outside the run.
    void InsertGlyph(size_t index, std::unique_ptr<PhraseGlyph> glyph);
    std::unique_ptr<PhraseGlyph> TakeGlyph(size_t index);
    // The run takes the given glyph records and hands back its own (a font change and its undo).
    void SwapGlyphs(std::vector<std::unique_ptr<PhraseGlyph>>& glyphs) noexcept;
    // A new run after this one in the text object with the characters from the index on,
    // placed where this run now ends; null for a run outside a text object.
    CPhrase* SplitAt(size_t index);
    // As SplitAt before each of the ascending glyph indices in turn, the new runs placed behind
    // this one in a single insertion; the new runs in order.
    std::vector<CPhrase*> SplitAtEach(const std::vector<size_t>& indices);
    void RecalculateWidths();

    bool HitTest(const Math::Point& point, PageElement*& hit) override;
    // Graphics state, text state, "… Tm" and the codes as a literal string shown with Tj.
    void WriteContent(OutputBuffer& out, PageResources& resources, ContentWriteContext& context,
                      PDFFile& file) override;
    // The run's font, text state and "… Tm", and its codes shown in mode 7 (clip, no paint),
    // to go between BT and ET: the text object's clip.
    void WriteClipContent(OutputBuffer& out, PageResources& resources, ContentWriteContext& context,
                          PDFFile& file) const;
    // Draws through the font in the surface's current space, which already holds the run
    // matrix; nothing in the invisible modes 3 and 7.
    void DrawInternal(DrawContext* context, const CancelFlag& cancel) override;
    void DrawDirect(DrawContext* context);
    int32_t GetType() const override { return kPhrase; }
    void Accept(EditablePageElementVisitor& visitor) override;
    void Accept(PageElementVisitor& visitor) override;

    // Drops the clipping of the text object and of its runs.
    void ClearClipping();
    // Works out again the measures the run keeps ready, after its matrix (params.ctm) or its
    // font was changed from outside the run. Without it they are worked out on every request.
    void RefreshGeometry();

    // The run as its font draws it, in the run's own space (the run matrix is left to the
    // surface transform), without brush and pen.
    GlyphRun MakeGlyphRun() const;
    // The outlines of the run's glyphs in the run's own space, winding filled: the font's, or
    // the characters' boxes (descent to ascent, raised by the rise) when the font gives none.
    std::shared_ptr<Graphics::Path> GetOutline() const;

private:
    // "… Tm" and the codes as a literal string shown with Tj.
    void WriteShown(OutputBuffer& out) const;
    // A font whose own matrix flips its glyphs (Type 3 fonts drawn under a flipped text
    // matrix) reads as upright: the run's geometry is that of the matrix the glyphs are seen
    // through, the run matrix with text space flipped back, and the font's ascent and descent
    // are turned with it.
    bool FontFlipsGlyphs() const;
    Math::Matrix ReadingMatrix() const;
    Math::Matrix ReadingMatrixFor(bool flips) const;
    void SetReadingMatrix(Math::Matrix matrix);
    static Math::Matrix UnrotatedOf(const Math::Matrix& ctm);
    float FontAscent() const;
    float FontDescent() const;
    // The rotation, skew and flip of the run, without scale and translation.
    Math::Matrix DirectionMatrix() const;
    void CheckGlyphIndex(size_t index) const;
    // The glyphs of the string's bytes appended, the text matrix moved past them.
    void LoadGlyphs(const std::string& bytes, const TextState& state, Math::Matrix& textMatrix,
                    ExactTextPlacement* exact);
    void MeasureWidth() noexcept;

    // The measures that laying out a page's text asks of each run again and again, worked out
    // once for the run matrix, the font and the size they were made from. They answer only
    // while these are unchanged, bit for bit: a matrix or font changed from outside (params,
    // GetTextState) is measured afresh, never read stale.
    struct Geometry {
        std::array<float, 6> ctm{};
        const FontResource* font = nullptr;
        float fontSize = 0.0f;
        bool valid = false;
        bool flips = false;
        float ascent = 0.0f;
        float descent = 0.0f;
        std::array<float, 6> unrotated{};
        std::array<float, 6> direction{};
        Math::MatrixDecomposition parts;
    };
    // Bit for bit: a matrix of the same numbers written differently (-0 for 0, another NaN) is
    // measured afresh, which gives the same answers.
    static bool SameBits(const Math::Matrix& m, const float* c) noexcept {
        return std::bit_cast<uint32_t>(m.a()) == std::bit_cast<uint32_t>(c[0]) &&
               std::bit_cast<uint32_t>(m.b()) == std::bit_cast<uint32_t>(c[1]) &&
               std::bit_cast<uint32_t>(m.c()) == std::bit_cast<uint32_t>(c[2]) &&
               std::bit_cast<uint32_t>(m.d()) == std::bit_cast<uint32_t>(c[3]) &&
               std::bit_cast<uint32_t>(m.e()) == std::bit_cast<uint32_t>(c[4]) &&
               std::bit_cast<uint32_t>(m.f()) == std::bit_cast<uint32_t>(c[5]);
    }
    // The kept measures, or null when they are not those of the present matrix and font.
    const Geometry* Kept() const noexcept {
        if (!geometry_.valid || geometry_.font != textState_.font.font.get() ||
            std::bit_cast<uint32_t>(geometry_.fontSize) !=
                std::bit_cast<uint32_t>(textState_.font.size) ||
            !SameBits(params.ctm, geometry_.ctm.data()))
            return nullptr;
        return &geometry_;
    }
    Math::Matrix ComputeUnrotatedMatrix() const;
    Math::Matrix ComputeDirectionMatrix() const;
    static Math::Matrix DirectionOf(const Math::MatrixDecomposition& parts);
    // The unrotated matrix with the font's ascent and descent as the run reads them.
    struct Frame {
        Math::Matrix unrotated;
        float ascent = 0.0f;
        float descent = 0.0f;
    };
    Frame GetFrame() const;

    std::vector<std::unique_ptr<PhraseGlyph>> chars_;
    TextState textState_;
    TextObject* textObject_;
    // The linear part of the text matrix the run was shown under: line widths are in user
    // space, which the run matrix has left behind.
    std::array<float, 4> textLinear_{1.0f, 0.0f, 0.0f, 1.0f};
    uint32_t shownArray_ = 0;
    float width_ = 0.0f;
    Geometry geometry_;
    // The run matrix as the content placed it, in double precision; it stands for the run
    // matrix while that is still its rounding (a run moved or turned is written as it is now).
    // NaN without one.
    std::array<double, 6> exactMatrix_{kNoExactMatrix};
    static constexpr double kNoExactMatrix = std::numeric_limits<double>::quiet_NaN();
    bool HasExactMatrix() const noexcept;
    // A run just split off the end of `piece` and placed there: its exact matrix is the
    // piece's moved by the piece's advances.
    void PlaceExactlyAfter(const CPhrase& piece);
};

}  // namespace Core
