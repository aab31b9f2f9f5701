#pragma once

#include <map>
#include <memory>

#include "engine/syntax/objects/pdf_object_reference.h"

namespace Core {

// References ordered by generation first and object number second.
struct CloneMapOrder {
    bool operator()(const std::shared_ptr<PDFObjectReference>& a,
                    const std::shared_ptr<PDFObjectReference>& b) const noexcept {
        if (a->GetGeneration() != b->GetGeneration()) {
            return a->GetGeneration() < b->GetGeneration();
        }
        return a->GetObjectNumber() < b->GetObjectNumber();
    }
};

// What copying objects from another document has done so far: an entry says that the source
// object (a reference of the source file) is already copied, or is to be replaced, and lives at
// that reference of the target file.
using CloneMap = std::map<std::shared_ptr<PDFObjectReference>, std::shared_ptr<PDFObjectReference>,
                          CloneMapOrder>;

}  // namespace Core
