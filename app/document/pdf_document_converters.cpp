// The document's converters, as the commands start them.
#include <string>

#include "Common/logger/logger.h"
#include "app/document/pdf_document.h"

namespace {

// The digits and a possible minus sign are ASCII, so widening each char to char16_t yields valid
// UTF-16.
void NotYet(const char16_t* converter, int32_t activePage) {
    const std::string page = std::to_string(activePage);
    Logger::Instance().WriteLine(std::u16string(converter) + u" from page index " +
                                 std::u16string(page.begin(), page.end()) +
                                 u": the converter's dialog is still to come");
}

}  // namespace

// The path is left unnamed because only the page index reaches the log; like its two siblings,
// this returns without converting anything or reporting a result.
void PDFDocument::ConvertToWord(const std::filesystem::path&, int32_t activePage) {
    NotYet(u"ConvertToWord", activePage);
}

void PDFDocument::ConvertToExcel(const std::filesystem::path&, int32_t activePage) {
    NotYet(u"ConvertToExcel", activePage);
}

void PDFDocument::ConvertToHtml(const std::filesystem::path&, int32_t activePage) {
    NotYet(u"ConvertToHtml", activePage);
}
