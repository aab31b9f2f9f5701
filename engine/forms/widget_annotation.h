#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/forms/action_tree_entry.h"
#include "engine/forms/annotation.h"
#include "engine/forms/command_interface.h"
#include "engine/page/elements/graphics_parameters.h"
#include "engine/page/elements/text_state.h"

namespace Graphics {
class Surface;
}

namespace Core {

class BorderStyle;
class CClipping;
class CPDF_Root;
class Color;
class FontResource;
class FormField;
class PageElement;
class PageResources;
class PDFActionTree;
class RasterImage;
class VectorImage;
class XObjectForm;

// A form field's widget (/Subtype /Widget): the highlighting mode, the appearance
// characteristics MK, the activation and additional actions, the border style and the default
// appearance, bound to the field it belongs to. A widget writes itself at every save, from
// the dictionary it was read from (or that its field keeps), so that the field's entries of a
// widget merged with its field stay.
class WidgetAnnotation : public Annotation, public virtual CommandInterface {
public:
    // Code of the engine exceptions for entries of the wrong kind, and of additional actions.
    static constexpr int32_t kWrongEntry = 61;
    static constexpr int32_t kWrongAdditionalAction = 21;
    enum HighlightMode : int32_t { kNone = 0, kInvert = 1, kOutline = 2, kPush = 3, kToggle = 4 };
    // Field flags.
    static constexpr uint32_t kReadOnly = 1;
    static constexpr uint32_t kRequired = 2;
    static constexpr uint32_t kNoExport = 8;
    static constexpr uint32_t kRadio = 0x8000;
    static constexpr uint32_t kPushButton = 0x10000;

    class IconFit {
    public:
        int32_t scaleWhen = 'N';
        int32_t scaleType = 'P';
        float alignX = 0.5f;
        float alignY = 0.5f;
        bool fitBounds = false;
    };

    // The ten additional actions, by the keys E, X, D, U, Fo, Bl, PO, PC, PV, PI.
    class AdditionalActions {
    public:
        static constexpr size_t kCount = 10;
        static constexpr std::array<const char*, kCount> kKeys = {"E",  "X",  "D",  "U",  "Fo",
                                                                  "Bl", "PO", "PC", "PV", "PI"};
        explicit AdditionalActions(CPDF_Root* catalog);
        const std::shared_ptr<PDFActionTree>& GetTree(size_t index) const {
            return entries[index]->GetTree();
        }
        std::array<std::unique_ptr<ActionTreeEntry>, kCount> entries;
    };

    // The defaults: highlight invert, no MK entries, empty actions on the catalog (not owned).
    WidgetAnnotation(Repository* repository, CPDF_Root* catalog);
    ~WidgetAnnotation() override;

    // The base's entries, then H, MK (false when it is no dictionary), A, AA (an entry that is
    // no dictionary throws CDocument_Exception 21), BS and DA.
    bool Load(const PDFObjectDictionary& dictionary, const PDFObjectReference* reference) override;
    // Writes the widget with Subtype, H (unless invert), MK, A, AA, BS and DA, and Parent when the
    // field is another object; marks the field changed. Always stored; the modified mark stays.
    std::unique_ptr<PDFObjectReference> Save(PDFObjectArray* annots,
                                             const PDFObjectReference* unused) override;
    // The base's; a resize of 0.05 or more in either direction rebuilds the appearance of a
    // widget with a field.
    void SetRect(const Math::Rectangle& rect) override;
    // The base's drawing; in down mode with highlight invert, Rect inverted on the surface.
    void DrawAppearance(DrawContext& context, bool force) override;
    // Rebuilds the normal appearance of the current state. This version serves widgets of no
    // known field kind: the background and border go into the state's appearance (a new one when
    // it has none); the widget kinds rebuild their appearances whole.
    virtual void UpdateAppearance();
    // The form of `current` (or a new form when it paints none) emptied, with new resources (the
    // form's default resources attached), the rotated box and the form matrix, DA resolved, and
    // background and border drawn; answers a new element painting it. A form that is stored in
    // the file already is not changed: a new one takes its place.
    virtual std::shared_ptr<RasterImage> CreateAppearanceForm(
        const std::shared_ptr<RasterImage>& current);
    // Appends the rectangular background and border, with bevel bands or an underline by the
    // border style.
    virtual void DrawBackgroundAndBorder(XObjectForm& form);
    // Two filled bands one unit wide just inside a border of width `width` in `box`: colour `a`
    // along the left and top edges, `b` along the bottom and right edges.
    void DrawBevel(XObjectForm& form, float width, const Math::Rectangle& box,
                   const GraphicsParameters& parameters, std::shared_ptr<Color> a,
                   std::shared_ptr<Color> b) const;
    // The element (a graphics object or a text object) is clipped to the inside of the border.
    void ClipToInterior(PageElement& element) const;
    // The clipping of the inside of the border, in the form's space.
    std::shared_ptr<CClipping> InteriorClipping() const;
    // (0, 0, W', H'): the size of Rect turned by the rotation R.
    Math::Rectangle GetRotatedBox() const;
    // The appearance form's matrix: the rotation R, then the move that puts the turned box at
    // the origin.
    Math::Matrix GetFormMatrix() const;
    // Maps the appearance form's space onto Rect on the page, as drawing does.
    Math::Matrix GetWidgetMatrix() const;

