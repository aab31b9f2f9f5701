#pragma once

#include <string>
#include <vector>

#include "app/dialogs/message_markup/text_measurer.h"

namespace Message {

// A font of fixed advances for layout tests: every UTF-16 unit is `advance` wide, every line
// `height` high; a line feed is as high as a line and has no width.
class FakeTextMeasurer : public TextMeasurer {
public:
    explicit FakeTextMeasurer(int32_t advance = 6, int32_t height = 13)
        : advance_(advance), height_(height) {}
    SIZE Measure(std::u16string_view text) override {
        ++calls_;
        if (text == u"\n") {
            return SIZE{0, height_};
        }
        return SIZE{advance_ * static_cast<int32_t>(text.size()), height_};
    }
    int calls() const { return calls_; }

private:
    int32_t advance_;
    int32_t height_;
    int calls_ = 0;
};

// Records what elements draw, one entry per text.
class RecordingPainter : public TextPainter {
public:
    struct Drawn {
        std::u16string text;
        int32_t x;
        int32_t y;
        bool underlined;
    };
    void DrawText(std::u16string_view text, int32_t x, int32_t y) override {
        drawn.push_back({std::u16string(text), x, y, underlined_});
    }
    void SetUnderlined(bool underlined) override { underlined_ = underlined; }

    std::vector<Drawn> drawn;

private:
    bool underlined_ = false;
};

}  // namespace Message
