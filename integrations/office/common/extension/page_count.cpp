#include "integrations/office/common/extension/page_count.h"

#include <com/sun/star/drawing/XDrawPages.hpp>
#include <com/sun/star/drawing/XDrawPagesSupplier.hpp>
#include <com/sun/star/uno/RuntimeException.hpp>

#include "integrations/office/common/extension/uno_text.h"

namespace OfficeExtension {

using namespace css;
using uno::Reference;
using uno::UNO_QUERY;

sal_Int32 DrawPageCount(const Reference<frame::XModel>& document) {
    const Reference<drawing::XDrawPagesSupplier> supplier(document, UNO_QUERY);
    const Reference<drawing::XDrawPages> pages = supplier.is() ? supplier->getDrawPages() : nullptr;
    if (!pages.is())
        throw uno::RuntimeException("Invalid pointer: the document has no pages.");
    return pages->getCount();
}

uno::Sequence<beans::PropertyValue> PageRangeOptions(sal_Int32 pages, bool collate) {
    return SequenceOf({Property("Pages", uno::Any("1-" + OUString::number(pages))),
                       Property("CopyCount", uno::Any(sal_Int16(1))),
                       Property("Collate", uno::Any(collate))});
}

}  // namespace OfficeExtension
