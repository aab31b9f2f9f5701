#pragma once

#include <string>

#include "app/commands/actions/action.h"

// The action of a ribbon tab: no work, no value.
class TabAction : public Action {
public:
    void Execute(const ActionParams&) override {}
    void BeforeUpdate(const ActionParams&) override {}
    void SetValue(const ActionParams&) override {}
};

// Tabs whose Update does nothing keep their first state: disabled, unchecked, visible.
class ViewTabAction : public TabAction {
public:
    void Update(const ActionParams&) override {}
};
class CreateAndConvertTabAction : public TabAction {
public:
    void Update(const ActionParams&) override { Enable(); }
};
class EditAndInsertTabAction : public TabAction {
public:
    void Update(const ActionParams&) override { Enable(); }
};
class ReviewTabAction : public TabAction {
public:
    void Update(const ActionParams&) override { Enable(); }
};
class FormsTabAction : public TabAction {
public:
    void Update(const ActionParams&) override { Enable(); }
};
class SecureAndSignTabAction : public TabAction {
public:
    void Update(const ActionParams&) override { Enable(); }
};
class OptionsTabAction : public TabAction {
public:
    void Update(const ActionParams&) override {}
};
class CustomTabAction : public TabAction {
public:
    void Update(const ActionParams&) override { SetVisible(true); }
};
class HelpTabAction : public TabAction {
public:
    void Update(const ActionParams&) override {}
};
class ReaderAdvancedTabAction : public TabAction {
public:
    void Update(const ActionParams&) override {}
};

// The action of a ribbon group and of ids that only carry a control: enabled while the main
// window exists.
class EmptyAction : public Action {
public:
    void Execute(const ActionParams&) override {}
    void Update(const ActionParams&) override;
};
