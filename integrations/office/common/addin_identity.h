#pragma once

#include <string>

#include "integrations/office/common/ribbon_text.h"

namespace OfficeCommon {

// What tells one office add-in from another: the office module it serves, its name with the
// conversion service, its messages and pictures.
struct AddInIdentity {
    // The host's module, e.g. "com.sun.star.sheet.SpreadsheetDocument", and where its file
    // menu takes the add-in's entries.
    MenuModule menu;
    // The application name the service keeps the options under, e.g. "Excel".
    std::u16string applicationName;
    // The output name of a document that has none.
    std::u16string defaultFileName;
    std::u16string unsupportedMessage;
    // The user-interface mode whose value tells the tabbed interface ("Calc" and so on).
    std::u16string interfaceApplication;
    int image = 0;
    int convertAndMailImage = 0;
};

}  // namespace OfficeCommon
