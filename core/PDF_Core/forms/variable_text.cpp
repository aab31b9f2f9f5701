/*
 * Edits the text of a text object and lays it out as runs in a rectangle, with a caret and a
 * selection anchor. Attach takes the text and a template run; edits change text_ and set changed_,
 * and Layout then rebuilds advances_ and lines_ and replaces the object's runs. Hit testing, caret
 * geometry and drawing read what the last Layout left, so it has to run after an edit and before
 * they are used. The shown text has as many characters as text_, which lets one index serve for
 * text, advances and lines.
 */
#include "forms/variable_text.h"

#include <algorithm>
#include <cmath>

#include "elements/phrase.h"
#include "elements/text_object.h"
#include "graphics/surface.h"

namespace Core {

namespace {

// Selection and caret colours (ARGB).
constexpr uint32_t kSelection = 0x600078D7u;
constexpr uint32_t kCaret = 0xFF000000u;
// The part of a line's height above its baseline.
constexpr float kAbove = 0.8f;

bool IsBreak(char16_t c) {
    return c == u'\n' || c == u'\r';
}

}  // namespace

bool VariableText::Position::Less(const Position& other) const {
    // A negative index lies past the end: after every non-negative one.
    const auto before = [](int32_t a, int32_t b) {
        // With 3 and -1, 3 comes first; of two negative values neither comes before the other.
        if (a < 0)
            return false;
        return b < 0 || a < b;
    };
    if (row != other.row)
        return before(row, other.row);
    return before(index, other.index);
}

VariableText::VariableText() = default;

VariableText::~VariableText() = default;

// Reports whether the text changed, comparing after the cut. With a limit of 5, setting "abcdefg"
// twice stores "abcde" the first time and answers false the second.
bool VariableText::SetText(const std::u16string& text) {
    std::u16string cut = text;
    if (maxLength_ > 0 && cut.size() > static_cast<size_t>(maxLength_))
        cut.resize(static_cast<size_t>(maxLength_));
    if (cut == text_)
        return false;
    text_ = std::move(cut);
    const int32_t size = static_cast<int32_t>(text_.size());
    // The caret and the anchor may stand behind the last character but no further, so a shorter
    // text pulls them back.
    caret_ = std::min(caret_, size);
    anchor_ = std::min(anchor_, size);
    changed_ = true;
    return true;
}

void VariableText::SetMaxLength(int32_t length) {
    if (length == maxLength_)
        return;
    // Cuts only when the new limit is tighter than the old one or there was none: going from 10 to
    // 5 cuts, from 5 to 10 does not. Zero or less lifts the limit.
    if (length > 0 && (maxLength_ <= 0 || maxLength_ > length) &&
        text_.size() > static_cast<size_t>(length))
        text_.resize(static_cast<size_t>(length));
    maxLength_ = length;
    caret_ = std::min(caret_, static_cast<int32_t>(text_.size()));
    anchor_ = std::min(anchor_, static_cast<int32_t>(text_.size()));
    changed_ = true;
}

namespace {

// How many characters the limit leaves room for: unlimited without a limit, none at or above it.
size_t Room(int32_t limit, size_t length) {
    if (limit <= 0)
        return std::u16string::npos;
    const auto most = static_cast<size_t>(limit);
    // Attach does not cut its text, so the length can exceed the limit. The comparison keeps the
    // unsigned subtraction from wrapping round.
    return length >= most ? 0 : most - length;
}

}  // namespace

// Returns the index behind the inserted part and leaves the caret to the caller. With a limit of
// 5, inserting "xyz" into "abc" at 1 gives "axybc" and 3.
size_t VariableText::InsertAt(size_t position, const std::u16string& text) {
    const size_t room = Room(maxLength_, text_.size());
    if (room == 0)
        return position;
    // Text counts only up to its first null character; without one, find answers npos and substr
    // takes it whole.
    std::u16string part = text.substr(0, text.find(u'\0'));
    if (part.size() > room)
        part.resize(room);
    if (position >= text_.size())
        position = text_.size();
    text_.insert(position, part);
    changed_ = true;
    return position + part.size();
}

// Returns the index behind the new character, or the given position when the limit leaves no room.
size_t VariableText::InsertCharAt(size_t position, char16_t c) {
    if (Room(maxLength_, text_.size()) == 0)
        return position;
    if (position >= text_.size()) {
        text_ += c;
        changed_ = true;
        return text_.size();
    }
    text_.insert(text_.begin() + static_cast<std::ptrdiff_t>(position), c);
    changed_ = true;
    return position + 1;
}

// Answers the index of the new character itself, unlike InsertCharAt. When the limit refuses it,
// the answer is the text's size, which is no character's index.
size_t VariableText::AppendChar(char16_t c) {
    if (Room(maxLength_, text_.size()) == 0)
        return text_.size();
    text_ += c;
    changed_ = true;
    return text_.size() - 1;
}

// Answers the index of the last character after appending, or 0 for an empty text. InsertAt
// applies the limit and the null character rule.
size_t VariableText::AppendText(const std::u16string& text) {
    if (Room(maxLength_, text_.size()) == 0)
        return text_.size();
    InsertAt(text_.size(), text);
    return text_.empty() ? 0 : text_.size() - 1;
}

size_t VariableText::EraseAt(size_t position) {
    return Erase(position, 1);
}

// A count running past the end is cut by the string. The caret and anchor are only pulled back to
// the new end, not shifted with the text behind the gap, so the caller places the caret from the
// returned index.
size_t VariableText::Erase(size_t position, size_t count) {
    changed_ = true;
    if (position >= text_.size())
        return text_.size();
    text_.erase(position, count);
    const int32_t size = static_cast<int32_t>(text_.size());
    caret_ = std::min(caret_, size);
    anchor_ = std::min(anchor_, size);
    return position;
}

void VariableText::Clear() {
    text_.clear();
    caret_ = anchor_ = 0;
    changed_ = true;
}

void VariableText::Attach(TextObject* textObject, const std::u16string& text,
                          const Math::Rectangle& rect, bool multiline, int32_t quadding) {
    textObject_ = textObject;
    // The template is cloned here because Layout removes the object's runs. It supplies the font
    // and matrix for the new ones. An object without runs leaves it null, and Layout then computes
    // lines but creates no runs.
    template_.reset();
    if (textObject_ != nullptr && !textObject_->GetRuns().empty())
        template_ = textObject_->GetRuns().front()->CloneEmpty();
    rect_ = rect;
    multiline_ = multiline;
    quadding_ = quadding;
    text_ = text;
    firstLine_ = 0;
    caret_ = anchor_ = 0;
    changed_ = true;
}

void VariableText::SetPassword(bool password) {
    password_ = password;
    changed_ = true;
}

void VariableText::SetComb(bool comb) {
    comb_ = comb;
    firstLine_ = comb ? 0 : firstLine_;
    changed_ = true;
}

void VariableText::SetQuadding(int32_t quadding) {
    quadding_ = quadding;
    changed_ = true;
}

std::u16string VariableText::Shown() const {
    if (password_)
        return std::u16string(text_.size(), u'*');
    // Breaks are replaced one for one, so "\r\n" becomes two spaces and the indices still match
    // text_.
    std::u16string shown = text_;
    // One line shows its breaks as spaces.
    if (!multiline_ || comb_) {
        for (char16_t& c : shown)
            c = IsBreak(c) ? u' ' : c;
    }
    return shown;
}

std::vector<float> VariableText::Advances(const std::u16string& shown) const {
    std::vector<float> advances(shown.size(), 0.0f);
    if (template_ == nullptr || shown.empty())
        return advances;
    // Breaks enter the scratch run as spaces so that glyph i belongs to character i; their advance
    // is set to zero afterwards.
    std::unique_ptr<CPhrase> scratch = template_->CloneEmpty();
    for (size_t i = 0; i < shown.size(); ++i)
        scratch->InsertChar(i, IsBreak(shown[i]) ? u' ' : shown[i]);
    scratch->RecalculateWidths();
    for (size_t i = 0; i < shown.size(); ++i)
        advances[i] = IsBreak(shown[i]) ? 0.0f : scratch->GetGlyph(i).advance;
    return advances;
}

// Leaves at least one line, even for an empty text, which the clamps on line numbers depend on. A
// trailing break yields an empty last line where the caret can stand. Break characters themselves
// belong to no line.
void VariableText::BreakLines(const std::u16string& shown, const std::vector<float>& advances) {
    lines_.clear();
    if (!multiline_ || comb_) {
        lines_.push_back({0, shown.size()});
        return;
    }
    const float room = rect_.Width();
    size_t paragraph = 0;
    while (true) {
        size_t end = paragraph;
        while (end < shown.size() && !IsBreak(shown[end]))
            ++end;
        size_t start = paragraph;
        float width = 0.0f;
        size_t lastSpace = std::u16string::npos;
        for (size_t i = paragraph; i < end; ++i) {
            // Example: with room for 50 and advances of 10, "ab cd ef" overflows at index 5. The
            // last space is at 2, so the first line is 0 to 2 and the next starts at 3. Testing i
            // against start gives even a character wider than the line a place on it.
            if (width + advances[i] > room && i > start) {
                // Wrap after the last space of the line; a word wider than the line anywhere.
                const size_t next = lastSpace != std::u16string::npos ? lastSpace + 1 : i;
                lines_.push_back({start, next - start});
                start = next;
                width = 0.0f;
                // The characters already passed since the wrap point move to the new line, so
                // their widths are summed again.
                for (size_t j = start; j < i; ++j)
                    width += advances[j];
                lastSpace = std::u16string::npos;
            }
            width += advances[i];
            if (shown[i] == u' ')
                lastSpace = i;
        }
        lines_.push_back({start, end - start});
        if (end >= shown.size())
            break;
        // "\r\n" is one break.
        paragraph = end + 1;
        if (shown[end] == u'\r' && paragraph < shown.size() && shown[paragraph] == u'\n')
            ++paragraph;
    }
}

// The font size serves as line height. The fallback of 1 keeps hit testing from dividing by zero.
float VariableText::LineHeight() const {
    const float size = template_ != nullptr ? template_->GetTextState().font.size : 0.0f;
    return size > 0.0f ? size : 1.0f;
}

float VariableText::FirstBaseline() const {
    return template_ != nullptr ? template_->params.ctm.f() : rect_.bottom;
}

// The order is binding: the advances need the shown text, the breaks need the advances, and the
// first visible line can be clamped only once the lines are known.
void VariableText::Layout() {
    const std::u16string shown = Shown();
    advances_ = Advances(shown);
    BreakLines(shown, advances_);
    firstLine_ = comb_ ? 0 : std::clamp(firstLine_, 0, GetLineCount() - 1);
    changed_ = false;
    if (textObject_ == nullptr || template_ == nullptr)
        return;
    while (!textObject_->GetRuns().empty())
        textObject_->RemoveAt(0);
    const Math::Matrix& m = template_->params.ctm;
    // Each run keeps the template's scale and rotation and gets just a new origin.
    const auto place = [&](std::unique_ptr<CPhrase> run, float x, float y) {
        run->params.ctm = Math::Matrix::MatrixFromCoefficients(m.a(), m.b(), m.c(), m.d(), x, y);
        run->SetTextObject(textObject_);
        textObject_->Append(std::move(run));
    };
    if (comb_ && maxLength_ > 0) {
        // Each character is centred in its cell. With a width of 100 and a limit of 5 a cell is 20
        // wide, so character 2 with an advance of 8 starts at 40 + 6 = 46 from the left. Alignment
        // plays no part here.
        const float cell = rect_.Width() / static_cast<float>(maxLength_);
        for (size_t i = 0; i < shown.size() && i < static_cast<size_t>(maxLength_); ++i) {
            std::unique_ptr<CPhrase> run = template_->CloneEmpty();
            run->InsertChar(0, shown[i]);
            run->RecalculateWidths();
            place(std::move(run),
                  rect_.left + cell * static_cast<float>(i) + (cell - advances_[i]) / 2.0f,
                  FirstBaseline());
        }
        return;
    }
    const float height = LineHeight();
    for (size_t line = static_cast<size_t>(firstLine_); line < lines_.size(); ++line) {
        // Coordinates grow upwards, so each further line lies one height lower. The first visible
        // line sits on the template's baseline.
        const float baseline = FirstBaseline() - height * static_cast<float>(line - firstLine_);
        // One line more than fits, cut by the clip below.
        if (baseline + height < rect_.bottom)
            break;
        // An empty line needs no run but still takes up its height.
        if (lines_[line].length == 0)
            continue;
        std::unique_ptr<CPhrase> run = template_->CloneEmpty();
        for (size_t i = 0; i < lines_[line].length; ++i)
            run->InsertChar(i, shown[lines_[line].start + i]);
        run->RecalculateWidths();
        place(std::move(run), BoundaryX(line, 0), baseline);
    }
}

bool VariableText::HasOverflow() const {
    if (!multiline_ || comb_)
        return false;
    // The small tolerance absorbs float rounding: three lines of 12 fit a height of 36.
    return LineHeight() * static_cast<float>(lines_.size()) > rect_.Height() + 0.01f;
}

void VariableText::SetFirstVisibleLine(int32_t line) {
    firstLine_ = comb_ ? 0 : std::clamp(line, 0, GetLineCount() - 1);
    changed_ = true;
}

// For a row of 100 and a text of 30 the offset is 35 with quadding 1, 70 with 2, and 0 otherwise.
// A text wider than the row gives a negative offset for 1 and 2.
float VariableText::GetAlignmentOffset(const Math::Rectangle& row, float textWidth) const {
    switch (quadding_) {
        case 1:
            return (row.Width() - textWidth) / 2.0f;
        case 2:
            return row.Width() - textWidth;
        default:
            return 0.0f;
    }
}

float VariableText::BoundaryX(size_t line, size_t column) const {
    if (line >= lines_.size())
        return rect_.left;
    const Line& at = lines_[line];
    if (comb_ && maxLength_ > 0)
        return rect_.left + rect_.Width() / static_cast<float>(maxLength_) *
                                static_cast<float>(std::min<size_t>(column, maxLength_));
    float width = 0.0f;
    float before = 0.0f;
    // The loop runs to the end of the line even after the column is found, because the alignment
    // needs the full width. With three advances of 10, a row of 100 and quadding 2, column 1 lies
    // at 70 + 10 = 80 from the left.
    for (size_t i = 0; i < at.length && at.start + i < advances_.size(); ++i) {
        if (i == column)
            before = width;
        width += advances_[at.start + i];
    }
    if (column >= at.length)
        before = width;
    return rect_.left + GetAlignmentOffset(rect_, width) + before;
}

// Finds the last line starting at or before the index. A wrap point thus belongs to the following
// line: with lines starting at 0 and 3, index 3 is on the second.
size_t VariableText::LineOf(int32_t index) const {
    size_t line = 0;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (static_cast<int64_t>(lines_[i].start) <= index)
            line = i;
    }
    return line;
}

