#pragma once

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

namespace JobSpoolerLib {

// A failure of the office program or of the printer, with its text.
class AutomationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A LibreOffice of our own, never the user's: each run has a private profile in a private
// folder, lays a document out and hands it to CUPS as a print job named after the document.
// Nothing of the user's instance or documents is touched; quitting ends only our runs and
// removes the folder.
class PrivateOffice {
public:
    // Prints to the named queue, or with an empty name to the user's default printer.
    explicit PrivateOffice(std::string printer);
    ~PrivateOffice();
    PrivateOffice(const PrivateOffice&) = delete;
    PrivateOffice& operator=(const PrivateOffice&) = delete;

    // Loads the document and lays it out; answers its name (the file name without folder).
    // Throws AutomationError when the file cannot be read or the office program fails.
    std::u16string Open(const std::u16string& sourcePath);
    // Sends an opened document to the printer. Throws AutomationError when it is not taken.
    void Print(const std::u16string& name);
    // Drops an opened document; nothing for a name it does not hold.
    void Close(const std::u16string& name);
    // Whether documents are open.
    bool HasDocuments() const noexcept { return !documents_.empty(); }
    // Ends the program and removes the private folder with the profile.
    void Quit();
    // Whether the office program and the spooler's lp, which Open and Print run, are installed.
    static bool IsInstalled();

private:
    std::filesystem::path EnsureFolder();

    std::string printer_;
    std::filesystem::path folder_;
    // Each open document's name and its laid-out pages.
    std::map<std::u16string, std::filesystem::path> documents_;
    int next_ = 0;
};

}  // namespace JobSpoolerLib
