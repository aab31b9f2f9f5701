#pragma once

#include <cstdint>
#include <memory>

#include "engine/base/geometry/point.h"
#include "engine/document/model/text_location.h"
#include "engine/edit/undo/rollable_action.h"
#include "engine/page/elements/graphics_parameters.h"
#include "engine/page/elements/text_state.h"

namespace Core {

class CPhrase;
class PageElement;
class Paragraph;
class PhraseGlyph;
class TextObject;
class WordPart;
class WordSpace;

// Insert and remove one element of a page's text model at a text location: a block, a
// paragraph, a word with its space, a word part with its run, a symbol with its glyph. Forward
// actions insert on Apply and remove on Revert, the others the opposite way. A removal keeps
// what the next insertion needs; blocks, paragraphs and words come back empty, their content
// returning through the further actions of the same edit.
//
// Each resolves its location afresh and holds the page's content lock while it changes it;
// without a page at its index it does nothing, and an index outside its container raises
// std::out_of_range before anything changes.
class TextModelAction : public RollableAction {
public:
    const TextLocation& GetLocation() const noexcept { return location_; }

    void Apply(Document& document) override;
    void Revert(Document& document) override;

protected:
    TextModelAction(const TextLocation& location, bool forward);

    virtual void Insert() = 0;
    virtual void Remove() = 0;

    TextLocation location_;

private:
    void Run(Document& document, bool insert);
};

class TextBlockAction final : public TextModelAction {
public:
    TextBlockAction(const TextLocation& location, const Math::Point& origin, float width,
                    float angle, bool mirrored);
    explicit TextBlockAction(const TextLocation& location);

    ActionLocation GetStartLocation() const override { return {pageIndex_, UndefinedPoint}; }
    ActionLocation GetEndLocation() const override { return {pageIndex_, UndefinedPoint}; }

private:
    void Insert() override;
    void Remove() override;

    Math::Point origin_;
    float width_ = 0.0f;
    float angle_ = 0.0f;
    bool mirrored_ = false;
};

class ParagraphAction final : public TextModelAction {
public:
    // The paragraph's format values are copied, not its words.
    ParagraphAction(const TextLocation& location, const Paragraph& format);
    explicit ParagraphAction(const TextLocation& location);

private:
    void Insert() override;
    void Remove() override;

    Math::Point position_;
    float spaceBefore_ = 0.0f;
    float leftIndent_ = 0.0f;
    float rightIndent_ = 0.0f;
    float firstLineIndent_ = 0.0f;
    int32_t lineSpacingKind_ = 0;
    float lineSpacing_ = 1.0f;
    int32_t alignment_ = 0;
};

// What it takes to make a run anew in its text object: where, and in which format.
struct RunRecord {
    TextObject* textObject = nullptr;
    int32_t phraseIndex = -1;
    std::unique_ptr<TextState> textState;
    std::unique_ptr<GraphicsParameters> graphics;
    float rise = -1000.0f;
    float spacing = -1000.0f;

    // The run's object, its index there plus the offset, copies of its formats.
    void Take(const CPhrase& run, int32_t offset, float rise, float spacing);
    // The given place and copies of the formats, spacing 0.
    void Give(TextObject* object, int32_t index, const TextState& state,
              const GraphicsParameters& parameters, float rise);
    void Clear();
    // A new empty run in the format, put into its object at the index and read back.
    CPhrase& Make() const;
};

// A word with its space. The space's run is made anew in the content on insertion (one space
// glyph) and taken out on removal, unless the model owns it: then it is kept as it is.
class WordAction final : public TextModelAction {
public:
    WordAction(const TextLocation& location, TextObject* textObject, int32_t phraseIndex,
               const TextState& textState, const GraphicsParameters& graphics, float rise);
    // The new space's run goes before the given space's or part's run, in its format.
    WordAction(const TextLocation& location, const WordSpace& space);
    WordAction(const TextLocation& location, const WordPart& part);
    explicit WordAction(const TextLocation& location);

private:
    void Insert() override;
    void Remove() override;

    RunRecord run_;
    std::shared_ptr<CPhrase> ownedPhrase_;
    PageElement* anchor_ = nullptr;
};

// A word part with its run; the run comes back empty, its glyphs return through symbol
// actions.
class WordPartAction final : public TextModelAction {
public:
    WordPartAction(const TextLocation& location, TextObject* textObject, int32_t phraseIndex,
                   const TextState& textState, const GraphicsParameters& graphics, float rise);
    // The new part's run goes right after the given space's or part's run, in its format.
    WordPartAction(const TextLocation& location, const WordSpace& space);
    WordPartAction(const TextLocation& location, const WordPart& part);
    explicit WordPartAction(const TextLocation& location);

private:
    void Insert() override;
    void Remove() override;

    RunRecord run_;
};

// A symbol with its glyph. The insert form encodes the character in the font of the part's run
// at once (its two bytes, high first, where the font has no code for it).
class SymbolAction final : public TextModelAction {
public:
    SymbolAction(const TextLocation& location, char16_t character);
    explicit SymbolAction(const TextLocation& location);
    ~SymbolAction() override;

    // The glyph held while the symbol is out of the model; null otherwise.
    const PhraseGlyph* GetGlyph() const noexcept { return glyph_.get(); }

private:
    void Insert() override;
    void Remove() override;

    std::unique_ptr<PhraseGlyph> glyph_;
};

}  // namespace Core
