#include "engine/analysis/tables/phrases_store_wrapper.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/analysis/tables/page_element_wrapper.h"
#include "engine/analysis/tables/vector_image_wrapper.h"
#include "engine/fonts/font_resource.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/phrase_glyph.h"
#include "engine/render/graphics/path.h"

namespace Core {

namespace {

// The run accessors of an empty store throw.
const CPhrase& Checked(const std::vector<CPhrase*>& phrases, size_t index) {
    return *phrases.at(index);
}

// GetText() == u" ": a glyph without a Unicode value reads as a space there too.
bool IsSingleSpace(const CPhrase& run) {
    const auto& glyphs = run.GetChars();
    return glyphs.size() == 1 && (glyphs.front()->unicode == u' ' || glyphs.front()->unicode == 0);
}

// The run's box without the spaces that end it: a line that a word processor wrapped keeps its
// space behind the last word, past the edge of the cell that holds the text.
Math::Rectangle BoundsWithoutTrailingSpaces(const CPhrase& run) {
    Math::Rectangle box = run.GetBounds();
    const auto& glyphs = run.GetChars();
    const float textWidth = run.GetWidth();
    float cut = 0.0f;
    size_t count = glyphs.size();
    while (count > 0 && glyphs[count - 1]->IsSpaceChar())
        cut += glyphs[--count]->advance;
    if (count == 0 || cut == 0.0f || textWidth == 0.0f)
        return box;
    const float right = box.right - cut * ((box.right - box.left) / textWidth);
    if (std::isfinite(right))
        box.right = right;
    return box;
}

// The run's box, as tall as its ink where the font's box is many ems taller than what a glyph
// or two of it draws: TeX's extension fonts give every glyph the box of their tallest, and a
// delimiter that hangs from its baseline would otherwise reach the lines above and below it.
Math::Rectangle InkHighBounds(const CPhrase& run) {
    Math::Rectangle box = run.GetBounds();
    const float size = run.GetFontSize();
    if (!(size > 0.0f) || box.Height() <= 2.5f * size || run.GetChars().size() > 2)
        return box;
    FontResource* font = run.GetTextState().font.font.get();
    if (font == nullptr || font->FlipsGlyphSpace())
        return box;
    const std::shared_ptr<Graphics::Path> outline = font->GetPhraseOutline(run.MakeGlyphRun());
    if (outline == nullptr)
        return box;
    outline->TransformPoints(run.GetUnrotatedMatrix());
    const std::vector<Math::Point> points = outline->GetPoints();
    if (points.empty())
        return box;
    const Math::Rectangle ink = Math::Rectangle::RectangleFromPointList(points);
    // Only a delimiter's ink, at least an em tall and hanging from the baseline: a math letter,
    // a dot or a bar of a font with tall boxes keeps its box, which is the line's.
    if (ink.top > run.GetOrigin().y + 0.15f * size || ink.top - ink.bottom < size)
        return box;
    const float top = std::min(box.top, ink.top);
    const float bottom = std::max(box.bottom, ink.bottom);
    if (!(top - bottom > 0.1f * size) || top - bottom >= 0.5f * box.Height())
        return box;
    box.top = top;
    box.bottom = bottom;
    return box;
}

}  // namespace

float RunSpaceWidth(const CPhrase& run) {
    return run.GetWordSpaceWidth();
}

float RunPlainEnd(const CPhrase& run) {
    const float width = run.GetSize().width;
    const float textWidth = run.GetWidth();
    const auto& glyphs = run.GetChars();
    const float end = run.GetOrigin().x + width;
    if (glyphs.empty() || textWidth == 0.0f)
        return end;
    // Accents read with the letter drawn after them stand over that letter, not before it.
    float cut = 0.0f;
    size_t count = glyphs.size();
    while (count > 0 && IsSilent(glyphs[count - 1]->text))
        cut += glyphs[--count]->advance;
    if (count == 0)
        return end - cut * (width / textWidth);
    if (glyphs[count - 1]->IsSpaceChar()) {
        // Spaces that pad a run out to a column (groff's table of contents, with its leader
        // drawn over them) are blank: the text ends one space behind its last letter.
        for (size_t index = count - 1; index > 0 && glyphs[index - 1]->IsSpaceChar(); --index)
            cut += glyphs[index]->advance;
        return end - cut * (width / textWidth);
    }
    const PhraseGlyph& last = *glyphs[count - 1];
    cut += last.advance - last.GetPlainAdvance(run.GetTextState());
    return end - cut * (width / textWidth);
}

float RunSilentTail(const CPhrase& run) {
    const float width = run.GetSize().width;
    const float textWidth = run.GetWidth();
    const auto& glyphs = run.GetChars();
    if (textWidth == 0.0f)
        return 0.0f;
    float cut = 0.0f;
    for (size_t count = glyphs.size(); count > 0 && IsSilent(glyphs[count - 1]->text); --count)
        cut += glyphs[count - 1]->advance;
    return cut * (width / textWidth);
}

bool RunReadsAsNothing(const CPhrase& run) {
    const auto& glyphs = run.GetChars();
    return !glyphs.empty() && std::all_of(glyphs.begin(), glyphs.end(),
                                          [](const auto& glyph) { return IsSilent(glyph->text); });
}

bool RunEndsWithSpace(const CPhrase& run) {
    const auto& glyphs = run.GetChars();
    return !glyphs.empty() && glyphs.back()->unicode == 32;
}

bool PhrasesStoreWrapper::IntersectsPhrases(const PhrasesStoreWrapper& store) const {
    return GetBoundingBox().Intersects(store.GetBoundingBox());
}

bool PhrasesStoreWrapper::IntersectsVectorImage(const VectorImageWrapper& vector) const {
    return vector.IntersectsPhrases(*this);
}

bool PhrasesStoreWrapper::IntersectsPageElement(const PageElementWrapper& element) const {
    return GetBoundingBox().Intersects(element.GetBoundingBox());
}

bool PhrasesStoreWrapper::Intersects(const ElementWrapper& other) const {
    return other.IntersectsPhrases(*this);
}

Math::Rectangle PhrasesStoreWrapper::GetBoundingBox() const {
    if (phrases_.empty())
        return Math::Rectangle();
    return phrases_.front()->GetCorners(bounds_).GetBoundingRectangle();
}

void PhrasesStoreWrapper::StoreBounds(std::map<int32_t, Math::Rectangle>&,
                                      const std::set<const VectorImage*>&) const {}

void PhrasesStoreWrapper::Append(CPhrase* run) {
    const Math::Rectangle box = InkHighBounds(*run);
    const float baseline = run->GetOrigin().y;
    const bool silent = RunReadsAsNothing(*run);
    const float plainRight = std::min(box.right, RunPlainEnd(*run));
    if (phrases_.empty()) {
        bounds_ = box;
        plainRight_ = plainRight;
        firstBaseline_ = highestBaseline_ = lowestBaseline_ = baseline;
    } else {
        if (!silent)
            plainRight_ = std::max(plainRight_, plainRight);
        bounds_.Unite(box);
        highestBaseline_ = std::max(highestBaseline_, baseline);
        lowestBaseline_ = std::min(lowestBaseline_, baseline);
    }
    lastBaseline_ = baseline;
    phrases_.push_back(run);
}

bool PhrasesStoreWrapper::CanAppend(const CPhrase& run) const {
    if (phrases_.empty() || RunReadsAsNothing(run))
        return true;
    const Math::Rectangle r = InkHighBounds(run);
    const Math::Rectangle& s = bounds_;
    const float storeHeight = s.Height();
    const float tolerance = 0.1f * std::min(storeHeight, r.Height());
    const float baseline = run.GetOrigin().y;
    const float firstBaseline = phrases_.front()->GetOrigin().y;
    if (!(baseline >= firstBaseline - tolerance && baseline <= firstBaseline + tolerance))
        return false;
    if (!(r.bottom > s.bottom - 0.2f * storeHeight && r.top < s.top + 0.2f * storeHeight))
        return false;
    const float g = RunSpaceWidth(run);
    const float e = RunEndsWithSpace(run) ? 0.0f : g;
    // The store's text ends where its last glyph does, before the spacing behind it.
    const float right = plainRight_;
    return r.left < right + g + e && r.right >= right && r.left > right - g;
}

bool PhrasesStoreWrapper::EndsWithWideSpace() const {
    if (phrases_.size() < 2)
        return false;
    const CPhrase& last = *phrases_.back();
    const CPhrase& previous = *phrases_[phrases_.size() - 2];
    return IsSingleSpace(last) && 2.0f * last.GetBounds().Width() > previous.GetBounds().Width();
}

Math::Rectangle PhrasesStoreWrapper::GetTextBounds() const {
    Math::Rectangle box;
    bool any = false;
    for (const CPhrase* run : phrases_) {
        if (IsSingleSpace(*run))
            continue;
        if (!any)
            box = BoundsWithoutTrailingSpaces(*run);
        else
            box.Unite(BoundsWithoutTrailingSpaces(*run));
        any = true;
    }
    if (!any)
        return Math::Rectangle();
    return phrases_.front()->GetCorners(box).GetBoundingRectangle();
}

CPhrase* PhrasesStoreWrapper::GetLastPhrase() const {
    if (phrases_.empty())
        throw std::out_of_range("empty store");
    return phrases_.back();
}

float PhrasesStoreWrapper::GetFirstBaseline() const {
    Checked(phrases_, 0);
    return firstBaseline_;
}

float PhrasesStoreWrapper::GetLastBaseline() const {
    Checked(phrases_, 0);
    return lastBaseline_;
}

float PhrasesStoreWrapper::GetHighestBaseline() const {
    Checked(phrases_, 0);
    return highestBaseline_;
}

float PhrasesStoreWrapper::GetLowestBaseline() const {
    Checked(phrases_, 0);
    return lowestBaseline_;
}

}  // namespace Core
