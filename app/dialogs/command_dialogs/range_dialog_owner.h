#pragma once

#include <cstdint>
#include <vector>

#include "app/dialogs/command_dialogs/page_dialog.h"
#include "app/dialogs/command_dialogs/pages_range_dialog.h"
#include "app/dialogs/skin_dialog/skin_dialog.h"

class wxButton;

// The base of the dialogs that choose pages with the page choice panel: it makes the panel,
// places it and hands its page list to the command. The dialog ends with 1 (OK) once its own
// check of the input passed, or 2 (Cancel, Escape, the close box).
class RangeDialogOwner : public SkinDialog, public PageDialog {
public:
    // `name` names the dialog to the commands' tests; `currentPage` is the current page index.
    RangeDialogOwner(const char16_t* name, int32_t pageCount, int32_t currentPage,
                     uint32_t templateId, uint32_t hintTextId, wxWindow* parent);

    // The answerer's result when one is set (PageDialog), else the modal loop's.
    int ShowModal() override;

    // Makes the panel's controls as a child of `parent` at (x, y), in the full layout or the
    // compact one (without "All pages"), titled by the text (-1 keeps "Range"); false when it
    // was placed before.
    bool PlaceRangeDialog(wxWindow* parent, int x, int y, bool fullLayout, int32_t titleTextId);
    // The same with the sizes of another screen.
    bool PlaceRangeDialog(wxWindow* parent, int x, int y, bool fullLayout, int32_t titleTextId,
                          const RangePanelSize& size);

    const std::vector<int32_t>& GetPageList() const override { return panel_->GetPageList(); }
    void SetPageList(std::vector<int32_t> pages) override { panel_->SetPageList(std::move(pages)); }
    PagesRangeDialog& GetRangeDialog() const noexcept { return *panel_; }
    uint32_t GetTemplateId() const noexcept { return templateId_; }

    // Checks the input as OK does and keeps the results: 0 when the dialog may close, else the
    // text of the refusal. The base refuses an empty list and one with a page twice.
    virtual uint32_t Accept();
    // OK: Accept, then the refusal in a message box and the dialog stays, or the dialog ends
    // with 1.
    virtual void OnOK();

    // The refusal's message box: the dialog's title, the text, OK and the warning icon.
    void ShowRefusal(uint32_t textId);

    // The list as the page-range parser keeps one.
    static std::vector<uint32_t> ToParserList(const std::vector<int32_t>& pages);

    wxButton* GetOkButton() const noexcept { return ok_; }
    wxButton* GetCancelButton() const noexcept { return cancel_; }

protected:
    // The OK and Cancel buttons at their places in dialog units.
    void AddButtons(const wxString& okText, const wxRect& okPlace, const wxRect& cancelPlace);
    // A rectangle of dialog units in pixels, `top` pixels further down.
    wxRect Units(int x, int y, int width, int height, int top = 0);
    // The panel's height in pixels, by its layout.
    static int PanelHeight(bool fullLayout);

private:
    uint32_t templateId_;
    PagesRangeDialog* panel_;  // A child: the window destroys it with itself.
    wxButton* ok_ = nullptr;
    wxButton* cancel_ = nullptr;
    bool placed_ = false;
};
