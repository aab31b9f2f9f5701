/*
 * Holds an editable string and lays it out as runs of glyphs in a text object. Edits change the
 * string and set the dirty mark; Layout then rebuilds the runs from the string, one glyph for each
 * character, line breaks included. Thus a position in the text is also a count of glyphs along the
 * runs, and caret, hit test, iterators and selection depend on that. Positions and lines are
 * looked up in the runs, so they are right only after a layout. InsertText and Delete work through
 * commands that can undo themselves, while the methods named with At change the string directly.
 */
#include "engine/forms/variable_text.h"

#include <algorithm>
#include <stdexcept>

#include "engine/fonts/font_resource.h"
#include "engine/forms/letter_extent.h"
#include "engine/page/elements/clipping.h"
#include "engine/page/elements/graphics_parameters.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/phrase_glyph.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/elements/vector_clip_object.h"
#include "engine/page/elements/vector_image.h"
#include "engine/render/graphics/cairo_region.h"
#include "engine/render/graphics/path.h"
#include "engine/render/graphics/surface.h"

namespace Core {

namespace {

// Tolerance of hit tests, in page units.
constexpr float kHitTolerance = 0.05f;

// Marked noreturn, so a caller can go on after its check as if the index were valid.
[[noreturn]] void OutOfRange() {
    throw std::out_of_range("invalid vector<T> subscript");
}

// The sides of a rectangle may be the other way round, so this and the next two helpers compare
// both instead of relying on the names.
float Left(const Math::Rectangle& r) {
    return std::min(r.left, r.right);
}

float Right(const Math::Rectangle& r) {
    return std::max(r.left, r.right);
}

float Bottom(const Math::Rectangle& r) {
    return std::min(r.bottom, r.top);
}

// The run's horizontal scale in its unrotated frame: a glyph's box is its advance times this.
float GlyphScale(const CPhrase& run) {
    Math::Rectangle unit(0.0f, 1.0f, 1.0f, 0.0f);
    run.GetUnrotatedMatrix().TransformRectangle(unit);
    return unit.Width();
}

std::unique_ptr<PhraseGlyph> MakeGlyph(const CPhrase& run, char16_t c) {
    const TextState& state = run.GetTextState();
    // Without a font resource the glyph is made from the low byte of the character alone.
    if (FontResource* font = state.font.font.get())
        return std::make_unique<PhraseGlyph>(state, *font, c);
    return std::make_unique<PhraseGlyph>(state, std::string(1, static_cast<char>(c)));
}

// Moves the run by (dx, dy) in page space.
void MoveRun(CPhrase& run, float dx, float dy) {
    run.params.ctm.Translate(dx, dy, false);
}

float FontSizeOf(const CPhrase& run) {
    return run.GetTextState().font.size;
}

}  // namespace

// ---- Iterators ----

VariableText::CharIterator::CharIterator(TextObject* textObject, int32_t line, int32_t glyph)
    : textObject_(textObject), line_(line), glyph_(glyph) {
    // A place outside the runs becomes (-1, -1), the same as End, so a bad index yields the end
    // and not an iterator that could be dereferenced.
    const bool valid = textObject != nullptr && line >= 0 &&
                       static_cast<size_t>(line) < textObject->GetRuns().size() && glyph >= 0 &&
                       static_cast<size_t>(glyph) <
                           textObject->GetRuns()[static_cast<size_t>(line)]->GetChars().size();
    if (!valid)
        line_ = glyph_ = -1;
}

// Steps over empty lines. With lines of 2, 0 and 1 glyphs, (0, 1) is followed by (2, 0) and then
// by the end. At the end it stays there.
void VariableText::CharIterator::Next() {
    if (line_ < 0 || glyph_ < 0)
        return;
    const auto& runs = textObject_->GetRuns();
    if (static_cast<size_t>(glyph_) + 1 < runs[static_cast<size_t>(line_)]->GetChars().size()) {
        ++glyph_;
        return;
    }
    glyph_ = -1;
    for (size_t line = static_cast<size_t>(line_) + 1; line < runs.size(); ++line) {
        if (!runs[line]->GetChars().empty()) {
            line_ = static_cast<int32_t>(line);
            glyph_ = 0;
            return;
        }
    }
    line_ = -1;
}

CPhrase& VariableText::CharIterator::GetRun() const {
    if (line_ < 0 || glyph_ < 0)
        OutOfRange();
    return LineIterator::GetRun(textObject_, line_);
}

PhraseGlyph& VariableText::CharIterator::GetGlyph() const {
    return GetRun().GetGlyph(static_cast<size_t>(glyph_));
}

int32_t VariableText::CharIterator::GetPosition() const {
    if (line_ < 0 || glyph_ < 0)
        return -1;
    int32_t position = glyph_;
    const auto& runs = textObject_->GetRuns();
    for (int32_t line = 0; line < line_; ++line)
        position += static_cast<int32_t>(runs[static_cast<size_t>(line)]->GetChars().size());
    return position;
}

bool VariableText::CharIterator::operator<(const CharIterator& other) const {
    // The end (-1, -1) comes after every other iterator.
    if (line_ != other.line_) {
        if (line_ < 0)
            return false;
        return other.line_ < 0 || line_ < other.line_;
    }
    // Two ends compare as equal: neither is less than the other, as an ordering needs.
    if (glyph_ < 0)
        return false;
    return other.glyph_ < 0 || glyph_ < other.glyph_;
}

CPhrase& VariableText::LineIterator::GetRun(TextObject* textObject, int32_t line) {
    if (textObject == nullptr || line < 0 ||
        static_cast<size_t>(line) >= textObject->GetRuns().size())
        OutOfRange();
    return *textObject->GetRuns()[static_cast<size_t>(line)];
}

// ---- Construction and text ----

VariableText::VariableText() = default;

VariableText::~VariableText() = default;

// Keeps the pointer without owning it, so the object must outlive its use here. The value is cut
// at its first null character but not to the limit, so the text can be longer than maxLen
// afterwards. Caret and anchor stay as they are.
void VariableText::Init(TextObject* object, const std::u16string& value,
                        const Math::Rectangle& area, bool multi, int32_t align) {
    textObject = object;
    text = value.substr(0, value.find(u'\0'));
    rect = area;
    multiline = multi;
    quadding = align;
    firstLine = 0;
    dirty = true;
}

void VariableText::SetRect(const Math::Rectangle& area) {
    rect = area;
    dirty = true;
}

void VariableText::SetPassword(bool on) {
    password = on;
    dirty = true;
}

void VariableText::SetComb(bool on) {
    comb = on;
    dirty = true;
}

std::u16string VariableText::GetText() const {
    return text.substr(0, text.find(u'\0'));
}

// Going through InsertAt applies the limit and the cut at a null character. With a limit of 5,
// "abcdefg" is kept as "abcde" and the answer is 5.
uint32_t VariableText::SetText(const std::u16string& value) {
    text.clear();
    dirty = true;
    return InsertAt(0, value);
}

void VariableText::SetMaxLen(uint32_t limit) {
    if (limit == maxLen)
        return;
    // Only a tighter limit cuts the text. Going from 3 to 5 leaves an 8 character text that Init
    // put in whole, and 0 lifts the limit.
    if (limit > 0 && (maxLen == 0 || limit < maxLen) && text.size() > limit)
        text.resize(limit);
    maxLen = limit;
    dirty = true;
}

namespace {

// The characters a limit leaves room for. A value loaded longer than the limit takes no more:
// the unsigned difference would leave it unlimited room.
uint32_t Room(uint32_t limit, size_t length) {
    if (limit == 0)
        return 0xFFFFFFFFu;
    return length >= limit ? 0 : limit - static_cast<uint32_t>(length);
}

}  // namespace

// Answers the position behind the inserted part. For "abcd" with a limit of 6, inserting "xyz" at
// 1 has room for 2, gives "axybcd" and answers 3. A position past the end appends.
uint32_t VariableText::InsertAt(uint32_t position, const std::u16string& value) {
    const uint32_t room = Room(maxLen, text.size());
    if (room == 0)
        return position;
    std::u16string part = value.substr(0, value.find(u'\0'));
    if (room < part.size())
        part.resize(room);
    if (position < text.size())
        text.insert(position, part);
    else {
        position = GetLength();
        text += part;
    }
    dirty = true;
    return position + static_cast<uint32_t>(part.size());
}

// Answers the position behind the character, or the given position when the text is full.
uint32_t VariableText::InsertCharAt(uint32_t position, char16_t c) {
    if (maxLen != 0 && text.size() >= maxLen)
        return position;
    dirty = true;
    if (position >= text.size()) {
        text += c;
        return GetLength();
    }
    text.insert(text.begin() + position, c);
    return position + 1;
}

// Answers the index of the new character, not the place behind it: adding to "abc" gives 3. A full
// text answers its length. AppendText follows the same rule for its last character.
uint32_t VariableText::AppendChar(char16_t c) {
    if (maxLen != 0 && text.size() >= maxLen)
        return GetLength();
    text += c;
    dirty = true;
    return GetLength() - 1;
}

uint32_t VariableText::AppendText(const std::u16string& value) {
    if (Room(maxLen, text.size()) == 0)
        return GetLength();
    InsertAt(GetLength(), value);
    return text.empty() ? 0 : GetLength() - 1;
}

// Taking the way of InsertText makes a typed character replace the selection and become a command.
void VariableText::InsertChar(char16_t c) {
    InsertText(std::u16string(1, c));
}

uint32_t VariableText::EraseAt(uint32_t position) {
    return Erase(position, 1);
}

uint32_t VariableText::Erase(uint32_t position, uint32_t count) {
    dirty = true;
    if (position >= text.size())
        return GetLength();
    // A count reaching past the end removes what is there; string::erase cuts it.
    text.erase(position, count);
    return position;
}

void VariableText::Clear() {
    text.clear();
    dirty = true;
}

// ---- Commands ----

VariableText::InsertCommand::InsertCommand(VariableText* target, const std::u16string& text)
    : target(target), text(text), position(std::min(target->caret, target->anchor)) {}

void VariableText::InsertCommand::Do() {
    // A selection end past the text stands for its end: undo must find the inserted part there.
    position = std::min(position, target->GetLength());
    const uint32_t p = target->InsertAt(position, text);
    // What really went in, which the limit may have made shorter than the text. Undo erases this
    // number: with "abc", a limit of 4 and "xy" inserted at 3, it is 1.
    inserted = p - position;
    target->SetCaret(p);
    // Caret and anchor on the same position leave nothing selected.
    target->anchor = p;
}

void VariableText::InsertCommand::Undo() {
    uint32_t p = target->GetLength();
    // If nothing was inserted at the very end, position equals the length and there is nothing to
    // erase; the caret then goes to the end.
    if (position < target->GetLength()) {
        target->Erase(position, inserted);
        p = position;
    }
    target->dirty = true;
    target->SetCaret(p);
    target->anchor = p;
}

VariableText::DeleteCommand::DeleteCommand(VariableText* target)
    : target(target),
      text(target->GetSelectedText()),
      position(std::min(target->caret, target->anchor)) {}

void VariableText::DeleteCommand::Do() {
    uint32_t p = target->GetLength();
    if (position < target->GetLength()) {
        // The length of the text captured when the command was made, so the current caret and
        // anchor have no influence. With an empty selection it is 0 and nothing is removed.
        target->Erase(position, static_cast<uint32_t>(text.size()));
        p = position;
    }
    target->dirty = true;
    target->SetCaret(p);
    target->anchor = p;
}

void VariableText::DeleteCommand::Undo() {
    const uint32_t p = target->InsertAt(position, text);
    target->SetCaret(p);
    target->anchor = p;
}

void VariableText::InsertText(const std::u16string& value) {
    // The selection goes first, as a command of its own. InsertCommand reads caret and anchor in
    // its constructor, so it must be made after they have moved to the gap.
    if (caret != anchor)
        Delete(false);
    auto command = std::make_shared<InsertCommand>(this, value);
    AddCommand(command);
    command->Do();
}

void VariableText::Delete(bool backward) {
    // A caret past the end stands at the end, so that Backspace there still reaches the last
    // character.
    const uint32_t length = GetLength();
    uint32_t lo = std::min(std::min(caret, anchor), length);
    uint32_t hi = std::min(std::max(caret, anchor), length);
    // Without a selection, one character is selected here for the command to delete. In a text of
    // 3 with the caret at 3, Backspace sets anchor 3 and caret 2, which removes index 2. At the
    // start Backspace, and at the end Delete, select nothing.
    if (lo == hi) {
        anchor = hi;
        if (backward) {
            if (hi > 0)
                SetCaret(hi - 1);
            else
                SetCaret(hi);
        } else {
            SetCaret(hi + 1);
        }
    } else {
        caret = std::min(caret, length);
        anchor = std::min(anchor, length);
    }
    // The constructor takes the selected text and the lower end of the selection, so caret and
    // anchor have to be final by now.
    auto command = std::make_shared<DeleteCommand>(this);
    AddCommand(command);
    command->Do();
}

std::u16string VariableText::GetSelectedText() const {
    // Either end may be the larger, and both may lie past the text. Caret 5 and anchor 2 in
    // "abcdefg" give "cde".
    const uint32_t length = GetLength();
    const uint32_t lo = std::min(std::min(caret, anchor), length);
    const uint32_t hi = std::min(std::max(caret, anchor), length);
    return text.substr(lo, hi - lo);
}

// ---- Layout ----

CPhrase& VariableText::FirstRun() const {
    return LineIterator::GetRun(textObject, 0);
}

// An area starting at 10 and 100 wide leaves 60 spare beside a line of 40: the line starts at 10,
// at 40 when centred, at 70 when set right. A comb character is centred in its cell whatever the
// quadding.
float VariableText::GetLineStartX(const Math::Rectangle& area, float lineWidth) const {
    const float left = Left(area);
    const float spare = area.Width() - lineWidth;
    if (comb)
        return left + spare * 0.5f;
    switch (quadding) {
        case 1:
            return left + spare * 0.5f;
        case 2:
            return left + spare;
        default:
            return left;
    }
}

void VariableText::FinishLine(CPhrase& line, const Math::Rectangle& area, float width) const {
    // Moves by the difference to the present x, so the result is an absolute place and repeating
    // the call changes nothing.
    MoveRun(line, GetLineStartX(area, width) - line.params.ctm.e(), 0.0f);
}

// Needs at least one run: the first supplies font, state and position, and later lines are cloned
// from it. Returns at once when nothing has changed, so callers may ask freely.
void VariableText::Layout() {
    if (!dirty || textObject == nullptr || textObject->GetRuns().empty())
        return;
    overflow = false;

    auto clip = std::make_shared<VectorImage>(GraphicsParameters());
    clip->SetClip(true);
    clip->AddRect(Left(rect), Bottom(rect), rect.Width(), rect.Height());
    auto clipping = std::make_shared<CClipping>();
    clipping->AddClipObject(std::make_shared<CVector_Clip_Object>(std::move(clip)));
    textObject->SetClipping(std::move(clipping));

    // Old lines go, but the first run stays and is only emptied; its matrix holds the scrolled
    // position.
    while (textObject->GetRuns().size() > 1)
        textObject->RemoveAt(1);
    CPhrase* first = textObject->GetRuns().front().get();
    {
        std::vector<std::unique_ptr<PhraseGlyph>> none;
        first->SwapGlyphs(none);
    }
    const float descent = first->GetDescent();
    {
        Math::Matrix& m = first->params.ctm;
        // Takes back the shrinking of an earlier layout, which would otherwise add up from one
        // layout to the next. The offsets are kept, since scrolling lives in them.
        m.Set(1.0f, m.b(), m.c(), 1.0f, m.e(), m.f());
    }

    const float width = rect.Width();
    // An area 200 wide with a limit of 8 gives cells of 25. Without a limit there are no cells and
    // the width is 0.
    const float cellWidth = comb && maxLen > 0 ? width / static_cast<float>(maxLen) : 0.0f;
    Math::Rectangle cell(Left(rect), Bottom(rect) + rect.Height(), Left(rect) + cellWidth,
                         Bottom(rect));

    CPhrase* line = first;
    float scale = GlyphScale(*line);
    float lineWidth = 0.0f;
    size_t g = 0;
    size_t space = 0;
    bool hasSpace = false;

    // Closes the current line and opens the next one. The old line has to be placed while
    // lineWidth is still its own. The raw pointer is taken before the text object becomes the
    // owner and next is empty.
    const auto startLine = [&](float dx, float dy, const Math::Rectangle& area) {
        std::unique_ptr<CPhrase> next = line->CloneEmpty();
        MoveRun(*next, dx, dy);
        FinishLine(*line, area, lineWidth);
        CPhrase* raw = next.get();
        textObject->Append(std::move(next));
        line = raw;
        scale = GlyphScale(*line);
        lineWidth = 0.0f;
        g = 0;
    };

    for (const char16_t c : text) {
        // Line breaks and other control characters show as a space and still take a glyph. Leaving
        // them out would shift the positions of everything behind them.
        const char16_t shown = password ? u'*' : (c > 0x20 ? c : u' ');
        std::unique_ptr<PhraseGlyph> glyph = MakeGlyph(*line, shown);
        lineWidth += glyph->advance * scale;
        line->InsertGlyph(g, std::move(glyph));
        if (c == u' ') {
            space = g;
            hasSpace = true;
        }
        ++g;

        if (multiline) {
            if (c == u'\r')
                continue;
            // The glyph of the line break ends the old line. A text that ends with one therefore
            // has an empty last line, where the caret can stand.
            if (c == u'\n') {
                startLine(0.0f, -FontSizeOf(*line), rect);
                hasSpace = false;
            }
        } else if (comb) {
            // Each comb character gets a run of its own, centred in its cell, so three characters
            // make four runs, the last one empty.
            startLine(cellWidth, 0.0f, cell);
        }

        const bool overflowing = width < lineWidth || (comb && lineWidth > cellWidth);
        if (overflowing && multiline && g > 1) {
            // Wrap: the word after the last space moves to a new line, or else the last
            // glyph; a lone glyph wider than the area stays where it is.
            std::unique_ptr<CPhrase> next = line->CloneEmpty();
            MoveRun(*next, 0.0f, -FontSizeOf(*line));
            // In "ab cd" with the space at 2 and 5 glyphs, from is 3 and "cd" moves. Without a
            // usable space only the last glyph moves. If the space itself overflows, it stays and
            // the new line starts empty.
            const size_t from = hasSpace && space > 0 && space < g ? space + 1 : g - 1;
            float moved = 0.0f;
            size_t index = 0;
            while (line->GetChars().size() > from) {
                // Taking from the same index each time is right because the remaining glyphs move
                // down, and index keeps their order in the new line.
                std::unique_ptr<PhraseGlyph> taken = line->TakeGlyph(from);
                moved += taken->advance * scale;
                next->InsertGlyph(index++, std::move(taken));
            }
            lineWidth -= moved;
            FinishLine(*line, rect, lineWidth);
            CPhrase* raw = next.get();
            textObject->Append(std::move(next));
            line = raw;
            scale = GlyphScale(*line);
            lineWidth = moved;
            // The next glyph goes behind those that moved.
            g = line->GetChars().size();
            hasSpace = false;
        } else if (overflowing && !multiline) {
            // Shrink the line to the cell (a comb character) or to the area.
            const float target =
                comb && lineWidth > cellWidth && cellWidth > 0.0f ? cellWidth : width;
            // Checked for each character, so a full line shrinks a little more with each new one.
            // A line of 125 in a width of 100 is scaled by 0.8. The scale is read again because
            // later glyphs are measured with it.
            if (lineWidth > 0.0f && target > 0.0f) {
                Math::Matrix& m = line->params.ctm;
                const float k = target / lineWidth;
                m.Set(m.a() * k, m.b(), m.c(), m.d() * k, m.e(), m.f());
                scale = GlyphScale(*line);
                // The glyph boxes scale with the matrix: the line is now exactly as wide.
                lineWidth = target;
            }
        }
        // On to the next cell. Without cells the width is 0 and this changes nothing.
        cell.left += cellWidth;
        cell.right += cellWidth;
    }

    const int32_t lines = GetLineCount();
    const auto visible = static_cast<uint32_t>(GetVisibleLineCount());
    // The runs of a comb stand side by side, so their number says nothing about height.
    if (!comb && static_cast<uint32_t>(lines) > visible) {
        overflow = true;
        if (firstLine != 0 && firstLine + visible > static_cast<uint32_t>(lines)) {
            // Lays out again and completes the layout.
            ScrollToLine(static_cast<uint32_t>(lines) - visible);
            return;
        }
    } else {
        overflow = false;
        // The text fits again, so its first line goes back to the top. For a comb ScrollToLine
        // only resets firstLine and lays nothing out, so the layout is completed here.
        if (firstLine != 0) {
            ScrollToLine(0);
            if (!comb)
                return;
        }
    }

    // Lines are placed when the next one opens; the last has none after it and is placed here.
    if (comb)
        FinishLine(*line, cell, lineWidth);
    else
        FinishLine(*line, rect, lineWidth);

    if (!multiline && !comb) {
        Math::Rectangle bounds = first->GetBounds();
        // Too tall is what the letters shown are, not what the font's tallest glyph would be.
        const float letters = LetterExtent::Of(*first).Height();
        // The smaller ratio decides, so the line fits both ways. Letters 12.5 high in an area 10
        // high give 0.8.
        const float q = std::min(rect.Width() / bounds.Width(),
                                 letters > 0.0f ? rect.Height() / letters : 1.0f);
        if (q < 1.0f) {
            first->params.ctm.ScalePercent(q * 100.0f, true);
            bounds = first->GetBounds();
        }
        const float f = first->params.ctm.f();
        // Centres the line upright. Subtracting f makes the result independent of where the run
        // stood: height 20, bounds 12 high, bottom 100 and descent -3 put the baseline at 4 + 100
        // + 3 = 107.
        MoveRun(*first, 0.0f,
                (rect.Height() - bounds.Height()) * 0.5f + Bottom(rect) - f - descent);
    }
    // Reached only when the layout was completed here; the early returns above leave it to the
    // nested call.
    dirty = false;
}

void VariableText::ScrollToLine(uint32_t line) {
    if (comb) {
        firstLine = 0;
        return;
    }
    CPhrase& first = FirstRun();
    const auto lines = static_cast<uint32_t>(GetLineCount());
    // FirstRun has thrown already if there is no run, so lines is at least 1 and the subtraction
    // cannot wrap.
    line = std::min(line, lines - 1);
    const int64_t delta = static_cast<int64_t>(line) - static_cast<int64_t>(firstLine);
    firstLine = line;
    MoveRun(first, 0.0f, FontSizeOf(first) * static_cast<float>(delta));
    dirty = true;
    Layout();
}

// Lays out first, so that the caller gets runs that match the text.
TextObject* VariableText::GetTextObject() {
    Layout();
    return textObject;
}

int32_t VariableText::GetLineCount() const {
    return textObject != nullptr ? static_cast<int32_t>(textObject->GetRuns().size()) : 0;
}

int32_t VariableText::GetVisibleLineCount() const {
    const float height = FontSizeOf(FirstRun());
    // Lines are one font size apart, and a part of a line does not count: height 50 at size 12
    // gives 4.
    const float count = height != 0.0f ? rect.Height() / height : 0.0f;
    // NaN and huge quotients (a zero or tiny size) count as one line and as many as fit.
    if (!(count >= 1.0f))
        return 1;
    if (count >= 2147483647.0f)
        return 2147483647;
    return static_cast<int32_t>(count);
}

uint32_t VariableText::GetLineStart(int32_t line) const {
    const int32_t lines = GetLineCount();
    // A line that does not exist answers the end of the text.
    if (lines == 0 || line < 0 || line >= lines)
        return GetLength();
    uint32_t start = 0;
    for (int32_t i = 0; i < line; ++i)
        start +=
            static_cast<uint32_t>(textObject->GetRuns()[static_cast<size_t>(i)]->GetChars().size());
    return start;
}

uint32_t VariableText::GetLineEnd(int32_t line) const {
    const uint32_t start = GetLineStart(line);
    if (start >= GetLength())
        return GetLength();
    return start +
           static_cast<uint32_t>(
               textObject->GetRuns()[static_cast<size_t>(line)]->GetChars().size()) -
           1;
}

int32_t VariableText::GetLineOfPosition(uint32_t position) const {
    const int32_t lines = GetLineCount();
    if (position >= GetLength())
        return lines - 1;
    uint64_t start = 0;
    for (int32_t i = 0; i < lines; ++i) {
        start += textObject->GetRuns()[static_cast<size_t>(i)]->GetChars().size();
        if (position < start)
            return i;
    }
    return lines - 1;
}

VariableText::CharIterator VariableText::IteratorAt(uint32_t position) const {
    if (position >= GetLength())
        return End();
    CharIterator it = Begin();
    // Walks glyph by glyph from the start, so the cost grows with the position.
    for (uint32_t i = 0; i < position; ++i)
        it.Next();
    return it;
}

VariableText::CharIterator VariableText::Begin() const {
    if (textObject != nullptr) {
        const auto& runs = textObject->GetRuns();
        for (size_t line = 0; line < runs.size(); ++line) {
            if (!runs[line]->GetChars().empty())
                return CharIterator(textObject, static_cast<int32_t>(line), 0);
        }
    }
    return End();
}

VariableText::CharIterator VariableText::End() const {
    return CharIterator(textObject, -1, -1);
}

// ---- Caret and selection ----

void VariableText::SetCaret(uint32_t position) {
    // The lines the caret is looked up in must show the text as it is now.
    Layout();
    // Stored as given, even past the end; the methods that use it limit it to the length.
    caret = position;
    const int32_t line = GetLineOfPosition(position);
    const int32_t visible = GetVisibleLineCount();
    if (line < 0)
        return;
    const auto at = static_cast<uint32_t>(line);
    if (at < firstLine)
        ScrollToLine(at);
    else if (at >= firstLine + static_cast<uint32_t>(visible))
        ScrollToLine(at - static_cast<uint32_t>(visible) + 1);
}

void VariableText::MoveLeft(bool extend) {
    // A caret past the end counts as the end: with length 5 and caret 6, one step left gives 4.
    uint32_t p = std::min(caret, GetLength());
    if (p > 0) {
        --p;
        SetCaret(p);
    }
    if (!extend)
        anchor = p;
}

void VariableText::MoveRight(bool extend) {
    // A caret never placed stands past the end: one more must not wrap it to the start.
    const uint32_t p = std::min(caret, GetLength()) + 1;
    SetCaret(p);
    if (!extend)
        anchor = p;
}

void VariableText::MoveToStart(bool extend) {
    SetCaret(0);
    if (!extend)
        anchor = 0;
}

void VariableText::MoveToEnd(bool extend) {
    const uint32_t p = GetLength();
    SetCaret(p);
    if (!extend)
        anchor = p;
}

void VariableText::MoveToLineStart(bool extend) {
    Layout();
    // Each run of a comb is a single character, so the whole comb counts as one line and its start
    // is 0.
    const uint32_t p = comb ? 0 : GetLineStart(GetLineOfPosition(caret));
    SetCaret(p);
    if (!extend)
        anchor = p;
}

void VariableText::MoveToLineEnd(bool extend) {
    Layout();
    const int32_t line = GetLineOfPosition(caret);
    // Only the last line can have the caret behind its last glyph. On other lines that place is
    // the start of the next, so the caret stops before the last glyph.
    const uint32_t p = comb || line == GetLineCount() - 1 ? GetLength() : GetLineEnd(line);
    SetCaret(p);
    if (!extend)
        anchor = p;
}

void VariableText::MoveLineUp(bool extend) {
    Layout();
    // On the first line this wraps to the largest unsigned value, which passes neither test below,
    // so nothing moves.
    const auto target = static_cast<uint32_t>(GetLineOfPosition(caret)) - 1;
    if (target < firstLine)
        ScrollToLine(target);
    if (target < static_cast<uint32_t>(GetLineCount())) {
        const Math::Rectangle box = GetCaretRect();
        const Math::Point point(Left(box), Bottom(box) + FontSizeOf(FirstRun()));
        SetCaret(HitTest(point));
        if (!extend)
            anchor = HitTest(point);
    }
}

void VariableText::MoveLineDown(bool extend) {
    Layout();
    const auto target = static_cast<uint32_t>(GetLineOfPosition(caret) + 1);
    const auto visible = static_cast<uint32_t>(GetVisibleLineCount());
    // Scrolling moves the lines, so it has to come before the caret's box is read. Below the last
    // line the target equals the line count and the caret stays.
    if (target >= firstLine + visible)
        ScrollToLine(target - visible + 1);
    if (target < static_cast<uint32_t>(GetLineCount())) {
        const Math::Rectangle box = GetCaretRect();
        // One font size lower at the same x is the line below; HitTest then finds the nearest
        // character there.
        const Math::Point point(Left(box), Bottom(box) - FontSizeOf(FirstRun()));
        SetCaret(HitTest(point));
        if (!extend)
            anchor = HitTest(point);
    }
}

void VariableText::SelectAll() {
    anchor = 0;
    SetCaret(GetLength());
}

void VariableText::SetCaretAtPoint(const Math::Point& point) {
    // The anchor stays where it is, so this after SetAnchorAtPoint spans a selection between the
    // two points.
    SetCaret(HitTest(point));
}

void VariableText::SetAnchorAtPoint(const Math::Point& point) {
    anchor = HitTest(point);
}

bool VariableText::IsPointInSelection(const Math::Point& point) const {
    const CharIterator it = IteratorAt(HitTest(point));
    // Relies on the flags DrawSelection sets on the glyphs. A point behind the last character has
    // no glyph and answers false.
    return it != End() && it.GetGlyph().selected;
}

uint32_t VariableText::HitTest(const Math::Point& point) const {
    const int32_t lines = GetLineCount();
    const auto visible = static_cast<uint32_t>(GetVisibleLineCount());
    // The scan starts one line above the first visible one.
    auto line = static_cast<int32_t>(firstLine > 0 ? firstLine - 1 : 0);
    uint32_t base = GetLineStart(line);
    // Only lines in view are searched, except in a comb, where each run is a cell of the one
    // visible line.
    int64_t end = static_cast<int64_t>(firstLine) + visible;
    if (comb || end > lines)
        end = lines;
    for (; line < end; ++line) {
        const CPhrase& run = *textObject->GetRuns()[static_cast<size_t>(line)];
        const Math::Rectangle bounds = run.GetBounds();
        const auto count = static_cast<uint32_t>(run.GetChars().size());
        // The point is below this line; its characters are counted into base and the next line is
        // tried.
        if (point.y + kHitTolerance < Bottom(bounds)) {
            base += count;
            continue;
        }
        const float right = Right(bounds);
        const float scale = GlyphScale(run);
        float x = Left(bounds);
        for (uint32_t j = 0; j < count; ++j) {
            const float w = run.GetChars()[j]->advance * scale;
            x += w;
            if (x - kHitTolerance > point.x) {
                // The left half of a glyph means the place before it. For a glyph from 10 to 20, a
                // point at 12 answers its own position.
                if (x - w * 0.5f - kHitTolerance > point.x)
                    return base + j;
                if (x >= right + kHitTolerance)
                    return base + j + 1;
                if (x > right - kHitTolerance)
                    return base + j;
                return base + j + 1;
            }
        }
        // Right of this cell, so the next cell is tried.
        if (comb) {
            base += count;
            continue;
        }
        if (line == lines - 1 || count == 0)
            return base + count;
        return base + count - 1;
    }
    return GetLength();
}

Math::Rectangle VariableText::GetCaretRect() const {
    if (caret < GetLength()) {
        const CharIterator it = IteratorAt(caret);
        if (it != End()) {
            Math::Rectangle box = it.GetRun().GetGlyphBox(static_cast<size_t>(it.GetGlyphIndex()));
            // A box without width at the left edge of the glyph the caret stands before.
            box.right = box.left;
            return box;
        }
    }
    const CPhrase& last = LineIterator::GetRun(textObject, GetLineCount() - 1);
    // At the end the caret takes the right edge of the last glyph. An empty last line, as after a
    // line break, has no glyph, so the left edge of the run's bounds serves.
    if (!last.GetChars().empty()) {
        Math::Rectangle box = last.GetGlyphBox(last.GetChars().size() - 1);
        box.left = box.right;
        return box;
    }
    Math::Rectangle box = last.GetBounds();
    box.right = box.left;
    return box;
}

void VariableText::DrawSelection(Graphics::Surface& surface) const {
    if (caret == anchor || textObject == nullptr)
        return;
    const uint32_t length = GetLength();
    const uint32_t lo = std::min(std::min(caret, anchor), length);
    const uint32_t hi = std::min(std::max(caret, anchor), length);
    uint32_t position = 0;
    // Marks all glyphs, also those out of view, before the runs are asked for their selection
    // regions. The counter runs along with the iterator and equals the text position.
    for (CharIterator it = Begin(); it != End(); it.Next(), ++position)
        it.GetGlyph().selected = position >= lo && position < hi;

    Graphics::CairoRegion region;
    const int32_t lines = GetLineCount();
    int64_t end = static_cast<int64_t>(firstLine) + GetVisibleLineCount();
    if (comb || end > lines)
        end = lines;
    for (int64_t line = comb ? 0 : firstLine; line < end; ++line) {
        const std::shared_ptr<Graphics::Region> selected =
            textObject->GetRuns()[static_cast<size_t>(line)]->GetSelectionRegion();
        region.Unite(*selected);
    }
    // Lines partly outside the area are cut, so that nothing beyond it is inverted.
    region.Intersect(Graphics::CairoRegion(rect));
    surface.InvertRegion(region, Math::Matrix());
}

}  // namespace Core
