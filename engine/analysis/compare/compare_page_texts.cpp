/*
 * Compares the text of the two pages of a pair and reports the differences as marks on page B.
 * Blocks are paired by their truncated origin; a block without a partner is reported whole, and
 * paired blocks are compared word by word. That pass collects deleted and inserted words between
 * matches, while the matched words go on to a comparison of font, size and colour. Each finding
 * ends in AddMark, which puts an annotation on the page and records the mark. Words are handled by
 * pointer into the blocks, so the content locks are held and the blocks left alone until both
 * passes are done.
 */
#include <cmath>
#include <list>
#include <mutex>
#include <string>
#include <vector>

#include "engine/analysis/compare/compare_documents.h"
#include "engine/document/defaults/fixed_texts.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/fonts/font_resource.h"
#include "engine/forms/annotations_manager.h"
#include "engine/forms/text_markup_annotation.h"
#include "engine/page/elements/phrase.h"
#include "engine/render/colour/color.h"
#include "engine/text/blocks/paragraph.h"
#include "engine/text/blocks/text_block.h"
#include "engine/text/blocks/text_char.h"
#include "engine/text/blocks/word.h"
#include "engine/text/blocks/word_part.h"
#include "engine/text/blocks/word_space.h"

namespace Core {

namespace {

// The corners of a symbol's glyph box on the page.
Math::Tetragon SymbolQuad(const TextChar& symbol) {
    return symbol.GetPhrase()->GetCorners(symbol.GetGlyphBox());
}

// One quad per character of the word's parts, then the quad of its space.
std::vector<Math::Tetragon> WordQuads(const Word& word) {
    std::vector<Math::Tetragon> quads;
    for (const WordPart& part : word.GetParts()) {
        for (size_t i = 0; i < part.GetSymbolCount(); ++i)
            quads.push_back(SymbolQuad(part.GetSymbol(i)));
    }
    // ReportDeletedWords relies on this order: the front is the first character and the back is
    // the space. The word "one" gives four quads.
    quads.push_back(SymbolQuad(word.GetSpace().GetSymbol()));
    return quads;
}

std::vector<Math::Tetragon> WordsQuads(const std::vector<const Word*>& words) {
    std::vector<Math::Tetragon> quads;
    for (const Word* word : words) {
        const std::vector<Math::Tetragon> own = WordQuads(*word);
        quads.insert(quads.end(), own.begin(), own.end());
    }
    return quads;
}

// Nothing is put between the words, because the text of a word already brings its own space.
std::u16string WordsText(const std::vector<const Word*>& words) {
    std::u16string text;
    for (const Word* word : words)
        text += word->GetText();
    return text;
}

// The smallest rectangle holding the quads; a zero rectangle for none.
Math::Rectangle QuadsBounds(const std::vector<Math::Tetragon>& quads) {
    if (quads.empty())
        return Math::Rectangle(0.0f, 0.0f, 0.0f, 0.0f);
    return Math::Rectangle::BoundingRectangleOfTetragons(quads);
}

// The words of the block in reading order, paragraph by paragraph.
std::vector<const Word*> BlockWords(const TextBlock& block) {
    // The pointers refer into the block and last as long as its paragraphs and words stay
    // unchanged.
    std::vector<const Word*> words;
    for (const Paragraph& paragraph : block.GetParagraphs()) {
        for (const Word& word : paragraph.GetWords())
            words.push_back(&word);
    }
    return words;
}

bool SameOrigin(const TextBlock& a, const TextBlock& b) {
    return std::trunc(a.GetOrigin().x) == std::trunc(b.GetOrigin().x) &&
           std::trunc(a.GetOrigin().y) == std::trunc(b.GetOrigin().y);
}

// Rounded to the nearest whole number, halves away from zero; sizes beyond int range keep
// their sign at the limit.
int32_t RoundSize(float size) {
    const float rounded = std::round(size);
    // Written as a negation so that NaN is caught too, since every comparison with NaN is false.
    // NaN then becomes 0, and a large negative size takes the lower limit. Without this the cast
    // below would be undefined for such values.
    if (!(rounded > -2.0e9f))
        return rounded < 0.0f ? -2000000000 : 0;
    if (rounded > 2.0e9f)
        return 2000000000;
    return static_cast<int32_t>(rounded);
}

// A run without a font resource or a fill colour keeps the default for that attribute, so two such
// runs compare as equal in it.
CompareDocuments::TextAttributes AttributesOf(const TextChar& symbol) {
    CompareDocuments::TextAttributes attributes;
    const CPhrase* run = symbol.GetPhrase();
    if (FontResource* font = run->GetTextState().font.font.get())
        attributes.font = font->GetName();
    attributes.size = RoundSize(run->GetFontSize());
    if (run->params.fillColor != nullptr)
        attributes.color = run->params.fillColor->ToRGB(0);
    return attributes;
}

// The attributes of the last run asked for.
class AttributeCache {
public:
    // The returned reference is overwritten when a symbol of another run is asked for, so a caller
    // that needs the values for longer has to copy them.
    const CompareDocuments::TextAttributes& Of(const TextChar& symbol) {
        if (symbol.GetPhrase() != run_) {
            run_ = symbol.GetPhrase();
            attributes_ = AttributesOf(symbol);
        }
        return attributes_;
    }

private:
    const CPhrase* run_ = nullptr;
    CompareDocuments::TextAttributes attributes_;
};

// Compares the low 24 bits, red, green and blue; the top byte is ignored.
bool SameRgb(uint32_t a, uint32_t b) {
    return (a & 0xFFFFFFu) == (b & 0xFFFFFFu);
}

// Spaces between words are left out, so a change of attributes is marked on letters and not on
// separators.
std::vector<TextChar> WordsCharacters(const std::vector<const Word*>& words) {
    std::vector<TextChar> characters;
    for (const Word* word : words) {
        for (const WordPart& part : word->GetParts()) {
            for (size_t i = 0; i < part.GetSymbolCount(); ++i)
                characters.push_back(part.GetSymbol(i));
        }
    }
    return characters;
}

std::u16string Widen(const std::string& bytes) {
    // Font names are byte strings; each byte is shown as the character of that code.
    std::u16string text;
    // The step through unsigned char prevents sign extension: where char is signed, the byte 0xE9
    // would otherwise become 0xFFE9 and not 0x00E9.
    for (const char byte : bytes)
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(byte)));
    return text;
}