int32_t VariableText::IndexAtPoint(const Math::Point& point) const {
    const float height = LineHeight();
    const float top = FirstBaseline() + kAbove * height;
    // With a first baseline of 100 and a height of 10 the top is 108, so y = 95 gives 1.3 and thus
    // one line below the first visible one. Points above or below the text are clamped to a line.
    int32_t line = firstLine_ + static_cast<int32_t>(std::floor((top - point.y) / height));
    line = std::clamp(line, 0, GetLineCount() - 1);
    const Line& at = lines_[static_cast<size_t>(line)];
    size_t best = 0;
    float distance = std::fabs(point.x - BoundaryX(static_cast<size_t>(line), 0));
    for (size_t column = 1; column <= at.length; ++column) {
        const float d = std::fabs(point.x - BoundaryX(static_cast<size_t>(line), column));
        // The strict comparison keeps the earlier column when two boundaries are equally near.
        if (d < distance) {
            distance = d;
            best = column;
        }
    }
    return static_cast<int32_t>(at.start + best);
}

void VariableText::SetCaretAtPoint(const Math::Point& point) {
    caret_ = anchor_ = IndexAtPoint(point);
}

// Moves the caret alone; the anchor stays as the other end of the selection.
void VariableText::ExtendSelectionToPoint(const Math::Point& point) {
    caret_ = IndexAtPoint(point);
}

