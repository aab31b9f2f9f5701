#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/dialogs/message_markup/text_measurer.h"
#include "engine/base/geometry/win_structs.h"

namespace Message {

// One element of a message text: a line of plain text, a line of a link, or a line break. The
// elements place themselves one after another: each moves the pen and grows the text size.
class Text {
public:
    virtual ~Text() = default;
    virtual void Layout(TextMeasurer& measurer, SIZE& textSize, POINT& pen, int32_t maxWidth) = 0;
    // The link target under the point (text coordinates); empty when there is none.
    virtual std::u16string GetLink(POINT point) const;
    virtual bool HitTest(POINT point) const;
    virtual void Paint(TextPainter& painter) const = 0;
};

using TextList = std::vector<std::shared_ptr<Text>>;

class LineSeparator : public Text {
public:
    void Layout(TextMeasurer& measurer, SIZE& textSize, POINT& pen, int32_t maxWidth) override;
    void Paint(TextPainter& painter) const override;
};

// One line of text, wrapped at its words.
class PlainText : public Text {
public:
    class Word {
    public:
        class WordPart {
        public:
            WordPart(std::u16string text, RECT rect) : text_(std::move(text)), rect_(rect) {}
            const std::u16string& GetText() const { return text_; }
            const RECT& GetRect() const { return rect_; }

        private:
            std::u16string text_;
            RECT rect_;
        };

        explicit Word(std::u16string text) : text_(std::move(text)) {}
        const std::u16string& GetText() const { return text_; }
        const std::vector<std::shared_ptr<WordPart>>& GetParts() const { return parts_; }

        // Places the word, cutting it over several lines when it is wider than a whole line.
        void Layout(TextMeasurer& measurer, SIZE& textSize, POINT& pen, int32_t maxWidth);

    private:
        std::u16string text_;
        std::vector<std::shared_ptr<WordPart>> parts_;
    };

    explicit PlainText(std::u16string text) : text_(std::move(text)) {}

    const std::u16string& GetText() const { return text_; }
    const std::vector<std::shared_ptr<Word>>& GetWords() const { return words_; }

    // Replaces the word list by the words of the text.
    void SplitWords();

    void Layout(TextMeasurer& measurer, SIZE& textSize, POINT& pen, int32_t maxWidth) override;
    void Paint(TextPainter& painter) const override;

protected:
    void PaintWords(TextPainter& painter) const;

private:
    std::u16string text_;
    std::vector<std::shared_ptr<Word>> words_;
};

class HyperLink : public PlainText {
public:
    HyperLink(std::u16string text, std::u16string target)
        : PlainText(std::move(text)), target_(std::move(target)) {}

    const std::u16string& GetTarget() const { return target_; }

    std::u16string GetLink(POINT point) const override;
    bool HitTest(POINT point) const override;
    void Paint(TextPainter& painter) const override;

private:
    std::u16string target_;
};

}  // namespace Message
