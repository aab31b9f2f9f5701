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

// One window of the pool; a slot whose `isFree` flag is set holds no annotation.
struct MarkupDialogSlot {
    bool isFree = true;
    std::shared_ptr<MarkupDialog> dialog;
};

// The pool of pop-up note windows of one editing view: a window is made the first time it is
// needed and goes back to the pool when its annotation closes its pop-up. The pool never
// shrinks; its windows go when the pool goes. GUI thread only.
class MarkupDialogPool {
public:
    // Makes a window for the pool's owner view.
    using Factory = std::function<std::shared_ptr<MarkupDialog>()>;

    explicit MarkupDialogPool(Factory makeDialog) : makeDialog_(std::move(makeDialog)) {}
    MarkupDialogPool(const MarkupDialogPool&) = delete;
    MarkupDialogPool& operator=(const MarkupDialogPool&) = delete;

    // The first free slot in creation order, else a new free slot with a new window appended.
    // The caller clears `isFree` and attaches the window.
    std::shared_ptr<MarkupDialogSlot> Acquire();
    // The slot is free again and its window holds no annotation.
    static void Release(MarkupDialogSlot& slot);
    size_t GetCount() const noexcept { return slots_.size(); }
    // Every window that holds an annotation places itself again (and hides or shows).
    void PlaceAll();

private:
    Factory makeDialog_;
    std::vector<std::shared_ptr<MarkupDialogSlot>> slots_;
};

// The view's store of note windows: its pool.
class MarkupDialogsStore : public MarkupDialogPool {
public:
    using MarkupDialogPool::MarkupDialogPool;
};
