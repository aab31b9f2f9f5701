#include "engine/text/blocks/text_block.h"

#include <algorithm>
#include <utility>

#include "engine/base/geometry/matrix.h"
#include "engine/page/elements/phrase.h"
#include "engine/text/blocks/checked_index.h"

namespace Core {

namespace {

Math::Point Through(const Math::Matrix& matrix, Math::Point point) {
    matrix.TransformPoint(point);
    return point;
}

// Every run a word shows or owns: its parts', then its space's.
template <class Visit>
void ForEachRun(const std::vector<Paragraph>& paragraphs, Visit visit) {
    for (const Paragraph& paragraph : paragraphs) {
        for (const Word& word : paragraph.GetWords()) {
            for (const WordPart& part : word.GetParts())
                visit(part.GetPhrase(), false);
            visit(word.GetSpace().GetPhrase(), word.GetSpace().HasOwnedPhrase());
        }
    }
}

}  // namespace

TextBlock::TextBlock(const Math::Point& origin, float width, float angle, bool mirrored)
    : origin_(origin), width_(width), angle_(angle), mirrored_(mirrored) {}

Math::Rectangle TextBlock::GetBounds() const {
    return Math::Rectangle(origin_.x, origin_.y, origin_.x + width_, origin_.y - height_);
}

Math::Point TextBlock::TransformPoint(const Math::Point& point) const {
    Math::Matrix matrix;
    if (mirrored_)
        matrix.Flip(false, true, false);
    matrix.Rotate(angle_, false);
    return Through(matrix, point);
}

Math::Point TextBlock::InverseTransformPoint(const Math::Point& point) const {
    // The turn comes off before the mirror: mirroring first is the inverse only at 0 and 180
    // degrees, and sends clicks on a turned mirrored block to the wrong glyphs.
    Math::Matrix matrix;
    matrix.Rotate(-angle_, false);
    if (mirrored_)
        matrix.Flip(false, true, false);
    return Through(matrix, point);
}

Math::Tetragon TextBlock::GetCorners(const Math::Rectangle& rectangle) const {
    Math::Tetragon corners(rectangle);
    for (Math::Point& corner : corners.corners)
        corner = TransformPoint(corner);
    return corners;
}

Math::Rectangle TextBlock::GetBoundingBox() const {
    return GetCorners(GetBounds()).GetBoundingRectangle();
}

Paragraph& TextBlock::GetParagraph(size_t index) {
    CheckIndex(index, paragraphs_.size());
    return paragraphs_[index];
}

const Paragraph& TextBlock::GetParagraph(size_t index) const {
    CheckIndex(index, paragraphs_.size());
    return paragraphs_[index];
}

void TextBlock::InsertParagraph(size_t index, const Paragraph& paragraph) {
    CheckInsertIndex(index, paragraphs_.size());
    paragraphs_.insert(paragraphs_.begin() + static_cast<std::ptrdiff_t>(index), paragraph);
}

void TextBlock::AppendParagraph(Paragraph paragraph) {
    height_ += paragraph.GetHeight();
    paragraphs_.push_back(std::move(paragraph));
}

Paragraph TextBlock::RemoveParagraph(size_t index) {
    CheckIndex(index, paragraphs_.size());
    Paragraph paragraph = std::move(paragraphs_[index]);
    paragraphs_.erase(paragraphs_.begin() + static_cast<std::ptrdiff_t>(index));
    return paragraph;
}

void TextBlock::SetAngle(float angle) {
    ForEachRun(paragraphs_, [angle](CPhrase* run, bool) {
        if (run != nullptr)
            run->SetAngleAboutPageOrigin(angle);
    });
    angle_ = angle;
}

void TextBlock::SetAngleOnPageRuns(float angle) {
    angle_ = angle;
    for (CPhrase* run : GetPhrases()) {
        if (run != nullptr)
            run->SetAngleAboutPageOrigin(angle);
    }
}

std::u16string TextBlock::GetText() const {
    std::u16string text;
    for (const Paragraph& paragraph : paragraphs_) {
        for (const Word& word : paragraph.GetWords())
            text += word.GetText();
        // The last word's space becomes the carriage return; a paragraph without words has no
        // space of its own to give, and must not take the one of the paragraph before.
        if (paragraph.GetWordCount() != 0)
            text.back() = u'\r';
        else
            text.push_back(u'\r');
        text.push_back(u'\n');
    }
    return text;
}

std::vector<CPhrase*> TextBlock::GetPhrases() const {
    std::vector<CPhrase*> runs;
    ForEachRun(paragraphs_, [&runs](CPhrase* run, bool owned) {
        if (!owned)
            runs.push_back(run);
    });
    return runs;
}

std::deque<Word> TextBlock::GetWords() const {
    std::deque<Word> words;
    for (const Paragraph& paragraph : paragraphs_)
        words.insert(words.end(), paragraph.GetWords().begin(), paragraph.GetWords().end());
    return words;
}

std::vector<Math::Tetragon> TextBlock::GetSymbolQuads() const {
    std::vector<Math::Tetragon> quads;
    const auto add = [&quads](const TextChar& symbol) {
        quads.push_back(symbol.GetPhrase()->GetCorners(symbol.GetGlyphBox()));
    };
    for (const Paragraph& paragraph : paragraphs_) {
        for (const Word& word : paragraph.GetWords()) {
            for (const WordPart& part : word.GetParts()) {
                for (size_t i = 0; i < part.GetSymbolCount(); ++i)
                    add(part.GetSymbol(i));
            }
            add(word.GetSpace().GetSymbol());
        }
    }
    return quads;
}

bool TextBlock::ContainsPhrase(const PageElement* element) const {
    return std::any_of(paragraphs_.begin(), paragraphs_.end(),
                       [element](const Paragraph& p) { return p.ContainsPhrase(element); });
}

bool TextBlock::IsReadOnly() const {
    return std::any_of(paragraphs_.begin(), paragraphs_.end(),
                       [](const Paragraph& p) { return p.IsReadOnly(); });
}

std::vector<float> TextBlock::GetRightIndents() const {
    std::vector<float> indents;
    indents.reserve(paragraphs_.size());
    for (const Paragraph& paragraph : paragraphs_)
        indents.push_back(paragraph.GetRightIndent());
    return indents;
}

void TextBlock::SetRightIndents(const std::vector<float>& rightIndents) {
    const size_t count = std::min(rightIndents.size(), paragraphs_.size());
    for (size_t i = 0; i < count; ++i)
        paragraphs_[i].SetRightIndent(rightIndents[i]);
}

TextBlockIterator TextBlock::Begin() const {
    TextBlockIterator begin(this, 0);
    if (begin.IsAtEnd())
        throw std::out_of_range("invalid vector<T> subscript");
    return begin;
}

TextBlockIterator TextBlock::End() const {
    return TextBlockIterator(this, paragraphs_.size());
}

}  // namespace Core
