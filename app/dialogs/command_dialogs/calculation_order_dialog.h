#pragma once

#include <memory>
#include <vector>

#include "app/dialogs/skin_dialog/skin_dialog.h"

class PDFDocument;
class UnborderButton;
class wxListBox;
namespace Core {
class FormField;
}

// Orders the form's calculated fields: the fields of the calculation order by their full names,
// moved up and down in the list only. OK replaces the order by one undoable step, also when
// nothing moved.
class CalculationOrderDialog : public SkinDialog {
public:
    static constexpr int kUp = 9401;
    static constexpr int kDown = 9402;
    static constexpr int kList = 9403;

    CalculationOrderDialog(PDFDocument* document, wxWindow* parent);

    bool OnInitDialog() override;

    // Up while the focused entry is not the first, Down while it is not the last.
    void UpdateButtons();
    // The selected entry changes places with the one above (below) it and stays selected.
    void OnMoveUp();
    void OnMoveDown();
    // The order of the listed fields as they now stand becomes the form's, through the
    // document's undo history; the document is marked modified.
    void OnOK();

    wxListBox* GetList() const noexcept { return list_; }
    UnborderButton* GetUpButton() const noexcept { return up_; }
    UnborderButton* GetDownButton() const noexcept { return down_; }
    // The fields in the list's order.
    const std::vector<std::shared_ptr<Core::FormField>>& GetEntries() const noexcept {
        return entries_;
    }

private:
    void Swap(int upper);
    wxRect Units(int x, int y, int width, int height);

    PDFDocument* document_;
    // The field of each entry of the list, in the list's order: OK takes the fields themselves,
    // since two fields can share a full name.
    std::vector<std::shared_ptr<Core::FormField>> entries_;
    // Children of the window.
    wxListBox* list_;
    UnborderButton* up_;
    UnborderButton* down_;
};
