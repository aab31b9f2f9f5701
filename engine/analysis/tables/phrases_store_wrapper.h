#pragma once

#include <limits>
#include <vector>

#include "engine/analysis/tables/element_wrapper.h"

namespace Core {

class CPhrase;

// Where the run's last glyph ends without the character spacing behind it.
float RunPlainEnd(const CPhrase& run);
// How much less far the run reaches by RunPlainEnd than by its advance for the silent glyphs
// it ends in (an accent read with the letter drawn after it): 0 when it ends in a letter.
float RunSilentTail(const CPhrase& run);

// The plain width of a space in the run, through its matrix (CPhrase::GetWordSpaceWidth): the
// character and word spacing in force widen the gaps between words, not the measure of them,
// and a font without a space glyph takes its missing width, else a third of an em.
float RunSpaceWidth(const CPhrase& run);
// Whether the run's last glyph is a space (Unicode value 32).
bool RunEndsWithSpace(const CPhrase& run);
// Whether the run holds only accents combined with the letters they stand over: it neither
// ends a text nor opens a gap in it.
bool RunReadsAsNothing(const CPhrase& run);

// Text runs that continue one another on a line, in the order they were appended. The runs
// belong to their text object. The run accessors throw std::out_of_range on an empty store.
class PhrasesStoreWrapper final : public ElementWrapper {
public:
    explicit PhrasesStoreWrapper(int32_t id) : ElementWrapper(id) {}

    bool IntersectsPhrases(const PhrasesStoreWrapper& store) const override;
    bool IntersectsVectorImage(const VectorImageWrapper& vector) const override;
    bool IntersectsPageElement(const PageElementWrapper& element) const override;
    bool Intersects(const ElementWrapper& other) const override;
    // The page box around the corners of `bounds` as the first run turns them.
    Math::Rectangle GetBoundingBox() const override;
    // Stores keep no entry.
    void StoreBounds(std::map<int32_t, Math::Rectangle>& boundsById,
                     const std::set<const VectorImage*>& excluded) const override;

    bool IsEmpty() const noexcept { return phrases_.empty(); }
    // Unites `bounds` with the run's box (copies it for the first run) and appends the run.
    void Append(CPhrase* run);
    // Whether the run continues the store's line: on its baseline within a tenth of the
    // smaller height, within its height band, and starting within a space or two of its end.
    bool CanAppend(const CPhrase& run) const;
    // At least two runs, the last exactly " " and more than half as wide as the one before.
    bool EndsWithWideSpace() const;
    // The page box of the runs that are not exactly " ", without the spaces that end them; the
    // null rectangle without such runs.
    Math::Rectangle GetTextBounds() const;

    const std::vector<CPhrase*>& GetPhrases() const noexcept { return phrases_; }
    // The union of the runs' boxes in their unturned frame; the null rectangle while empty.
    const Math::Rectangle& GetBounds() const noexcept { return bounds_; }
    // The right edge of the bounds without the character spacing behind the last glyphs: where
    // the text ends to the eye, and so where the text that continues it begins.
    float GetPlainRight() const noexcept { return plainRight_; }
    CPhrase* GetFirstPhrase() const { return phrases_.at(0); }
    CPhrase* GetLastPhrase() const;
    float GetFirstBaseline() const;
    float GetLastBaseline() const;
    float GetHighestBaseline() const;
    float GetLowestBaseline() const;

    // Where the gutter left of the store begins when the store starts a column beside another
    // one (MarkColumnGaps), else NaN: no text left of there joins the store's line.
    float GetColumnGap() const noexcept { return columnGap_; }
    void SetColumnGap(float left) noexcept { columnGap_ = left; }

private:
    std::vector<CPhrase*> phrases_;
    Math::Rectangle bounds_;
    // The runs' baselines as they were appended: stores serve while their runs stay in place.
    float plainRight_ = 0.0f;
    float firstBaseline_ = 0.0f;
    float lastBaseline_ = 0.0f;
    float highestBaseline_ = 0.0f;
    float lowestBaseline_ = 0.0f;
    float columnGap_ = std::numeric_limits<float>::quiet_NaN();
};

}  // namespace Core
