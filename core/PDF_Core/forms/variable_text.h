#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "forms/command_interface.h"
#include "geometry/point.h"
#include "geometry/rectangle.h"

namespace Graphics {
class Surface;
}

namespace Core {

class CPhrase;
class TextObject;

// The editable text of a form field: its text, laid out into a text object of the field's
// appearance inside a rectangle (one run per line; multiline text wraps at spaces, a word wider
// than the rectangle anywhere), shown as asterisks for passwords or one character per cell of
// a comb, aligned by the quadding, with a caret and a selection. Points and boxes are in the
// appearance form's space.
class VariableText : public virtual CommandInterface {
public:
    // A place in the text object: the row and the character in it. A negative index lies past
    // the end, after every other.
    class Position {
    public:
        TextObject* textObject = nullptr;
        int32_t row = 0;
        int32_t index = 0;

        bool Less(const Position& other) const;
        bool Greater(const Position& other) const { return other.Less(*this); }
        bool LessOrEqual(const Position& other) const { return !Greater(other); }
        bool GreaterOrEqual(const Position& other) const { return !Less(other); }
    };

    // The character answered for a point past the end of the text.
    static constexpr int32_t kPastTheEnd = -256;

    VariableText();
    ~VariableText() override;

    // Replaces the whole text (cut to the maximum length) and marks it changed; false when the
    // text was the same.
    virtual bool SetText(const std::u16string& text);
    std::u16string GetText() const { return text_; }
    int32_t GetMaxLength() const noexcept { return maxLength_; }
    // Nothing when equal; a limit stricter than the former one (or the first) cuts the text.
    virtual void SetMaxLength(int32_t length);

    // The text operations below are not recorded for undo; each marks the text changed where it
    // changes it. A position at or beyond the length is the end of the text.
    size_t GetLength() const noexcept { return text_.size(); }
    // The string (up to a NUL) inserted at the position, cut to the room the limit leaves; a
    // text at or above the limit takes nothing. Answers the position after the inserted part.
    size_t InsertAt(size_t position, const std::u16string& text);
    // One character; answers the position after it, or the position when there is no room.
    size_t InsertCharAt(size_t position, char16_t c);
    // Appended; answers its position, or the length when there is no room.
    size_t AppendChar(char16_t c);
    // Cut as InsertAt and appended; answers the new length minus 1, or the length when there is
    // no room.
    size_t AppendText(const std::u16string& text);
    // Erases the character at the position; answers the position, or the length beyond it.
    size_t EraseAt(size_t position);
    // As EraseAt for up to `count` characters.
    size_t Erase(size_t position, size_t count);
    void Clear();

    // Renders into the text object (its first run gives the font, colour and first baseline)
    // inside the rectangle from now on; the text becomes `text`, the first visible line 0.
    void Attach(TextObject* textObject, const std::u16string& text, const Math::Rectangle& rect,
                bool multiline, int32_t quadding);
    TextObject* GetTextObject() const noexcept { return textObject_; }
    const Math::Rectangle& GetTextRect() const noexcept { return rect_; }
    // Rebuilds the text object's runs from the text, the rectangle and the flags.
    void Layout();
    // Whether the text changed since the last layout.
    bool IsChanged() const noexcept { return changed_; }

    bool IsMultiline() const noexcept { return multiline_; }
    void SetPassword(bool password);
    bool IsPassword() const noexcept { return password_; }
    void SetComb(bool comb);
    bool IsComb() const noexcept { return comb_; }
    int32_t GetQuadding() const noexcept { return quadding_; }
    void SetQuadding(int32_t quadding);

    // The lines of the last layout; 1 for an empty text.
    int32_t GetLineCount() const { return static_cast<int32_t>(lines_.size()); }
    // More lines than the rectangle shows: a scroll bar is needed.
    bool HasOverflow() const;
    int32_t GetFirstVisibleLine() const noexcept { return firstLine_; }
    // Clamped to the lines; always 0 for comb text.
    void SetFirstVisibleLine(int32_t line);
    // Where a text of the width starts in the row by the quadding (0 left, 1 centred, 2 right).
    float GetAlignmentOffset(const Math::Rectangle& row, float textWidth) const;

    // Caret and anchor at the character boundary nearest the point.
    void SetCaretAtPoint(const Math::Point& point);
    // The caret moves there; the anchor stays.
    void ExtendSelectionToPoint(const Math::Point& point);
    // The index in the text of the character under the point; kPastTheEnd beyond the last.
    int32_t GetCharacterAtPoint(const Math::Point& point) const;
    // The caret's box: its place in the line, as high as the font; null without a layout.
    Math::Rectangle GetCaretRect() const;
    Position GetCaretPosition() const;
    int32_t GetCaret() const noexcept { return caret_; }
    int32_t GetAnchor() const noexcept { return anchor_; }
    // The selection in blue, then the caret as a black line, under the surface's transform.
    void DrawSelectionAndCaret(Graphics::Surface& surface) const;

private:
    struct Line {
        size_t start = 0;   // index in the text
        size_t length = 0;  // characters shown, without the line break
    };
    // What is shown for the text: asterisks for a password.
    std::u16string Shown() const;
    // The advance of each shown character in the template's font.
    std::vector<float> Advances(const std::u16string& shown) const;
    void BreakLines(const std::u16string& shown, const std::vector<float>& advances);
    float LineHeight() const;
    float FirstBaseline() const;
    // The x of the boundary before the character of the line (length: after the last).
    float BoundaryX(size_t line, size_t column) const;
    // The text index of the boundary nearest the point.
    int32_t IndexAtPoint(const Math::Point& point) const;
    // The line holding the text index.
    size_t LineOf(int32_t index) const;

    std::u16string text_;
    TextObject* textObject_ = nullptr;
    std::unique_ptr<CPhrase> template_;
    Math::Rectangle rect_;
    bool multiline_ = false;
    bool password_ = false;
    bool comb_ = false;
    int32_t quadding_ = 0;
    int32_t maxLength_ = 0;
    int32_t firstLine_ = 0;
    int32_t caret_ = 0;
    int32_t anchor_ = 0;
    bool changed_ = true;
    std::vector<Line> lines_{Line{}};
    std::vector<float> advances_;
};

}  // namespace Core
