#pragma once

#include <cstdint>
#include <vector>

#include "app/dialogs/skin_dialog/skin_dialog.h"
#include "app/ribbon/custom_tab/tab_buttons.h"

class ListBox;
class UnborderButton;
class wxButton;

// The editor of the ribbon's custom tab: the commands that can go on it on the left, the tab's
// commands in order on the right, buttons to add, remove, clear and move them. OK applies the
// list to the ribbon and stores it.
class CustomTabDlg : public SkinDialog {
public:
    // Control ids of the dialog's template.
    static constexpr int kAdd = 8301;
    static constexpr int kRemove = 8302;
    static constexpr int kClear = 8303;
    static constexpr int kCommandList = 8304;
    static constexpr int kTabList = 8305;
    static constexpr int kMoveUp = 8306;
    static constexpr int kMoveDown = 8307;

    explicit CustomTabDlg(wxWindow* parent);

    // The stored list ("Custom Tab": 32-bit little-endian ids); empty when it is missing,
    // empty or not a multiple of 4 bytes long.
    static std::vector<uint32_t> LoadCustomTab();
    // Stores the list, 4 bytes an id (an empty list as an empty value).
    static bool SaveCustomTab(const std::vector<uint32_t>& commands);

    bool OnInitDialog() override;

    ListBox& GetCommandList() const { return *commands_; }
    ListBox& GetTabList() const { return *tab_; }
    TabButtonStates GetButtonStates() const { return states_; }

    void AddSelected();
    void RemoveSelected();
    void ClearTab();
    void MoveSelected(int step);

private:
    void UpdateButtons();
    void OnOk(wxCommandEvent& event);

    ListBox* commands_ = nullptr;
    ListBox* tab_ = nullptr;
    UnborderButton* moveUp_ = nullptr;
    UnborderButton* moveDown_ = nullptr;
    UnborderButton* add_ = nullptr;
    UnborderButton* remove_ = nullptr;
    UnborderButton* clear_ = nullptr;
    wxButton* ok_ = nullptr;
    wxButton* cancel_ = nullptr;
    TabButtonStates states_;
};
