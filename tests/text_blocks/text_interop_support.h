#pragma once

// Test support for the text interop suites: a document that opens without asking, the words
// of its text, and a page's content stream as a save would write it.

#include <mutex>
#include <string>

#include "engine/base/runtime/output_buffer.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/model/text_location.h"
#include "engine/page/elements/content_write_context.h"
#include "engine/page/resources/page_resources.h"
#include "engine/text/blocks/word.h"

namespace Core::Testing {

class OpenDocument final : public Document {
public:
    bool RequestPassword() override { return true; }
};

// The location of the first word of the text with that text (its space included), or an
// invalid one.
inline TextLocation FindWord(PageRepository* repository, const std::u16string& word) {
    for (TextLocation at = TextLocation::Begin(repository); !at.IsEnd(); at.NextWord()) {
        if (at.GetWord().GetText() == word)
            return at;
    }
    return {};
}

// The first page's content stream as a save would write it now.
inline std::string PageContent(Document& document) {
    Page& page = *document.GetPage(0);
    std::lock_guard lock(page.GetContentLock());
    PageResources resources(document.GetRepository());
    ContentWriteContext context;
    CMemory_Output_Buffer out;
    page.GetContent().WriteContent(out, resources, context, document.GetFile());
    return out.GetString();
}

}  // namespace Core::Testing