// Finds the character under the point, not the nearest boundary. With advances of 10, x = 17 from
// the left is character 1, while IndexAtPoint answers 2. Points left of a line count as its first
// character.
int32_t VariableText::GetCharacterAtPoint(const Math::Point& point) const {
    if (text_.empty())
        return kPastTheEnd;
    const float height = LineHeight();
    const float top = FirstBaseline() + kAbove * height;
    const int32_t line = firstLine_ + static_cast<int32_t>(std::floor((top - point.y) / height));
    if (line >= GetLineCount())
        return kPastTheEnd;
    const size_t row = static_cast<size_t>(std::max(line, 0));
    const Line& at = lines_[row];
    for (size_t column = 0; column < at.length; ++column) {
        if (point.x < BoundaryX(row, column + 1))
            return static_cast<int32_t>(at.start + column);
    }
    // Right of the last line is past the end. Right of another line, the index behind it is a
    // break or the next line's first character.
    return row + 1 == lines_.size() ? kPastTheEnd : static_cast<int32_t>(at.start + at.length);
}

VariableText::Position VariableText::GetCaretPosition() const {
    const size_t line = LineOf(caret_);
    Position position;
    position.textObject = textObject_;
    position.row = static_cast<int32_t>(line);
    // The row is a line number and the index counts from that line's start, not from the start of
    // the text.
    position.index = caret_ - static_cast<int32_t>(lines_[line].start);
    return position;
}

