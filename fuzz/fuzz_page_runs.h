#pragma once

// Shared by the fuzz targets that build text blocks from page content: the content loaded as a
// page's, and the check that blocks show only runs of the content, each once.

#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/page_element_visitor.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/resources/page_resources.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/text/blocks/text_block.h"

namespace FuzzInput {

// Appends the elements of the bytes as content; what was built before an error stays.
inline void LoadContent(std::string_view bytes, Core::PageResources& resources,
                        Core::PageElementSequence& sequence) {
    Core::PDFObjectStream stream{bytes};
    stream.SetDataState(Core::StreamDataState::Decoded);
    stream.SetReleasable(false);
    try {
        sequence.LoadContentStream(&stream, resources);
    } catch (const std::runtime_error&) {
    }
}

// The runs of the content's text objects.
class RunCollector final : public Core::PageElementVisitor {
public:
    void VisitPhrase(Core::CPhrase& run) override {
        runs.insert(&run);
        list.push_back(&run);
    }
    std::set<const Core::CPhrase*> runs;
    std::vector<Core::CPhrase*> list;
};

// Aborts when a block shows a run that is not one of `runs`, or one already in `shown`.
inline void CheckShownRuns(const std::vector<Core::TextBlock>& blocks,
                           const std::set<const Core::CPhrase*>& runs,
                           std::set<const Core::CPhrase*>& shown) {
    for (const Core::TextBlock& block : blocks) {
        for (const Core::CPhrase* run : block.GetPhrases()) {
            if (runs.count(run) == 0 || !shown.insert(run).second)
                std::abort();
        }
        (void)block.GetText();
    }
}

}  // namespace FuzzInput
