#pragma once

#include <cstdint>
#include <memory>

#include "engine/base/geometry/matrix.h"
#include "engine/base/geometry/size.h"

namespace Graphics {
class Surface;
}

namespace Core {

// A line across the page that the user drags out of a ruler: horizontal (kind 0, at a value
// of the vertical ruler) or vertical (kind 1, at a value of the horizontal ruler). While first
// dragged it is a white dashed line; once dropped on the page it is active and drawn solid in
// the guide colour. Its picture is kept in an image one pixel thick.
class RulerGuide {
public:
    enum Kind : int32_t { kHorizontal = 0, kVertical = 1 };

    // The colour of dropped guides, one for the whole program.
    static uint32_t GetGuideColour() noexcept;
    static void SetGuideColour(uint32_t argb) noexcept;

    explicit RulerGuide(int32_t kind) : kind_(kind) {}
    RulerGuide(const RulerGuide&) = delete;
    RulerGuide& operator=(const RulerGuide&) = delete;
    RulerGuide(RulerGuide&&) = default;
    RulerGuide& operator=(RulerGuide&&) = default;
    ~RulerGuide();

    int32_t GetKind() const noexcept { return kind_; }
    bool IsActive() const noexcept { return active_; }
    bool IsDirty() const noexcept { return dirty_; }
    float GetPosition() const noexcept { return position_; }
    // The image does not depend on the position.
    void SetPosition(float position) noexcept { position_ = position; }
    uint32_t GetLength() const noexcept { return length_; }
    void SetLength(uint32_t length) noexcept;
    void Activate() noexcept;
    // The state before.
    bool Deactivate() noexcept;
    // Length by 1 (horizontal), 1 by length (vertical), 0 by 0 for another kind.
    Math::Size GetSize() const noexcept;
    Graphics::Surface* GetImage() const noexcept { return image_.get(); }

    // The line drawn anew into an image compatible with the reference.
    void BuildImage(Graphics::Surface& reference);
    // Rebuilds the image when needed, then copies it onto the target with the matrix.
    void Draw(Graphics::Surface& target, Graphics::Surface& reference, const Math::Matrix& matrix);

private:
    bool active_ = false;
    bool dirty_ = false;
    int32_t kind_ = kHorizontal;
    float position_ = 0.0f;
    uint32_t length_ = 0;
    std::unique_ptr<Graphics::Surface> image_;
};

}  // namespace Core
