/*
 * Paints highlight, underline, strike-out and squiggly marks. Draw first runs DrawAppearance; when
 * that succeeds for an annotation that has no appearance of its own, DrawQuadrilaterals paints the
 * mark from the page-space pieces GetQuadrilaterals collects. A selection outline follows, or a
 * filled rectangle where nothing was drawn, and the popup callout comes last. The shapes drawn
 * here are turned into device pixels first and painted under an identity transform.
 */
#include "app/annotations/gui_text_markup_annotation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/forms/markup_annotation.h"
#include "engine/forms/text_markup_annotation.h"
#include "engine/page/resources/repository.h"
#include "engine/render/colour/color.h"
#include "engine/render/graphics/pen.h"
#include "engine/render/graphics/surface.h"
#include "engine/syntax/objects/pdf_object_array.h"

GUITextMarkupAnnotation::GUITextMarkupAnnotation(std::shared_ptr<Core::MarkupAnnotation> annotation,
                                                 Core::Page* page,
                                                 std::shared_ptr<PageView> pageView,
                                                 BaseDocumentView* view)
    : GUIMarkupAnnotation(std::move(annotation), view) {
    // The base constructor takes only the annotation and the view, so the page and its view are
    // stored here.
    page_ = page;
    pageView_ = std::move(pageView);
}

GUITextMarkupAnnotation::~GUITextMarkupAnnotation() = default;

// Quadrilaterals held in memory win over the array loaded from the file. The result is empty for
// an annotation of another type, without a loaded array or without a repository, and the drawing
// loop then does nothing.
std::vector<Math::Tetragon> GUITextMarkupAnnotation::GetQuadrilaterals() const {
    std::vector<Math::Tetragon> quads;
    const auto markup = std::dynamic_pointer_cast<Core::TextMarkupAnnotation>(annotation_);
    if (markup == nullptr)
        return quads;
    if (!markup->GetQuadPoints().empty())
        return markup->GetQuadPoints();
    const Core::PDFObjectArray* loaded = markup->GetLoadedQuadPoints();
    if (loaded == nullptr || markup->GetRepository() == nullptr)
        return quads;
    // Four x, y pairs make one piece: 20 numbers give two quadrilaterals and the last four are
    // ignored. The loop tests i + 8 against the size because size minus 8 would wrap round for a
    // short array.
    const std::vector<float> n = loaded->GetNumbers(markup->GetRepository()->GetFile());
    // Eight numbers a quadrilateral; a short rest is left out.
    for (size_t i = 0; i + 8 <= n.size(); i += 8)
        quads.emplace_back(Math::Point(n[i], n[i + 1]), Math::Point(n[i + 2], n[i + 3]),
                           Math::Point(n[i + 4], n[i + 5]), Math::Point(n[i + 6], n[i + 7]));
    return quads;
}

