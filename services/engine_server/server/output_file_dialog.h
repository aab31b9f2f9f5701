#pragma once

#include <optional>
#include <string>

// The question for a job's output file name.
class OutputFileDialog {
public:
    virtual ~OutputFileDialog() = default;
    // Opens in `folder` with `name` filled in; the chosen path, or nothing when the user
    // cancelled or the dialog could not be shown.
    virtual std::optional<std::u16string> Ask(const std::u16string& folder,
                                              const std::u16string& name) = 0;
    // Whether the question can be put at all: false without a display to show it on.
    virtual bool CanAsk() { return true; }
};
