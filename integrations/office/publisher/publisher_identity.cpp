#include "integrations/office/publisher/publisher_identity.h"

namespace PublisherAddIn {

const OfficeCommon::AddInIdentity& Identity() {
    static const OfficeCommon::AddInIdentity identity{
        {"com.sun.star.drawing.DrawingDocument",
         ".uno:PickList\\.uno:ExportAsMenu\\.uno:ExportToPDF", ".uno:PickList\\.uno:Print",
         ".uno:PickList\\.uno:SendToMenu\\.uno:SendMailDocAsPDF"},
        u"Publisher",
        u"Microsoft Office Publisher Document",
        u"This version of Microsoft Publisher is not supported.",
        u"Draw",
        309,
        308};
    return identity;
}

}  // namespace PublisherAddIn
