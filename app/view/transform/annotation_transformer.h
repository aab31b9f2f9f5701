#pragma once

#include <cstdint>
#include <memory>

#include "app/view/transform/matrix_transformer.h"

class GUIAnnotation;

namespace Core {
class Annotation;
}

// The frame of an annotation the Edit tool selected: eight resize handles and a red frame over
// the engine annotation's rectangle. The annotation follows the pointer live (through its engine
// object, which the on-screen object draws), and a release that changed it records one undoable
// move. The on-screen object belongs to its manager: the transformer holds it weakly and does
// nothing once the manager has let it go.
class AnnotationTransformer : public AnchoredObjectsTransformer {
public:
    static constexpr int32_t kKind = kOtherAnnotation;
    // A resize never makes the engine annotation this thin or thinner, in page units.
    static constexpr float kMinimumExtent = 0.1f;

    AnnotationTransformer(int32_t pageIndex, GUIAnnotation& annotation);
    // Deselects the annotation; an active frame also clears the properties pane.
    ~AnnotationTransformer() override;

    int32_t GetKind() const override { return kKind; }
    int32_t HitTest(const Math::Point& point) override;
    void OnMouseDown(const Math::Point& point, bool grabHandle) override;
    void OnMouseMove(const Math::Point& point) override;
    void OnMouseUp(const Math::Point& point, const Math::Rectangle& pageBox) override;
    // The frame and its handles where the annotation is now.
    void Paint(Graphics::Surface& surface) override;
    Math::Point GetCenter() const override;
    // Activating selects the annotation and shows it in the properties pane.
    void SetActive(bool active) override;
    // Writes the frame's rectangle to the annotation.
    virtual void ApplyToAnnotation();

    // Null once the manager has let the on-screen object go.
    GUIAnnotation* GetAnnotation() const;

protected:
    // The frame's rectangle: the unit square through the own matrix, y upward.
    Math::Rectangle FrameRectangle() const;

private:
    // Between drags the frame follows the engine annotation, which an undo step or the
    // properties pane may have moved.
    void FollowAnnotation();

    std::weak_ptr<GUIAnnotation> annotation_;
    std::shared_ptr<Core::Annotation> engine_;
    // The engine rectangle when the press came: what the undo step brings back.
    Math::Rectangle pressRect_;
};

// The kinds that only name themselves.
class LinkAnnotationsTransformer final : public AnnotationTransformer {
public:
    static constexpr int32_t kKind = kLink;
    using AnnotationTransformer::AnnotationTransformer;
    int32_t GetKind() const override { return kKind; }
};

class StampAnnotationsTransformer final : public AnnotationTransformer {
public:
    static constexpr int32_t kKind = kStamp;
    using AnnotationTransformer::AnnotationTransformer;
    int32_t GetKind() const override { return kKind; }
};

class InkAnnotationsTransformer final : public AnnotationTransformer {
public:
    static constexpr int32_t kKind = kInk;
    using AnnotationTransformer::AnnotationTransformer;
    int32_t GetKind() const override { return kKind; }
};

class ShapeAnnotationsTransformer final : public AnnotationTransformer {
public:
    static constexpr int32_t kKind = kShape;
    using AnnotationTransformer::AnnotationTransformer;
    int32_t GetKind() const override { return kKind; }
};

// A form field's widget: its rectangle goes through the on-screen widget (which lays out its
// contents again), without the minimum, and the field's other widgets show green outlines.
class WidgetAnnotationsTransformer final : public AnnotationTransformer {
public:
    static constexpr int32_t kKind = kWidget;
    static constexpr uint32_t kSiblingOutlineColour = 0x6400FF00u;

    // `widget` must be a GUIWidgetAnnotation; it gets an appearance when it has none.
    WidgetAnnotationsTransformer(int32_t pageIndex, GUIAnnotation& widget);

    int32_t GetKind() const override { return kKind; }
    void Paint(Graphics::Surface& surface) override;
    void ApplyToAnnotation() override;
};

// A sticky note is only moved: no handles and no frame (its icon shows where it goes), and the
// rectangle keeps the note's size.
class TextAnnotationTransformer final : public MatrixTransformer {
public:
    static constexpr int32_t kKind = kTextAnnotation;

    // Selects the note.
    TextAnnotationTransformer(int32_t pageIndex, GUIAnnotation& note);
    ~TextAnnotationTransformer() override;

    int32_t GetKind() const override { return kKind; }
    int32_t HitTest(const Math::Point& point) override;
    void OnMouseDown(const Math::Point& point, bool grabHandle) override;
    void OnMouseMove(const Math::Point& point) override;
    void OnMouseUp(const Math::Point& point, const Math::Rectangle& pageBox) override;
    void Paint(Graphics::Surface&) override {}
    Math::Point GetCenter() const override;

    GUIAnnotation* GetAnnotation() const;
    // The note's rectangle for a placement: origin at the translation, size from the scales.
    static Math::Rectangle NoteRectangle(const Math::Matrix& matrix);

private:
    void WriteRectangle();

    std::weak_ptr<GUIAnnotation> annotation_;
    std::shared_ptr<Core::Annotation> engine_;
    Math::Matrix ownMatrix_;
};
