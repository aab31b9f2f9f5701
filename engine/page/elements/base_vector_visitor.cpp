/*
 * Walks a container without testing types: each segment's Accept gets this visitor and picks the
 * operation.
 */
#include "engine/page/elements/base_vector_visitor.h"

#include "engine/page/elements/path_subpath.h"

namespace Core {

void BaseVectorVisitor::VisitSubpath(CPE_Subpath& subpath) {
    for (const std::unique_ptr<CPath_Element>& segment : subpath.GetElements())
        segment->Accept(*this);
}

}  // namespace Core
