// The caret's typing commands: characters and strings go into the text at the caret as one
// undoable entry each, made of the text model's edit actions.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/model/caret.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/edit/text/caret_actions.h"
#include "engine/edit/text/line_rewrap.h"
#include "engine/edit/text/run_format_actions.h"
#include "engine/edit/text/text_block_geometry_actions.h"
#include "engine/edit/text/text_model_actions.h"
#include "engine/edit/text/text_model_move_actions.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/fonts/font_resource.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/render/colour/color.h"
#include "engine/text/blocks/paragraph.h"
#include "engine/text/blocks/word.h"
#include "engine/text/blocks/word_part.h"
#include "engine/text/blocks/word_space.h"

namespace Core {

namespace {

// Applies the action at once and hands it to the compound.
void Step(Document& document, MultipleAction& compound, std::unique_ptr<RollableAction> action) {
    // Apply comes first: an action that throws is not in the compound yet, so reverting the
    // compound takes back just the steps that went through.
    action->Apply(document);
    compound.Add(std::move(action));
}

// Names another word, part and symbol of the same paragraph. Nothing is looked up here, so callers
// also use it for places that an action is still to create.
TextLocation With(const TextLocation& location, int32_t word, int32_t part, int32_t symbol) {
    TextPosition at = location.GetPosition();
    at.word = word;
    at.part = part;
    at.symbol = symbol;
    return TextLocation(location.GetRepository(), at);
}

// The format a new run takes: the source's, with the attributes that are set given to it.
struct RunFormat {
    TextState state;
    GraphicsParameters graphics;
};

// `font`, when set, is the font the run takes whatever the attributes name.
RunFormat FormatFor(const CPhrase& source, const FontAttributes& attributes, Page& page,
                    const std::shared_ptr<FontResource>& font) {
    RunFormat format{source.GetTextState(), source.params};
    // A given font wins over the family and style of the attributes, while their size and colour
    // still apply.
    if (font != nullptr) {
        format.state.font.font = font;
        format.state.font.name = page.GetResources().AddResource(font);
    } else if (!attributes.family.name.empty() && attributes.style != kStyleMixed) {
        CCore_Font font = page.GetResources().AddFont(attributes.family, attributes.style);
        if (font.IsValid()) {
            format.state.font.font = font.font;
            format.state.font.name = font.name;
        }
    }
    if (attributes.size > 0.0f) {
        // The attributes give the size as it appears on the page, but the run stores it before its
        // matrix scales it. With c = 0 and d = 2 the scale is 2, so a wanted 12 is stored as 6. A
        // scale near zero cannot be divided by, so the size is then stored unchanged.
        const Math::Matrix& m = source.params.ctm;
        const float scale = std::sqrt(m.c() * m.c() + m.d() * m.d());
        format.state.font.size =
            std::fabs(scale) <= 0.00001f ? attributes.size : attributes.size / scale;
    }
    const FontAttributes::Color color = attributes.color;
    if (color.a == 0)
        format.graphics.fillColor = Color::MakeGray(0.0f);
    else if (color.r == color.g && color.g == color.b)
        format.graphics.fillColor = Color::MakeGray(static_cast<float>(color.r) / 255.0f);
    else
        format.graphics.fillColor = Color::MakeRgb(static_cast<float>(color.r) / 255.0f,
                                                   static_cast<float>(color.g) / 255.0f,
                                                   static_cast<float>(color.b) / 255.0f);
    return format;
}

// A new first part of the word at the location, made from a space's run.
std::unique_ptr<WordPartAction> PartFromSpace(const TextLocation& at, const WordSpace& space,
                                              const FontAttributes& attributes,
                                              const std::shared_ptr<FontResource>& font) {
    // The space's run supplies the format, the text object and the rise for letters typed next to
    // it. The action is only built here; the caller applies it through Step.
    CPhrase& run = *space.GetPhrase();
    const RunFormat format = FormatFor(run, attributes, at.GetPage(), font);
    TextObject* object = run.GetTextObject();
    int32_t index = space.GetIndexInTextObject();
    // A space the content lacks (a TeX font's) has no run of its place there: the new part goes
    // right before the word's first part, so that the word reads as one in the content.
    if (space.HasOwnedPhrase() && at.GetWord().GetPartCount() > 0) {
        const WordPart& next = at.GetWord().GetPart(0);
        if (next.GetPhrase() != nullptr && next.GetPhrase()->GetTextObject() == object &&
            next.GetIndexInTextObject() >= 0)
            index = next.GetIndexInTextObject();
    }
    // A negative index, or one beyond the end, becomes an append: with 4 runs, -1 and 5 both turn
    // into 4.
    if (object != nullptr && (index < 0 || static_cast<size_t>(index) > object->GetRuns().size()))
        index = static_cast<int32_t>(object->GetRuns().size());
    return std::make_unique<WordPartAction>(at, object, index, format.state, format.graphics,
                                            space.GetRise());
}

// Tells whether the wanted format needs a run of its own beside the present one. Unset attributes
// (empty family, mixed style, size not above 0, alpha 0) match anything, so the order of the
// arguments matters: wanting just size 12 over blue text of size 12 gives false, and typing goes
// on in that run.
bool Differs(const FontAttributes& wanted, const FontAttributes& present) {
    if (!wanted.family.name.empty() && !(wanted.family == present.family))
        return true;
    if (wanted.style != kStyleMixed && wanted.style != present.style)
        return true;
    if (wanted.size > 0.0f && wanted.size != present.size)
        return true;
    const FontAttributes::Color a = wanted.color;
    const FontAttributes::Color b = present.color;
    return a.a != 0 && (a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a);
}

// The part of the word whose format the space that ends it takes: the part at `index`, or
// where that is set in a stand-in face (letters the text's own font lacks) the nearest one
// before it in the text's own font, so that the space keeps the line's word gap rather than
// the stand-in's. Null when every part up to `index` is a stand-in's: the space stays as it is.
const WordPart* SpaceSource(const Word& word, size_t index) {
    // The start is clamped to the word: with 2 parts, index 2 begins at part 1 just as index 1
    // does. A word without parts skips the loop and gives null.
    for (size_t part = std::min(index + 1, word.GetPartCount()); part-- > 0;) {
        const WordPart& source = word.GetPart(part);
        const CPhrase* run = source.GetPhrase();
        const FontResource* font = run != nullptr ? run->GetTextState().font.font.get() : nullptr;
        if (font == nullptr || !font->IsStandIn())
            return &source;
    }
    return nullptr;
}

// Gives the word's space at the location the format of its part (see SpaceSource).
void FormatSpace(Document& document, MultipleAction& edit, const TextLocation& space,
                 const TextLocation& part) {
    if (const WordPart* source =
            SpaceSource(part.GetWord(), static_cast<size_t>(part.GetPartIndex())))
        Step(document, edit, std::make_unique<ChangeSpaceAction>(space, *source));
}

// InsertSymbolInFont calls this inside its try block, so its steps are reverted before
// InsertSymbol catches this type and looks for another face.
[[noreturn]] void ThrowUnencodable() {
    throw AbsentProperSystemFontException(
        87, FormatExceptionMessage(__FILE__, "Core::CCaret::InsertSymbol", __LINE__, ""));
}

}  // namespace

// Cuts a part in two: a new part of the same format goes in behind it and takes the symbols from
// the location on. "cde" cut at symbol 1 becomes "c" and "de", and `location` is changed to the
// start of "de". The returned actions have been applied already, so the caller adds them to its
// compound without running them through Step.
std::unique_ptr<MultipleAction> CCaret::SplitWordPart(TextLocation& location) {
    auto edit = std::make_unique<MultipleAction>();
    const int32_t w = location.GetWordIndex();
    const int32_t p = location.GetPartIndex();
    const int32_t s = location.GetSymbolIndex();
    const WordPart& part = location.GetWordPart();
    const TextLocation next = With(location, w, p + 1, 0);
    Step(document_, *edit, std::make_unique<WordPartAction>(next, part));
    Step(document_, *edit, std::make_unique<MoveSymbolsAction>(location, next, s));
    location = next;
    return edit;
}

std::unique_ptr<MultipleAction> CCaret::InsertSymbol(char16_t character,
                                                     const FontAttributes& attributes) {
    // Set when the run's font lacks the character. An exception of the same type from elsewhere
    // leaves it null; both lookups are then skipped and the exception goes on to the caller.
    std::shared_ptr<FontResource> refused;
    try {
        return InsertSymbolInFont(character, attributes, nullptr, refused);
    } catch (const AbsentProperSystemFontException&) {
        // Everything is taken back by now; the character goes in again, in the installed face
        // of the font that lacks it.
        Repository* repository = document_.GetRepository();
        std::shared_ptr<FontResource> installed =
            refused != nullptr && repository != nullptr
                ? repository->GetInstalledFontWithGlyph(refused->GetName().name,
                                                        refused->GetStyle(), character)
                : nullptr;
        // A font whose family the system lacks (a TeX face): the default family's installed
        // face, rather than losing the letter.
        if (installed == nullptr && refused != nullptr && repository != nullptr)
            installed =
                repository->GetDefaultInstalledFontWithGlyph(refused->GetStyle(), character);
        if (installed == nullptr)
            throw;
        // The caret is still where it was, since it moves only once the letter is in. A failure of
        // this second attempt goes straight to the caller.
        return InsertSymbolInFont(character, attributes, installed, refused);
    }
}

// Works in three stages: make sure there is a part at the caret to type into, open a new part if
// that one's format does not fit, then put the letter in. `at` is where the letter goes and `out`
// the place the caret moves on from; caret_ and anchor_ change last.
std::unique_ptr<MultipleAction> CCaret::InsertSymbolInFont(
    char16_t character, const FontAttributes& attributes, const std::shared_ptr<FontResource>& font,
    std::shared_ptr<FontResource>& refused) {
    auto edit = std::make_unique<MultipleAction>();
    try {
        TextLocation out = caret_;
        // A word that is nothing but its space has no part to take a letter, so one is made from
        // that space.
        if (out.IsParagraphStart()) {
            const Word& word = out.GetWord();
            if (word.GetPartCount() == 0)
                Step(document_, *edit, PartFromSpace(out, word.GetSpace(), attributes, font));
        } else if (out.IsWordStart()) {
            // Right behind a space the letter takes that space's format, in a new part ahead of
            // those the word has.
            const TextLocation previous = out.Retreated(1);
            Step(document_, *edit,
                 PartFromSpace(out, previous.GetWord().GetSpace(), attributes, font));
        } else if (out.IsAtSpace() || out.IsPartStart()) {
            // Between two parts, or before the space, typing extends the part on the left. From
            // part 1, symbol 0 behind "ab", one step back gives part 0, symbol 1, and adding 1
            // gives symbol 2, the end of "ab".
            out = out.Retreated(1);
            out = With(out, out.GetWordIndex(), out.GetPartIndex(), out.GetSymbolIndex() + 1);
        }
        TextLocation at = out;
        const CPhrase& present = *at.GetWordPart().GetPhrase();
        // A given font has to be the very object the run uses; without one the attributes are
        // compared.
        if (font != nullptr ? present.GetTextState().font.font != font
                            : Differs(attributes, AttributesOf(present))) {
            const WordPart& source = at.GetWordPart();
            CPhrase& run = *source.GetPhrase();
            const RunFormat format = FormatFor(run, attributes, at.GetPage(), font);
            const float rise = source.GetRise();
            // The run's place in its text object. A new part before the first letter takes this
            // index; behind the part, or between its halves, it takes the next one. With "cde" at
            // run 4 and the caret at symbol 1, "c" stays at 4 and the new run gets 5, ahead of
            // "de".
            int32_t index = source.GetIndexInTextObject();
            if (static_cast<size_t>(at.GetSymbolIndex()) == source.GetSymbolCount()) {
                at = With(at, at.GetWordIndex(), at.GetPartIndex() + 1, 0);
                ++index;
            } else if (at.GetSymbolIndex() != 0) {
                edit->Add(SplitWordPart(at));
                ++index;
            }
            out = at;
            Step(document_, *edit,
                 std::make_unique<WordPartAction>(out, run.GetTextObject(), index, format.state,
                                                  format.graphics, rise));
        }
        const std::shared_ptr<FontResource>& used =
            at.GetWordPart().GetPhrase()->GetTextState().font.font;
        // Checked only now because the font the letter would use is known once its part stands.
        // The repository decides where there is one, otherwise the font itself.
        Repository* fonts = document_.GetRepository();
        if (used == nullptr ||
            !(fonts != nullptr ? fonts->Draws(*used, character) : used->CanEncode(character))) {
            refused = used;
            ThrowUnencodable();
        }
        Step(document_, *edit, std::make_unique<SymbolAction>(at, character));
        caret_ = out;
        caret_.NextSymbol();
        anchor_ = caret_;
    } catch (...) {
        edit->Revert(document_);
        throw;
    }
    return edit;
}

// Ends a word at the caret and, with `paragraph`, moves what follows into a new paragraph. Each
// branch adds a word and leaves `out` at the space that ends the front half, so that NextSymbol
// steps over it. Where letters precede the caret in its word, the new word is made from the old
// space before FormatSpace changes that one: the back half keeps the former format, and the front
// half's space follows its last letters.
std::unique_ptr<MultipleAction> CCaret::SplitAtCaret(bool paragraph) {
    auto edit = std::make_unique<MultipleAction>();
    try {
        TextLocation out = caret_;
        const int32_t w = out.GetWordIndex();
        const int32_t p = out.GetPartIndex();
        const int32_t s = out.GetSymbolIndex();
        const Word& word = out.GetWord();
        const auto parts = static_cast<int32_t>(word.GetPartCount());
        const TextLocation next = With(out, w + 1, p, s);
        // With no text before the caret in the paragraph, an empty word goes in front and the
        // present word stays whole behind it.
        if (out.IsParagraphStart()) {
            if (parts > 0)
                Step(document_, *edit, std::make_unique<WordAction>(out, out.GetWordPart()));
            else
                Step(document_, *edit, std::make_unique<WordAction>(out, word.GetSpace()));
        } else if (out.IsWordStart()) {
            Step(document_, *edit,
                 std::make_unique<WordAction>(out, out.Retreated(1).GetWord().GetSpace()));
        } else if (p == parts) {
            Step(document_, *edit, std::make_unique<WordAction>(next, word.GetSpace()));
            FormatSpace(document_, *edit, out, out.Retreated(1));
        } else if (s == 0) {
            Step(document_, *edit, std::make_unique<WordAction>(next, word.GetSpace()));
            FormatSpace(document_, *edit, out, out.Retreated(1));
            // In a word of "ab" and "cde" with the caret at part 1, 2 - 1 = 1 part moves to the
            // start of the new word and "ab" stays.
            Step(document_, *edit,
                 std::make_unique<MoveWordPartAction>(out, With(out, w + 1, 0, s), parts - p));
            out = With(out, w, p, 0);
        } else {
            Step(document_, *edit, std::make_unique<WordAction>(next, word.GetSpace()));
            FormatSpace(document_, *edit, out, out);
            const WordPart& part = out.GetWordPart();
            const TextLocation after = With(out, w, p + 1, s);
            Step(document_, *edit, std::make_unique<WordPartAction>(after, part));
            Step(document_, *edit, std::make_unique<MoveSymbolsAction>(out, after, s));
            // `parts` was counted before the cut. The word now has one more and the move starts
            // one later, so parts - p is still right: with 2 parts and a cut in part 0, the
            // cut-off tail and the old part 1 move.
            Step(document_, *edit,
                 std::make_unique<MoveWordPartAction>(after, With(out, w + 1, 0, s), parts - p));
            out = With(out, w, p + 1, 0);
        }
        caret_ = out;
        caret_.NextSymbol();
        // The caret stands at the first word that goes below. At a paragraph's start that is its
        // former first word, and the empty word just added stays above.
        if (paragraph) {
            const TextLocation at = caret_;
            TextPosition below = at.GetPosition();
            below.paragraph += 1;
            below.part = below.symbol = 0;
            const TextLocation target(at.GetRepository(), below);
            const Paragraph& model = at.GetParagraph();
            const auto words = static_cast<int32_t>(model.GetWordCount());
            auto split = std::make_unique<MultipleAction>();
            Step(document_, *split, std::make_unique<ParagraphAction>(target, model));
            below.word = 0;
            // Takes the caret's word and those behind it: of 5 words with the caret at word 2, 3
            // move and words 0 and 1 stay.
            Step(document_, *split,
                 std::make_unique<MoveWordAction>(at, TextLocation(at.GetRepository(), below),
                                                  words - at.GetWordIndex()));
            edit->Add(std::move(split));
            caret_ = TextLocation(at.GetRepository(), below);
        }
        anchor_ = caret_;
    } catch (...) {
        // This takes back the text; a caret that has moved already is restored by InsertFrame
        // through SetState.
        edit->Revert(document_);
        throw;
    }
    return edit;
}

// Remembers the spacing ahead of the run that follows the selection, for InsertFrame to give to
// the letters typed instead. It must run before the deletion, while the selected part still holds
// that spacing. The result is empty unless the selection ends between two parts of one word; at
// part 2, symbol 0 it holds the run of part 2 and the spacing of part 1.
CCaret::Kern CCaret::KernAfterSelection() const {
    if (!HasSelection())
        return {};
    const TextLocation end = GetSelectionRange().second;
    if (!end.IsValid() || end.IsEnd() || !end.IsPartStart() || end.GetPartIndex() == 0 ||
        static_cast<size_t>(end.GetPartIndex()) >= end.GetWord().GetPartCount())
        return {};
    const Word& word = end.GetWord();
    const auto part = static_cast<size_t>(end.GetPartIndex());
    return {word.GetPart(part).GetPhrase(), word.GetPart(part - 1).GetSpacing()};
}

// Makes one undoable entry of an edit at the caret, with the deletion of the selection, the
// caret's move and the relayout around it. Everything has been applied on return, and recording
// the entry is left to the caller. `edit` must return actions it has already applied and must take
// back its own work before it throws, because the cleanup here knows only what is in `applied`.
std::unique_ptr<RollableAction> CCaret::InsertFrame(
    const std::function<std::unique_ptr<MultipleAction>()>& edit) {
    const CaretState before = GetState();
    const BlockBefore block = BlockBefore::Of(caret_);
    std::unique_ptr<MultipleAction> rewrap;
    std::vector<std::unique_ptr<RollableAction>> applied;
    const auto apply = [&](std::unique_ptr<RollableAction> action) -> RollableAction* {
        action->Apply(document_);
        applied.push_back(std::move(action));
        return applied.back().get();
    };
    try {
        apply(std::make_unique<CaretSelectionAction>(*this, false));
        std::unique_ptr<MultipleAction> deleted;
        const Kern kern = KernAfterSelection();
        if (HasSelection()) {
            deleted = DeleteSelection();
            applied.push_back(std::move(deleted));
        }
        std::unique_ptr<MultipleAction> typed = edit();
        // Letters typed over the letters before a kern of their word (the shift of an accent
        // built over the next letter, a kerned pair) keep it before the letters that follow.
        const TextLocation end = caret_;
        // The caret must have come to stand before the very run that followed the selection. After
        // a typed space, for instance, it is at part 0 of a word, and no spacing is changed.
        if (kern.following != nullptr && end.IsValid() && !end.IsEnd() && end.IsPartStart() &&
            end.GetPartIndex() > 0 &&
            static_cast<size_t>(end.GetPartIndex()) < end.GetWord().GetPartCount() &&
            end.GetWordPart().GetPhrase() == kern.following) {
            const TextLocation before = With(end, end.GetWordIndex(), end.GetPartIndex() - 1, 0);
            if (before.GetWordPart().GetSpacing() != kern.spacing) {
                auto spacing = std::make_unique<PartSpacingAction>(before, kern.spacing);
                spacing->Apply(document_);
                // Joining the typed edit lets undo take both back together and keeps the length of
                // `applied`, which is counted below.
                typed->Add(std::move(spacing));
            }
        }
        applied.push_back(std::move(typed));
        const CaretState after{repository_, caret_, caret_};
        apply(std::make_unique<CaretPositionAction>(*this, before, after));
        apply(std::make_unique<CaretSelectionAction>(*this, true));
        apply(std::make_unique<UpdateTextBlockAction>(false, caret_));
        rewrap = RewrapFollowingLines(*this, document_, {block});
    } catch (...) {
        // The old selection is marked again last, over the caret as it was.
        if (rewrap != nullptr)
            rewrap->Revert(document_);
        for (size_t i = applied.size(); i-- > 1;)
            applied[i]->Revert(document_);
        SetState(before);
        if (!applied.empty())
            applied[0]->Revert(document_);
        throw;
    }
    // In the recorded order: selection off, caret position, the deletion, the edit, selection
    // on; then the relayout, which also runs after the undo.
    const bool hasDeletion = applied.size() == 6;
    auto frame = std::make_unique<MultipleAction>();
    // `applied` holds selection off, the deletion if any, the edit, caret position, selection on
    // and relayout: 6 entries with the edit at 2, or 5 with it at 1. The rest follow the edit at
    // fixed distances.
    const size_t editIndex = hasDeletion ? 2 : 1;
    frame->Add(std::move(applied[0]));
    // Undo runs through the frame backwards, so with the position ahead of the text changes the
    // caret returns only after the text it points into is back.
    frame->Add(std::move(applied[editIndex + 1]));
    if (hasDeletion)
        frame->Add(std::move(applied[1]));
    frame->Add(std::move(applied[editIndex]));
    frame->Add(std::move(applied[editIndex + 2]));
    auto entry = std::make_unique<FIFOMultipleAction>();
    entry->Add(std::move(frame));
    entry->Add(std::move(applied[editIndex + 3]));
    entry->SetPageIndex(GetCaretPageIndex());
    if (rewrap == nullptr || rewrap->IsEmpty())
        return entry;
    // Lines joined by the rewrap part again before the edit is taken back.
    auto whole = std::make_unique<MultipleAction>();
    whole->Add(std::move(entry));
    whole->Add(std::move(rewrap));
    whole->SetPageIndex(GetCaretPageIndex());
    return whole;
}

// Makes one history entry per keystroke. Carriage return (13) and space (32) split the text, and
// other codes go in as letters. If InsertFrame throws, the history is not touched.
void CCaret::TypeCharacter(char16_t character) {
    if (IsSearching() || TouchesReadOnlyText())
        return;
    ClearSearchResults();
    std::unique_ptr<RollableAction> entry = InsertFrame([&]() -> std::unique_ptr<MultipleAction> {
        if (character == 13)
            return SplitAtCaret(true);
        if (character == 32)
            return SplitAtCaret(false);
        return InsertSymbol(character, typingAttributes_);
    });
    document_.GetUndoHistory().Add(std::move(entry));
}

// Puts the whole string in as a single entry but leaves recording it to the caller; null means
// that a search or read-only text kept it from starting. An empty string still goes through
// InsertFrame, so a selection is deleted.
std::unique_ptr<RollableAction> CCaret::InsertText(const std::u16string& text,
                                                   const FontAttributes& attributes) {
    if (IsSearching() || TouchesReadOnlyText())
        return nullptr;
    ClearSearchResults();
    return InsertFrame([&] {
        auto edit = std::make_unique<MultipleAction>();
        try {
            for (const char16_t unit : text) {
                // A tab counts as a space and a line feed is skipped, so "a", 13, 10, "b" gives
                // one paragraph break, not two.
                if (unit == 9 || unit == 32)
                    edit->Add(SplitAtCaret(false));
                else if (unit == 13)
                    edit->Add(SplitAtCaret(true));
                else if (unit != 10)
                    edit->Add(InsertSymbol(unit, attributes));
            }
        } catch (...) {
            // The characters before the failing one are in the text but not yet in InsertFrame's
            // list, so they have to be taken back here.
            edit->Revert(document_);
            throw;
        }
        return edit;
    });
}

void CCaret::TypeText(const std::u16string& text) {
    // A copy, so the whole string keeps the attributes held at its start, whatever happens to
    // typingAttributes_ meanwhile.
    const FontAttributes attributes = typingAttributes_;
    if (std::unique_ptr<RollableAction> entry = InsertText(text, attributes))
        document_.GetUndoHistory().Add(std::move(entry));
}

}  // namespace Core
