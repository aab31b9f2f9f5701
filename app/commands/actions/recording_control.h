/*
 * Stands in for a real command bar control in tests: every call an action makes on it is appended
 * to one list by name, in order, and SetValue drops the value it is given.
 */
#pragma once

// Test support: a bound control that records what its action sent it.

#include <string>
#include <vector>

#include "app/commands/actions/action_control.h"

class RecordingControl : public CommandBarControl {
public:
    void Enable() override { calls.push_back("Enable"); }
    void Disable() override { calls.push_back("Disable"); }
    void Check() override { calls.push_back("Check"); }
    void Uncheck() override { calls.push_back("Uncheck"); }
    void Show() override { calls.push_back("Show"); }
    void Hide() override { calls.push_back("Hide"); }
    void Execute() override { calls.push_back("Execute"); }
    void SetValue(const ActionParams&) override { calls.push_back("SetValue"); }

    // Swapping empties the log as it is handed over: after Enable and Check the first Take returns
    // both names, and a second returns an empty list.
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }

    std::vector<std::string> calls;
};
