#pragma once

#include <cstdint>

#include "app/commands/actions/action.h"

// The Fields and Setup groups of the Forms tab: the tools that draw new form fields, field
// highlighting, and the tab and calculation orders.
class FieldToolAction : public Action {
public:
    FieldToolAction(uint32_t command, int32_t mode);
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;

private:
    int32_t mode_;
};

class AddTextFieldAction : public FieldToolAction {
public:
    AddTextFieldAction() : FieldToolAction(2566, 11) {}
};
class AddPushButtonAction : public FieldToolAction {
public:
    AddPushButtonAction() : FieldToolAction(2564, 12) {}
};
class AddCheckBoxAction : public FieldToolAction {
public:
    AddCheckBoxAction() : FieldToolAction(2560, 13) {}
};
class AddRadioButtonAction : public FieldToolAction {
public:
    AddRadioButtonAction() : FieldToolAction(2561, 14) {}
};
class AddListBoxAction : public FieldToolAction {
public:
    AddListBoxAction() : FieldToolAction(2563, 15) {}
};
class AddComboBoxAction : public FieldToolAction {
public:
    AddComboBoxAction() : FieldToolAction(2562, 16) {}
};

class FieldHighlightAction : public Action {
public:
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

// Asks whether to click the fields in their order (mode 17) or to have them ordered by place.
class SetTabOrderAction : public Action {
public:
    SetTabOrderAction();
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

// Offered while the form has calculated fields.
class SetCalculationOrderAction : public Action {
public:
    SetCalculationOrderAction();
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};
