#include "tools/pdfcore/header_support.h"

#include <memory>
#include <ostream>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "tools/pdfcore/document_support.h"
#include "tools/pdfcore/engine_document.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {

Core::CoreColontitleMng* ReadHeadersAndFooters(ToolDocument& document, const std::string& file,
                                               std::ostream& err) {
    auto owned = std::make_unique<Core::CoreColontitleMng>(document);
    Core::CoreColontitleMng* manager = owned.get();
    document.SetColontitleManager(std::move(owned));
    Core::PageRepository& pages = document.GetPageRepository();
    const int32_t count = document.GetPageCount();
    // Pages the load parsed before the manager was there are parsed again through it.
    for (int32_t index = 0; index < count; ++index)
        pages.Find(index)->Unload(true);
    try {
        for (int32_t index = 0; index < count; ++index)
            pages.GetLoadedPage(index);
    } catch (const Core::CCore_Exception& e) {
        err << "pdfcore: the pages of " << file << ": " << FailureText(e) << "\n";
        return nullptr;
    }
    return manager;
}

}  // namespace PdfcoreTool
