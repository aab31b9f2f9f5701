#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/gdicmn.h>

class wxWindow;

namespace Platform {

// The toolkit's file chooser in save mode, run modally over a window of ours: filters counted
// from 1 in the order added, a button of our own in the chooser's extra area, word of every
// change of filter, and a check of the name on acceptance that can keep the chooser open.
// Texts are UTF-8. One chooser is shown at a time (the GUI thread's).
class SaveFileChooser {
public:
    SaveFileChooser(wxWindow* parent, const std::string& title);
    ~SaveFileChooser();
    SaveFileChooser(const SaveFileChooser&) = delete;
    SaveFileChooser& operator=(const SaveFileChooser&) = delete;

    // A filter of glob patterns ("*.pdf"); an empty list matches every file.
    void AddFilter(const std::string& description, const std::vector<std::string>& patterns);
    // The chosen filter, from 1; 0 when none is chosen. Choosing one is a change of filter.
    int GetFilterPosition() const;
    void SetFilterPosition(int position);

    void SetFolder(const std::filesystem::path& folder);
    // The text of the name field.
    std::string GetName() const;
    void SetName(const std::string& name);
    // The folder shown joined with the name field, as the chooser resolves it; empty when it
    // cannot make one.
    std::filesystem::path GetPath() const;
    // The toolkit's own question before an existing file is replaced; off unless set.
    void SetOverwriteConfirmation(bool confirm);

    // A button under the file list, disabled at start. The handler runs once the release of
    // the first mouse button over the button after a press on it has been handled; keys
    // that activate the button run nothing.
    void AddButton(const std::string& label, std::function<void()> onRelease);
    void SetButtonEnabled(bool enabled);
    bool IsButtonEnabled() const;

    // Runs after every change of filter once the chooser is shown.
    void OnFilterChanged(std::function<void()> handler);
    // Asked when the user accepts a name; false keeps the chooser open.
    void OnAccept(std::function<bool()> handler);

    // Shows the chooser modally; true when a name was accepted.
    bool Run();
    // Ends a run as the Cancel button does.
    void Cancel();

    // A window of ours shown from a handler (a question, a dialog) stays above the chooser.
    void KeepAbove(wxWindow* window) const;

    // The chooser on the screen now, for tests that drive it.
    static SaveFileChooser* GetShown();
    // Screen rectangles for a pointer, empty when not shown.
    wxRect GetButtonScreenRect() const;
    // Gives the filter list the keyboard focus (its arrow keys then change the filter).
    void FocusFilterList();
    // Gives the name field, or the button, the keyboard focus.
    void FocusName();
    void FocusButton();

private:
    struct Native;
    std::unique_ptr<Native> native_;
};

}  // namespace Platform
