#include "engine/edit/text/text_scale_actions.h"

#include <cmath>
#include <optional>
#include <vector>

#include "engine/edit/text/text_block_geometry_actions.h"
#include "engine/page/elements/phrase.h"
#include "engine/text/blocks/text_block.h"
#include "engine/text/blocks/word.h"
#include "engine/text/blocks/word_space.h"

namespace Core {

TextBlockScaleAction::TextBlockScaleAction(const TextLocation& location, float factor)
    : TextRunAction(location), factor_(factor) {}

void TextBlockScaleAction::Apply(Document& document) {
    UnderContentLock(document, [this] {
        TextBlock& block = location_.GetTextBlock();
        savedWidth_ = block.GetSize().width;
        block.SetWidth(savedWidth_ * factor_);
    });
}

void TextBlockScaleAction::Revert(Document& document) {
    UnderContentLock(document, [this] { location_.GetTextBlock().SetWidth(savedWidth_); });
}

ParagraphScaleAction::ParagraphScaleAction(const TextLocation& location, float factor)
    : TextRunAction(location), factor_(factor) {}

void ParagraphScaleAction::Apply(Document& document) {
    UnderContentLock(document, [this] {
        Paragraph& paragraph = location_.GetParagraph();
        savedIndents_ = paragraph.GetIndents();
        savedLineSpacing_ = paragraph.GetLineSpacing();
        ParagraphIndents indents = savedIndents_;
        indents.spaceBefore *= factor_;
        indents.leftIndent *= factor_;
        indents.rightIndent *= factor_;
        indents.firstLineIndent *= factor_;
        paragraph.SetIndents(indents);
        // A multiple of the natural height scales with the runs by itself.
        if (savedLineSpacing_.kind == LineSpacing::kExact) {
            LineSpacing spacing = savedLineSpacing_;
            spacing.value *= factor_;
            paragraph.SetLineSpacing(spacing);
        }
    });
}

void ParagraphScaleAction::Revert(Document& document) {
    UnderContentLock(document, [this] {
        Paragraph& paragraph = location_.GetParagraph();
        paragraph.SetIndents(savedIndents_);
        paragraph.SetLineSpacing(savedLineSpacing_);
    });
}

WordPartScaleAction::WordPartScaleAction(const TextLocation& location, float factor)
    : TextRunAction(location), factor_(factor) {}

void WordPartScaleAction::Apply(Document& document) {
    UnderContentLock(document, [this] {
        const Element element = ElementAt();
        savedMatrix_ = element.run->params.ctm;
        // In the run's own space, before its transform: the run grows about its origin.
        element.run->params.ctm.ScalePercent(factor_ * 100.0f, true);
        savedRise_ = element.rise;
        savedSpacing_ = element.spacing;
        SetRiseAndSpacing(savedRise_ * factor_, savedSpacing_ * factor_);
    });
}

void WordPartScaleAction::Revert(Document& document) {
    UnderContentLock(document, [this] {
        const Element element = ElementAt();
        element.run->params.ctm = savedMatrix_;
        SetRiseAndSpacing(savedRise_, savedSpacing_);
    });
}

ParagraphIndentsAction::ParagraphIndentsAction(const TextLocation& location,
                                               const ParagraphIndents& indents)
    : TextRunAction(location), indents_(indents) {}

void ParagraphIndentsAction::Exchange() {
    Paragraph& paragraph = location_.GetParagraph();
    const ParagraphIndents previous = paragraph.GetIndents();
    paragraph.SetIndents(indents_);
    indents_ = previous;
}

void ParagraphIndentsAction::Apply(Document& document) {
    UnderContentLock(document, [this] { Exchange(); });
}

void ParagraphIndentsAction::Revert(Document& document) {
    UnderContentLock(document, [this] { Exchange(); });
}

ParagraphLineSpacingAction::ParagraphLineSpacingAction(const TextLocation& location,
                                                       const LineSpacing& spacing)
    : TextRunAction(location), spacing_(spacing) {}

void ParagraphLineSpacingAction::Exchange() {
    Paragraph& paragraph = location_.GetParagraph();
    const LineSpacing previous = paragraph.GetLineSpacing();
    paragraph.SetLineSpacing(spacing_);
    spacing_ = previous;
}

void ParagraphLineSpacingAction::Apply(Document& document) {
    UnderContentLock(document, [this] { Exchange(); });
}

void ParagraphLineSpacingAction::Revert(Document& document) {
    UnderContentLock(document, [this] { Exchange(); });
}

WordSpacesAction::WordSpacesAction(const TextLocation& location) : TextRunAction(location) {}

namespace {

// A space's plain word space, 0 without a run or a width for it.
float PlainSpace(const WordSpace& space) {
    const CPhrase* run = space.GetPhrase();
    return run != nullptr ? run->GetWordSpaceWidth() : 0.0f;
}

// Whether the space takes the room of a word gap: at least a third of its plain word space.
bool HasRoom(const WordSpace& space, float plain) {
    return plain > 0.0f && space.GetAdvance() >= plain / 3.0f;
}

// The room the word gaps of the paragraph show beside the word, in the word's own font and
// size: the nearest such gap before it, else after it. A gap wider than three word spaces
// (a tab stop, a column's edge) shows no word gap. Nothing when there is none.
std::optional<float> NeighbourGap(const Paragraph& paragraph, size_t word, const CPhrase& run,
                                  float plain) {
    const auto shows = [&](size_t other) -> std::optional<float> {
        const WordSpace& space = paragraph.GetWord(other).GetSpace();
        const CPhrase* its = space.GetPhrase();
        if (its == nullptr || its->GetTextState().font.font != run.GetTextState().font.font ||
            std::fabs(its->GetWordSpaceWidth() - plain) > 0.01f * plain || !HasRoom(space, plain) ||
            space.GetAdvance() > 3.0f * plain)
            return std::nullopt;
        return space.GetAdvance();
    };
    for (size_t other = word; other-- > 0;) {
        if (const std::optional<float> gap = shows(other))
            return gap;
    }
    // The paragraph's last word ends its text: its space shows no gap between words.
    for (size_t other = word + 1; other + 1 < paragraph.GetWordCount(); ++other) {
        if (const std::optional<float> gap = shows(other))
            return gap;
    }
    return std::nullopt;
}

}  // namespace

void WordSpacesAction::Apply(Document& document) {
    UnderContentLock(document, [this] {
        saved_.clear();
        TextBlock& block = location_.GetTextBlock();
        for (size_t p = 0; p < block.GetParagraphCount(); ++p) {
            Paragraph& paragraph = block.GetParagraph(p);
            // Measured before any is widened: a gap made here shows no gap of the text's own.
            std::vector<float> room;
            for (size_t w = 0; w < paragraph.GetWordCount(); ++w) {
                const WordSpace& space = paragraph.GetWord(w).GetSpace();
                const float plain = PlainSpace(space);
                if (!(plain > 0.0f) || HasRoom(space, plain)) {
                    room.push_back(-1.0f);
                    continue;
                }
                // A font without a space glyph sets its word gaps by position, as TeX does:
                // the gaps beside the space show how wide its font's word space is.
                const std::optional<float> gap =
                    NeighbourGap(paragraph, w, *space.GetPhrase(), plain);
                room.push_back(gap.value_or(plain));
            }
            for (size_t w = 0; w < paragraph.GetWordCount(); ++w) {
                if (room[w] < 0.0f)
                    continue;
                WordSpace& space = paragraph.GetWord(w).GetSpace();
                saved_.push_back({p, w, space.GetSpacing()});
                space.SetSpacing(space.GetSpacing() + room[w] - space.GetAdvance());
            }
        }
    });
}

void WordSpacesAction::Revert(Document& document) {
    UnderContentLock(document, [this] {
        TextBlock& block = location_.GetTextBlock();
        for (const Saved& saved : saved_)
            block.GetParagraph(saved.paragraph)
                .GetWord(saved.word)
                .GetSpace()
                .SetSpacing(saved.spacing);
        saved_.clear();
    });
}

std::unique_ptr<MultipleAction> MakeTextBlockScaleEdit(const TextLocation& block,
                                                       const Math::Point& origin, float factor) {
    const TextLocation start = block.GetBlockStart();
    auto edit = std::make_unique<MultipleAction>();
    edit->Add(std::make_unique<UpdateTextBlockAction>(true, start));
    edit->Add(std::make_unique<MoveTextBlockAction>(start.GetRepository(), start.GetPageIndex(),
                                                    start.GetBlockIndex(), origin));
    edit->Add(std::make_unique<TextBlockScaleAction>(start, factor));
    const TextBlock& model = start.GetTextBlock();
    TextPosition at = start.GetPosition();
    for (size_t p = 0; p < model.GetParagraphCount(); ++p) {
        at.paragraph = static_cast<int32_t>(p);
        at.word = at.part = at.symbol = 0;
        edit->Add(std::make_unique<ParagraphScaleAction>(TextLocation(start.GetRepository(), at),
                                                         factor));
        const Paragraph& paragraph = model.GetParagraph(p);
        for (size_t w = 0; w < paragraph.GetWordCount(); ++w) {
            at.word = static_cast<int32_t>(w);
            // Every part, then the space at the part count.
            for (size_t part = 0; part <= paragraph.GetWord(w).GetPartCount(); ++part) {
                at.part = static_cast<int32_t>(part);
                edit->Add(std::make_unique<WordPartScaleAction>(
                    TextLocation(start.GetRepository(), at), factor));
            }
        }
    }
    edit->Add(std::make_unique<UpdateTextBlockAction>(false, start));
    return edit;
}

}  // namespace Core
