/*
 * Decides whether phrases, clippings, placed images and whole text objects match, by comparing
 * their fields and changing none of them. The checks build on one another: phrase style feeds
 * phrase identity, and text objects pair their runs by phrase identity together with the clipping
 * they draw under. Strictness differs by kind, from phrase bounds compared bit by bit to image
 * matrices compared within 0.01.
 */
#include "engine/analysis/element_match/element_equality.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/fonts/font_resource.h"
#include "engine/page/elements/clipping.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/elements/vector_clip_object.h"
#include "engine/page/elements/vector_image.h"
#include "engine/page/resources/x_object.h"
#include "engine/render/colour/color.h"

namespace Core {

namespace {

// A run without a fill colour counts as 0, so it compares equal to a black one.
uint32_t RunColor(const CPhrase& run) {
    return run.params.fillColor != nullptr ? run.params.fillColor->ToRGB(0) : 0u;
}

bool SameFont(const CPhrase& a, const CPhrase& b) {
    const std::shared_ptr<FontResource>& fa = a.GetTextState().font.font;
    const std::shared_ptr<FontResource>& fb = b.GetTextState().font.font;
    if (fa == nullptr || fb == nullptr)
        return fa == fb;
    // Separate resources still match when their names do, so a font held twice compares equal.
    return fa == fb || fa->GetName() == fb->GetName();
}

// Stricter than ==: 0.0f and -0.0f differ here, while a NaN equals a NaN of the same bits.
bool SameBits(float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

bool Close(float a, float b) {
    // The limit itself is outside: as floats, 100 and 100.01 are about 0.010002 apart and do not
    // match. A NaN fails too.
    return std::fabs(a - b) < 0.01f;
}

}  // namespace

bool IsSamePhraseStyle(const CPhrase& a, const CPhrase& b) {
    if (a.GetFontSize() != b.GetFontSize())
        return false;
    if (!SameFont(a, b))
        return false;
    // The mask drops the top byte, so 0xFF112233 and 0x00112233 compare equal.
    return (RunColor(a) & 0xFFFFFFu) == (RunColor(b) & 0xFFFFFFu);
}

bool IsSamePhrase(const CPhrase& a, const CPhrase& b) {
    if (a.GetText() != b.GetText())
        return false;
    const Math::Rectangle ra = a.GetBounds();
    const Math::Rectangle rb = b.GetBounds();
    if (!SameBits(ra.left, rb.left) || !SameBits(ra.top, rb.top) || !SameBits(ra.right, rb.right) ||
        !SameBits(ra.bottom, rb.bottom))
        return false;
    if (!IsSamePhraseStyle(a, b))
        return false;
    if (a.params.ctm.GetScale().mirrored != b.params.ctm.GetScale().mirrored)
        return false;
    return a.GetAngle() == b.GetAngle();
}

bool IsSameClipping(const CClipping* a, const CClipping* b) {
    if (a == nullptr)
        return b == nullptr || b->GetObjects().empty();
    if (b == nullptr)
        return a->GetObjects().empty();
    const auto& oa = a->GetObjects();
    const auto& ob = b->GetObjects();
    if (oa.size() != ob.size())
        return false;
    // Objects are compared by position, so a text and a path against the same path and text fail
    // at index 0.
    for (size_t i = 0; i < oa.size(); ++i) {
        const auto* va = dynamic_cast<const CVector_Clip_Object*>(oa[i].get());
        const auto* vb = dynamic_cast<const CVector_Clip_Object*>(ob[i].get());
        // A failed cast marks a clip that is not a path; two such clips match without a closer
        // look.
        if (vb == nullptr) {
            if (va != nullptr)
                return false;
            continue;
        }
        if (va == nullptr)
            return false;
        // If either path is missing, the pointers are equal only when both are null, so two
        // missing paths match.
        if (va->GetPath() == nullptr || vb->GetPath() == nullptr) {
            if (va->GetPath() != vb->GetPath())
                return false;
            continue;
        }
        if (!va->GetPath()->IsSamePath(*vb->GetPath()))
            return false;
    }
    return true;
}

bool IsSameClipping(const std::shared_ptr<CClipping>& a, const std::shared_ptr<CClipping>& b) {
    return IsSameClipping(a.get(), b.get());
}

bool IsSameImagePlacement(const PageElement& a, const PageElement& b) {
    if (a.GetType() != b.GetType())
        return false;
    if (a.GetType() == PageElement::kRasterImage) {
        const auto& image = static_cast<const RasterImage&>(b);
        if (image.GetXObject() != nullptr && image.GetXObject()->GetSubtype() == XObject::kForm)
            return false;
    } else if (a.GetType() != PageElement::kInlineImage) {
        return false;
    }
    // Only the two image types get this far, which is what makes the casts to GraphicsObject
    // valid.
    const auto& ga = static_cast<const GraphicsObject&>(a);
    const auto& gb = static_cast<const GraphicsObject&>(b);
    const Math::Matrix& ma = ga.params.ctm;
    const Math::Matrix& mb = gb.params.ctm;
    if (!Close(ma.a(), mb.a()) || !Close(ma.b(), mb.b()) || !Close(ma.c(), mb.c()) ||
        !Close(ma.d(), mb.d()) || !Close(ma.e(), mb.e()) || !Close(ma.f(), mb.f()))
        return false;
    return IsSameClipping(ga.params.clipping, gb.params.clipping);
}

namespace {

// What the run draws under: its object's clipping when it has one (the runs write under it),
// else its own. A header's text holds no clipping of its own while its runs keep the page's, and
// the form it writes reads back with that clipping at BT.
const CClipping* DrawnClipping(const TextObject& text, const CPhrase& run) {
    return text.GetClipping() != nullptr ? text.GetClipping().get() : run.params.clipping.get();
}

}  // namespace

bool IsSameTextObject(const TextObject& a, const TextObject& b) {
    std::vector<const CPhrase*> ra;
    std::vector<const CPhrase*> rb;
    for (const auto& run : a.GetRuns())
        ra.push_back(run.get());
    for (const auto& run : b.GetRuns())
        rb.push_back(run.get());
    if (ra.size() != rb.size())
        return false;
    // A pair is erased from both lists, so no run serves twice, and i then already stands at the
    // next run. Runs a, a against a, b: the first a pairs, the second meets just b and is passed
    // over, and one run is left in both lists.
    for (size_t i = 0; i < ra.size();) {
        bool paired = false;
        for (size_t j = 0; j < rb.size(); ++j) {
            if (IsSamePhrase(*ra[i], *rb[j]) &&
                IsSameClipping(DrawnClipping(a, *ra[i]), DrawnClipping(b, *rb[j]))) {
                ra.erase(ra.begin() + static_cast<std::ptrdiff_t>(i));
                rb.erase(rb.begin() + static_cast<std::ptrdiff_t>(j));
                paired = true;
                break;
            }
        }
        if (!paired)
            ++i;
    }
    return ra.empty() && rb.empty();
}

}  // namespace Core
