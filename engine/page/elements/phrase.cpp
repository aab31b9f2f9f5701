/*
 * Holds a run of glyphs that share one text state and one matrix, and loads, measures, places,
 * edits, splits, writes and draws it. Loading turns the bytes of a shown string into glyphs and
 * moves the caller's text matrix past them, so that the next run starts where this one ends. The
 * run matrix, params.ctm, is the centre of the state: geometry_ caches what is derived from it,
 * the font and the size, so code that changes the matrix calls RefreshGeometry afterwards, and
 * exactMatrix_ is a double-precision twin that counts while it still rounds to params.ctm.
 * Positions and boxes are mostly answered in an unrotated frame, where the baseline runs along x,
 * and DirectionMatrix takes them back to the page. Changes to the glyph list end in MeasureWidth,
 * because sizes, hit tests and splits rely on the stored width.
 */
#include "engine/page/elements/phrase.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/base/runtime/block_recycler.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/output_buffer.h"
#include "engine/fonts/font_resource.h"
#include "engine/fonts/glyph_record.h"
#include "engine/page/elements/page_element_visitor.h"
#include "engine/page/elements/text_object.h"
#include "engine/render/colour/color.h"
#include "engine/render/graphics/cairo_path.h"
#include "engine/render/graphics/cairo_region.h"
#include "engine/render/graphics/surface.h"
#include "engine/syntax/objects/pdf_object_array.h"
#include "engine/syntax/objects/pdf_object_number.h"
#include "engine/syntax/objects/pdf_object_string.h"
#include "engine/syntax/objects/pdf_syntax_writer.h"

