#pragma once

#include <string>

// The identity under which the desktop groups the program's windows and its recent documents:
// the program class that the window system sees (WM_CLASS) and that the desktop entry names as
// StartupWMClass.
class ShellIdentity {
public:
    // Stores the identifier and sets it as the toolkit's program class, which must happen before
    // the first window. False when the toolkit is missing.
    bool SetApplicationId(std::u16string id);

    // Adds an existing file to the user's recent documents under the stored identifier. False,
    // adding nothing, when the path names no file or the toolkit is missing. The toolkit writes
    // the list from its main loop.
    bool AddToRecentDocuments(const std::u16string& path);

    const std::u16string& GetApplicationId() const noexcept { return id_; }

private:
    std::u16string id_;
};
