#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/forms/variable_text.h"
#include "engine/forms/widget_annotation.h"

namespace Core {

class PredefinedAppStreamsMan;
class SignatureFormField;
class TextObject;

// The widget of a signature field: the signer's name and the signing date as centred lines at
// the bottom of the box, and above them the widget's icon, which for a widget made here is the
// built-in signature logo. The text is laid out by the editable-text part.
class SignatureWidgetAnnotation : public WidgetAnnotation, public VariableText {
public:
    // The annotation's rectangle, not the text area's.
    using WidgetAnnotation::SetRect;

    // A widget read from a file: it shows no logo of its own.
    SignatureWidgetAnnotation(Repository* repository, CPDF_Root* catalog);
    // A widget made here, with the document's built-in appearances (not owned) as the source of
    // its logo, placed at `rect`.
    SignatureWidgetAnnotation(Repository* repository, CPDF_Root* catalog,
                              const Math::Rectangle& rect, PredefinedAppStreamsMan* logoSource);
    ~SignatureWidgetAnnotation() override;

    // The base's entries; an unsigned field's widget loses its border; the appearance is built
    // when there is none.
    bool Load(const PDFObjectDictionary& dictionary, const PDFObjectReference* reference) override;
    // The normal appearance of the empty state: background and border, the text at the bottom,
    // the icon fitted into the room above it.
    void UpdateAppearance() override;

    // "Signed by: NAME", CR, "Date: DATE" when the field has a digital ID; else empty.
    std::u16string GetAppearanceText() const;
    // Lays the text out centred in `box` (a font size of 0 draws at 14), moves it to the box's
    // bottom and appends it; the box's bottom rises above the text.
    void AddAppearanceText(XObjectForm& form, Math::Rectangle& box);
    // Moves the laid-out lines down onto the box's bottom edge; the box's bottom becomes 3 units
    // above their top.
    static void MoveTextToBottom(TextObject& text, Math::Rectangle& box);
    // Appends the image form scaled to fit the box, centred across the free direction.
    static void AddFittedImage(XObjectForm& form, const Math::Rectangle& box,
                               const std::shared_ptr<XObjectForm>& image);

    // The built-in logo: a content stream of filled DeviceRGB paths, without filter, in the box
    // 0 0 230 230.
    static const uint8_t* GetLogoContent();
    static size_t GetLogoSize();
    static int32_t GetLogoFilter() { return 0; }
    static Math::Rectangle GetLogoBoundingBox();

    // The widget's field as a signature field, or empty.
    std::shared_ptr<SignatureFormField> GetSignatureField() const;

private:
    PredefinedAppStreamsMan* logoSource_ = nullptr;
};

}  // namespace Core
