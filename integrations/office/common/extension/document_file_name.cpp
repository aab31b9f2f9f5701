/*
 * Derives the active document's file name from its URL, with a fallback when that yields none.
 */
#include "integrations/office/common/extension/document_file_name.h"

#include <com/sun/star/uno/Exception.hpp>
#include <rtl/uri.hxx>

#include "common/logger/logger.h"
#include "integrations/office/common/extension/uno_text.h"

namespace OfficeExtension {

std::u16string DocumentFileName(const OfficeApplication& application,
                                const std::u16string& fallback) {
    std::u16string name;
    try {
        const OUString url = application.ActiveDocument()->getURL();
        // A URL ending in "/My%20Report.odt" gives "My Report.odt". Cutting before decoding keeps
        // an encoded slash in the name from counting as a separator. An empty URL has no slash: -1
        // + 1 copies from 0 and gives an empty name.
        const sal_Int32 slash = url.lastIndexOf('/');
        name = ToU16(
            rtl::Uri::decode(url.copy(slash + 1), rtl_UriDecodeWithCharset, RTL_TEXTENCODING_UTF8));
    } catch (const css::uno::Exception& error) {
        Logger::Instance().WriteLine(ErrorText(error));
        name.clear();
    }
    return name.empty() ? fallback : name;
}

}  // namespace OfficeExtension
