/*
 * Carries out edits on a page's text model, each of which can be applied, reverted and applied
 * again. Apply and Revert both go through Run, which looks up the page, takes its content lock and
 * calls the subclass's Insert or Remove. Remove stores in the action's fields what the element was
 * made of, and Insert rebuilds the element from those fields, so for a removal the first Apply has
 * to come before the first Revert. Words and parts also have a run in a text object; RunRecord
 * carries that run's place and format between the two calls.
 */
#include "engine/edit/text/text_model_actions.h"

#include <mutex>
#include <stdexcept>

#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/edit/text/model_index.h"
#include "engine/fonts/font_resource.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/phrase_glyph.h"
#include "engine/page/elements/text_object.h"
#include "engine/text/blocks/paragraph.h"
#include "engine/text/blocks/text_block.h"
#include "engine/text/blocks/word.h"
#include "engine/text/blocks/word_part.h"
#include "engine/text/blocks/word_space.h"

namespace Core {

using TextEditingInternal::Index;

TextModelAction::TextModelAction(const TextLocation& location, bool forward)
    : RollableAction(forward, location.GetPageIndex()), location_(location) {}

void TextModelAction::Apply(Document& document) {
    Run(document, forward_);
}

void TextModelAction::Revert(Document& document) {
    Run(document, !forward_);
}

// One Insert and Remove pair serves both kinds of action, as the direction is settled by the
// caller. With forward_ false, Apply passes false and removes, and Revert passes true and inserts.
void TextModelAction::Run(Document& document, bool insert) {
    // The page is looked up on every call and not kept, and it has to come first because the lock
    // belongs to it.
    Page* page = document.GetPage(pageIndex_);
    if (page == nullptr)
        return;
    // Drawing and the converters read the runs on their own threads under this lock.
    std::lock_guard content(page->GetContentLock());
    if (insert)
        Insert();
    else
        Remove();
}

TextBlockAction::TextBlockAction(const TextLocation& location, const Math::Point& origin,
                                 float width, float angle, bool mirrored)
    : TextModelAction(location, true),
      origin_(origin),
      width_(width),
      angle_(angle),
      mirrored_(mirrored) {}

// Leaves the format fields at their defaults; Remove fills them from the real block before Insert
// reads them.
TextBlockAction::TextBlockAction(const TextLocation& location) : TextModelAction(location, false) {}

void TextBlockAction::Insert() {
    location_.GetPage().InsertTextBlock(Index(location_.GetBlockIndex()),
                                        TextBlock(origin_, width_, angle_, mirrored_));
}

// The block is a reference into the page, so its values are copied out before RemoveTextBlock ends
// its life. Of the size only the width is kept, which is all the constructor used by Insert takes.
void TextBlockAction::Remove() {
    const TextBlock& block = location_.GetTextBlock();
    origin_ = block.GetOrigin();
    width_ = block.GetSize().width;
    angle_ = block.GetAngle();
    mirrored_ = block.IsMirrored();
    location_.GetPage().RemoveTextBlock(Index(location_.GetBlockIndex()));
}

ParagraphAction::ParagraphAction(const TextLocation& location, const Paragraph& format)
    : TextModelAction(location, true),
      position_(format.GetPosition()),
      spaceBefore_(format.GetSpaceBefore()),
      leftIndent_(format.GetLeftIndent()),
      rightIndent_(format.GetRightIndent()),
      firstLineIndent_(format.GetFirstLineIndent()),
      lineSpacingKind_(format.GetLineSpacing().kind),
      lineSpacing_(format.GetLineSpacing().value),
      alignment_(format.GetAlignment()) {}

ParagraphAction::ParagraphAction(const TextLocation& location) : TextModelAction(location, false) {}

// An index equal to the count is allowed and appends: with two paragraphs, 2 adds a third and 3
// throws before the block is changed.
void ParagraphAction::Insert() {
    TextBlock& block = location_.GetTextBlock();
    const size_t index = Index(location_.GetParagraphIndex());
    if (index > block.GetParagraphCount())
        throw std::out_of_range("invalid vector<T> subscript");
    block.InsertParagraph(
        index, Paragraph(position_, spaceBefore_, leftIndent_, rightIndent_, firstLineIndent_,
                         lineSpacingKind_, lineSpacing_, alignment_));
}

// Copies the format while the paragraph still exists; the reference must not be used after
// RemoveParagraph. The line spacing is kept as two fields, its kind and its value.
void ParagraphAction::Remove() {
    const Paragraph& paragraph = location_.GetParagraph();
    position_ = paragraph.GetPosition();
    spaceBefore_ = paragraph.GetSpaceBefore();
    leftIndent_ = paragraph.GetLeftIndent();
    rightIndent_ = paragraph.GetRightIndent();
    firstLineIndent_ = paragraph.GetFirstLineIndent();
    lineSpacingKind_ = paragraph.GetLineSpacing().kind;
    lineSpacing_ = paragraph.GetLineSpacing().value;
    alignment_ = paragraph.GetAlignment();
    location_.GetTextBlock().RemoveParagraph(Index(location_.GetParagraphIndex()));
}

// The formats are deep copies, so the record stays usable after the run has left its object. A run
// without a text object gets index -1, whatever the offset, and Make will refuse such a record.
void RunRecord::Take(const CPhrase& run, int32_t offset, float newRise, float newSpacing) {
    textObject = run.GetTextObject();
    phraseIndex = textObject != nullptr ? textObject->IndexOf(&run) + offset : -1;
    textState = std::make_unique<TextState>(run.GetTextState());
    graphics = std::make_unique<GraphicsParameters>(run.params);
    rise = newRise;
    spacing = newSpacing;
}

void RunRecord::Give(TextObject* object, int32_t index, const TextState& state,
                     const GraphicsParameters& parameters, float newRise) {
    textObject = object;
    phraseIndex = index;
    textState = std::make_unique<TextState>(state);
    graphics = std::make_unique<GraphicsParameters>(parameters);
    rise = newRise;
    spacing = 0.0f;
}

// Brings the record back to the values of a fresh one. Without a text object Make throws, so a
// cleared record cannot produce a second run by mistake.
void RunRecord::Clear() {
    textObject = nullptr;
    phraseIndex = -1;
    textState.reset();
    graphics.reset();
    rise = spacing = -1000.0f;
}

// The record is checked before the object is touched. Ownership of the new run passes to the text
// object, which is why the run is read back by index; the reference holds only while the object
// keeps that run. The record itself is left filled, and callers clear it when done.
CPhrase& RunRecord::Make() const {
    if (textObject == nullptr || textState == nullptr || graphics == nullptr)
        throw std::out_of_range("invalid vector<T> subscript");
    textObject->Insert(phraseIndex, std::make_unique<CPhrase>(textObject, *textState, *graphics));
    const auto& runs = textObject->GetRuns();
    if (phraseIndex < 0 || static_cast<size_t>(phraseIndex) >= runs.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return *runs[static_cast<size_t>(phraseIndex)];
}

WordAction::WordAction(const TextLocation& location, TextObject* textObject, int32_t phraseIndex,
                       const TextState& textState, const GraphicsParameters& graphics, float rise)
    : TextModelAction(location, true) {
    run_.Give(textObject, phraseIndex, textState, graphics, rise);
}

// The space must have a run. Reusing that run's own index puts the new one before it: if the
// neighbour is at 4, the new run takes 4 and the neighbour moves to 5.
WordAction::WordAction(const TextLocation& location, const WordSpace& space)
    : TextModelAction(location, true) {
    run_.Take(*space.GetPhrase(), 0, space.GetRise(), 0.0f);
    run_.phraseIndex = space.GetIndexInTextObject();
}

WordAction::WordAction(const TextLocation& location, const WordPart& part)
    : TextModelAction(location, true) {
    run_.Take(*part.GetPhrase(), 0, part.GetRise(), 0.0f);
    run_.phraseIndex = part.GetIndexInTextObject();
}

WordAction::WordAction(const TextLocation& location) : TextModelAction(location, false) {}

void WordAction::Insert() {
    Paragraph& paragraph = location_.GetParagraph();
    const size_t index = Index(location_.GetWordIndex());
    // Checked ahead of Make, so that a bad word index does not leave a stray run in the content.
    if (index > paragraph.GetWordCount())
        throw std::out_of_range("invalid vector<T> subscript");
    // A run owned by the model goes back as the same object with its anchor, and no text object is
    // changed.
    if (ownedPhrase_ != nullptr) {
        WordSpace space(run_.rise, ownedPhrase_, anchor_);
        space.SetSpacing(run_.spacing);
        paragraph.InsertWord(index, Word(space));
    } else {
        CPhrase& run = run_.Make();
        // Make returns an empty run, so the space glyph is added here and the widths are worked
        // out again afterwards to include it.
        run.InsertChar(0, u' ');
        run.RecalculateWidths();
        WordSpace space(run_.rise, &run);
        space.SetSpacing(run_.spacing);
        paragraph.InsertWord(index, Word(space));
    }
    // Everything held has been handed to the model. The next Remove fills these fields again;
    // another Insert before that would throw in Make.
    run_.Clear();
    ownedPhrase_.reset();
    anchor_ = nullptr;
}

// The space lives inside the word, so RemoveWord has to stay last: all reads through the reference
// happen before it.
void WordAction::Remove() {
    Paragraph& paragraph = location_.GetParagraph();
    const WordSpace& space = location_.GetWord().GetSpace();
    if (space.HasOwnedPhrase()) {
        // Cleared first so that no text object or format from earlier use remains; only rise and
        // spacing are then set. The shared pointer keeps the run alive once the word is gone.
        run_.Clear();
        run_.rise = space.GetRise();
        run_.spacing = space.GetSpacing();
        ownedPhrase_ = space.GetOwnedPhrase();
        anchor_ = space.GetAnchor();
    } else {
        CPhrase* run = space.GetPhrase();
        // Taken before RemoveAt, because the index can be found only while the run is still in its
        // object.
        run_.Take(*run, 0, space.GetRise(), space.GetSpacing());
        ownedPhrase_.reset();
        anchor_ = nullptr;
        if (run_.textObject != nullptr)
            run_.textObject->RemoveAt(run_.phraseIndex);
    }
    paragraph.RemoveWord(Index(location_.GetWordIndex()));
}

WordPartAction::WordPartAction(const TextLocation& location, TextObject* textObject,
                               int32_t phraseIndex, const TextState& textState,
                               const GraphicsParameters& graphics, float rise)
    : TextModelAction(location, true) {
    run_.Give(textObject, phraseIndex, textState, graphics, rise);
}

// One past the neighbour's index places the new run right after it: a space run at 4 gives 5.
WordPartAction::WordPartAction(const TextLocation& location, const WordSpace& space)
    : TextModelAction(location, true) {
    run_.Take(*space.GetPhrase(), 0, space.GetRise(), 0.0f);
    run_.phraseIndex = space.GetIndexInTextObject() + 1;
}

WordPartAction::WordPartAction(const TextLocation& location, const WordPart& part)
    : TextModelAction(location, true) {
    run_.Take(*part.GetPhrase(), 0, part.GetRise(), 0.0f);
    run_.phraseIndex = part.GetIndexInTextObject() + 1;
}

WordPartAction::WordPartAction(const TextLocation& location) : TextModelAction(location, false) {}

void WordPartAction::Insert() {
    Word& word = location_.GetWord();
    const size_t index = Index(location_.GetPartIndex());
    // Both this check and the lookup of the word precede Make, so a failure here leaves the text
    // object's runs as they were.
    if (index > word.GetPartCount())
        throw std::out_of_range("invalid vector<T> subscript");
    CPhrase& run = run_.Make();
    WordPart part(run_.rise, &run);
    part.SetSpacing(run_.spacing);
    word.InsertPart(index, part);
    run_.Clear();
}

// The record is filled first, since the part reference is no longer valid after RemovePart. The
// part then goes before its run, so the word does not hold a part whose run has already left the
// content.
void WordPartAction::Remove() {
    Word& word = location_.GetWord();
    const WordPart& part = location_.GetWordPart();
    CPhrase* run = part.GetPhrase();
    run_.Take(*run, 0, part.GetRise(), part.GetSpacing());
    word.RemovePart(Index(location_.GetPartIndex()));
    if (run_.textObject != nullptr)
        run_.textObject->RemoveAt(run_.phraseIndex);
}

// The part must already exist when the action is built, since its run supplies the font and text
// state. Without a font resource the code is the character's two bytes: U+0416 becomes 04 16. With
// one, CodeOf decides.
SymbolAction::SymbolAction(const TextLocation& location, char16_t character)
    : TextModelAction(location, true) {
    const CPhrase& run = *location_.GetWordPart().GetPhrase();
    FontResource* font = run.GetTextState().font.font.get();
    std::string code = font != nullptr ? font->CodeOf(character)
                                       : std::string{static_cast<char>(character >> 8),
                                                     static_cast<char>(character & 0xFF)};
    glyph_ = std::make_unique<PhraseGlyph>(run.GetTextState(), std::move(code));
}

SymbolAction::SymbolAction(const TextLocation& location) : TextModelAction(location, false) {}

// Defined here because the header only declares PhraseGlyph, and deleting it through unique_ptr
// needs the complete type.
SymbolAction::~SymbolAction() = default;

// The glyph moves into the part, leaving glyph_ null, so a second Insert without a Remove between
// them throws.
void SymbolAction::Insert() {
    if (glyph_ == nullptr)
        throw std::invalid_argument("invalid vector<T> argument");
    location_.GetWordPart().InsertSymbol(Index(location_.GetSymbolIndex()), std::move(glyph_));
}

// Keeps the glyph object itself and not a copy, so a later Insert returns the same glyph.
void SymbolAction::Remove() {
    glyph_ = location_.GetWordPart().RemoveSymbol(Index(location_.GetSymbolIndex()));
}

}  // namespace Core
