/*
 * Builds the appearances of check boxes, radio buttons and push buttons and steps them through
 * their states. Load takes the state names from the appearances already present and then selects
 * the normal one. UpdateAppearance walks stateNames_ and asks BuildStateAppearance for one form
 * per state and mode, which AddIcon and AddCaption then fill. The state name, not a flag, decides
 * whether a check glyph is drawn, so a state must carry its right name before a rebuild. Radio
 * buttons replace the rectangular frame with an ellipse and half-ring bevels.
 */
#include "engine/forms/button_widget_annotation.h"

#include <algorithm>
#include <cmath>

#include "engine/forms/border_style.h"
#include "engine/forms/form_field.h"
#include "engine/page/elements/clipping.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/phrase_glyph.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/elements/vector_clip_object.h"
#include "engine/page/elements/vector_image.h"
#include "engine/page/elements/x_object_form.h"
#include "engine/page/resources/repository.h"
#include "engine/render/colour/color.h"

namespace Core {

namespace {

// Length of a Bézier handle, as a fraction of the radius, at which a cubic curve closely follows a
// quarter of an ellipse; a radius of 10 gives handles of about 5.52.
constexpr float kBezier = 0.5522848f;
// Below this a size counts as none: nothing is fitted to it.
constexpr float kTinySize = 1e-4f;

// Taking the smaller edge gives the true left side even when a rectangle has its edges swapped;
// the fitting code below relies on that.
float Left(const Math::Rectangle& r) {
    return std::min(r.left, r.right);
}

float Bottom(const Math::Rectangle& r) {
    return std::min(r.bottom, r.top);
}

// A rectangle of the form's space from its lower-left corner and size.
Math::Rectangle Box(float left, float bottom, float width, float height) {
    // The upper edge comes second and the lower one last: Box(2, 3, 10, 5) has left 2, top 8,
    // right 12 and bottom 3.
    return Math::Rectangle(left, bottom + height, left + width, bottom);
}

// Half an ellipse as two Bézier quarters, from one end to the other: over the top when `upper`
// (right to left), under the bottom otherwise (left to right). The first point is `LineTo`d
// unless `move`.
void HalfEllipse(VectorImage& path, const Math::Rectangle& box, bool upper, bool move) {
    const Math::Point centre = box.Center();
    const float rx = box.Width() / 2.0f;
    const float ry = box.Height() / 2.0f;
    const float sy = upper ? 1.0f : -1.0f;
    // The upper half starts at the right and the lower half at the left, so both run
    // counter-clockwise with y pointing up.
    const float from = upper ? 1.0f : -1.0f;
    const float x0 = centre.x + from * rx;
    if (move)
        path.MoveTo(x0, centre.y);
    else
        path.LineTo(x0, centre.y);
    path.CurveTo(x0, centre.y + sy * kBezier * ry, centre.x + from * kBezier * rx,
                 centre.y + sy * ry, centre.x, centre.y + sy * ry);
    path.CurveTo(centre.x - from * kBezier * rx, centre.y + sy * ry, centre.x - from * rx,
                 centre.y + sy * kBezier * ry, centre.x - from * rx, centre.y);
}

// The same half the other way round.
void HalfEllipseBack(VectorImage& path, const Math::Rectangle& box, bool upper) {
    const Math::Point centre = box.Center();
    const float rx = box.Width() / 2.0f;
    const float ry = box.Height() / 2.0f;
    const float sy = upper ? 1.0f : -1.0f;
    // The signs are mirrored against HalfEllipse, so this arc begins on the side where that one
    // ended. The LineTo is then the short edge between the outer and the inner arc.
    const float to = upper ? 1.0f : -1.0f;
    path.LineTo(centre.x - to * rx, centre.y);
    path.CurveTo(centre.x - to * rx, centre.y + sy * kBezier * ry, centre.x - to * kBezier * rx,
                 centre.y + sy * ry, centre.x, centre.y + sy * ry);
    path.CurveTo(centre.x + to * kBezier * rx, centre.y + sy * ry, centre.x + to * rx,
                 centre.y + sy * kBezier * ry, centre.x + to * rx, centre.y);
}

}  // namespace

ButtonWidgetAnnotation::ButtonWidgetAnnotation(Repository* repository, CPDF_Root* catalog)
    : WidgetAnnotation(repository, catalog) {}

ButtonWidgetAnnotation::ButtonWidgetAnnotation(Repository* repository, CPDF_Root* catalog,
                                               const Math::Rectangle& rect)
    : WidgetAnnotation(repository, catalog) {
    SetRect(rect);
}

ButtonWidgetAnnotation::~ButtonWidgetAnnotation() = default;

ButtonWidgetAnnotation::ButtonKind ButtonWidgetAnnotation::Kind() const {
    // The push button test comes first, so a field that answers to both tests counts as a push
    // button.
    if (IsPushButton())
        return kPushButtonKind;
    return IsRadio() ? kRadioButton : kCheckBox;
}

bool ButtonWidgetAnnotation::Load(const PDFObjectDictionary& dictionary,
                                  const PDFObjectReference* reference) {
    if (!WidgetAnnotation::Load(dictionary, reference))
        return false;
    // Filled before anything that may rebuild the appearances, because UpdateAppearance loops over
    // these names and would have none to build for a check box.
    stateNames_ = GetAppearances().GetStateNames();
    SetAppearanceMode(0);
    RefreshDefaultAppearance();
    return true;
}

void ButtonWidgetAnnotation::SetAppearanceMode(int32_t mode) {
    WidgetAnnotation::SetAppearanceMode(mode);
    // A named state without an appearance is left as it is; the fallback applies only when both
    // are missing.
    if (GetAppearance() != nullptr || !GetAppearanceState().empty())
        return;
    SetAppearanceState(Kind() == kPushButtonKind ? std::string() : std::string("Off"));
    // This must be the base's method: a push button's state is still empty here, so calling this
    // override again could recurse without end.
    WidgetAnnotation::SetAppearanceMode(mode);
}

std::string ButtonWidgetAnnotation::GetOnStateName() const {
    // The set is sorted, so "first" means first in byte order, not in file order: of "Yes", "Off"
    // and "1" the result is "1".
    for (const std::string& name : stateNames_) {
        if (name != "Off")
            return name;
    }
    return {};
}

void ButtonWidgetAnnotation::SetOnStateName(const std::string& name) {
    stateNames_ = {"Off", name};
    const std::string& state = GetAppearanceState();
    // The state is renamed before the rebuild, because UpdateAppearance looks up the current
    // appearance under the state's name. "Off" and an empty state stay as they are.
    if (!state.empty() && state != "Off")
        SetAppearanceState(name);
    UpdateAppearance();
    SetAppearanceMode(0);
}

void ButtonWidgetAnnotation::ToggleState() {
    if (Kind() != kPushButtonKind && !stateNames_.empty()) {
        const std::shared_ptr<FormField> field = GetFormField();
        const uint32_t flags = field != nullptr ? field->GetFlags() : 0;
        const bool skipOff = (flags & (kRadio | kNoToggleToOff)) != 0;
        // Copied into a vector because the step to the next state needs positions, which a set's
        // iterators do not give.
        const std::vector<std::string> names(stateNames_.begin(), stateNames_.end());
        const auto found = std::find(names.begin(), names.end(), GetAppearanceState());
        // The next name, wrapping at the end: with "Off" and "Yes", state "Yes" is at 1 and leads
        // to (1 + 1) % 2 = 0, "Off". A state that is not among the names starts at 0.
        size_t index = found == names.end() ? 0 : (found - names.begin() + 1) % names.size();
        bool reached = true;
        if (skipOff) {
            reached = false;
            // Moves past "Off", so in the example above a radio button comes back to "Yes". The
            // loop is bounded by the number of names: if "Off" is the only one, nothing is reached
            // and the state is kept.
            for (size_t step = 0; step < names.size(); ++step) {
                if (names[index] != "Off") {
                    reached = true;
                    break;
                }
                index = (index + 1) % names.size();
            }
        }
        if (reached)
            SetAppearanceState(names[index]);
    }
    // Runs for push buttons too: the mode stays the same, but the appearance is selected again for
    // the state that now holds.
    SetAppearanceMode(GetAppearanceMode());
}

void ButtonWidgetAnnotation::UpdateAppearance() {
    if (GetFormField() == nullptr)
        return;
    // A push button needs no named states, but the loop below builds one set of appearances per
    // name, so it gets a single empty name.
    if (stateNames_.empty() && Kind() == kPushButtonKind)
        stateNames_.insert(std::string());
    AppearanceDictionary& appearances = GetAppearances();
    appearances.Clear();
    const int32_t mode = GetHighlightMode();
    for (const std::string& state : stateNames_) {
        std::u16string caption = GetNormalCaption();
        appearances.SetNormal(state, BuildStateAppearance(state, caption, GetIcon(0)));
        // Rollover and down appearances are built only for the push and toggle highlight modes;
        // the others get by with the normal one.
        if (mode != kPush && mode != kToggle)
            continue;
        // The caption carries over from step to step: with normal "OK", rollover "Go" and no down
        // caption, the pressed button shows "Go". Icons have no such fallback here, and a missing
        // one leaves the caption alone.
        if (!GetRolloverCaption().empty())
            caption = GetRolloverCaption();
        appearances.SetRollover(state, BuildStateAppearance(state, caption, GetIcon(1)));
        if (!GetDownCaption().empty())
            caption = GetDownCaption();
        // Pressed, a beveled button looks inset and an inset one beveled.
        const int32_t style = GetBorderStyleCode();
        // BuildStateAppearance reads the border style from the widget itself, so the style is
        // exchanged for the time of the call and put back before the next state's normal
        // appearance is built.
        const bool swap = style == BorderStyle::Beveled || style == BorderStyle::Inset;
        if (swap)
            SetBorderStyleCodeQuietly(style == BorderStyle::Beveled ? BorderStyle::Inset
                                                                    : BorderStyle::Beveled);
        appearances.SetDown(state, BuildStateAppearance(state, caption, GetIcon(2)));
        if (swap)
            SetBorderStyleCodeQuietly(style);
    }
    // Assigned only after the loop, which iterates over this very set.
    stateNames_ = appearances.GetStateNames();
    // Whatever mode was shown before, the widget ends up with the normal appearance of its current
    // state.
    std::shared_ptr<RasterImage> current = appearances.GetNormal(GetAppearanceState());
    SetAppearance(current);
    InvalidateAppearance();
}

std::shared_ptr<RasterImage> ButtonWidgetAnnotation::BuildStateAppearance(
    const std::string& state, const std::u16string& caption,
    const std::shared_ptr<XObjectForm>& icon) {
    std::shared_ptr<RasterImage> element = CreateAppearanceForm(nullptr);
    auto& form = static_cast<XObjectForm&>(*element->GetXObject());
    const int32_t style = GetBorderStyleCode();
    // Keeps the content clear of the border: a border of 1 gives an inset of 2, or 3 when beveled
    // or inset, as those styles take more room.
    float inset = GetEffectiveBorderWidth() + 1.0f;
    if (style == BorderStyle::Beveled || style == BorderStyle::Inset)
        inset += 1.0f;
    const Math::Rectangle& rect = GetRect();
    // The inset ends up at no more than half of either side, so it also fits when the rotated box
    // has width and height exchanged. With a height of 4, an inset of 3 becomes 2.
    if (rect.Height() < 2.0f * inset)
        inset = rect.Height() / 2.0f;
    if (rect.Width() < 2.0f * inset)
        inset = rect.Width() / 2.0f;
    const Math::Rectangle box = GetRotatedBox();
    const float width = std::max(0.0f, box.Width() - 2.0f * inset);
    const float height = std::max(0.0f, box.Height() - 2.0f * inset);
    const Math::Rectangle content = Box(inset, inset, width, height);
    // Without an icon, or on a check box or radio button, the text position is ignored and the
    // caption gets the whole content area.
    if (Kind() != kPushButtonKind || icon == nullptr) {
        AddCaption(form, state, caption, content);
        return element;
    }
    Math::Rectangle iconArea;
    Math::Rectangle captionArea;
    bool hasIcon = true;
    bool hasCaption = true;
    // The position chooses the caption alone (0), the icon alone (1), the caption below (2), above
    // (3), right (4) or left (5) of the icon, or over it (6). Stacked, the icon gets 80 percent of
    // the height; side by side, 66 percent of the width. Other values draw neither.
    switch (GetTextPosition()) {
        case 0:
            hasIcon = false;
            captionArea = content;
            break;
        case 1:
            hasCaption = false;
            iconArea = content;
            break;
        case 2:
            iconArea = Box(inset, inset + 0.2f * height, width, 0.8f * height);
            captionArea = Box(inset, inset, width, 0.2f * height);
            break;
        case 3:
            iconArea = Box(inset, inset, width, 0.8f * height);
            captionArea = Box(inset, inset + 0.8f * height, width, 0.2f * height);
            break;
        case 4:
            iconArea = Box(inset, inset, 0.66f * width, height);
            captionArea = Box(inset + 0.66f * width, inset, 0.34f * width, height);
            break;
        case 5:
            iconArea = Box(inset + 0.34f * width, inset, 0.66f * width, height);
            captionArea = Box(inset, inset, 0.34f * width, height);
            break;
        case 6:
            iconArea = content;
            captionArea = content;
            break;
        default:
            hasIcon = false;
            hasCaption = false;
            break;
    }
    // The icon goes in first, so that in position 6 the caption is painted on top of it.
    if (hasIcon)
        AddIcon(form, icon, iconArea);
    if (hasCaption)
        AddCaption(form, state, caption, captionArea);
    return element;
}

void ButtonWidgetAnnotation::AddCaption(XObjectForm& form, const std::string& state,
                                        const std::u16string& caption,
                                        const Math::Rectangle& area) {
    // An empty caption alone is no reason to stop: a check box in state "Yes" still needs its
    // glyph.
    if (caption.empty() && state.empty())
        return;
    if (!IsDefaultAppearanceResolved())
        ResolveDefaultAppearance(form.GetResources().get());
    TextState textState = TextStateForBuilding();
    GraphicsParameters graphics = GetTextGraphics();
    // A size of 0 means automatic: it starts from the height of the area, and the fitting below
    // shrinks the text if it comes out too large.
    if (textState.font.size == 0.0f)
        textState.font.size = area.Height();
    const ButtonKind kind = Kind();
    if (kind != kPushButtonKind && state != "Off") {
        if (std::shared_ptr<FontResource> dingbats = GetRepository()->GetZapfDingbatsFont()) {
            // Replacing the font object would lose the size worked out above, so it is carried
            // over. If the font cannot be had, the one from the default appearance stays.
            const float size = textState.font.size;
            textState.font = CCore_Font(std::move(dingbats), "ZaDb");
            textState.font.size = size;
        }
    }
    auto text = std::make_unique<TextObject>(nullptr);
    auto run = std::make_unique<CPhrase>(text.get(), textState, graphics);
    if (kind == kPushButtonKind) {
        for (size_t i = 0; i < caption.size(); ++i)
            run->InsertChar(i, caption[i]);
    } else if (state != "Off") {
        // The caption's first character, cut to its low byte, is the glyph code in ZapfDingbats;
        // without one, 'l' is a filled circle and '4' a check mark.
        const char glyph = !caption.empty()       ? static_cast<char>(caption[0] & 0xFF)
                           : kind == kRadioButton ? 'l'
                                                  : '4';
        run->InsertGlyph(0,
                         std::make_unique<PhraseGlyph>(run->GetTextState(), std::string(1, glyph)));
    }
    // An "Off" state inserts nothing and ends here, so its form gets no text.
    if (run->GetChars().empty())
        return;
    run->RecalculateWidths();
    Math::Rectangle bounds = run->GetBounds();
    // A run without extent is not fitted: its scale would not be a number.
    if (bounds.Width() > kTinySize && bounds.Height() > kTinySize) {
        // Text is only ever shrunk: bounds of 60 by 10 in an area of 30 by 10 give min(0.5, 1) =
        // 0.5. The bounds are measured again afterwards, as the centring needs the scaled size.
        const float k = std::min(area.Width() / bounds.Width(), area.Height() / bounds.Height());
        if (k < 1.0f) {
            run->params.ctm.ScalePercent(k * 100.0f, true);
            bounds = run->GetBounds();
        }
    }
    const Math::Matrix& m = run->params.ctm;
    // The wanted lower-left corner of the centred run. With an area 30 wide at 2 and bounds 10
    // wide at 1, e is 12, and the matrix below shifts by 12 - 1 = 11 while keeping its scale.
    const float e = (area.Width() - bounds.Width()) / 2.0f + Left(area);
    const float f = (area.Height() - bounds.Height()) / 2.0f + Bottom(area);
    run->params.ctm = Math::Matrix::MatrixFromCoefficients(
        m.a(), m.b(), m.c(), m.d(), m.e() + e - Left(bounds), m.f() + f - Bottom(bounds));
    text->Append(std::move(run));
    ClipToInterior(*text);
    form.GetContent()->Append(std::move(text));
}

void ButtonWidgetAnnotation::AddIcon(XObjectForm& form, const std::shared_ptr<XObjectForm>& icon,
                                     const Math::Rectangle& area) {
    const Math::Rectangle box = icon->GetBoundingBox();
    Math::Matrix matrix;
    // An icon without extent is placed as it is: it cannot be scaled to the area.
    if (box.Width() > kTinySize && box.Height() > kTinySize) {
        const float sx = area.Width() / box.Width();
        const float sy = area.Height() / box.Height();
        const IconFit& fit = GetIconFit();
        bool scale = false;
        // 'A' scales in any case, 'B' when the icon exceeds the area in either direction, 'S' when
        // it falls short in either. An icon of 100 by 50 in an area of 50 by 50 has factors 0.5
        // and 1, so 'B' scales it and 'S' does not.
        switch (fit.scaleWhen) {
            case 'A':
                scale = true;
                break;
            case 'B':
                scale = sx < 1.0f || sy < 1.0f;
                break;
            case 'S':
                scale = sx > 1.0f || sy > 1.0f;
                break;
            default:
                break;
        }
        if (scale) {
            // Proportional scaling takes the smaller factor so that both sides fit: the example
            // becomes 50 by 25. Other types stretch each side on its own.
            if (fit.scaleType == 'P')
                matrix.ScalePercent(std::min(sx, sy) * 100.0f, false);
            else
                matrix.ScalePercentXY(sx * 100.0f, sy * 100.0f, false);
        }
    }
    Math::Rectangle placed = box;
    matrix.TransformRectangle(placed);
    const IconFit& fit = GetIconFit();
    // The alignment is the share of the free space left before the icon: 20 in an area of 50 with
    // 0.5 leaves 15. Subtracting the placed corner cancels the offset of the icon's own box.
    const float e = (area.Width() - placed.Width()) * fit.alignX + Left(area) - Left(placed);
    const float f = (area.Height() - placed.Height()) * fit.alignY + Bottom(area) - Bottom(placed);
    matrix.Set(matrix.a(), matrix.b(), matrix.c(), matrix.d(), std::isfinite(e) ? e : Left(area),
               std::isfinite(f) ? f : Bottom(area));
    GraphicsParameters parameters;
    parameters.ctm = matrix;
    // An icon that was not scaled may be larger than its area; the clip keeps it off the caption
    // and the border.
    parameters.clipping = RectangleClipping(area);
    form.GetContent()->Append(std::make_unique<RasterImage>("icon", icon, parameters));
}

void ButtonWidgetAnnotation::DrawBackgroundAndBorder(XObjectForm& form) {
    if (Kind() != kRadioButton) {
        WidgetAnnotation::DrawBackgroundAndBorder(form);
        return;
    }
    const Math::Rectangle box = GetRotatedBox();
    float w = 0.0f;
    VectorImage& circle = AppendFrame(
        form, w,
        [&](float width, std::shared_ptr<Color> upper, std::shared_ptr<Color> lower,
            const GraphicsParameters& parameters) {
            AddRoundBevel(form, std::move(upper), std::move(lower), box, width, parameters);
        });
    // Drawn half a line width inside the box, so that a stroke of width w stays within it: in a
    // box 20 wide with w = 2 the ellipse runs from 1 to 19.
    circle.AddEllipse(w / 2.0f, w / 2.0f, box.Width() - w, box.Height() - w);
}

void ButtonWidgetAnnotation::AddRoundBevel(XObjectForm& form, std::shared_ptr<Color> upper,
                                           std::shared_ptr<Color> lower, const Math::Rectangle& box,
                                           float width, const GraphicsParameters& parameters) {
    // A half ring one unit thick: out along the outer arc and back along the inner one, so that
    // the fill covers only the band between them.
    const auto ring = [&](float outer, bool top, std::shared_ptr<Color> colour) {
        Math::Rectangle outside = box;
        outside.Deflate(outer);
        Math::Rectangle inside = outside;
        inside.Deflate(1.0f);
        auto path = std::make_unique<VectorImage>(parameters);
        path->SetPaintOperation(VectorImage::Fill);
        path->params.fillColor = std::move(colour);
        HalfEllipse(*path, outside, top, true);
        HalfEllipseBack(*path, inside, top);
        path->ClosePath();
        form.GetContent()->Append(std::move(path));
    };
    // The upper half lies directly inside the border and the lower half one unit deeper: for a
    // width of 1 they cover depths 1 to 2 and 2 to 3.
    ring(width, true, std::move(upper));
    ring(width + 1.0f, false, std::move(lower));
}

}  // namespace Core
