#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/geometry/point.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/forms/command_interface.h"

namespace Graphics {
class Surface;
}

namespace Core {

class CPhrase;
class PhraseGlyph;
class TextObject;

// The editable text of a form-field widget (a text field's value, a combo box's edit text, a
// signature's text): the text, its area on the page, the caret and selection, the length limit
// and the display flags. The layout turns it into the runs of a text object, one run per line
// and one glyph per character: line feeds, word wrap at spaces, quadding, password stars, comb
// cells, single lines shrunk to fit and centred, clipped to the area and scrolled by whole
// lines. Insertions and deletions made through InsertText and Delete are commands in the
// widget's shared command interface, so the widget undoes and redoes them.
//
// A position is an index into the text, from 0 to the length; a position beyond the length
// (the initial one, a caret moved past the end) counts as the end of the text.
class VariableText : public virtual CommandInterface {
public:
    static constexpr uint32_t kNoLimit = 0xFFFFFFFFu;
    static constexpr uint32_t kNoPosition = 0xFFFFFFFFu;

    // Walks the glyphs of the lines in text order; the end iterator has both indices -1 and
    // comes after every other one.
    class CharIterator {
    public:
        CharIterator(TextObject* textObject, int32_t line, int32_t glyph);

        void Next();
        CharIterator operator++(int) {
            CharIterator old = *this;
            Next();
            return old;
        }
        CharIterator& operator++() {
            Next();
            return *this;
        }
        // std::out_of_range at the end.
        PhraseGlyph& GetGlyph() const;
        CPhrase& GetRun() const;
        // -1 when either index is negative.
        int32_t GetPosition() const;
        int32_t GetLine() const noexcept { return line_; }
        int32_t GetGlyphIndex() const noexcept { return glyph_; }

        bool operator==(const CharIterator& other) const {
            return textObject_ == other.textObject_ && line_ == other.line_ &&
                   glyph_ == other.glyph_;
        }
        bool operator!=(const CharIterator& other) const { return !(*this == other); }
        bool operator<(const CharIterator& other) const;

    private:
        TextObject* textObject_;
        int32_t line_;
        int32_t glyph_;
    };

    class LineIterator {
    public:
        // The run of the line; std::out_of_range outside the lines.
        static CPhrase& GetRun(TextObject* textObject, int32_t line);
    };

    // Inserts its text where the selection begins; Undo erases what was inserted.
    class InsertCommand final : public CommandInterface::Command {
    public:
        InsertCommand(VariableText* target, const std::u16string& text);
        void Do() override;
        void Undo() override;
        uint32_t GetPosition() const noexcept { return position; }

    private:
        VariableText* target;
        std::u16string text;
        uint32_t position;
        // What Do inserted: the length limit can cut the text.
        uint32_t inserted = 0;
    };

    // Deletes the selection; Undo puts the deleted characters back.
    class DeleteCommand final : public CommandInterface::Command {
    public:
        explicit DeleteCommand(VariableText* target);
        void Do() override;
        void Undo() override;
        uint32_t GetPosition() const noexcept { return position; }
        const std::u16string& GetText() const noexcept { return text; }

    private:
        VariableText* target;
        std::u16string text;
        uint32_t position;
    };

    VariableText();
    ~VariableText() override;

    // Binding: the text object (its first run gives font, size, colour and the first line's
    // baseline) and the area. The value is taken up to a NUL and not cut to the limit.
    void Init(TextObject* textObject, const std::u16string& value, const Math::Rectangle& rect,
              bool multiline, int32_t quadding);
    void SetRect(const Math::Rectangle& rect);
    const Math::Rectangle& GetTextRect() const noexcept { return rect; }
    void SetPassword(bool on);
    void SetComb(bool on);
    bool IsPassword() const noexcept { return password; }
    bool IsComb() const noexcept { return comb; }
    bool IsMultiline() const noexcept { return multiline; }
    int32_t GetQuadding() const noexcept { return quadding; }
    // Whether the lines do not all fit, as of the last layout.
    bool IsOverflowing() const noexcept { return overflow; }
    // The lines must be rebuilt before they are used.
    bool IsDirty() const noexcept { return dirty; }
    uint32_t GetMaxLen() const noexcept { return maxLen; }
    uint32_t GetCaret() const noexcept { return caret; }
    uint32_t GetAnchor() const noexcept { return anchor; }
    uint32_t GetFirstLine() const noexcept { return firstLine; }
    void SetAnchor(uint32_t position) noexcept { anchor = position; }
    void CollapseSelection() noexcept { anchor = caret; }
    std::u16string GetText() const;
    uint32_t GetLength() const noexcept { return static_cast<uint32_t>(text.size()); }

