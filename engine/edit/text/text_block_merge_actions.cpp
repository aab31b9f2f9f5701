#include "engine/edit/text/text_block_merge_actions.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/analysis/tables/merged_text_block.h"
#include "engine/analysis/tables/text_group_map.h"
#include "engine/base/runtime/unicode_library.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/model/phrase_action.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"
#include "engine/text/blocks/paragraph.h"
#include "engine/text/blocks/text_block.h"
#include "engine/text/blocks/word.h"
#include "engine/text/blocks/word_part.h"
#include "engine/text/blocks/word_space.h"

namespace Core {

namespace {

size_t BlockIndex(const TextLocation& location, int32_t offset = 0) {
    const int32_t index = location.GetBlockIndex() + offset;
    if (index < 0)
        throw std::out_of_range("invalid vector<T> subscript");
    return static_cast<size_t>(index);
}

// Takes each run out of its text object and destroys it.
void Dispose(const std::vector<CPhrase*>& runs) {
    for (CPhrase* run : runs) {
        if (TextObject* object = run->GetTextObject()) {
            std::unique_ptr<CPhrase> removed;
            object->Remove(run, removed);
        }
    }
}

// A word of the joined blocks: its parts and its space as entries of the copied runs, with the
// rise and spacing each had.
struct WordShape {
    struct Piece {
        size_t entry;
        float rise;
        float spacing;
    };
    std::vector<Piece> parts;
    Piece space;
    // A word broken at a line end by a hyphen: the hyphen (the last glyph of its last part) and
    // its space go, and the next word goes on in it.
    bool joinsNext = false;
};

bool IsHyphen(char16_t c) {
    return c == u'-' || c == u'\u00AD';
}

// A hyphen that broke a word at a line end, which pdftotext too reads as one word: `word` ends
// in a letter and a hyphen, and `next`, below it on the next line, starts with a lower-case
// letter. Real hyphens ("well-known", "Jean-Paul", "pre- and post-") stand before other text.
bool BreaksWordAtLineEnd(const Word& word, const Word& next) {
    if (word.GetPartCount() == 0 || next.GetPartCount() == 0)
        return false;
    const CPhrase* last = word.GetParts().back().GetPhrase();
    if (last == nullptr || last->GetChars().empty())
        return false;
    std::u16string hyphen;
    last->GetChars().back()->AppendText(hyphen);
    if (hyphen.size() != 1 || !IsHyphen(hyphen[0]))
        return false;
    std::u16string text;
    for (const WordPart& part : word.GetParts()) {
        if (const CPhrase* run = part.GetPhrase())
            text += run->GetText();
    }
    const std::u16string following = next.GetText();
    if (text.size() < 2 || following.empty())
        return false;
    const char16_t before = text[text.size() - 2];
    const char16_t after = following.front();
    if (!Unicode::IsAlpha(before) || !Unicode::IsAlpha(after) || Unicode::ToLower(after) != after)
        return false;
    // The next line: its word stands lower than the middle of the hyphen's.
    const Math::Rectangle box = word.GetBounds();
    return next.GetBounds().top < (box.top + box.bottom) / 2.0f;
}

// One paragraph of the blocks' words in their order on the copies of their runs, each part as
// high above the baseline and as far from the next as it was (the raised and kerned letters
// of a logo stay in their word); none when a run has no copy.
// A joined word's space has no copy, nor has its hyphen when that is a run of its own.
std::optional<TextBlock> BlockOfWords(const std::vector<WordShape>& words,
                                      const std::vector<CPhrase*>& copyOf) {
    for (const WordShape& shape : words) {
        if (!shape.joinsNext && copyOf[shape.space.entry] == nullptr)
            return std::nullopt;
        for (size_t p = 0; p < shape.parts.size(); ++p) {
            if (copyOf[shape.parts[p].entry] == nullptr &&
                !(shape.joinsNext && p + 1 == shape.parts.size()))
                return std::nullopt;
        }
    }
    std::optional<Math::Rectangle> box;
    Paragraph paragraph(Math::Point(), 0.0f, 0.0f, 0.0f, 0.0f, 0, 1.0f, 0);
    const auto copy = [&](const WordShape::Piece& piece) -> CPhrase* {
        CPhrase* run = copyOf[piece.entry];
        if (run == nullptr)
            return nullptr;
        run->GetTextState().characterSpacing = 0.0f;
        run->GetTextState().wordSpacing = 0.0f;
        run->RecalculateWidths();
        const Math::Rectangle bounds = run->GetBounds();
        if (!box) {
            box = bounds;
        } else {
            box->left = std::min(box->left, bounds.left);
            box->bottom = std::min(box->bottom, bounds.bottom);
            box->right = std::max(box->right, bounds.right);
            box->top = std::max(box->top, bounds.top);
        }
        return run;
    };
    std::vector<WordPart> parts;
    for (const WordShape& shape : words) {
        for (size_t p = 0; p < shape.parts.size(); ++p) {
            const WordShape::Piece& piece = shape.parts[p];
            if (shape.joinsNext && p + 1 == shape.parts.size()) {
                CPhrase* hyphenated = copyOf[piece.entry];
                if (hyphenated == nullptr)
                    continue;
                hyphenated->TakeGlyph(hyphenated->GetChars().size() - 1);
            }
            CPhrase* run = copy(piece);
            if (run == nullptr)
                return std::nullopt;
            parts.emplace_back(piece.rise, run);
            parts.back().SetSpacing(piece.spacing);
        }
        if (shape.joinsNext)
            continue;
        CPhrase* spaceRun = copy(shape.space);
        if (spaceRun == nullptr)
            return std::nullopt;
        WordSpace space(shape.space.rise, spaceRun);
        space.SetSpacing(shape.space.spacing);
        paragraph.AppendWord(Word(std::move(parts), space));
        parts.clear();
    }
    if (!box)
        return std::nullopt;
    const CPhrase& first = *copyOf[words.front().space.entry];
    // The top of the first line as the layout will claim it: a letter set in a stand-in face
    // may reach higher than its line's own faces, and would lift the block.
    float top = box->top;
    if (paragraph.GetWordCount() != 0 && first.GetAngle() == 0.0f) {
        const auto baseline = [&](size_t w) {
            const Word& word = paragraph.GetWord(w);
            return word.GetPartCount() != 0
                       ? word.GetPart(0).GetPhrase()->GetOrigin().y - word.GetPart(0).GetRise()
                       : word.GetSpace().GetPhrase()->GetOrigin().y - word.GetSpace().GetRise();
        };
        const float firstBaseline = baseline(0);
        size_t end = 1;
        while (end < paragraph.GetWordCount() && std::fabs(baseline(end) - firstBaseline) < 0.5f)
            ++end;
        top = std::min(top, firstBaseline + paragraph.GetLineAscent(0, end));
    }
    const Math::Point origin(box->left, top);
    paragraph.SetPosition(origin);
    TextBlock block(origin, box->right - box->left, RoundToTenth(first.GetAngle()),
                    first.IsFlipped());
    block.AppendParagraph(paragraph);
    block.Layout();
    return block;
}

}  // namespace

RemoveTextBlocksAction::RemoveTextBlocksAction(const TextLocation& location) : location_(location) {
    pageIndex_ = location.GetPageIndex();
}

RemoveTextBlocksAction::~RemoveTextBlocksAction() {
    savedBlock_.reset();
}

void RemoveTextBlocksAction::Apply(Document& document) {
    Page* page = document.GetPage(pageIndex_);
    if (page == nullptr)
        return;
    std::lock_guard content(page->GetContentLock());
    const size_t index = BlockIndex(location_);
    for (CPhrase* run : location_.GetTextBlock().GetPhrases()) {
        TextObject* object = run->GetTextObject();
        const int position = object != nullptr ? object->IndexOf(run) : -1;
        if (position < 0)
            continue;
        auto removal = std::make_unique<PhraseAction>(object, position);
        removal->SetPageIndex(pageIndex_);
        removal->Apply(document);
        Add(std::move(removal));
    }
    savedBlock_ = std::make_unique<TextBlock>(location_.GetTextBlock());
    location_.GetPage().RemoveTextBlock(index);
}

void RemoveTextBlocksAction::Revert(Document& document) {
    Page* page = document.GetPage(pageIndex_);
    if (page == nullptr)
        return;
    std::lock_guard content(page->GetContentLock());
    if (savedBlock_ != nullptr) {
        location_.GetPage().InsertTextBlock(BlockIndex(location_), *savedBlock_);
        savedBlock_.reset();
    }
    for (size_t i = actions_.size(); i-- > 0;)
        actions_[i]->Revert(document);
    actions_.clear();
}

MergeTextBlocksAction::MergeTextBlocksAction(const TextLocation& location, int32_t count,
                                             Order order)
    : RollableAction(false, location.GetPageIndex()),
      location_(location),
      count_(count),
      order_(order) {}

MergeTextBlocksAction::~MergeTextBlocksAction() = default;

void MergeTextBlocksAction::Apply(Document& document) {
    Page* page = document.GetPage(pageIndex_);
    if (page == nullptr)
        return;
    {
        std::lock_guard content(page->GetContentLock());
        removals_ = std::make_unique<MultipleAction>();
        Page& model = location_.GetPage();
        // Each entry: a run of the content to copy, or (owned) a space the model made, whose
        // copy goes into the content behind its anchor.
        struct Entry {
            CPhrase* run;
            bool owned;
            // Not copied: the hyphen run and the space of a word joined with the next.
            bool dropped = false;
        };
        std::vector<Entry> entries;
        std::vector<WordShape> words;
        // The last word of the block before, for the join of a word broken at its line end.
        const Word* lastWord = nullptr;
        for (int32_t i = 0; i < count_; ++i) {
            const TextBlock& block = model.GetTextBlock(BlockIndex(location_, i));
            bool first = true;
            for (const Paragraph& paragraph : block.GetParagraphs()) {
                for (const Word& word : paragraph.GetWords()) {
                    if (first && lastWord != nullptr && order_ == Order::kWords &&
                        BreaksWordAtLineEnd(*lastWord, word)) {
                        // Left out before any copy is made, so that the content's runs and the
                        // positions their removals keep stay as they are.
                        WordShape& broken = words.back();
                        broken.joinsNext = true;
                        entries[broken.space.entry].dropped = true;
                        Entry& hyphen = entries[broken.parts.back().entry];
                        hyphen.dropped = hyphen.run->GetChars().size() == 1;
                    }
                    first = false;
                    lastWord = &word;
                    WordShape& shape = words.emplace_back();
                    for (const WordPart& part : word.GetParts()) {
                        shape.parts.push_back({entries.size(), part.GetRise(), part.GetSpacing()});
                        entries.push_back({part.GetPhrase(), false});
                    }
                    const WordSpace& space = word.GetSpace();
                    shape.space = {entries.size(), space.GetRise(), space.GetSpacing()};
                    entries.push_back({space.GetPhrase(), space.HasOwnedPhrase()});
                }
            }
        }
        std::vector<CPhrase*> runs;
        std::vector<CPhrase*> copies;
        // The copy of each entry, in the entries' order; none for a run outside the content.
        std::vector<CPhrase*> copyOf(entries.size(), nullptr);
        try {
            for (size_t e = 0; e < entries.size(); ++e) {
                const Entry& entry = entries[e];
                TextObject* object = entry.run->GetTextObject();
                if (object == nullptr || entry.dropped)
                    continue;
                auto copy = std::make_unique<CPhrase>(*entry.run);
                CPhrase* made = copy.get();
                if (!entry.owned) {
                    object->InsertBefore(entry.run, std::move(copy));
                } else {
                    // A space the content lacks: without it the words on either side of a
                    // block or line end would run together in the merged text.
                    const int anchor = runs.empty() ? -1 : object->IndexOf(runs.back());
                    object->Insert(anchor < 0 ? -1 : anchor + 1, std::move(copy));
                }
                copies.push_back(made);
                runs.push_back(made);
                copyOf[e] = made;
            }
            for (int32_t i = 0; i < count_; ++i) {
                auto removal = std::make_unique<RemoveTextBlocksAction>(location_);
                removal->Apply(document);
                removals_->Add(std::move(removal));
            }
            std::optional<TextBlock> kept;
            if (order_ == Order::kWords && !words.empty())
                kept = BlockOfWords(words, copyOf);
            model.InsertTextBlock(BlockIndex(location_),
                                  kept ? std::move(*kept) : MakeTextBlockFromPhrases(runs));
        } catch (...) {
            removals_->Revert(document);
            removals_.reset();
            Dispose(copies);
            throw;
        }
        page->MarkContentEdited();
    }
    page->ResetRendering();
}

void MergeTextBlocksAction::Revert(Document& document) {
    Page* page = document.GetPage(pageIndex_);
    if (page == nullptr)
        return;
    {
        std::lock_guard content(page->GetContentLock());
        const std::vector<CPhrase*> copies = location_.GetTextBlock().GetPhrases();
        location_.GetPage().RemoveTextBlock(BlockIndex(location_));
        if (removals_ != nullptr) {
            removals_->Revert(document);
            removals_.reset();
        }
        Dispose(copies);
        page->MarkContentEdited();
    }
    page->ResetRendering();
}

}  // namespace Core