std::u16string Decimal(int64_t value) {
    return Widen(std::to_string(value));
}

// Pure red, 0xFF0000, gives "255.0.0." with a dot after the last component too.
std::u16string Components(uint32_t rgb) {
    return Decimal((rgb >> 16) & 0xFF) + u"." + Decimal((rgb >> 8) & 0xFF) + u"." +
           Decimal(rgb & 0xFF) + u".";
}

}  // namespace

void CompareDocuments::ComparePageTexts() {
    // Taking both locks in one scoped_lock avoids a deadlock with code that takes the same two in
    // the other order. They are held to the end because the block and word pointers refer into
    // page content.
    std::scoped_lock locks(pageA_->GetContentLock(), pageB_->GetContentLock());
    pageA_->BuildTextBlocks();
    pageB_->BuildTextBlocks();
    std::list<const TextBlock*> unpaired;
    for (const TextBlock& block : pageB_->GetTextBlocks())
        unpaired.push_back(&block);
    for (const TextBlock& a : pageA_->GetTextBlocks()) {
        auto partner = unpaired.begin();
        // The first B block still unpaired with the same origin is taken. It then leaves the list,
        // so a B block is compared with one A block at most.
        while (partner != unpaired.end() && !SameOrigin(a, **partner))
            ++partner;
        if (partner == unpaired.end()) {
            ReportWholeBlock(a, false);
            continue;
        }
        CompareTextBlocks(a, **partner);
        unpaired.erase(partner);
    }
    // B blocks that no A block claimed are new text.
    for (const TextBlock* b : unpaired)
        ReportWholeBlock(*b, true);
}

void CompareDocuments::ReportWholeBlock(const TextBlock& block, bool inserted) {
    std::vector<Math::Tetragon> quads = block.GetSymbolQuads();
    // A block without words has nothing to mark.
    if (quads.empty())
        return;
    // Calling pop_back on an empty vector is undefined, so the check above has to come first.
    quads.pop_back();
    const MarkKind kind = inserted ? kInsert : kDelete;
    Mark mark = MakeMark(kind);
    mark.quads = std::move(quads);
    mark.contents = block.GetText();
    // The rectangle comes from the bounds of the block and not from the quads, so it also covers
    // the part whose quad was dropped.
    mark.rectangle = block.GetCorners(block.GetBounds()).GetBoundingRectangle();
    AddMark(kind, std::move(mark));
}

