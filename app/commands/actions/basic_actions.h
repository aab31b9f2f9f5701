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

// Holds the place of a command whose class comes with a later part of the program: it keeps
// its first state and does nothing.
class PlaceholderAction : public Action {
public:
    explicit PlaceholderAction(const char* className) : className_(className) {}
    void Execute(const ActionParams&) override {}
    void Update(const ActionParams&) override {}
    const char* ClassName() const noexcept { return className_; }

private:
    const char* className_;
};
