/*
 * Hands the whole writing call to the held element, so content_ must not be null.
 */
#include "engine/page/elements/hidden_content.h"

namespace Core {

void HiddenContent::WriteContent(OutputBuffer& out, PageResources& resources,
                                 ContentWriteContext& context, PDFFile& file) {
    content_->WriteContent(out, resources, context, file);
}

}  // namespace Core
