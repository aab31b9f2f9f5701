#include "pdf_document/core_colontitle_mng.h"

namespace Core {

CoreColontitleMng::~CoreColontitleMng() = default;

// The manager holds no headers or footers of its own yet: pages bring none with them and none
// are written.
void CoreColontitleMng::OnPageLoaded(Page& /*page*/) {}

void CoreColontitleMng::WriteContent(OutputBuffer& /*out*/, PageResources& /*resources*/,
                                     ContentWriteContext& /*context*/, PDFFile& /*file*/,
                                     Page& /*page*/) {}

bool CoreColontitleMng::HitTest(const Math::Point& /*point*/, PageElement*& /*hit*/,
                                Page& /*page*/) {
    return false;
}

void CoreColontitleMng::DrawPage(DrawContext& /*context*/, const CancelFlag& /*cancel*/,
                                 Page& /*page*/) {}

void CoreColontitleMng::DrawSelection(DrawContext& /*context*/, Page& /*page*/) {}

void CoreColontitleMng::RefreshItem(const void* /*item*/, bool /*allPages*/) {}

void CoreColontitleMng::BuildForms() {}

void CoreColontitleMng::Clear() {}

}  // namespace Core
