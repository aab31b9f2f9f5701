#pragma once

#include <com/sun/star/frame/XModel.hpp>

namespace OfficeExtension {

// The number of pages (slides) of a drawing or presentation; throws for another document.
sal_Int32 DrawPageCount(const css::uno::Reference<css::frame::XModel>& document);

// The print options of pages 1 to `pages`, one copy, collated or not.
css::uno::Sequence<css::beans::PropertyValue> PageRangeOptions(sal_Int32 pages, bool collate);

}  // namespace OfficeExtension
