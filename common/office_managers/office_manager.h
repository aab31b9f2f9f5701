#pragma once

#include <string>
#include <vector>

namespace JobSpoolerLib {

// Prints documents of one kind to a printer and remembers the documents it opened, so that
// they can be closed again once the conversion is over.
class OfficeManager {
public:
    virtual ~OfficeManager() = default;

    // Opens the document and prints it; false when it could not be printed.
    virtual bool OpenAndPrint(const std::u16string& sourcePath) = 0;
    // Closes one remembered document.
    virtual void CloseDocument(const std::u16string& name) = 0;
    // Whether the programs it prints with are installed.
    virtual bool CanPrint() const = 0;
    // Why the last OpenAndPrint failed, in the printing program's words; empty when it does
    // not say.
    virtual std::string PrintFailure() const { return {}; }

    // Closes every remembered document, first to last, and forgets them.
    void CloseAll();

    // The names of the documents opened, in the order opened.
    const std::vector<std::u16string>& Documents() const noexcept { return documents_; }

protected:
    std::vector<std::u16string> documents_;
};

// Which manager prints a file: by its extension and the office applications installed.
enum OfficeManagerKind {
    kWordDocuments = 0,
    kExcelWorkbooks = 1,
    kPowerPointPresentations = 2,
    kWordWebPages = 3,
    kShellPrinting = 4,
};

int ChooseOfficeManager(const std::u16string& sourcePath);

}  // namespace JobSpoolerLib
