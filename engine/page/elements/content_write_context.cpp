#include "engine/page/elements/content_write_context.h"

#include "engine/base/runtime/output_buffer.h"

namespace Core {

void ContentWriteContext::EndClipping(OutputBuffer& out) {
    // A clipped state always lies on the unclipped one its "q" saved.
    if (size() < 2 || !back().params || back().params->clipping == nullptr)
        return;
    out.WriteString("Q\n");
    pop_back();
}

}  // namespace Core
