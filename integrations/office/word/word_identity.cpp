#include "integrations/office/word/word_identity.h"

namespace WordAddIn {

const OfficeCommon::AddInIdentity& Identity() {
    static const OfficeCommon::AddInIdentity identity{
        {"com.sun.star.text.TextDocument", ".uno:PickList\\.uno:ExportAsMenu\\.uno:ExportToPDF",
         ".uno:PickList\\.uno:Print", ".uno:PickList\\.uno:SendToMenu\\.uno:SendMailDocAsPDF"},
        u"Word",
        u"Microsoft Office Word Document",
        u"This version of Microsoft Word is not supported.",
        u"Writer",
        209,
        208};
    return identity;
}

}  // namespace WordAddIn
