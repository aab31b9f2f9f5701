#include "integrations/office/excel/excel_strategies.h"

#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/uno/RuntimeException.hpp>

#include "common/logger/logger.h"
#include "integrations/office/common/extension/document_file_name.h"
#include "integrations/office/common/extension/document_printer.h"
#include "integrations/office/common/extension/uno_text.h"
#include "integrations/office/excel/excel_identity.h"

namespace ExcelAddIn {

using namespace css;
using uno::Reference;
using uno::UNO_QUERY;

bool ExcelPrintStrategy::Print() {
    try {
        const Reference<frame::XModel> book = application_->ActiveDocument();
        if (!Reference<sheet::XSpreadsheetDocument>(book, UNO_QUERY).is())
            throw uno::RuntimeException("Invalid pointer: the document is no spreadsheet.");
        const Reference<sheet::XSpreadsheetView> view(book->getCurrentController(), UNO_QUERY);
        if (!view.is() || !view->getActiveSheet().is())
            throw uno::RuntimeException("Invalid pointer: there is no active sheet.");
        // The selected sheets of the window are its active sheet.
        const uno::Sequence<beans::PropertyValue> options = OfficeExtension::SequenceOf(
            {OfficeExtension::Property("PrintContent", uno::Any(sal_Int32(1)))});
        OfficeExtension::PrintOnPrinter(book, OfficeExtension::VirtualPrinter(), options);
        return true;
    } catch (const uno::Exception& error) {
        Logger::Instance().WriteLine(OfficeExtension::ErrorText(error));
        return false;
    }
}

std::u16string ExcelFileNameStrategy::GetFileName() {
    return OfficeExtension::DocumentFileName(*application_, Identity().defaultFileName);
}

}  // namespace ExcelAddIn