// Walks the words of A and looks for each in B from the first word not yet passed. This is a
// greedy search, not a shortest difference. For "one two" against "two one", "one" is found at
// index 1, so "two" is reported as inserted and the front moves to 2; the "two" of A then finds
// nothing and is reported as deleted at the end.
void CompareDocuments::CompareTextBlocks(const TextBlock& a, const TextBlock& b) {
    // The words stay in their blocks, which do not change while the pair is compared.
    const std::vector<const Word*> wordsA = BlockWords(a);
    const std::vector<const Word*> wordsB = BlockWords(b);
    // Read once up front, because a word of A without a match scans all the remaining words of B.
    std::vector<std::u16string> textsB;
    textsB.reserve(wordsB.size());
    for (const Word* w : wordsB)
        textsB.push_back(w->GetText());
    std::vector<const Word*> inserted;
    std::vector<const Word*> deleted;
    std::vector<const Word*> matchedA;
    std::vector<const Word*> matchedB;
    const Word* anchor = nullptr;
    size_t frontB = 0;
    for (const Word* w : wordsA) {
        const std::u16string text = w->GetText();
        size_t j = frontB;
        while (j < wordsB.size() && textsB[j] != text)
            ++j;
        // The front stays where it is, so a deleted word does not use up words of B.
        if (j == wordsB.size()) {
            deleted.push_back(w);
            continue;
        }
        matchedA.push_back(w);
        matchedB.push_back(wordsB[j]);
        inserted.insert(inserted.end(), wordsB.begin() + static_cast<std::ptrdiff_t>(frontB),
                        wordsB.begin() + static_cast<std::ptrdiff_t>(j));
        // The gap is reported before the anchor moves on: the match just found is the word that
        // follows the gap, and a deletion is marked in front of it. The call also empties both
        // lists for the next gap.
        ReportWordGroup(inserted, deleted, wordsB[j], false);
        anchor = wordsB[j];
        frontB = j + 1;
    }
    // Runs before the last gap is reported, so attribute changes precede a trailing insertion or
    // deletion in the list of marks.
    CompareWordAttributes(matchedA, matchedB);
    inserted.insert(inserted.end(), wordsB.begin() + static_cast<std::ptrdiff_t>(frontB),
                    wordsB.end());
    // After the loop the anchor is the last matched word, hence the mark goes behind it. It is
    // null if no word matched.
    ReportWordGroup(inserted, deleted, anchor, true);
}

// Turns the words between two matches into one mark at most: a replacement if both lists have
// words, an insertion or a deletion if one has, and nothing if the words were adjacent.
void CompareDocuments::ReportWordGroup(std::vector<const Word*>& inserted,
                                       std::vector<const Word*>& deleted, const Word* anchor,
                                       bool final) {
    if (!inserted.empty() && !deleted.empty())
        ReportReplacedWords(inserted, deleted);
    else if (!inserted.empty())
        ReportInsertedWords(inserted);
    else if (!deleted.empty())
        ReportDeletedWords(deleted, anchor, final);
    inserted.clear();
    deleted.clear();
}

void CompareDocuments::ReportReplacedWords(const std::vector<const Word*>& inserted,
                                           const std::vector<const Word*>& deleted) {
    Mark mark = MakeMark(kReplace);
    // The outline covers the new words; the old ones appear in the contents alone, as in Old text:
    // "two " followed by New text: "four ".
    mark.quads = WordsQuads(inserted);
    mark.rectangle = QuadsBounds(mark.quads);
    const CompareReportTexts& texts = GetFixedTexts().compare;
    mark.contents = Widen(texts.oldText) + u"\n\"" + WordsText(deleted) + u"\"\n" +
                    Widen(texts.newText) + u"\n\"" + WordsText(inserted) + u"\"";
    AddMark(kReplace, std::move(mark));
}

void CompareDocuments::ReportInsertedWords(const std::vector<const Word*>& inserted) {
    Mark mark = MakeMark(kInsert);
    mark.quads = WordsQuads(inserted);
    mark.rectangle = QuadsBounds(mark.quads);
    mark.contents = WordsText(inserted);
    AddMark(kInsert, std::move(mark));
}

void CompareDocuments::ReportDeletedWords(const std::vector<const Word*>& deleted,
                                          const Word* anchor, bool final) {
    Mark mark = MakeMark(kDelete);
    mark.contents = WordsText(deleted);
    if (anchor == nullptr) {
        // No word of the pair matched and the B block has none: the deleted words are marked
        // where they stood on page A.
        mark.quads = WordsQuads(deleted);
        mark.rectangle = QuadsBounds(mark.quads);
        AddMark(kDelete, std::move(mark));
        return;
    }
    const std::vector<Math::Tetragon> quads = WordQuads(*anchor);
    if (quads.empty())
        return;
    Math::Tetragon marker;
    // For a trailing deletion the quad of the anchor's space is moved 2 to the right. Otherwise
    // the first character is moved left by its own width and 2 more: a character from 100 to
    // 105.56 gives a marker from 92.44 to 98, which does not overlap the word.
    if (final) {
        marker = quads.back();
        marker.Offset(2.0f, 0.0f);
    } else {
        marker = quads.front();
        marker.Offset(-(2.0f + marker.GetBoundingRectangle().Width()), 0.0f);
    }
    mark.quads = {marker};
    mark.rectangle = marker.GetBoundingRectangle();
    AddMark(kDelete, std::move(mark));
}

