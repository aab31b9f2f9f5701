#include "integrations/office/word/word_strategies.h"

#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/uno/RuntimeException.hpp>

#include "common/logger/logger.h"
#include "integrations/office/common/extension/document_file_name.h"
#include "integrations/office/common/extension/document_printer.h"
#include "integrations/office/common/extension/uno_text.h"
#include "integrations/office/word/word_identity.h"

namespace WordAddIn {

using namespace css;
using uno::Reference;
using uno::UNO_QUERY;

bool WordPrintStrategy::Print() {
    try {
        const Reference<frame::XModel> document = application_->ActiveDocument();
        if (!Reference<text::XTextDocument>(document, UNO_QUERY).is())
            throw uno::RuntimeException("Invalid pointer: the document is no text document.");
        // The document's own defaults: every page, its copies.
        OfficeExtension::PrintOnPrinter(document, OfficeExtension::VirtualPrinter(), {});
        return true;
    } catch (const uno::Exception& error) {
        Logger::Instance().WriteLine(OfficeExtension::ErrorText(error));
        return false;
    }
}

std::u16string WordFileNameStrategy::GetFileName() {
    return OfficeExtension::DocumentFileName(*application_, Identity().defaultFileName);
}

}  // namespace WordAddIn