    // Text changes, none of them recorded for undo.
    // The value cut to the limit becomes the text; answers the new length.
    virtual uint32_t SetText(const std::u16string& value);
    // A lower limit (or the first above 0) cuts the text; 0 means no limit.
    virtual void SetMaxLen(uint32_t limit);
    // The string (up to a NUL) cut to the room the limit leaves; a text at or above a limit
    // takes nothing. Answers the position after the inserted part.
    uint32_t InsertAt(uint32_t position, const std::u16string& value);
    uint32_t InsertCharAt(uint32_t position, char16_t c);
    uint32_t AppendChar(char16_t c);
    uint32_t AppendText(const std::u16string& value);
    void InsertChar(char16_t c);
    uint32_t EraseAt(uint32_t position);
    uint32_t Erase(uint32_t position, uint32_t count);
    void Clear();

    // Undoable editing: typing replaces the selection (a delete, then an insert command).
    virtual void InsertText(const std::u16string& value);
    // The selection, or the character before (backward) or after the caret.
    virtual void Delete(bool backward);
    std::u16string GetSelectedText() const;

    // Layout and lines.
    void Layout();
    float GetLineStartX(const Math::Rectangle& area, float lineWidth) const;
    void ScrollToLine(uint32_t line);
    // Lays out first.
    TextObject* GetTextObject();
    TextObject* GetBoundTextObject() const noexcept { return textObject; }
    int32_t GetLineCount() const;
    // The lines the area shows, at least 1; std::out_of_range without a run.
    int32_t GetVisibleLineCount() const;
    uint32_t GetLineStart(int32_t line) const;
    uint32_t GetLineEnd(int32_t line) const;
    int32_t GetLineOfPosition(uint32_t position) const;
    CharIterator IteratorAt(uint32_t position) const;
    CharIterator Begin() const;
    CharIterator End() const;

    // Caret and selection.
    // Scrolls so that the caret's line shows.
    void SetCaret(uint32_t position);
    void MoveLeft(bool extend);
    void MoveRight(bool extend);
    void MoveToStart(bool extend);
    void MoveToEnd(bool extend);
    void MoveToLineStart(bool extend);
    void MoveToLineEnd(bool extend);
    void MoveLineUp(bool extend);
    void MoveLineDown(bool extend);
    void SelectAll();
    void SetCaretAtPoint(const Math::Point& point);
    void SetAnchorAtPoint(const Math::Point& point);
    // From the marks of the last DrawSelection.
    bool IsPointInSelection(const Math::Point& point) const;
    uint32_t HitTest(const Math::Point& point) const;
    // A zero-width box at the caret, as high as the glyph.
    Math::Rectangle GetCaretRect() const;
    // Marks the selected glyphs and inverts their boxes inside the area; twice restores the
    // surface.
    void DrawSelection(Graphics::Surface& surface) const;

private:
    void FinishLine(CPhrase& line, const Math::Rectangle& area, float width) const;
    CPhrase& FirstRun() const;

    TextObject* textObject = nullptr;
    std::u16string text;
    Math::Rectangle rect;
    uint32_t caret = kNoPosition;
    uint32_t anchor = kNoPosition;
    bool dirty = true;
    bool multiline = false;
    uint32_t maxLen = kNoLimit;
    int32_t quadding = 0;
    uint32_t firstLine = 0;
    bool overflow = false;
    bool password = false;
    bool comb = false;
};

}  // namespace Core
