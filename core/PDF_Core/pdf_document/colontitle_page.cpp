/*
 * A page tied to an item pointer, loaded from construction, whose rendering reset does nothing.
 */
#include "pdf_document/colontitle_page.h"

namespace Core {

ColontitlePage::ColontitlePage(const void* item, Document* document)
    : Page(nullptr, document), item_(item) {
    MarkLoaded();
}

ColontitlePage::~ColontitlePage() = default;

void ColontitlePage::ResetRendering() {}

}  // namespace Core
