#pragma once

#include "elements/graphics_object.h"

namespace Core {

class TextObject;

// A text run (kind 1): one shown string inside a text object, with its own graphics state.
// Its characters, metrics, drawing and writing come with the fonts; the element tree knows
// it as a graphics object of its text object.
class CPhrase : public GraphicsObject {
public:
    CPhrase(TextObject* textObject, const GraphicsParameters& parameters)
        : GraphicsObject(parameters), textObject_(textObject) {}

    // The text object that holds the run (not owned).
    TextObject* GetTextObject() const noexcept { return textObject_; }

    int32_t GetType() const override { return kPhrase; }
    void Accept(EditablePageElementVisitor& visitor) override;
    void Accept(PageElementVisitor& visitor) override;

protected:
    TextObject* textObject_;
};

}  // namespace Core
