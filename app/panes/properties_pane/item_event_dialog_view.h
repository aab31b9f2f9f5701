#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/panes/properties/property_values.h"
#include "app/panes/properties_pane/item_list_views.h"

namespace Core {
class PDFActionTree;
}

// The actions of an event: their kind texts, each followed by ";", edited in the event dialog
// opened by the "..." button. The dialog edits the tree in place, so the value is written back
// however it was closed.
class ItemEventDialogView : public DialogItemProperty {
public:
    // The command whose offer the event's actions change ("Set Calculation Order").
    static constexpr uint32_t kCalculationOrderCommand = 2615;
    // Runs the event dialog on the tree; the program's shows the dialog, tests edit.
    using Editor = std::function<void(Core::PDFActionTree& actions)>;

    ItemEventDialogView(const wxString& caption, const EventDialog& value);
    void SetEventDialog(const EventDialog& value);
    EventDialog GetEventDialog() const { return value_; }
    void OnInplaceButtonDown() override;
    void SetEditor(Editor editor) { editor_ = std::move(editor); }

    static std::u16string FormatActions(const std::shared_ptr<Core::PDFActionTree>& actions);

private:
    EventDialog value_;
    Editor editor_;
};
