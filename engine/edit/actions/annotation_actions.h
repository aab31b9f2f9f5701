#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/base/geometry/rectangle.h"
#include "engine/edit/undo/rollable_action.h"

namespace Core {

class Annotation;
class BorderStyle;
class LinkAnnotation;
class PopupAnnotation;

// Undoable changes of one annotation. None owns its annotation: the page's annotation list
// keeps it (deleted ones too) as long as the page exists. Every location is the centre of the
// annotation's rectangle when asked, on the action's page.

// A move or resize the GUI has made: the rectangle before is given, the one after is read from
// the annotation. Apply and Revert set a rectangle only when the two differ (bytewise, so 0 and
// -0 differ).
class CMove_Annotation_Action final : public RollableAction {
public:
    CMove_Annotation_Action(bool forward, int32_t pageIndex, const Math::Rectangle& oldRect,
                            Annotation& annotation);

    void Apply(Document& document) override;
    void Revert(Document& document) override;
    // The centre of the old rectangle (start) and of the new one (end).
    ActionLocation GetStartLocation() const override;
    ActionLocation GetEndLocation() const override;

private:
    bool Differ() const;
    void SetRect(Document& document, const Math::Rectangle& rect);

    Math::Rectangle oldRect_;
    Math::Rectangle newRect_;
    Annotation& annotation_;
};

// A pop-up opened or closed by the GUI: the state before is given, the one after read.
class COpen_Popup_Annotation_Action final : public RollableAction {
public:
    COpen_Popup_Annotation_Action(bool forward, int32_t pageIndex, bool oldOpen,
                                  PopupAnnotation& popup);

    void Apply(Document& document) override;
    void Revert(Document& document) override;
    ActionLocation GetStartLocation() const override;
    ActionLocation GetEndLocation() const override;

private:
    bool oldOpen_;
    bool newOpen_;
    PopupAnnotation& popup_;
};

// Deleting an annotation sets its deleted flag (it stays in the page's list and is neither
// drawn nor saved); adding one clears it. `notify`, when set, is called after every change.
class CDelete_Annotation_Action : public RollableAction {
public:
    CDelete_Annotation_Action(bool forward, int32_t pageIndex, Annotation& annotation,
                              std::function<void()> notify = {});

    void Apply(Document& document) override { SetDeleted(document, true); }
    void Revert(Document& document) override { SetDeleted(document, false); }
    ActionLocation GetStartLocation() const override;
    ActionLocation GetEndLocation() const override;

protected:
    // Also marks the page's list changed, so that the next save writes /Annots without the
    // deleted annotation (or with it again).
    void SetDeleted(Document& document, bool deleted);

    Annotation& annotation_;
    std::function<void()> notify_;
};

class CAdd_Annotation_Action final : public CDelete_Annotation_Action {
public:
    using CDelete_Annotation_Action::CDelete_Annotation_Action;

    void Apply(Document& document) override { SetDeleted(document, false); }
    void Revert(Document& document) override { SetDeleted(document, true); }
};

// Swaps the held colour (red in the lowest byte) with the annotation's. An annotation that had
// no colour gets none back on the next swap (its /C is dropped), not black.
class ColorAnnotationAction final : public RollableAction {
public:
    ColorAnnotationAction(int32_t pageIndex, uint32_t color, Annotation& annotation);

    void Apply(Document& document) override { Swap(); }
    void Revert(Document& document) override { Swap(); }
    ActionLocation GetStartLocation() const override;
    ActionLocation GetEndLocation() const override;

    // The colour the next swap sets; meaningless while HoldsNoColor.
    uint32_t GetHeldColor() const noexcept { return color_; }
    bool HoldsNoColor() const noexcept { return noColor_; }

private:
    void Swap();

    uint32_t color_;
    bool noColor_ = false;
    Annotation& annotation_;
};

// Swaps the held highlight mode with the link's.
class HighlightLinkAnnotationAction final : public RollableAction {
public:
    HighlightLinkAnnotationAction(int32_t pageIndex, int32_t mode, LinkAnnotation& link);

    void Apply(Document& document) override { Swap(); }
    void Revert(Document& document) override { Swap(); }
    ActionLocation GetStartLocation() const override;
    ActionLocation GetEndLocation() const override;

private:
    void Swap();

    int32_t mode_;
    LinkAnnotation& link_;
};

// Swaps the held border style (may be empty) with the link's.
class BorderStyleLinkAnnotationAction final : public RollableAction {
public:
    BorderStyleLinkAnnotationAction(int32_t pageIndex, std::shared_ptr<BorderStyle> style,
                                    LinkAnnotation& link);

    void Apply(Document& document) override { Swap(); }
    void Revert(Document& document) override { Swap(); }
    ActionLocation GetStartLocation() const override;
    ActionLocation GetEndLocation() const override;

private:
    void Swap();

    std::shared_ptr<BorderStyle> style_;
    LinkAnnotation& link_;
};

}  // namespace Core
