#pragma once

#include <memory>
#include <vector>

#include "forms/annotation.h"

namespace Core {

// The annotations of one page, in the order of its /Annots: the widgets of form fields and
// the others, kept apart because the page draws them at different times.
class AnnotationsManager {
public:
    AnnotationsManager() = default;
    AnnotationsManager(const AnnotationsManager&) = delete;
    AnnotationsManager& operator=(const AnnotationsManager&) = delete;

    bool IsLoaded() const noexcept { return loaded_; }
    void SetLoaded(bool loaded) noexcept { loaded_ = loaded; }

    // Files the annotation among the widgets or the others.
    void Add(std::shared_ptr<Annotation> annotation);
    // Drops every annotation and the loaded mark.
    void Drop();

    const std::vector<std::shared_ptr<Annotation>>& GetWidgets() const noexcept { return widgets_; }
    const std::vector<std::shared_ptr<Annotation>>& GetOthers() const noexcept { return others_; }

private:
    bool loaded_ = false;
    std::vector<std::shared_ptr<Annotation>> widgets_;
    std::vector<std::shared_ptr<Annotation>> others_;
};

}  // namespace Core
