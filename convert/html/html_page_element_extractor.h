#pragma once

#include "convert/preprocessing/page_element_extractor.h"

namespace Converter::HtmlConverter {

// The HTML page's choice of what is drawn as one picture: runs of up to 10 images and marked
// paths are filed singly (all together when one blends), runs of up to 100 plain paths path by
// path; longer runs are cut into areas first, and an area beyond the limit is one picture.
class PageElementExtractor final : public Preprocessing::PageElementExtractor {
protected:
    void ResolveGroups() override;
};

}  // namespace Converter::HtmlConverter
