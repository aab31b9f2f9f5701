/*
 * Keeps a page's annotations in two lists, each in the order of the Add calls. Null is ignored,
 * and Drop empties both lists.
 */
#include "forms/annotations_manager.h"

#include <utility>

namespace Core {

void AnnotationsManager::Add(std::shared_ptr<Annotation> annotation) {
    if (annotation == nullptr) {
        return;
    }
    (annotation->GetType() == Annotation::kWidget ? widgets_ : others_)
        .push_back(std::move(annotation));
}

void AnnotationsManager::Drop() {
    widgets_.clear();
    others_.clear();
    loaded_ = false;
}

}  // namespace Core