Math::Rectangle VariableText::GetCaretRect() const {
    if (template_ == nullptr)
        return {};
    const size_t line = LineOf(caret_);
    const float height = LineHeight();
    // The signed cast matters: a caret above the first visible line gives a negative difference,
    // which would wrap round if unsigned.
    const float baseline =
        FirstBaseline() - height * static_cast<float>(static_cast<int32_t>(line) - firstLine_);
    const float x = BoundaryX(line, static_cast<size_t>(caret_) - lines_[line].start);
    // The rectangle has no width and reaches from 0.8 of the height above the baseline to 0.2
    // below: 108 to 98 for a baseline of 100 and a height of 10.
    return Math::Rectangle(x, baseline + kAbove * height, x, baseline - (1.0f - kAbove) * height);
}

void VariableText::DrawSelectionAndCaret(Graphics::Surface& surface) const {
    if (template_ == nullptr)
        return;
    const float height = LineHeight();
    const int32_t from = std::min(caret_, anchor_);
    const int32_t to = std::max(caret_, anchor_);
    if (from < to) {
        const Graphics::BrushPtr brush = surface.CreateBrush(kSelection);
        for (size_t line = 0; line < lines_.size(); ++line) {
            const int32_t start = static_cast<int32_t>(lines_[line].start);
            const int32_t end = start + static_cast<int32_t>(lines_[line].length);
            if (end < from || start > to || static_cast<int32_t>(line) < firstLine_)
                continue;
            const float baseline =
                FirstBaseline() -
                height * static_cast<float>(static_cast<int32_t>(line) - firstLine_);
            const float left = BoundaryX(line, static_cast<size_t>(std::max(from, start) - start));
            const float right = BoundaryX(line, static_cast<size_t>(std::min(to, end) - start));
            // Lines that the selection merely touches at an end have no width and are left out.
            if (right > left)
                surface.FillRectangle(Math::Rectangle(left, baseline + kAbove * height, right,
                                                      baseline - (1.0f - kAbove) * height),
                                      brush, Math::Matrix());
        }
    }
    // The caret is drawn after the selection so that it lies on top.
    const Math::Rectangle caret = GetCaretRect();
    surface.DrawLine(Math::Point(caret.left, caret.top), Math::Point(caret.left, caret.bottom),
                     surface.CreatePen(kCaret, 0.0f), Math::Matrix());
}

}  // namespace Core