// Pairs the characters of the matched words by position, which works because matched words have
// equal texts. Neighbouring characters with the same old and new attributes form one group and
// share a mark. With "two" recoloured in "one two", the first three characters compare equal, "t"
// opens a group, "w" and "o" join it, and the report after the loop marks the three.
void CompareDocuments::CompareWordAttributes(const std::vector<const Word*>& matchedA,
                                             const std::vector<const Word*>& matchedB) {
    if (matchedA.empty())
        return;
    const std::vector<TextChar> charactersA = WordsCharacters(matchedA);
    const std::vector<TextChar> charactersB = WordsCharacters(matchedB);
    TextAttributes oldAttributes;
    TextAttributes newAttributes;
    std::vector<TextChar> group;
    bool first = true;
    // Characters of one run share its attributes: each run is asked once in a row.
    AttributeCache cacheA;
    // Two caches are needed: with a shared one, the lookup for B would overwrite the attributes
    // that the reference for A still points to.
    AttributeCache cacheB;
    const size_t count = std::min(charactersA.size(), charactersB.size());
    for (size_t i = 0; i < count; ++i) {
        const TextAttributes& a = cacheA.Of(charactersA[i]);
        const TextAttributes& b = cacheB.Of(charactersB[i]);
        if (a.size == b.size && SameRgb(a.color, b.color) && a.font == b.font) {
            // An unchanged character closes the open group. The report resets both attribute sets,
            // so they have to be assigned after the call and not before.
            ReportAttributeChange(group, oldAttributes, newAttributes);
            oldAttributes = a;
            newAttributes = b;
        } else {
            // Names compared as byte strings only here.
            const bool startsGroup =
                a.size != oldAttributes.size || b.size != newAttributes.size ||
                !SameRgb(a.color, oldAttributes.color) || !SameRgb(b.color, newAttributes.color) ||
                a.font.name != oldAttributes.font.name || b.font.name != newAttributes.font.name;
            // A changed character whose old or new side differs from its predecessor ends the
            // running group and opens the next, so that one mark describes one change.
            if (startsGroup)
                ReportAttributeChange(group, oldAttributes, newAttributes);
            group.push_back(charactersB[i]);
            if (startsGroup || first) {
                oldAttributes = a;
                newAttributes = b;
            }
        }
        first = false;
    }
    // Reports the group still open when the characters run out.
    ReportAttributeChange(group, oldAttributes, newAttributes);
}

// Writes a mark for the group, naming those of font, size and colour that differ, in that order.
// With an empty group it marks nothing but still resets the attributes.
void CompareDocuments::ReportAttributeChange(std::vector<TextChar>& group,
                                             TextAttributes& oldAttributes,
                                             TextAttributes& newAttributes) {
    if (!group.empty()) {
        Mark mark = MakeMark(kChange);
        for (const TextChar& symbol : group)
            mark.quads.push_back(SymbolQuad(symbol));
        mark.rectangle = QuadsBounds(mark.quads);
        const CompareReportTexts& texts = GetFixedTexts().compare;
        std::u16string& text = mark.contents;
        text = Widen(texts.attributesChanged) + u"\n";
        if (oldAttributes.font.name != newAttributes.font.name) {
            text += u"\n" + Widen(texts.oldFont) + Widen(oldAttributes.font.name) + u"\n" +
                    Widen(texts.newFont) + Widen(newAttributes.font.name) + u"\n";
        }
        if (oldAttributes.size != newAttributes.size) {
            text += u"\n" + Widen(texts.oldFontSize) + Decimal(oldAttributes.size) + u"\n" +
                    Widen(texts.newFontSize) + Decimal(newAttributes.size) + u"\n";
        }
        // Colour comes last and has no closing line break, unlike font and size.
        if (!SameRgb(oldAttributes.color, newAttributes.color)) {
            text += u"\n" + Widen(texts.oldColour) + Components(oldAttributes.color) + u"\n" +
                    Widen(texts.newColour) + Components(newAttributes.color);
        }
        AddMark(kChange, std::move(mark));
    }
    group.clear();
    // Both sets go back to their defaults through the references, so the caller must store the
    // current attributes again after the call.
    oldAttributes = TextAttributes();
    newAttributes = TextAttributes();
}

void CompareDocuments::AddMark(MarkKind kind, Mark mark) {
    // Built before the mark is moved into the list, since it reads the rectangle, texts and quads
    // from it.
    auto annotation = std::make_shared<TextMarkupAnnotation>(
        mark.rectangle, mark.contents, mark.title, static_cast<int32_t>(mark.color), false,
        mark.quads, result_->GetRepository());
    // Deletions go to page B like the other kinds, so the A page of a pair gets no annotation
    // here.
    pageB_->GetAnnotationsManager().AddMarkup(std::move(annotation));
    pageB_->SetModified(true);
    // Guards the list of marks alone; the annotation is already on the page by then.
    std::lock_guard lock(marksMutex_);
    marks_.push_back({pageIndexB_, kind, std::move(mark)});
}

}  // namespace Core
