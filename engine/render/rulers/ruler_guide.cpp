/*
 * Keeps a guide's line as a small cached image and copies it to wherever the caller's matrix puts
 * it. Changes of length or active state only set dirty_, and the next Draw rebuilds the image
 * before copying. The position plays no part here, so dragging a guide costs no redraw of its
 * picture.
 */
#include "engine/render/rulers/ruler_guide.h"

#include <atomic>

#include "engine/render/graphics/surface.h"

namespace Core {

namespace {

std::atomic<uint32_t>& GuideColour() {
    // Created on first use, and atomic so that threads can read and set it without a lock.
    static std::atomic<uint32_t> colour{0xFFFF48FFu};
    return colour;
}

constexpr uint32_t kDragColour = 0xFFFFFFFFu;

}  // namespace

uint32_t RulerGuide::GetGuideColour() noexcept {
    return GuideColour().load();
}

void RulerGuide::SetGuideColour(uint32_t argb) noexcept {
    GuideColour().store(argb);
}

RulerGuide::~RulerGuide() = default;

void RulerGuide::SetLength(uint32_t length) noexcept {
    dirty_ = dirty_ || length != length_;
    length_ = length;
}

void RulerGuide::Activate() noexcept {
    dirty_ = dirty_ || !active_;
    active_ = true;
}

bool RulerGuide::Deactivate() noexcept {
    const bool was = active_;
    dirty_ = dirty_ || was;
    active_ = false;
    return was;
}

Math::Size RulerGuide::GetSize() const noexcept {
    const auto length = static_cast<float>(length_);
    switch (kind_) {
        case kHorizontal:
            return Math::Size(length, 1.0f);
        case kVertical:
            return Math::Size(1.0f, length);
        default:
            return Math::Size();
    }
}

void RulerGuide::BuildImage(Graphics::Surface& reference) {
    dirty_ = false;
    const Math::Size size = GetSize();
    // Length 0 or another kind leaves nothing to draw; the old image goes too, so Draw copies
    // nothing.
    if (size.width == 0.0f || size.height == 0.0f) {
        image_.reset();
        return;
    }
    image_ = reference.CreateCompatibleSurface(size);
    if (image_ == nullptr)
        return;
    // The shared colour is read at build time, and the dash pattern is set before the pen is
    // handed to the image.
    Graphics::PenPtr pen = image_->CreatePen(active_ ? GetGuideColour() : kDragColour, 1.0f);
    if (!active_)
        pen->SetDashPattern({3.0f, 3.0f});
    image_->SetPen(pen);
    const auto length = static_cast<float>(length_);
    image_->DrawLine(Math::Point(0.0f, 0.0f),
                     kind_ == kHorizontal ? Math::Point(length, 0.0f) : Math::Point(0.0f, length));
}

void RulerGuide::Draw(Graphics::Surface& target, Graphics::Surface& reference,
                      const Math::Matrix& matrix) {
    if (image_ == nullptr || dirty_)
        BuildImage(reference);
    if (image_ != nullptr)
        image_->CopyTo(target, GetSize(), matrix, Math::Matrix());
}

}  // namespace Core