    void SetFormField(const std::shared_ptr<FormField>& field) { field_ = field; }
    std::shared_ptr<FormField> GetFormField() const { return field_.lock(); }
    // Set by a field after it wrote a value into the widget's text; the form GUI reads and
    // clears it.
    void SetValueChanged(bool changed) noexcept { valueChanged_ = changed; }
    bool IsValueChanged() const noexcept { return valueChanged_; }
    // Set when the widget is made and whenever its field's value is set: the form GUI shows
    // the value through the field's Format script before it next draws the widget, and clears
    // it.
    void SetFormatPending(bool pending) noexcept { formatPending_ = pending; }
    bool IsFormatPending() const noexcept { return formatPending_; }

    // Flags of the owning field; a setter marks the widget modified. Without a field the
    // readers answer false (read-only: true) and the setters change nothing.
    bool IsReadOnly() const;
    void SetReadOnly(bool on) { SetFieldFlag(kReadOnly, on); }
    bool IsRequired() const { return HasFieldFlag(kRequired); }
    void SetRequired(bool on) { SetFieldFlag(kRequired, on); }
    bool IsNoExport() const { return HasFieldFlag(kNoExport); }
    void SetNoExport(bool on) { SetFieldFlag(kNoExport, on); }
    bool IsPushButton() const { return HasFieldFlag(kPushButton); }
    bool IsRadio() const { return HasFieldFlag(kRadio); }

    // Visual properties: a change resets and rebuilds the appearance and marks the widget.
    int32_t GetHighlightMode() const noexcept { return highlightMode_; }
    void SetHighlightMode(int32_t mode);
    int32_t GetRotation() const noexcept { return rotation_; }
    void SetRotation(int32_t rotation);
    const std::shared_ptr<Color>& GetBorderColor() const noexcept { return borderColor_; }
    // An empty colour is ignored.
    void SetBorderColor(std::shared_ptr<Color> color);
    const std::shared_ptr<Color>& GetBackgroundColor() const noexcept { return backgroundColor_; }
    // Always stored and rebuilt, also when empty or equal.
    void SetBackgroundColor(std::shared_ptr<Color> color);
    const std::u16string& GetNormalCaption() const noexcept { return normalCaption_; }
    void SetNormalCaption(std::u16string caption);
    const std::u16string& GetRolloverCaption() const noexcept { return rolloverCaption_; }
    const std::u16string& GetDownCaption() const noexcept { return downCaption_; }
    // Kind 0 normal, 1 rollover, 2 down; GetIcon answers the normal icon for other kinds.
    const std::shared_ptr<XObjectForm>& GetIcon(int32_t kind) const;
    void SetIcon(int32_t kind, std::shared_ptr<XObjectForm> icon);
    const IconFit& GetIconFit() const noexcept { return iconFit_; }
    void SetScaleWhen(int32_t when);
    void SetScaleType(int32_t type);
    void SetIconAlignX(float x);
    void SetIconAlignY(float y);
    void SetFitBounds(bool fit);
    int32_t GetTextPosition() const noexcept { return textPosition_; }
    void SetTextPosition(int32_t position);
    // The border style's width, else the /Border record's, else 0.
    float GetEffectiveBorderWidth() const;
    void SetBorderWidth(float width);
    // The border style's code; else dashed when /Border has dashes; else solid.
    int32_t GetBorderStyleCode() const;
    void SetBorderStyleCode(int32_t code);
    bool IsBorderVisible() const noexcept { return borderVisible_; }
    const std::shared_ptr<BorderStyle>& GetBorderStyle() const noexcept { return borderStyle_; }
    const std::shared_ptr<PDFActionTree>& GetAction() const noexcept { return action_.GetTree(); }
    // Stores the actions and marks the widget; no rebuild.
    void SetAction(std::shared_ptr<PDFActionTree> action);
    const AdditionalActions& GetAdditionalActions() const noexcept { return additionalActions_; }

    // The default appearance: DA as this widget's dictionary holds it, and the text colour,
    // font and size taken from it.
    const std::string& GetDefaultAppearance() const noexcept { return defaultAppearance_; }
    bool IsDefaultAppearanceResolved() const noexcept { return defaultAppearanceResolved_; }
    // 0x00BBGGRR.
    void SetTextColor(uint32_t color);
    // 0xFFRRGGBB of the text colour.
    uint32_t GetTextColor() const;
    void SetFontSize(float size);
    float GetFontSize() const noexcept { return textState_.font.size; }
    void SetFont(std::shared_ptr<FontResource> font);
    const std::shared_ptr<FontResource>& GetFont() const noexcept { return textState_.font.font; }
    const GraphicsParameters& GetTextGraphics() const noexcept { return textGraphics_; }
    const TextState& GetTextState() const noexcept { return textState_; }

