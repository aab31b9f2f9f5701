/*
 * Asks which pages get a background and in which colour, and warns before existing backgrounds are
 * replaced. The colour button works on `picked_`, while `colour_` is the result callers read.
 * OnInitDialog copies the result into the button's copy, and OnOK copies it back once the page
 * list and the warning have both passed. SetBackground therefore has to come before initialisation
 * for its colour to show in the button.
 */
#include "app/dialogs/command_dialogs/page_background_dialog.h"

#include <wx/stattext.h>

#include "app/commands/buttons/color_button.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "common/localization/localization.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"

namespace {

constexpr uint32_t kTemplate = 7500;
constexpr uint32_t kHint = 60434;
constexpr uint32_t kBackground = 2576;
constexpr uint32_t kColourLabel = 7502;
constexpr uint32_t kReplaceQuestion = 7503;

// 0xFF8000, for example, becomes red 0, green 128 and blue 255.
wxColour FromColorRef(uint32_t colour) {
    return wxColour(colour & 0xFF, colour >> 8 & 0xFF, colour >> 16 & 0xFF);
}

}  // namespace

PageBackgroundDialog::PageBackgroundDialog(int32_t pageCount, int32_t currentPage,
                                           Core::Document* document, wxWindow* parent)
    : RangeDialogOwner(u"PageBackgroundDialog", pageCount, currentPage, kTemplate, kHint, parent),
      document_(document),
      button_(new CColor_Button(&picked_)) {
    // Template 7500: the full panel, under it the label and the colour button, then OK and
    // Cancel.
    const int top = PanelHeight(true);
    const wxRect label = Units(10, 5, 100, 10, top);
    new wxStaticText(this, wxID_ANY, ToWxString(Localization::LoadText(kColourLabel)),
                     label.GetPosition(), label.GetSize(), wxALIGN_CENTRE_HORIZONTAL);
    const wxRect button = Units(116, 2, 40, 15, top);
    button_->Create(this, kColourButton, button.GetPosition(), button.GetSize());
    AddButtons(ToWxString(Localization::LoadTextCaption(300)), Units(76, 24, 50, 14, top),
               Units(130, 24, 50, 14, top));
    SetClientSize(RangePanelSize::Get().width, top + Units(0, 0, 0, 44).height);
}

bool PageBackgroundDialog::OnInitDialog() {
    if (!SkinDialog::OnInitDialog())
        return false;
    // Placed full, to match the PanelHeight(true) from which the constructor laid out the rows
    // below the panel.
    PlaceRangeDialog(this, 0, 0, true, -1);
    // Starting again from the result drops a colour picked in an earlier run that was cancelled.
    picked_ = colour_;
    button_->SetColour(FromColorRef(colour_));
    SetTitle(ToWxString(Localization::LoadTextCaption(kBackground)));
    UpdateDialogFont();
    return true;
}

// Goes in list order, not page order: with backgrounds on indexes 1 and 4, the list {4, 1} gives
// 4. Indexes outside the document are passed over.
int32_t PageBackgroundDialog::FirstPageWithBackground() const {
    if (document_ == nullptr)
        return -1;
    for (const int32_t index : GetPageList()) {
        Core::Page* page =
            index >= 0 && index < document_->GetPageCount() ? document_->GetPage(index) : nullptr;
        if (page != nullptr && page->HasBackground())
            return index;
    }
    return -1;
}

void PageBackgroundDialog::OnOK() {
    if (const uint32_t refusal = Accept(); refusal != 0) {
        ShowRefusal(refusal);
        return;
    }
    // Asked once, at the first page that has one; OK replaces them all.
    if (FirstPageWithBackground() >= 0 &&
        Message::Show(FromWxString(GetTitle()), Localization::LoadText(kReplaceQuestion),
                      Message::ButtonList(Message::kOk).Add(Message::kCancel),
                      Message::kIconWarning, this) != Message::kOk)
        return;
    // A refusal or a Cancel at the warning returns before this, so the dialog stays open and the
    // old result stands.
    colour_ = picked_;
    EndModal(Message::kOk);
}