// Sizes and offsets are worked out in page units from the height of each piece, and only the
// finished points are turned into device pixels. A markup without a colour draws nothing.
void GUITextMarkupAnnotation::DrawQuadrilaterals(Graphics::Surface& surface) {
    const auto markup = std::dynamic_pointer_cast<Core::TextMarkupAnnotation>(annotation_);
    if (markup == nullptr || markup->GetColor() == nullptr)
        return;
    const Math::Matrix device = GetDeviceMatrix();
    // The clamp keeps the product within one byte: an opacity of 2 would give 510, which does not
    // fit the alpha bits.
    const float alpha = std::clamp(markup->GetOpacity(), 0.0f, 1.0f);
    // Only the low 24 bits are kept so that each shape can put its own alpha on top. Opacity 0.5
    // gives 127 for the lines and 63 for a highlight.
    const uint32_t rgb = markup->GetColor()->ToRGB(0) & 0xFFFFFFu;
    const Math::Matrix identity;
    for (const Math::Tetragon& quad : GetQuadrilaterals()) {
        // The box of the marked text in page space, bottom below top.
        float left = quad.corners[0].x, right = left, bottom = quad.corners[0].y, top = bottom;
        // Looking at all four corners makes their order irrelevant. A slanted piece is reduced to
        // its upright bounding box.
        for (const Math::Point& corner : quad.corners) {
            left = std::min(left, corner.x);
            right = std::max(right, corner.x);
            bottom = std::min(bottom, corner.y);
            top = std::max(top, corner.y);
        }
        const float height = top - bottom;
        // Takes y and width in page units. The width is scaled by the matrix's d, or by 1 where
        // that is zero, and raised to at least one pixel: 2 units at scale 1.5 give 3 pixels, 0.4
        // units give 1.
        const auto line = [&](float y, float width) {
            Math::Point from(left, y), to(right, y);
            device.TransformPoint(from);
            device.TransformPoint(to);
            const float scale = std::abs(device.d()) > 0.0f ? std::abs(device.d()) : 1.0f;
            surface.DrawLine(from, to,
                             surface.CreatePen(static_cast<uint32_t>(alpha * 255.0f) << 24 | rgb,
                                               std::max(1.0f, width * scale)),
                             identity);
        };
        switch (markup->GetKind()) {
            case Core::TextMarkupAnnotation::kHighlight: {
                // Translucent, so that the text stays readable under it.
                Math::Rectangle box(left, top, right, bottom);
                device.TransformRectangle(box);
                // The transform may swap the edges. After Normalize the smaller y is in bottom,
                // and it is passed on as the top of the filled rectangle.
                box.Normalize();
                surface.FillRectangle(
                    Math::Rectangle(box.left, box.bottom, box.right, box.top),
                    surface.CreateBrush(static_cast<uint32_t>(alpha * 127.0f) << 24 | rgb),
                    identity);
                break;
            }
            case Core::TextMarkupAnnotation::kUnderline:
                // For a box 28 units high the line is centred 1 unit above the bottom and is 2
                // units thick, so its lower side meets the bottom of the box.
                line(bottom + height / 28.0f, height / 14.0f);
                break;
            case Core::TextMarkupAnnotation::kStrikeOut:
                // The same thickness as the underline, centred on half the height: 14 units up in
                // a box of 28.
                line(bottom + height / 2.0f, height / 14.0f);
                break;
            case Core::TextMarkupAnnotation::kSquiggly: {
                // A zigzag along the bottom, a wave every quarter of the line's height.
                const float step = std::max(height / 4.0f, 1.0f);
                std::vector<Math::Point> points;
                bool up = false;
                // The step has a floor of one unit, as a box of no height would otherwise give a
                // step of zero and an endless loop. A box 40 wide and 16 high has a step of 4: 11
                // points whose offsets above the bottom alternate between 0 and 2.
                for (float x = left; x <= right; x += step, up = !up) {
                    Math::Point p(x, bottom + (up ? height / 8.0f : 0.0f));
                    device.TransformPoint(p);
                    points.push_back(p);
                }
                for (size_t i = 1; i < points.size(); ++i)
                    surface.DrawLine(
                        points[i - 1], points[i],
                        surface.CreatePen(static_cast<uint32_t>(alpha * 255.0f) << 24 | rgb, 1.0f),
                        identity);
                break;
            }
            default:
                break;
        }
    }
}

void GUITextMarkupAnnotation::Draw(Graphics::Surface& surface) {
    if (annotation_ == nullptr)
        return;
    // Downwards on the screen.
    const Math::Rectangle device = GetDeviceRect();
    // Built by hand because here the smaller y belongs in top, whereas Normalize puts it in
    // bottom.
    const Math::Rectangle r(
        std::min(device.left, device.right), std::min(device.top, device.bottom),
        std::max(device.left, device.right), std::max(device.top, device.bottom));
    const std::shared_ptr<Core::Color>& color = annotation_->GetColor();
    const Math::Matrix identity;
    // The appearance is painted under the caller's transform, so this comes before the identity is
    // set.
    const bool drawn = DrawAppearance(surface);
    surface.SaveState();
    surface.Transform() = identity;
    surface.ApplyTransform();
    // A markup the file gave no appearance is drawn from its quadrilaterals, as readers do.
    if (drawn && annotation_->GetAppearance() == nullptr)
        DrawQuadrilaterals(surface);
    if (drawn) {
        if (color != nullptr && IsSelected())
            surface.DrawRectangle(r, surface.CreatePen(color->ToRGB(0) | 0xFF000000u, 1.0f),
                                  identity);
    } else if (color != nullptr && annotation_->GetBorderWidth() != 0.0f) {
        // The OR forces full opacity. When selected, the outline is drawn first and the fill then
        // covers the part of it that lies inside the rectangle.
        const uint32_t argb = color->ToRGB(0) | 0xFF000000u;
        if (IsSelected())
            surface.DrawRectangle(r, surface.CreatePen(argb, annotation_->GetBorderWidth() + 1.0f),
                                  identity);
        surface.FillRectangle(r, surface.CreateBrush(argb), identity);
    }
    surface.RestoreState();
    // Comes after RestoreState, so the callout is drawn under the caller's transform again.
    DrawPopupCallout(surface);
}
