#pragma once

#include <string>

// The program as the desktop's handler of PDF ("application/pdf") and ZAD
// ("application/x-zad") documents. `ProgID` is the program's desktop id ("vorla-pdf.desktop"),
// which names its desktop entry for both types; the program file is the id without ".desktop".
// The user's choice of handler is the type's line in "[Default Applications]" of the user's
// "mimeapps.list"; without one the desktop's default (xdg-mime) applies. The handlers that were
// current before the program took the types are kept in the settings store under
// HKEY_CURRENT_USER `SettingsKey` ("previous association", "previous association zad").
// Failures are not reported: every operation runs all its steps.
class FileAssociation {
public:
    static constexpr const char* kPdfType = "application/pdf";
    static constexpr const char* kZadType = "application/x-zad";

    FileAssociation(std::u16string name, std::u16string progId, std::u16string settingsKey);

    // Whether the current handler of PDF documents is the program.
    bool IsRegistered() const;
    // Whether the desktop finds the entry that `ProgID` names (installed, or written by
    // Register); a choice of handler without it opens nothing.
    bool HasDesktopEntry() const;
    // A program run from its build folder or an unpacked copy has no installed entry: then the
    // user's own is written (Register) for the program in `folder`. True when the desktop finds
    // an entry afterwards.
    bool EnsureDesktopEntry(const std::u16string& folder) const;
    // Makes the program the user's handler of both types, remembering the handlers before it.
    void SetAsDefault() const;
    // When the program is the handler, gives the types back to the remembered handlers (or to
    // the desktop's default when none was remembered).
    void RestorePrevious() const;
    // Installs the desktop entry, the ZAD type and the icons for the program in `folder` (a
    // path ending in "/"), below the user's data folder. Changes no handler.
    void Register(const std::u16string& folder) const;
    // Removes what Register installed.
    void Unregister() const;
    // Drops the program from the user's added associations.
    void RemoveUserApplicationKeys() const;
    // The file name, without folder and extension, of the program that opens files of an
    // extension (".htm"); empty when there is none.
    std::u16string GetOpenProgramName(const std::u16string& extension) const;

    // The handler of a type: the user's choice, else the desktop's default; may be empty.
    std::string CurrentHandler(const std::string& type) const;

    const std::u16string& Name() const noexcept { return name_; }
    const std::u16string& ProgID() const noexcept { return progId_; }
    const std::u16string& SettingsKey() const noexcept { return settingsKey_; }

private:
    std::u16string name_;
    std::u16string progId_;
    std::u16string settingsKey_;
};
