/*
 * Handles the parts of a surface that need no device: size, current pen and brush, and circles.
 * The other operations are left to derived surfaces, and a circle reaches them through
 * DrawEllipse.
 */
#include "engine/render/graphics/surface.h"

#include <cmath>

namespace Graphics {

void Surface::Resize(const Math::Size& size, Surface*) {
    size_ = size;
    matrix_.Reset();
}

void Surface::SetPen(PenPtr pen) {
    // With no lock even a null pen is stored. Under the lock the current pen object is changed in
    // place, so whoever else shares it sees the new width and dashes.
    if (!colorLock || !pen_) {
        pen_ = std::move(pen);
        return;
    }
    if (!pen || pen == pen_) {
        return;
    }
    pen_->SetWidth(pen->GetWidth());
    pen_->SetLineCap(pen->GetLineCap());
    pen_->SetLineJoin(pen->GetLineJoin());
    pen_->SetMiterLimit(pen->GetMiterLimit());
    std::vector<float> dashes = pen->GetDashPattern();
    if (dashes.empty()) {
        // A solid pen makes the current one solid (setting an empty pattern would dash it).
        pen_->ResetDashPattern();
    } else {
        pen_->SetDashPattern(dashes);
    }
    pen_->SetDashOffset(pen->GetDashOffset());
    pen_->Transform() = pen->GetTransform();
}

void Surface::SetBrush(BrushPtr brush) {
    if (!colorLock || !brush_) {
        brush_ = std::move(brush);
        return;
    }
    if (brush && brush != brush_) {
        brush_->Transform() = brush->GetTransform();
    }
}

void Surface::DrawCircle(const Math::Point& centre, float radius, const PenPtr& pen) {
    // A negative radius would swap the rectangle's sides: centre (10, 10) with radius -4 gives (6,
    // 6, 14, 14).
    float r = std::fabs(radius);
    DrawEllipse(Math::Rectangle(centre.x - r, centre.y - r, centre.x + r, centre.y + r), pen,
                Math::Matrix());
}

}  // namespace Graphics
