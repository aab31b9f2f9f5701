#include "integrations/office/excel/excel_identity.h"

namespace ExcelAddIn {

const OfficeCommon::AddInIdentity& Identity() {
    static const OfficeCommon::AddInIdentity identity{
        {"com.sun.star.sheet.SpreadsheetDocument", ".uno:PickList\\.uno:ExportToPDF",
         ".uno:PickList\\.uno:Print", ".uno:PickList\\.uno:SendTo\\.uno:SendMailDocAsPDF"},
        u"Excel",
        u"Microsoft Office Excel Worksheet",
        u"This version of Microsoft Excel is not supported.",
        u"Calc",
        202,
        206};
    return identity;
}

}  // namespace ExcelAddIn
