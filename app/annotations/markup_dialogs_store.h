#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class GUIMarkupAnnotation;

// The window that shows the pop-up note of one markup annotation. The annotation attaches
// itself, asks for a placement after every layout of its page (the window hides itself while
// the pop-up is closed, the annotation deleted or the note outside the visible area) and hands
// it its colour.
class MarkupDialog {
public:
    virtual ~MarkupDialog() = default;
    // Null detaches the window.
    virtual void Attach(GUIMarkupAnnotation* annotation) = 0;
    virtual GUIMarkupAnnotation* GetAttached() const = 0;
    virtual void Place() = 0;
    // The next placement keeps the window's rectangle inside the view.
    virtual void RequestClamp() = 0;
    virtual void SetColor(uint32_t argb) = 0;
    virtual void Hide() = 0;
    // Hidden for lying outside the visible area.
    virtual bool IsOutside() const = 0;
};

// One window of the pool; an entry whose `free` flag is set holds no annotation.
struct MarkupDialogStoreItem {
    bool free = true;
    std::shared_ptr<MarkupDialog> dialog;
};

// The pool of pop-up note windows of one editing view: a window is made the first time it is
// needed and goes back to the pool when its annotation closes its pop-up. GUI thread only.
class MarkupDialogsStore {
public:
    using Factory = std::function<std::shared_ptr<MarkupDialog>()>;

    explicit MarkupDialogsStore(Factory makeDialog) : makeDialog_(std::move(makeDialog)) {}

    // The first free entry, else a new free entry with a new window appended.
    std::shared_ptr<MarkupDialogStoreItem> Acquire();
    size_t GetCount() const noexcept { return items_.size(); }

private:
    Factory makeDialog_;
    std::vector<std::shared_ptr<MarkupDialogStoreItem>> items_;
};