    // DA parsed once into the text colour, font and size: the widget's, else the field's, else
    // the form's, with names taken from `resources` (the form's default resources when null).
    // Nothing without a field and a form.
    void ResolveDefaultAppearance(PageResources* resources);
    // Builds the appearance when there is none; otherwise resolves DA with its form's resources.
    void RefreshDefaultAppearance();
    // DA followed by an empty text object, parsed as content; the state it leaves becomes the
    // text colour, font and size. A DA that does not parse leaves the defaults; never throws.
    void ParseDefaultAppearance(PageResources& resources, const std::string& da);
    // The text colour, font and size as DA operators, the graphics state first. The font is
    // named as DA named it; one the form's default resources lack is entered there.
    std::string BuildDefaultAppearanceString();
    // Before a save: the regenerated DA goes onto a field of one widget (the widget writes none),
    // else onto the widget.
    void StoreDefaultAppearance();

    // The current appearance goes; the widget is marked.
    void ResetAppearance();
    // Tells the appearance's form to drop what it cached of its drawing.
    void InvalidateAppearance();
    // Rect outlined on the surface with a black hairline.
    void DrawFrame(Graphics::Surface& surface);
    CPDF_Root* GetCatalog() const noexcept { return catalog_; }
    // The letters of the text the last appearance built could not draw in any font it tried;
    // empty when it drew them all.
    const std::u16string& GetUndrawable() const noexcept { return undrawable_; }

protected:
    void CollectModelledKeys(std::vector<std::string_view>& keys) const override;
    const PDFObjectDictionary* CompositionBase() const override;
    // The text state and colours of DA for building text: a copy, with a font (the
    // repository's default one when DA named none).
    TextState TextStateForBuilding();
    // TextStateForBuilding for the text the appearance shows, in a font that draws its letters:
    // DA's when it draws them all; else the installed face of DA's font, or the default font,
    // whichever draws more of them, entered into the resources. Letters none of them draws are
    // kept for GetUndrawable.
    TextState TextStateForBuilding(const std::u16string& text, PageResources* resources);
    // The border style's code changed for one build without a rebuild (the down appearance of
    // a bevel); no effect without a border style.
    void SetBorderStyleCodeQuietly(int32_t code);
    // Visible: a border width other than 0 and a border colour.
    void UpdateBorderVisible();
    // The font size changed for one build, without a rebuild; DA counts as resolved.
    void SetFontSizeQuietly(float size);
    void SetDefaultAppearanceResolved(bool resolved) noexcept {
        defaultAppearanceResolved_ = resolved;
    }
    // A clipping to the rectangle, in the form's space.
    static std::shared_ptr<CClipping> RectangleClipping(const Math::Rectangle& area);
    // Paints the bevel bands of a border of the width in the two greys, for the frame's
    // graphics parameters.
    using BevelPainter =
        std::function<void(float width, std::shared_ptr<Color> upper, std::shared_ptr<Color> lower,
                           const GraphicsParameters& parameters)>;
    // Appends the background and border path without its outline, painted by BC and BG, its
    // width clamped to half the box (answered in `width`), dashed, beveled through `bevel` or
    // underlined by the border style; answers the path for its outline.
    VectorImage& AppendFrame(XObjectForm& form, float& width, const BevelPainter& bevel);

private:
    bool LoadAppearanceCharacteristics(const PDFObject& value);
    void LoadIconFit(const PDFObject& value);
    void LoadAdditionalActions(const PDFObject& value);
    std::unique_ptr<PDFObjectDictionary> BuildAppearanceCharacteristics();
    std::unique_ptr<PDFObjectDictionary> BuildIconFit() const;
    std::unique_ptr<PDFObjectDictionary> BuildAdditionalActions();
    bool HasFieldFlag(uint32_t flag) const;
    void SetFieldFlag(uint32_t flag, bool on);
    // ResetAppearance, UpdateAppearance, marked.
    void Rebuild();

    int32_t highlightMode_ = kInvert;
    int32_t rotation_ = 0;
    bool borderVisible_ = false;
    std::shared_ptr<Color> borderColor_;
    std::shared_ptr<Color> backgroundColor_;
    std::u16string normalCaption_;
    std::u16string rolloverCaption_;
    std::u16string downCaption_;
    std::shared_ptr<XObjectForm> normalIcon_;
    std::shared_ptr<XObjectForm> rolloverIcon_;
    std::shared_ptr<XObjectForm> downIcon_;
    IconFit iconFit_;
    int32_t textPosition_ = 0;
    ActionTreeEntry action_;
    AdditionalActions additionalActions_;
    std::shared_ptr<BorderStyle> borderStyle_;
    std::weak_ptr<FormField> field_;
    bool valueChanged_ = false;
    bool formatPending_ = true;
    CPDF_Root* catalog_;
    bool defaultAppearanceResolved_ = false;
    std::string defaultAppearance_;
    GraphicsParameters textGraphics_;
    TextState textState_;
    std::u16string undrawable_;
};

}  // namespace Core
