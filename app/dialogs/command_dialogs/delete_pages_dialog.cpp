/*
 * Asks which pages to delete, on the range panel that RangeDialogOwner supplies, with two buttons
 * below it. The constructor sizes the window, OnInitDialog places and titles it, and Accept adds
 * one refusal to those of the base class.
 */
#include "app/dialogs/command_dialogs/delete_pages_dialog.h"

#include "app/dialogs/skin_dialog/wx_strings.h"
#include "common/localization/localization.h"

namespace {

constexpr uint32_t kTemplate = 3600;
constexpr uint32_t kHint = 60434;
constexpr uint32_t kDelete = 2377;
constexpr uint32_t kAllPagesRefused = 3601;

}  // namespace

DeletePagesDialog::DeletePagesDialog(int32_t pageCount, int32_t currentPage, wxWindow* parent)
    : RangeDialogOwner(u"DeletePagesDialog", pageCount, currentPage, kTemplate, kHint, parent) {
    // Template 3600: the compact panel with the buttons under it.
    const int top = PanelHeight(false);
    AddButtons(ToWxString(Localization::LoadTextCaption(kDelete)), Units(76, 0, 50, 14, top),
               Units(130, 0, 50, 14, top));
    // The buttons are 14 units high and start at the panel's lower edge, so 21 units leave 7 free
    // below them.
    SetClientSize(RangePanelSize::Get().width, top + Units(0, 0, 0, 21).GetHeight());
}

bool DeletePagesDialog::OnInitDialog() {
    if (!SkinDialog::OnInitDialog())
        return false;
    PlaceRangeDialog(this, 0, 0, false, -1);
    SetTitle(ToWxString(Localization::LoadTextCaption(kDelete)));
    UpdateDialogFont();
    return true;
}

// Zero means accepted. With 5 pages, a list of 4 gives 0 and a list of 5 gives 3601.
uint32_t DeletePagesDialog::Accept() {
    if (const uint32_t refusal = RangeDialogOwner::Accept(); refusal != 0)
        return refusal;
    // A document keeps at least one page.
    return static_cast<int32_t>(GetPageList().size()) < GetPageCount() ? 0 : kAllPagesRefused;
}
