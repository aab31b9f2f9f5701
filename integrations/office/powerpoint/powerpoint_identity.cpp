#include "integrations/office/powerpoint/powerpoint_identity.h"

namespace PowerPointAddIn {

const OfficeCommon::AddInIdentity& Identity() {
    static const OfficeCommon::AddInIdentity identity{
        {"com.sun.star.presentation.PresentationDocument",
         ".uno:PickList\\.uno:ExportAsMenu\\.uno:ExportToPDF", ".uno:PickList\\.uno:Print",
         ".uno:PickList\\.uno:SendToMenu\\.uno:SendMailDocAsPDF"},
        u"PowerPoint",
        u"Microsoft Office PowerPoint Presentation",
        u"This version of Microsoft PowerPoint is not supported.",
        u"Impress",
        203,
        214};
    return identity;
}

}  // namespace PowerPointAddIn
