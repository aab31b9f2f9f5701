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

Core::CoreColontitleMng& ReadHeadersAndFooters(
    ToolDocument& document, std::vector<std::pair<int32_t, std::exception_ptr>>& unreadable) {
    auto owned = std::make_unique<Core::CoreColontitleMng>(document);
    Core::CoreColontitleMng* manager = owned.get();
    document.SetColontitleManager(std::move(owned));
    Core::PageRepository& pages = document.GetPageRepository();
    const int32_t count = document.GetPageCount();
    // Pages the load parsed before the manager was there are parsed again through it.
    for (int32_t index = 0; index < count; ++index)
        pages.Find(index)->Unload(true);
    for (int32_t index = 0; index < count; ++index) {
        try {
            pages.GetLoadedPage(index);
        } catch (const Core::CCore_Exception&) {
            unreadable.emplace_back(index, std::current_exception());
        }
        // The headers are the manager's once the page is parsed: the page itself goes again,
        // so that a long document is not held whole. Parsing it again strips what the
        // manager holds.
        if (Core::Page* page = pages.Find(index); page != nullptr && !page->IsModified())
            page->Unload(true);
    }
    return *manager;
}

}  // namespace PdfcoreTool
