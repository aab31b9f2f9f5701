/*
 * Connects a GalleryComboBox to its command in both directions. A choice in the box reaches
 * Execute through onChosen and OnKitExecute, and a value pushed by the action comes in through
 * ApplyValue. TextFontSelecter keeps this wiring but passes a font family in place of the text, so
 * it overrides both ends.
 */
#include "app/ribbon/bar/combo_controls.h"

#include "app/ribbon/bar/gallery_combo_box.h"
#include "app/ribbon/bar/gallery_item_font_face.h"

ComboControl::ComboControl(RibbonLayout::Control layout, std::shared_ptr<Action> action,
                           GalleryComboBox* box)
    : WindowControl(std::move(layout), std::move(action), box), box_(box) {
    if (box_ != nullptr)
        box_->onChosen = [this] { OnKitExecute(); };
}

void ComboControl::Execute() {
    if (box_ != nullptr)
        Run(Params<wxString>(box_->GetValue()));
}

std::unique_ptr<RibbonControl> ComboControl::Clone() const {
    return CloneAs<ComboControl>(*this, Layout(), nullptr);
}

void ComboControl::ApplyValue(const ActionParams& parameters) {
    if (box_ == nullptr)
        return;
    if (const auto* text = dynamic_cast<const Params<wxString>*>(&parameters)) {
        // The search is case-sensitive. A text with no entry of its own, such as a size that is
        // not in the list, is set as plain text.
        const int index = box_->FindString(text->value, true);
        if (index != wxNOT_FOUND)
            box_->SetSelection(index);
        else
            box_->SetValue(text->value);
    }
}

void TextFontSelecter::Execute() {
    GalleryComboBox* box = Box();
    if (box == nullptr)
        return;
    const int index = box->GetSelection();
    if (index == wxNOT_FOUND)
        return;
    // The box's row number is used directly as the index into its items. An item that is not a
    // font face fails the cast, and the action does not run.
    const auto* face = dynamic_cast<const CGallery_Item_Font_Face*>(
        box->GetItems().At(static_cast<size_t>(index)));
    if (face != nullptr)
        Run(Params<Core::FontFamilyHandle>(face->GetFamily()));
}

std::unique_ptr<RibbonControl> TextFontSelecter::Clone() const {
    return CloneAs<TextFontSelecter>(*this, Layout(), nullptr);
}

void TextFontSelecter::ApplyValue(const ActionParams& parameters) {
    GalleryComboBox* box = Box();
    const auto* family = dynamic_cast<const Params<Core::FontFamilyHandle>*>(&parameters);
    if (box == nullptr || family == nullptr)
        return;
    const GalleryItems& items = box->GetItems();
    for (size_t i = 0; i < items.Count(); ++i) {
        const auto* face = dynamic_cast<const CGallery_Item_Font_Face*>(items.At(i));
        if (face != nullptr && face->GetFamily() == family->value) {
            box->SetSelection(static_cast<int>(i));
            return;
        }
    }
    // Without this the box would go on showing the previous family.
    box->SetSelection(wxNOT_FOUND);
}
