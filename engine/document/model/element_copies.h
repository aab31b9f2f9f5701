#pragma once

#include <memory>

namespace Core {

class PageElement;
class TextObject;

// Copies of the elements a header or footer is made of, for a second owner: the same runs
// (each owned by the new text object), the same image placements; XObjects and samples are
// shared.

std::unique_ptr<TextObject> CopyTextObject(const TextObject& text);
// An inline image or a Do; null for an element of another type.
std::unique_ptr<PageElement> CopyImage(const PageElement& element);
// A text object or an image; null for any other element.
std::unique_ptr<PageElement> CopyTextOrImage(const PageElement& element);

}  // namespace Core