namespace Core {

namespace {

GlyphSpacing SpacingOf(const TextState& state) {
    GlyphSpacing spacing;
    spacing.characterSpacing = state.characterSpacing;
    spacing.wordSpacing = state.wordSpacing;
    spacing.horizontalScaling = state.horizontalScaling;
    spacing.fontSize = state.font.size;
    return spacing;
}

bool IsNumber(const PDFObject& object) {
    return object.GetType() == EPOT_Int || object.GetType() == EPOT_Real;
}

// The length of the vector with the sign of `sign`.
float SignedLength(float x, float y, float sign) {
    // The vector (3, 4) has length 5, and a sign of -0.5 makes it -5. A sign of zero leaves the
    // length positive.
    const float length = std::sqrt(x * x + y * y);
    return sign < 0.0f ? -length : length;
}

// The point is taken by value, so the caller's own point stays as it was.
Math::Point Through(const Math::Matrix& matrix, Math::Point point) {
    matrix.TransformPoint(point);
    return point;
}

// Leaves the translation e and f out, since a direction or a height must not change with the place
// of the run. Through is the counterpart for positions.
Math::Point VectorThrough(const Math::Matrix& matrix, float x, float y) {
    return Math::Point(matrix.a() * x + matrix.c() * y, matrix.b() * x + matrix.d() * y);
}

std::array<float, 6> CoefficientsOf(const Math::Matrix& matrix) {
    std::array<float, 6> coefficients;
    matrix.GetCoefficients(coefficients);
    return coefficients;
}

Math::Matrix MatrixOf(const std::array<float, 6>& c) {
    return Math::Matrix::MatrixFromCoefficients(c[0], c[1], c[2], c[3], c[4], c[5]);
}

// As many runs as a long page of text has, split into words: the blocks a thread keeps come
// back with its next page.
constexpr size_t kKeptRuns = 8192;

// Set once the thread's recycler is gone (the thread ends, or the program exits): a run dropped
// after it goes straight back to the heap.
thread_local bool runBlocksGone = false;

// The flag is a plain bool without a destructor, so it can still be read after this object is
// gone. The recycler itself can't be touched then.
struct RunBlocks {
    BlockRecycler recycler{sizeof(CPhrase), kKeptRuns};
    ~RunBlocks() { runBlocksGone = true; }
};

// The flag is tested before the thread_local is reached, because a run destroyed late in the
// thread's life would otherwise use a recycler whose lifetime has ended. The recycler is built on
// the thread's first call.
BlockRecycler* ThreadRunBlocks() noexcept {
    if (runBlocksGone)
        return nullptr;
    thread_local RunBlocks blocks;
    return &blocks.recycler;
}

}  // namespace

// The recycler holds blocks of exactly sizeof(CPhrase), so a request of another size, such as for
// a larger derived class, goes to the heap. operator delete repeats the same test, and the two
// must stay in step.
void* CPhrase::operator new(size_t size) {
    BlockRecycler* blocks = size == sizeof(CPhrase) ? ThreadRunBlocks() : nullptr;
    return blocks != nullptr ? blocks->Allocate() : ::operator new(size);
}

// The block goes to the recycler of the thread that drops the run, which need not be the one that
// allocated it. Once that recycler is gone the block goes to ::operator delete, so this relies on
// recycled blocks having come from ::operator new.
void CPhrase::operator delete(void* block, size_t size) noexcept {
    BlockRecycler* blocks = size == sizeof(CPhrase) ? ThreadRunBlocks() : nullptr;
    if (blocks != nullptr)
        blocks->Release(block);
    else
        ::operator delete(block);
}

CPhrase::CPhrase(TextObject* textObject, const GraphicsParameters& parameters)
    : GraphicsObject(parameters), textObject_(textObject) {
    RefreshGeometry();
}

CPhrase::CPhrase(TextObject* textObject, const TextState& state,
                 const GraphicsParameters& parameters)
    : GraphicsObject(parameters), textState_(state), textObject_(textObject) {
    RefreshGeometry();
}

// The run matrix is the text matrix followed by the page matrix. textLinear_ keeps the text matrix
// apart, without its translation, because DrawInternal needs it for the pen and it can't be
// recovered from the product.
CPhrase::CPhrase(TextObject* textObject, const Math::Matrix& textMatrix, const TextState& state,
                 const GraphicsParameters& parameters, const ExactTextPlacement* exact)
    : GraphicsObject(parameters), textState_(state), textObject_(textObject) {
    params.ctm = textMatrix * parameters.ctm;
    if (exact != nullptr) {
        const Math::ExactMatrix run = exact->textMatrix.Then(exact->ctm);
        // The exact matrix is taken only when it agrees with the float product. params.ctm is then
        // rounded from it, which makes the bit comparison in HasExactMatrix succeed.
        if (run.Agrees(params.ctm)) {
            exactMatrix_ = run.m;
            params.ctm = run.ToFloat();
        }
    }
    textLinear_ = {textMatrix.a(), textMatrix.b(), textMatrix.c(), textMatrix.d()};
    RefreshGeometry();
}

// The delegated constructor fixes the run matrix from the text matrix as it stands at the start of
// the string. Load_String comes after it, because loading moves that same text matrix on to the
// end of the string.
CPhrase::CPhrase(TextObject* textObject, PDFObject* string, Math::Matrix& textMatrix,
                 const TextState& state, const GraphicsParameters& parameters,
                 ExactTextPlacement* exact)
    : CPhrase(textObject, textMatrix, state, parameters, exact) {
    try {
        Load_String(string, state, textMatrix, exact);
    } catch (const COperand_Exception&) {
        // An operand exception leaves an empty run of width 0 instead of failing the construction.
        // The glyphs loaded so far are dropped, and the width is measured again to match.
        chars_.clear();
        MeasureWidth();
    }
}

// The glyphs are copied deeply, so editing the copy leaves the source alone. textObject_ is a
// plain pointer to the same text object, and copying doesn't insert the new run there.
CPhrase::CPhrase(const CPhrase& other)
    : GraphicsObject(other.params),
      textState_(other.textState_),
      textObject_(other.textObject_),
      textLinear_(other.textLinear_),
      shownArray_(other.shownArray_),
      width_(other.width_),
      geometry_(other.geometry_),
      exactMatrix_(other.exactMatrix_) {
    chars_.reserve(other.chars_.size());
    for (const std::unique_ptr<PhraseGlyph>& glyph : other.chars_)
        chars_.push_back(std::make_unique<PhraseGlyph>(*glyph));
}

// Everything but the glyphs and the width is taken over. The splitting methods fill in the glyphs
// and then call RecalculateWidths, without which the width would not belong to them.
CPhrase::CPhrase(const CPhrase& other, WithoutGlyphs)
    : GraphicsObject(other.params),
      textState_(other.textState_),
      textObject_(other.textObject_),
      textLinear_(other.textLinear_),
      shownArray_(other.shownArray_),
      geometry_(other.geometry_),
      exactMatrix_(other.exactMatrix_) {}

CPhrase::~CPhrase() = default;

std::unique_ptr<CPhrase> CPhrase::CloneEmpty() const {
    return std::make_unique<CPhrase>(*this, WithoutGlyphs{});
}

// Each non-empty string becomes one run, created at the current text matrix, which loading then
// moves past its glyphs. Numbers are summed and applied as one shift before the next run. A null
// operand, or one that isn't an array, adds nothing.
void CPhrase::GetPhrases(std::list<std::unique_ptr<CPhrase>>& phrases, TextObject* textObject,
                         PDFObject* array, Math::Matrix& textMatrix, const TextState& state,
                         const GraphicsParameters& parameters, ExactTextPlacement* exact) {
    auto* elements = array != nullptr && array->GetType() == EPOT_Array
                         ? static_cast<PDFObjectArray*>(array)
                         : nullptr;
    if (elements == nullptr)
        return;
    double exactPending = 0.0;
    const auto move = [&](float pending) {
        // Kerns are thousandths of the font size and move against the writing direction: 250 at
        // size 12 and scaling 100 gives -(250 / 1000) * 12 * 100 / 100 = -3.
        const float tx = -(pending / 1000.0f) * state.font.size * state.horizontalScaling / 100.0f;
        textMatrix.Translate(tx, 0.0f, true);
        if (exact != nullptr)
            exact->textMatrix.TranslateFirst(
                -(exactPending / 1000.0) * exact->fontSize * exact->horizontalScaling / 100.0, 0.0);
        exactPending = 0.0;
    };
    float pending = 0.0f;
    for (size_t i = 0; i < elements->GetCount(); ++i) {
        PDFObject* element = elements->Get(i);
        if (IsNumber(*element)) {
            // A kern is kept as a float: it is taken as the decimal that was written.
            const double kern = Math::IntendedDecimal(
                static_cast<float>(static_cast<PDFObjectNumber*>(element)->GetReal()));
            pending += static_cast<float>(kern);
            exactPending += kern;
        } else if (PDFObjectString::ClassOf(*element)) {
            // An empty string makes no run and leaves the pending sum alone, so 100, an empty
            // string and 50 still shift the next run by 150 in one move.
            if (static_cast<PDFObjectString*>(element)->GetValue().empty())
                continue;
            move(pending);
            pending = 0.0f;
            auto phrase =
                std::make_unique<CPhrase>(textObject, textMatrix, state, parameters, exact);
            // Called directly, not through the constructor that loads, so an operand exception
            // reaches the caller and this run is not added to the list.
            phrase->Load_String(element, state, textMatrix, exact);
            phrases.push_back(std::move(phrase));
        } else {
            // Runs made from earlier elements stay in the list, and the text matrix keeps the
            // moves made for them.
            CORE_THROW(COperand_Exception, 53, "Load_TJ");
        }
    }
    // A kern after the last string has no run to carry it, but text shown later continues from
    // this matrix and has to start after the shift.
    if (pending != 0.0f)
        move(pending);
}

// Replaces the glyphs of the run. The width is measured on the failing path too, so it matches
// whatever glyphs were loaded before the exception is passed on.
void CPhrase::Load_String(PDFObject* string, const TextState& state, Math::Matrix& textMatrix,
                          ExactTextPlacement* exact) {
    if (string == nullptr || !PDFObjectString::ClassOf(*string))
        CORE_THROW(CObjects_Exception, 15, "Text string");
    chars_.clear();
    try {
        LoadGlyphs(static_cast<PDFObjectString*>(string)->GetValue(), state, textMatrix, exact);
    } catch (...) {
        MeasureWidth();
        throw;
    }
    MeasureWidth();
}

void CPhrase::LoadGlyphs(const std::string& bytes, const TextState& state, Math::Matrix& textMatrix,
                         ExactTextPlacement* exact) {
    FontResource* font = state.font.font.get();
    if (font == nullptr) {
        // Without a font nothing can split the bytes: each is a character without width.
        double advance = 0.0;
        for (char byte : bytes) {
            auto glyph = std::make_unique<PhraseGlyph>(state, std::string(1, byte));
            textMatrix.Translate(glyph->advance, 0.0f, true);
            advance += glyph->advance;
            chars_.push_back(std::move(glyph));
        }
        if (exact != nullptr)
            exact->textMatrix.TranslateFirst(advance, 0.0);
        return;
    }
    // The font is handed the float text matrix itself. The exact one is advanced here, once, by
    // the sum of the glyph advances.
    const std::vector<GlyphRecord> records =
        font->SplitIntoGlyphs(bytes, SpacingOf(state), textMatrix);
    chars_.reserve(records.size());
    double advance = 0.0;
    for (const GlyphRecord& record : records) {
        chars_.push_back(std::make_unique<PhraseGlyph>(record));
        if (exact == nullptr)
            continue;
        // (w × Tfs + Tc + Tw for a space) × Tz, as the float advance but from the operands'
        // own values; a record whose advance came otherwise keeps its float.
        double exactAdvance =
            Math::IntendedDecimal(record.width) * exact->fontSize + exact->characterSpacing;
        // Word spacing belongs to the single-byte code 32. A longer code that merely contains that
        // byte gets none.
        if (record.codes.size() == 1 && record.codes[0] == ' ')
            exactAdvance += exact->wordSpacing;
        exactAdvance *= exact->horizontalScaling / 100.0;
        // The tolerance is a thousandth of the advance, and at least 0.001: a width of 0.5 at size
        // 12 with character spacing 0.2 gives 6.2, so the record may differ by up to 0.0062. The
        // negated comparison also sends a NaN to the float advance.
        if (!(std::fabs(exactAdvance - record.advance) <=
              1e-3 * std::max(1.0, std::fabs(exactAdvance))))
            exactAdvance = record.advance;
        advance += exactAdvance;
    }
    if (exact != nullptr)
        exact->textMatrix.TranslateFirst(advance, 0.0);
}

// The sum is in the run's own space, before the matrix, and keeps signs, so a negative advance
// shortens the run. It must follow each change of the glyph list.
void CPhrase::MeasureWidth() noexcept {
    float width = 0.0f;
    for (const std::unique_ptr<PhraseGlyph>& glyph : chars_)
        width += glyph->advance;
    width_ = width;
}

bool CPhrase::FontFlipsGlyphs() const {
    if (const Geometry* kept = Kept())
        return kept->flips;
    const FontResource* font = textState_.font.font.get();
    return font != nullptr && font->FlipsGlyphSpace();
}

// Has to run after a change of the matrix, font or size. If just the translation changed, the
// flip, ascent, descent and decomposition are kept. The cached translation is put into the
// compared matrix, so that the comparison sees no more than a, b, c and d.
void CPhrase::RefreshGeometry() {
    const FontResource* font = textState_.font.font.get();
    const Math::Matrix& m = params.ctm;
    const std::array<float, 6>& was = geometry_.ctm;
    // A move keeps the run's shape: only the unrotated matrix depends on the translation.
    const bool sameShape =
        geometry_.valid && geometry_.font == font &&
        std::bit_cast<uint32_t>(geometry_.fontSize) ==
            std::bit_cast<uint32_t>(textState_.font.size) &&
        SameBits(Math::Matrix::MatrixFromCoefficients(m.a(), m.b(), m.c(), m.d(), was[4], was[5]),
                 was.data());
    // The cache counts as invalid until everything is filled in, so an exception from the font
    // can't leave a half-updated entry marked as valid.
    geometry_.valid = false;
    if (!sameShape) {
        // As FontFlipsGlyphs, FontAscent, FontDescent and ComputeDirectionMatrix answer.
        const bool flips = font != nullptr && font->FlipsGlyphSpace();
        const float ascent = textState_.font.GetAscent();
        const float descent = textState_.font.GetDescent();
        geometry_.font = font;
        geometry_.fontSize = textState_.font.size;
        geometry_.flips = flips;
        // A font that flips its glyph space has both signs turned to match the reading matrix: an
        // ascent of 9 and a descent of -3 become -9 and 3.
        geometry_.ascent = flips ? -ascent : ascent;
        geometry_.descent = flips ? -descent : descent;
        geometry_.parts = ReadingMatrixFor(flips).GetScale();
        geometry_.direction = CoefficientsOf(DirectionOf(geometry_.parts));
    }
    // Computed on every call, also for a mere move, since it contains the translation.
    geometry_.unrotated = CoefficientsOf(UnrotatedOf(ReadingMatrixFor(geometry_.flips)));
    geometry_.ctm = CoefficientsOf(m);
    geometry_.valid = true;
}

Math::Matrix CPhrase::ReadingMatrix() const {
    return ReadingMatrixFor(FontFlipsGlyphs());
}

// Applies the font's vertical flip ahead of the run matrix, so angle, shear and mirroring describe
// the text as it is read and not the glyph space of the font. The flag is a parameter because
// RefreshGeometry needs this while the cache is invalid.
Math::Matrix CPhrase::ReadingMatrixFor(bool flips) const {
    Math::Matrix matrix(params.ctm);
    if (flips)
        matrix.Flip(false, true, true);
    return matrix;
}

// A vertical flip undoes itself, so the flip that made the reading matrix also turns it back into
// the run matrix.
void CPhrase::SetReadingMatrix(Math::Matrix matrix) {
    if (FontFlipsGlyphs())
        matrix.Flip(false, true, true);
    params.ctm = matrix;
    RefreshGeometry();
}

float CPhrase::FontAscent() const {
    if (const Geometry* kept = Kept())
        return kept->ascent;
    const float ascent = textState_.font.GetAscent();
    return FontFlipsGlyphs() ? -ascent : ascent;
}

float CPhrase::FontDescent() const {
    if (const Geometry* kept = Kept())
        return kept->descent;
    const float descent = textState_.font.GetDescent();
    return FontFlipsGlyphs() ? -descent : descent;
}

Math::Matrix CPhrase::ComputeUnrotatedMatrix() const {
    if (FontFlipsGlyphs())
        return UnrotatedOf(ReadingMatrix());
    return UnrotatedOf(params.ctm);
}

// Gives the matrix of the run with its baseline laid along x. Rotation and mirror are taken out on
// the page side, so the translation turns along with them and the result lives in a turned frame,
// not in page coordinates.
Math::Matrix CPhrase::UnrotatedOf(const Math::Matrix& ctm) {
    // Nearly every run is upright, unmirrored and unsheared; the decomposition below gives such
    // a matrix back as it is, its translation's zeros made positive, so it is skipped.
    if (ctm.b() == 0.0f && ctm.c() == 0.0f && !std::signbit(ctm.b()) && !std::signbit(ctm.c()) &&
        ctm.a() > 0.0f && ctm.d() > 0.0f && std::isfinite(ctm.a()) && std::isfinite(ctm.d()) &&
        std::isfinite(ctm.e()) && std::isfinite(ctm.f()))
        return Math::Matrix::MatrixFromCoefficients(ctm.a(), 0.0f, 0.0f, ctm.d(), ctm.e() + 0.0f,
                                                    ctm.f() + 0.0f);
    const Math::MatrixDecomposition parts = ctm.GetScale();
    // The rotation is the direction of the baseline, so it is taken out before the mirror:
    // the other order leaves a mirrored run turned by twice its angle.
    Math::Matrix matrix(ctm);
    matrix.Rotate(-parts.rotation, false);
    if (parts.mirrored)
        matrix.Flip(false, true, false);
    matrix.Shear(-parts.shear, 0.0f, true);
    return matrix;
}

Math::Matrix CPhrase::DirectionMatrix() const {
    if (const Geometry* kept = Kept())
        return MatrixOf(kept->direction);
    return ComputeDirectionMatrix();
}

Math::Matrix CPhrase::ComputeDirectionMatrix() const {
    return DirectionOf(ReadingMatrix().GetScale());
}

// Puts back shear, mirror and rotation, the reverse of the order in which UnrotatedOf removes
// them. It holds no scale and no translation, since points of the unrotated frame already carry
// both.
Math::Matrix CPhrase::DirectionOf(const Math::MatrixDecomposition& parts) {
    Math::Matrix matrix;
    matrix.Shear(parts.shear, 0.0f, false);
    if (parts.mirrored)
        matrix.Flip(false, true, false);
    matrix.Rotate(parts.rotation, false);
    return matrix;
}

// Hands out the matrix, ascent and descent together, so that callers combine values of the same
// state and a cached run needs no decomposition.
CPhrase::Frame CPhrase::GetFrame() const {
    if (const Geometry* kept = Kept())
        return {MatrixOf(kept->unrotated), kept->ascent, kept->descent};
    return {ComputeUnrotatedMatrix(), FontAscent(), FontDescent()};
}

// The answer is in the unrotated frame. A run turned by 90 degrees whose baseline starts at (100,
// 200) on the page has its origin at (200, -100) here, and TransformDirection leads back to the
// page.
Math::Point CPhrase::GetOrigin() const {
    return Through(GetUnrotatedMatrix(), Math::Point(0.0f, 0.0f));
}

Math::Point CPhrase::GetTopLeft() const {
    const Frame frame = GetFrame();
    return Through(frame.unrotated, Math::Point(0.0f, frame.ascent));
}

float CPhrase::GetAscent() const {
    const Frame frame = GetFrame();
    const Math::Point vector = VectorThrough(frame.unrotated, 0.0f, frame.ascent);
    return SignedLength(vector.x, vector.y, frame.ascent);
}

// The length alone would lose the side of the baseline: a descent of -3 under a vertical scale of
// 2 has length 6 and is answered as -6.
float CPhrase::GetDescent() const {
    const Frame frame = GetFrame();
    const Math::Point vector = VectorThrough(frame.unrotated, 0.0f, frame.descent);
    return SignedLength(vector.x, vector.y, frame.descent);
}

Math::Size CPhrase::GetSize() const {
    const Frame frame = GetFrame();
    float width = GetWidth();
    float height = frame.ascent - frame.descent;
    frame.unrotated.TransformSize(width, height);
    return Math::Size(width, height);
}

float CPhrase::GetAdvanceWidth() const {
    // An upright, unmirrored, unsheared matrix is its own unrotated matrix (UnrotatedOf), and
    // the height then adds nothing to the width.
    const Math::Matrix& m = params.ctm;
    // These conditions repeat the shortcut in UnrotatedOf, so a change to one has to be made in
    // the other. The flip is excluded as well, because the unrotated matrix then comes from the
    // reading matrix instead of params.ctm.
    if (m.b() == 0.0f && m.c() == 0.0f && !std::signbit(m.b()) && !std::signbit(m.c()) &&
        m.a() > 0.0f && m.d() > 0.0f && std::isfinite(m.a()) && std::isfinite(m.d()) &&
        std::isfinite(m.e()) && std::isfinite(m.f()) && !FontFlipsGlyphs())
        return std::fabs(m.a() * GetWidth());
    return GetSize().width;
}

// The rectangle is left, top, right, bottom in the unrotated frame, with y upwards. With no
// scaling, an origin of (10, 700), an ascent of 9, a descent of -3 and a width of 50 give (10,
// 709, 60, 697).
Math::Rectangle CPhrase::GetBounds() const {
    // GetOrigin, GetSize and GetAscent in one: the matrix is decomposed once, not three times.
    const Frame frame = GetFrame();
    const Math::Matrix& unrotated = frame.unrotated;
    const Math::Point origin = Through(unrotated, Math::Point(0.0f, 0.0f));
    const float ascent = frame.ascent;
    float width = GetWidth();
    float height = ascent - frame.descent;
    unrotated.TransformSize(width, height);
    const Math::Point up = VectorThrough(unrotated, 0.0f, ascent);
    const float top = origin.y + SignedLength(up.x, up.y, ascent);
    return Math::Rectangle(origin.x, top, origin.x + width, top - height);
}

// Expects a rectangle in the unrotated frame, such as GetBounds returns, and gives its four
// corners on the page. A turned run no longer fits a rectangle there, so GetBoundingBox encloses
// these corners instead.
Math::Tetragon CPhrase::GetCorners(const Math::Rectangle& rectangle) const {
    Math::Tetragon corners(rectangle);
    DirectionMatrix().TransformTetragon(corners);
    return corners;
}

Math::Rectangle CPhrase::GetBoundingBox() const {
    return GetCorners(GetBounds()).GetBoundingRectangle();
}

// The size as seen on the page: the vertical scale of the matrix times the size in the text state.
// Size 1 under a matrix with c = 0 and d = 12 gives 12, as does size 12 under d = 1.
float CPhrase::GetFontSize() const {
    return std::sqrt(params.ctm.c() * params.ctm.c() + params.ctm.d() * params.ctm.d()) *
           std::fabs(textState_.font.size);
}

// Scales the matrix and leaves textState_.font.size alone: going from 12 to 18 scales by 150
// percent. A run whose current size is 0 has no factor that could reach the new size, so it stays
// unchanged, as it does for a size that isn't finite.
void CPhrase::SetFontSize(float size) {
    const float current = GetFontSize();
    if (current == 0.0f || !std::isfinite(size))
        return;
    params.ctm.ScalePercent(size / current * 100.0f, true);
    RefreshGeometry();
}

float CPhrase::ToTextSpaceLength(float length) const {
    const float scale =
        std::sqrt(params.ctm.c() * params.ctm.c() + params.ctm.d() * params.ctm.d());
    // A scale this close to zero can't be divided by, so the length comes back as given. Otherwise
    // a length of 6 under a scale of 2 is 3 in text space.
    return std::fabs(scale) <= 0.00001f ? length : length / scale;
}

Math::Size CPhrase::GetSpaceSize() const {
    const float height = FontAscent() - FontDescent();
    const FontResource* font = textState_.font.font.get();
    const float space = font != nullptr ? font->GetSpaceWidth() : 0.0f;
    if (space == 0.0f)
        return Math::Size(0.0f, height);
    // A space of 0.25 at size 12 with word spacing 1 and scaling 100 is 0.25 * 12 + 1 = 4 wide
    // before the matrix is applied.
    float width =
        (space * textState_.font.size + textState_.characterSpacing + textState_.wordSpacing) *
        textState_.horizontalScaling / 100.0f;
    float h = height;
    GetUnrotatedMatrix().TransformSize(width, h);
    return Math::Size(width, h);
}

float CPhrase::GetTextSpaceWordSpaceWidth() const {
    const FontResource* font = textState_.font.font.get();
    float space = font != nullptr ? font->GetWordSpaceWidth() : 0.0f;
    // When the font gives no width, a word space counts as a third of the font size, 4 at size 12.
    // Unlike GetSpaceSize, this method leaves character and word spacing out.
    if (space == 0.0f)
        space = 1.0f / 3.0f;
    return space * std::fabs(textState_.font.size) * textState_.horizontalScaling / 100.0f;
}

float CPhrase::GetWordSpaceWidth() const {
    float width = GetTextSpaceWordSpaceWidth();
    float height = 0.0f;
    GetUnrotatedMatrix().TransformSize(width, height);
    return width;
}

float CPhrase::GetMaxCharWidth() const {
    // Starting at zero means that an empty run answers 0 and a negative advance is never taken as
    // the widest.
    float widest = 0.0f;
    for (const std::unique_ptr<PhraseGlyph>& glyph : chars_)
        widest = std::max(widest, glyph->advance);
    float height = 0.0f;
    GetUnrotatedMatrix().TransformSize(widest, height);
    return widest;
}

// The box starts after the sum of all earlier advances and is answered in the unrotated frame. An
// index past the end gives a default rectangle, where GetGlyphBox throws.
Math::Rectangle CPhrase::GetCharBox(size_t index) const {
    if (index >= chars_.size())
        return Math::Rectangle();
    float start = 0.0f;
    for (size_t i = 0; i < index; ++i)
        start += chars_[i]->advance;
    Math::Rectangle box(start, FontAscent(), start + chars_[index]->advance, FontDescent());
    GetUnrotatedMatrix().TransformRectangle(box);
    return box;
}

Math::Rectangle CPhrase::GetGlyphBox(size_t index) const {
    CheckGlyphIndex(index);
    return GetCharBox(index);
}

PhraseGlyph& CPhrase::GetGlyph(size_t index) {
    CheckGlyphIndex(index);
    return *chars_[index];
}

const PhraseGlyph& CPhrase::GetGlyph(size_t index) const {
    CheckGlyphIndex(index);
    return *chars_[index];
}

void CPhrase::CheckGlyphIndex(size_t index) const {
    if (index >= chars_.size())
        throw std::out_of_range("invalid vector<T> subscript");
}

// These boxes go through the reading matrix, so they lie on the page, turned with the run, unlike
// those of GetCharBox. Glyphs that aren't selected still advance the start, or later boxes would
// slide left.
std::vector<Math::Tetragon> CPhrase::GetSelectionTetragons() const {
    std::vector<Math::Tetragon> boxes;
    float start = 0.0f;
    for (const std::unique_ptr<PhraseGlyph>& glyph : chars_) {
        if (glyph->selected) {
            Math::Tetragon box(
                Math::Rectangle(start, FontAscent(), start + glyph->advance, FontDescent()));
            ReadingMatrix().TransformTetragon(box);
            boxes.push_back(box);
        }
        start += glyph->advance;
    }
    return boxes;
}

std::shared_ptr<Graphics::Region> CPhrase::GetSelectionRegion() const {
    auto region = std::make_shared<Graphics::CairoRegion>();
    for (const Math::Tetragon& box : GetSelectionTetragons())
        region->Unite(Graphics::CairoRegion(box));
    return region;
}

float CPhrase::GetAngle() const {
    if (const Geometry* kept = Kept())
        return kept->parts.rotation;
    return ReadingMatrix().GetScale().rotation;
}

void CPhrase::SetAngle(float degrees) {
    Math::Matrix matrix = ReadingMatrix();
    // The angle asked for is absolute, so only the difference is applied: from 30 to 90 turns by
    // 60. Turning on the text side keeps the origin of the run in place, whereas
    // SetAngleAboutPageOrigin turns on the page side and moves the run along.
    matrix.Rotate(degrees - GetAngle(), true);
    SetReadingMatrix(matrix);
}

void CPhrase::SetAngleAboutPageOrigin(float degrees) {
    Math::Matrix matrix = ReadingMatrix();
    matrix.Rotate(degrees - GetAngle(), false);
    SetReadingMatrix(matrix);
}

float CPhrase::GetSkew() const {
    if (const Geometry* kept = Kept())
        return kept->parts.shear;
    return ReadingMatrix().GetScale().shear;
}

bool CPhrase::IsFlipped() const {
    if (const Geometry* kept = Kept())
        return kept->parts.mirrored;
    return ReadingMatrix().GetScale().mirrored;
}

void CPhrase::SetFlipped(bool flipped) {
    // The flip is a toggle, so applying it to a run already in the wanted state would undo that
    // state.
    if (flipped != IsFlipped()) {
        params.ctm.Flip(false, true, false);
        RefreshGeometry();
    }
}

// Takes the point in the unrotated frame, the one GetOrigin answers in, so a run can be moved
// along its baseline by adding to x alone.
void CPhrase::SetPosition(const Math::Point& point) {
    const Geometry* kept = Kept();
    const Math::Matrix& m = params.ctm;
    if (kept != nullptr && !kept->flips && kept->parts.rotation == 0.0f && !kept->parts.mirrored &&
        m.b() == 0.0f && m.c() == 0.0f && !std::signbit(m.b()) && !std::signbit(m.c()) &&
        m.a() > 0.0f && m.d() > 0.0f && std::isfinite(m.a()) && std::isfinite(m.d())) {
        // An upright run (most are): turning it by its rotation of 0 and back, as below, keeps
        // its scale as it is and places the point through the turn [1 0 -0 1 0 0], which only
        // makes a zero positive.
        params.ctm = Math::Matrix::MatrixFromCoefficients(m.a(), 0.0f, 0.0f, m.d(),
                                                          point.x * 1.0f + point.y * -0.0f + 0.0f,
                                                          point.x * 0.0f + point.y * 1.0f + 0.0f);
        RefreshGeometry();
        return;
    }
    // Rotation and mirror are taken out, the translation is replaced while the matrix is in the
    // unrotated frame, and then both are put back in reverse order. Writing the point straight
    // into the run matrix would read it as a page position.
    const Math::Matrix reading = ReadingMatrix();
    const Math::MatrixDecomposition parts = kept != nullptr ? kept->parts : reading.GetScale();
    Math::Matrix matrix(reading);
    matrix.Rotate(-parts.rotation, false);
    if (parts.mirrored)
        matrix.Flip(false, true, false);
    matrix.Set(matrix.a(), matrix.b(), matrix.c(), matrix.d(), point.x, point.y);
    if (parts.mirrored)
        matrix.Flip(false, true, false);
    matrix.Rotate(parts.rotation, false);
    SetReadingMatrix(matrix);
}

Math::Point CPhrase::TransformDirection(const Math::Point& point) const {
    return Through(DirectionMatrix(), point);
}

// A higher top comes first, and equal tops go from left to right. The tops are compared exactly,
// so the slightest difference in height outweighs x. Each run is measured in its own unrotated
// frame.
bool CPhrase::PrecedesInReadingOrder(const CPhrase& other) const {
    const Math::Point mine = GetTopLeft();
    const Math::Point theirs = other.GetTopLeft();
    if (mine.y != theirs.y)
        return mine.y > theirs.y;
    return mine.x < theirs.x;
}

std::u16string CPhrase::GetText() const {
    std::u16string text;
    text.reserve(chars_.size());
    // Each glyph yields exactly one character, a space when it has no Unicode value, so an index
    // into this text is also an index into the glyphs.
    for (const std::unique_ptr<PhraseGlyph>& glyph : chars_)
        text.push_back(glyph->unicode != 0 ? glyph->unicode : u' ');
    return text;
}

PhraseFontInfo CPhrase::GetFontInfo() const {
    PhraseFontInfo info;
    if (FontResource* font = textState_.font.font.get()) {
        info.name = font->GetName();
        info.style = font->GetStyle();
    }
    info.size = GetFontSize();
    if (params.fillColor != nullptr)
        info.fillColor = params.fillColor->ToRGB(params.renderingIntent);
    return info;
}

void CPhrase::SetFillColor(std::shared_ptr<Color> color) {
    params.fillColor = std::move(color);
    // Clearing the bit marks the fill as the run's own. Otherwise it would still count as
    // inherited although a colour has just been set.
    params.inherited &= ~GraphicsParameters::kInheritsFill;
}

void CPhrase::InsertChar(size_t index, char16_t character) {
    FontResource* font = textState_.font.font.get();
    std::string code = font != nullptr ? font->CodeOf(character) : std::string(1, char(character));
    auto glyph = std::make_unique<PhraseGlyph>(textState_, std::move(code));
    // A character the font has no code for stays the character that was given: a space typed
    // in a font without one still parts two words.
    if (font != nullptr && !font->CanEncode(character))
        glyph->unicode = character;
    // An index past the end appends here, while InsertGlyph throws for one greater than the glyph
    // count.
    if (index >= chars_.size())
        chars_.push_back(std::move(glyph));
    else
        chars_.insert(chars_.begin() + static_cast<std::ptrdiff_t>(index), std::move(glyph));
    MeasureWidth();
}

void CPhrase::RemoveChar(size_t index) {
    if (index < chars_.size())
        chars_.erase(chars_.begin() + static_cast<std::ptrdiff_t>(index));
    MeasureWidth();
}

// An index equal to the glyph count appends. Both checks come before the insertion, so a refused
// call leaves the run as it was.
void CPhrase::InsertGlyph(size_t index, std::unique_ptr<PhraseGlyph> glyph) {
    if (index > chars_.size())
        throw std::out_of_range("invalid vector<T> subscript");
    if (glyph == nullptr)
        throw std::invalid_argument("invalid vector<T> argument");
    chars_.insert(chars_.begin() + static_cast<std::ptrdiff_t>(index), std::move(glyph));
    MeasureWidth();
}

// The caller owns the returned glyph. It is moved out before the erase, which would otherwise
// destroy it.
std::unique_ptr<PhraseGlyph> CPhrase::TakeGlyph(size_t index) {
    CheckGlyphIndex(index);
    std::unique_ptr<PhraseGlyph> glyph = std::move(chars_[index]);
    chars_.erase(chars_.begin() + static_cast<std::ptrdiff_t>(index));
    MeasureWidth();
    return glyph;
}

// The caller gets the run's previous glyphs back in the same vector. Their advances are taken as
// they are; nothing is computed again from the text state, just the sum.
void CPhrase::SwapGlyphs(std::vector<std::unique_ptr<PhraseGlyph>>& glyphs) noexcept {
    chars_.swap(glyphs);
    MeasureWidth();
}

// Glyphs from the index on move to a new run behind this one, which the text object owns and the
// returned pointer merely refers to. An index past the end is clamped and gives an empty tail.
CPhrase* CPhrase::SplitAt(size_t index) {
    // The new run belongs to the text object; a run outside one cannot hand it over.
    if (textObject_ == nullptr)
        return nullptr;
    std::unique_ptr<CPhrase> tail = CloneEmpty();
    CPhrase* added = tail.get();
    index = std::min(index, chars_.size());
    for (size_t i = index; i < chars_.size(); ++i)
        tail->chars_.push_back(std::move(chars_[i]));
    // The moved glyphs left null pointers behind, which have to go before RecalculateWidths
    // dereferences the elements. The widths in turn have to be current before GetSize is asked for
    // the end of this run.
    chars_.resize(index);
    RecalculateWidths();
    tail->RecalculateWidths();
    Math::Point end = GetOrigin();
    // Adding to x follows the baseline at any angle. For a run turned by 90 degrees that starts at
    // (100, 200) on the page and is 50 wide, the origin (200, -100) becomes (250, -100), which is
    // (100, 250) on the page.
    end.x += GetSize().width;
    tail->SetPosition(end);
    // Comes after SetPosition because the exact matrix is accepted only if it agrees with the
    // float position set there.
    tail->PlaceExactlyAfter(*this);
    textObject_->InsertAfter(this, std::move(tail));
    return added;
}

// The indices refer to the glyphs before the split, and n of them give n + 1 pieces, this run
// being the first. For ten glyphs, 3 and 7 give glyphs 0 to 2, 3 to 6 and 7 to 9. The returned
// pointers are the added runs in order, owned by the text object.
std::vector<CPhrase*> CPhrase::SplitAtEach(const std::vector<size_t>& indices) {
    std::vector<CPhrase*> added;
    if (textObject_ == nullptr || indices.empty())
        return added;
    std::vector<std::unique_ptr<PhraseGlyph>> glyphs = std::move(chars_);
    chars_.clear();
    std::vector<std::unique_ptr<CPhrase>> tails;
    tails.reserve(indices.size());
    added.reserve(indices.size());
    CPhrase* piece = this;
    size_t begin = 0;
    for (size_t k = 0; k <= indices.size(); ++k) {
        // Clamping to the end of the previous piece keeps the ranges in order: with 7 and then 3,
        // the second index becomes 7 and its piece is empty, so no glyph is moved twice.
        const size_t end =
            k < indices.size() ? std::clamp(indices[k], begin, glyphs.size()) : glyphs.size();
        piece->chars_.reserve(end - begin);
        for (size_t i = begin; i < end; ++i)
            piece->chars_.push_back(std::move(glyphs[i]));
        begin = end;
        // A glyph's width depends only on its code and the run's text state, which every piece
        // shares: each piece is measured once, where SplitAt would measure the tail again.
        piece->RecalculateWidths();
        if (k == indices.size())
            break;
        // The next piece is cloned from the one before it, whose width has just been measured, so
        // each starts where its predecessor ends.
        std::unique_ptr<CPhrase> tail = piece->CloneEmpty();
        Math::Point origin = piece->GetOrigin();
        origin.x += piece->GetSize().width;
        tail->SetPosition(origin);
        tail->PlaceExactlyAfter(*piece);
        piece = tail.get();
        added.push_back(piece);
        tails.push_back(std::move(tail));
    }
    // The tails are handed over together once all are placed. The pointers in added stay good
    // because the runs themselves don't move, only their owners do.
    textObject_->InsertAfter(this, std::move(tails));
    return added;
}

void CPhrase::RecalculateWidths() {
    for (const std::unique_ptr<PhraseGlyph>& glyph : chars_)
        glyph->Recalculate(textState_, textState_.font.font.get());
    MeasureWidth();
}

// The page point is taken back into the run's own space, so the test is against an upright box at
// any angle, edges included. Ascent and descent are ordered first because a flipping font swaps
// their signs. On a miss, hit is left untouched.
bool CPhrase::HitTest(const Math::Point& point, PageElement*& hit) {
    Math::Point local = point;
    ReadingMatrix().GetInverted().TransformPoint(local);
    const float low = std::min(FontDescent(), FontAscent());
    const float high = std::max(FontDescent(), FontAscent());
    if (local.x < 0.0f || local.x > GetWidth() || local.y < low || local.y > high)
        return false;
    hit = this;
    return true;
}

void CPhrase::WriteContent(OutputBuffer& out, PageResources& resources,
                           ContentWriteContext& context, PDFFile& file) {
    GraphicsObject::WriteContent(out, resources, context, file);
    textState_.WriteContent(out, resources, context, file);
    WriteShown(out);
}

void CPhrase::WriteClipContent(OutputBuffer& out, PageResources& resources,
                               ContentWriteContext& context, PDFFile& file) const {
    TextState clip = textState_;
    // Mode 7 adds the glyphs to the clipping path without painting them. It is set on a copy, so
    // the run keeps its own mode.
    clip.renderingMode = 7;
    clip.WriteContent(out, resources, context, file);
    WriteShown(out);
}

// Carries the exact matrix of the preceding piece across its glyphs, so splitting loses no
// precision. The glyphs are measured with this run's text state, which a clone shares with the
// piece.
void CPhrase::PlaceExactlyAfter(const CPhrase& piece) {
    if (!piece.HasExactMatrix())
        return;
    // The advances as loading worked them out, from the numbers as they were written.
    FontResource* font = textState_.font.font.get();
    const double size = Math::IntendedDecimal(textState_.font.size);
    const double characterSpacing = Math::IntendedDecimal(textState_.characterSpacing);
    const double wordSpacing = Math::IntendedDecimal(textState_.wordSpacing);
    const double scaling = Math::IntendedDecimal(textState_.horizontalScaling) / 100.0;
    double advance = 0.0;
    for (const std::unique_ptr<PhraseGlyph>& glyph : piece.chars_) {
        double exactAdvance = glyph->advance;
        if (font != nullptr) {
            try {
                const double width = Math::IntendedDecimal(font->GetWidth(glyph->code));
                const double made =
                    (width * size + characterSpacing + (glyph->IsSpace() ? wordSpacing : 0.0)) *
                    scaling;
                // The same tolerance as in LoadGlyphs: an advance that the formula doesn't
                // reproduce keeps its float value.
                if (std::fabs(made - glyph->advance) <= 1e-3 * std::max(1.0, std::fabs(made)))
                    exactAdvance = made;
            } catch (const std::exception&) {
                // A code the font cannot measure keeps its float advance.
            }
        }
        advance += exactAdvance;
    }
    Math::ExactMatrix exact{piece.exactMatrix_};
    exact.TranslateFirst(advance, 0.0);
    // On disagreement the float position stays. The exactMatrix_ copied from the piece is then
    // ignored by HasExactMatrix as soon as it no longer rounds to this run's matrix.
    if (!exact.Agrees(params.ctm))
        return;
    exactMatrix_ = exact.m;
    params.ctm = exact.ToFloat();
    RefreshGeometry();
}

// Lets other methods change params.ctm without clearing exactMatrix_: a matrix that was moved,
// turned or scaled no longer matches, and WriteShown falls back to the floats. A NaN entry also
// means that there is no exact matrix.
bool CPhrase::HasExactMatrix() const noexcept {
    // Still the run matrix, bit for bit, that the exact one rounds to.
    const float now[6] = {params.ctm.a(), params.ctm.b(), params.ctm.c(),
                          params.ctm.d(), params.ctm.e(), params.ctm.f()};
    for (int i = 0; i < 6; ++i) {
        if (std::isnan(exactMatrix_[i]) || std::bit_cast<uint32_t>(static_cast<float>(
                                               exactMatrix_[i])) != std::bit_cast<uint32_t>(now[i]))
            return false;
    }
    return true;
}

void CPhrase::WriteShown(OutputBuffer& out) const {
    out.WriteString(HasExactMatrix() ? Math::ExactMatrix{exactMatrix_}.ToString()
                                     : params.ctm.ToString());
    out.WriteString(" Tm\n");
    std::string codes;
    // The font that split the bytes into glyphs also joins their codes again, so it gets full
    // records. Without a font the codes are simply strung together.
    if (FontResource* font = textState_.font.font.get()) {
        std::vector<GlyphRecord> records;
        records.reserve(chars_.size());
        for (const std::unique_ptr<PhraseGlyph>& glyph : chars_) {
            GlyphRecord record;
            record.codes = glyph->code;
            record.glyphIndex = glyph->glyph;
            record.unicode = glyph->unicode;
            record.fontSize = glyph->fontSize;
            record.advance = glyph->advance;
            records.push_back(std::move(record));
        }
        codes = font->JoinCodes(records);
    } else {
        for (const std::unique_ptr<PhraseGlyph>& glyph : chars_)
            codes += glyph->code;
    }
    WritePDFLiteral(out, codes);
    out.WriteString("Tj\n");
}

GlyphRun CPhrase::MakeGlyphRun() const {
    GlyphRun run;
    run.fontSize = textState_.font.size;
    run.horizontalScaling = textState_.horizontalScaling;
    run.rise = textState_.rise;
    run.renderMode = textState_.renderingMode;
    run.glyphs.reserve(chars_.size());
    for (const std::unique_ptr<PhraseGlyph>& glyph : chars_)
        run.glyphs.push_back({glyph->glyph, glyph->advance});
    return run;
}

std::shared_ptr<Graphics::Path> CPhrase::GetOutline() const {
    if (FontResource* font = textState_.font.font.get()) {
        // When the font returns no outline, a box for each glyph stands in for it.
        if (std::shared_ptr<Graphics::Path> outline = font->GetPhraseOutline(MakeGlyphRun()))
            return outline;
    }
    auto boxes = std::make_shared<Graphics::CairoPath>(true);
    // In the run's own space, where a font may flip its glyphs.
    const float ascent = textState_.font.GetAscent();
    const float descent = textState_.font.GetDescent();
    // The rise shifts both edges: an ascent of 9, a descent of -3 and a rise of 2 give a box from
    // -1 to 11.
    const float low = std::min(ascent, descent) + textState_.rise;
    const float high = std::max(ascent, descent) + textState_.rise;
    float x = 0.0f;
    for (const std::unique_ptr<PhraseGlyph>& glyph : chars_) {
        // A box without width or height is left out, but x still advances below, so later boxes
        // keep their places.
        if (glyph->advance != 0.0f && high != low)
            boxes->AddRectangle(x, low, x + glyph->advance, high);
        x += glyph->advance;
    }
    return boxes;
}

void CPhrase::DrawInternal(DrawContext* context, const CancelFlag&) {
    if (textState_.IsInvisible())
        return;
    FontResource* font = textState_.font.font.get();
    if (font == nullptr || chars_.empty())
        return;
    // Modes 4 to 7 paint like 0 to 3 and add to the clipping path besides, so mode 6 fills and
    // strokes like mode 2.
    const int32_t mode = textState_.renderingMode % 4;
    GlyphRun run = MakeGlyphRun();
    // Type 3 glyphs paint their procedures whatever the mode, in the text's colours.
    const bool procedures = font->IsType3();
    if (mode == 0 || mode == 2 || procedures)
        run.brush = params.MakeBrush(context);
    if (mode == 1 || mode == 2 || procedures)
        run.pen = params.MakePen(context);
    // Outlines are stroked in user space; a Type 3 procedure strokes in its glyph space.
    if (!procedures) {
        run.textStateMatrix = Math::Matrix::MatrixFromCoefficients(
            textLinear_[0], textLinear_[1], textLinear_[2], textLinear_[3], 0.0f, 0.0f);
    }
    run.incomplete = context->incomplete;
    font->DrawPhrase(*context->surface, run);
}

void CPhrase::DrawDirect(DrawContext* context) {
    // The flag is local and stays false, so this drawing can't be cancelled from outside.
    const CancelFlag notCancelled{false};
    Draw(context, notCancelled);
}

void CPhrase::Accept(EditablePageElementVisitor& visitor) {
    visitor.VisitPhrase(*this);
}

void CPhrase::Accept(PageElementVisitor& visitor) {
    visitor.VisitPhrase(*this);
}

void CPhrase::ClearClipping() {
    // Inside a text object the clipping is cleared through that object; a run that stands alone
    // drops its own.
    if (textObject_ != nullptr)
        textObject_->ClearClipping();
    else
        params.clipping.reset();
}

}  // namespace Core
