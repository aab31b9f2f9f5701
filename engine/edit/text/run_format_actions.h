#pragma once

#include <memory>
#include <vector>

#include "engine/base/geometry/matrix.h"
#include "engine/edit/text/text_run_action.h"
#include "engine/fonts/font_attributes.h"
#include "engine/page/elements/graphics_parameters.h"
#include "engine/page/elements/text_state.h"
#include "engine/page/resources/core_font.h"

namespace Core {

class CPhrase;
class Color;
class PhraseGlyph;

// Sets a run's size and gives back the size before exactly: the size is reached by scaling the
// run's matrix, and a scale there and back would leave the coefficients a rounding apart,
// which every later position of the line would carry.
class RunSizeExchange {
public:
    // The run's size becomes the given one; answers the size it had.
    float Set(CPhrase& run, float size);

private:
    bool held_ = false;
    Math::LinearPart before_;
    Math::LinearPart produced_;
    float previousSize_ = 0.0f;
};
class WordPart;
class WordSpace;

// The size ladder of the grow-font and shrink-font commands: steps of 1 below 10, of 2 up to
// 72, of 10 above, with 10 → 12 and 72 → 82 up and 72 → 70 down; never below 1.0.
float NextFontSize(float size, bool increase);

// Gives the run at the location (a word part's, or the word's space's when the part index is
// the word's part count) another font, fill colour and size. Apply and Revert are the same
// exchange: each gives the run what the action holds and keeps what it replaced. What the
// request leaves unset (empty family, alpha 0, size 0 or less) is never touched.
//
// The run's characters are encoded in the new font when the action is built; a character the
// font has no code for (without the two-byte fallback, which would print wrong glyphs in a
// single-byte font) throws AbsentProperSystemFontException 87 before anything changes.
class ChangeFontAction final : public TextRunAction {
public:
    ChangeFontAction(const TextLocation& location, const FontAttributes& request);
    ~ChangeFontAction() override;

    void Apply(Document& document) override;
    void Revert(Document& document) override;
    ActionLocation GetStartLocation() const override { return {pageIndex_, UndefinedPoint}; }
    ActionLocation GetEndLocation() const override { return {pageIndex_, UndefinedPoint}; }

    // What the next call gives the run: null, empty or -1 where the format does not change.
    const CCore_Font* GetFont() const noexcept { return font_.get(); }
    const std::vector<std::unique_ptr<PhraseGlyph>>* GetGlyphs() const noexcept {
        return glyphs_.get();
    }
    const std::shared_ptr<Color>& GetColor() const noexcept { return color_; }
    float GetSize() const noexcept { return size_; }

private:
    void Exchange();

    std::unique_ptr<CCore_Font> font_;
    std::unique_ptr<std::vector<std::unique_ptr<PhraseGlyph>>> glyphs_;
    std::shared_ptr<Color> color_;
    float size_ = -1.0f;
    RunSizeExchange sizes_;
};

// Steps the size of the run at the location up or down the size ladder.
class IncreaseFontSizeAction final : public TextRunAction {
public:
    IncreaseFontSizeAction(const TextLocation& location, bool increase);

    void Apply(Document& document) override;
    void Revert(Document& document) override;

    float GetNewSize() const noexcept { return newSize_; }
    float GetOldSize() const noexcept { return oldSize_; }

private:
    float newSize_;
    float oldSize_;
    RunSizeExchange sizes_;
};

// Gives the space that ends the word at the location the format of another run: its text state
// and graphics, and a rise. The space's glyph is encoded anew in the font it then has.
class ChangeSpaceAction final : public TextRunAction {
public:
    ChangeSpaceAction(const TextLocation& location, const TextState& textState,
                      const GraphicsParameters& graphics, float rise);
    ChangeSpaceAction(const TextLocation& location, const WordSpace& space);
    ChangeSpaceAction(const TextLocation& location, const WordPart& part);

    void Apply(Document& document) override;
    void Revert(Document& document) override;
    ActionLocation GetStartLocation() const override { return {pageIndex_, UndefinedPoint}; }
    ActionLocation GetEndLocation() const override { return {pageIndex_, UndefinedPoint}; }

private:
    void Give(const TextState& textState, const GraphicsParameters& graphics, float rise) const;

    TextState newTextState_;
    GraphicsParameters newGraphics_;
    float newRise_;
    std::unique_ptr<TextState> savedTextState_;
    std::unique_ptr<GraphicsParameters> savedGraphics_;
    float savedRise_ = 0.0f;
};

// Exchanges the spacing after the word part at the location (the room to the next part: a
// kern of the file) with the one it holds, on Apply and Revert alike.
class PartSpacingAction final : public TextRunAction {
public:
    PartSpacingAction(const TextLocation& location, float spacing);

    void Apply(Document& document) override;
    void Revert(Document& document) override;

private:
    void Exchange();

    float spacing_;
};

}  // namespace Core
