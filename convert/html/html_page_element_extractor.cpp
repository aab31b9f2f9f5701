/*
 * Settles the page's collected groups in two passes, the mixed ones first and then the vector
 * ones, each with its own limit and handler.
 */
#include "convert/html/html_page_element_extractor.h"

namespace Converter::HtmlConverter {

void PageElementExtractor::ResolveGroups() {
    ResolveGroupList(MixedGroups(), kMixedGroupLimit,
                     [this](Preprocessing::ElementGroup& group) { ResolveMixedGroup(group); });
    ResolveGroupList(VectorGroups(), kVectorGroupLimit,
                     [this](Preprocessing::ElementGroup& group) { CollectVectorGroup(group); });
}

}  // namespace Converter::HtmlConverter
