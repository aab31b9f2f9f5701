#pragma once

#include <cstdint>

namespace Core {

class DrawContext;

// One annotation of a page as the page draws it: its flags and its appearance. The kinds of
// annotation draw their appearances themselves.
class Annotation {
public:
    // Bits of the annotation's /F flags that keep it from the screen.
    static constexpr uint32_t kHidden = 1u << 1;
    static constexpr uint32_t kNoView = 1u << 5;

    explicit Annotation(uint32_t flags = 0) : flags_(flags) {}
    virtual ~Annotation() = default;
    Annotation(const Annotation&) = delete;
    Annotation& operator=(const Annotation&) = delete;

    uint32_t GetFlags() const noexcept { return flags_; }
    void SetFlags(uint32_t flags) noexcept { flags_ = flags; }
    // Whether it is a form field's widget.
    virtual bool IsWidget() const { return false; }

    // Draws the appearance onto the context's surface, in page space; a hidden annotation or
    // one not to be viewed only when forced.
    void Draw(DrawContext& context, bool force);

protected:
    virtual void DrawAppearance(DrawContext& context) = 0;

private:
    uint32_t flags_;
};

}  // namespace Core
