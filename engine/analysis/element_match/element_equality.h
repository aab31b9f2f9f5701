#pragma once

#include <memory>

namespace Core {

class CClipping;
class CPhrase;
class PageElement;
class TextObject;

// Whether two page elements are the same, for comparing documents and for finding content that
// repeats from page to page. They read the elements and change nothing.

// The same font size (exactly), font (name without subset tag and kind of outlines) and colour
// (red, green and blue; alpha left out).
bool IsSamePhraseStyle(const CPhrase& a, const CPhrase& b);
// The same text, bounds (exactly), style, mirroring and angle (exactly).
bool IsSamePhrase(const CPhrase& a, const CPhrase& b);
// The same clip objects: paths equal one to one; a text clip equals any text clip. An absent
// clipping equals an empty one.
bool IsSameClipping(const CClipping* a, const CClipping* b);
bool IsSameClipping(const std::shared_ptr<CClipping>& a, const std::shared_ptr<CClipping>& b);
// Two inline images, or two images drawn by Do that is not of a form, with matrices within 0.01
// in every coefficient and the same clipping.
bool IsSameImagePlacement(const PageElement& a, const PageElement& b);
// Runs that pair one to one, in whatever order, each drawn under the same clipping: the object's
// when it has one, else the run's own.
bool IsSameTextObject(const TextObject& a, const TextObject& b);

}  // namespace Core
