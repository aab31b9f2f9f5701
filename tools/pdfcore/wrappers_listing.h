#pragma once

#include <iosfwd>

#include "engine/base/geometry/rectangle.h"

namespace Core {
class PageElementSequence;
}

namespace PdfcoreTool {

// Runs table detection's extraction over a working copy of the page's elements and lists its
// wrappers, a line each (id, kind, box; for a path its number in the page, its outcome and
// geometry counts; for a text store its text object, key and text), then the text group maps.
void PrintWrappers(const Core::PageElementSequence& content, const Math::Rectangle& pageBox,
                   std::ostream& out);

}  // namespace PdfcoreTool
