#include "integrations/office/publisher/publisher_strategies.h"

#include <com/sun/star/uno/RuntimeException.hpp>

#include "common/logger/logger.h"
#include "integrations/office/common/extension/document_file_name.h"
#include "integrations/office/common/extension/document_printer.h"
#include "integrations/office/common/extension/page_count.h"
#include "integrations/office/common/extension/uno_text.h"
#include "integrations/office/publisher/publisher_identity.h"

namespace PublisherAddIn {

using namespace css;
using uno::Reference;

bool PublisherPrintStrategy::Print() {
    try {
        const Reference<frame::XModel> document = application_->ActiveDocument();
        // The count is read before the printer is switched: a failure leaves it untouched.
        const sal_Int32 pages = OfficeExtension::DrawPageCount(document);
        OfficeExtension::PrintOnPrinter(document, OfficeExtension::VirtualPrinter(),
                                        OfficeExtension::PageRangeOptions(pages, false));
        return true;
    } catch (const uno::Exception& error) {
        Logger::Instance().WriteLine(OfficeExtension::ErrorText(error));
        return false;
    }
}

std::u16string PublisherFileNameStrategy::GetFileName() {
    return OfficeExtension::DocumentFileName(*application_, Identity().defaultFileName);
}

}  // namespace PublisherAddIn
