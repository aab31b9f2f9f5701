#include "engine/document/model/colontitle_page.h"

#include "engine/document/model/colontitle.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/document.h"

namespace Core {

ColontitlePage::ColontitlePage(const void* item, Document* document)
    : Page(nullptr, document), item_(item) {
    MarkLoaded();
}

ColontitlePage::~ColontitlePage() = default;

// The item is drawn on the pages it stands on; those are what must be drawn again.
void ColontitlePage::ResetRendering() {
    Document* document = GetDocument();
    if (document == nullptr) {
        return;
    }
    if (CoreColontitleMng* colontitles = document->GetColontitleManager()) {
        colontitles->MarkPagesChanged(static_cast<const Colontitle*>(item_), false);
    }
}

}  // namespace Core
