#pragma once

#include <memory>

#include "engine/base/geometry/point.h"
#include "engine/text/blocks/text_char.h"

namespace Core {

class CPhrase;
class PageElement;

// The space that ends a word: glyph 0 of a run, raised by `rise` and followed by `spacing`.
// The run is one of the page content, or, when the content has no space there, a run the
// model owns (shared by every copy of the space) that belongs before `anchor` in its text
// object.
class WordSpace {
public:
    WordSpace(float rise, CPhrase* phrase);
    WordSpace(float rise, std::shared_ptr<CPhrase> ownedPhrase, PageElement* anchor);

    CPhrase* GetPhrase() const noexcept { return symbol_.GetPhrase(); }
    const TextChar& GetSymbol() const noexcept { return symbol_; }
    float GetRise() const noexcept { return rise_; }
    void SetRise(float rise) noexcept { rise_ = rise; }
    float GetSpacing() const noexcept { return spacing_; }
    void SetSpacing(float spacing) noexcept { spacing_ = spacing; }
    bool HasOwnedPhrase() const noexcept { return ownedPhrase_ != nullptr; }
    std::shared_ptr<CPhrase> GetOwnedPhrase() const { return ownedPhrase_; }
    PageElement* GetAnchor() const noexcept { return anchor_; }

    // The run's width and the spacing after it, in block space.
    float GetAdvance() const;
    // The run's ascent and descent raised by the rise.
    float GetAscent() const;
    float GetDescent() const;
    // Puts the run's start at (x, y + rise).
    void SetPosition(const Math::Point& point);
    // The run's index in its text object (-1 when absent); for an owned run the index of the
    // anchor among the runs of the owned run's text object, their count when it is not one.
    int GetIndexInTextObject() const;

private:
    TextChar symbol_;
    float rise_ = 0.0f;
    std::shared_ptr<CPhrase> ownedPhrase_;
    PageElement* anchor_ = nullptr;
    float spacing_ = 0.0f;
};

}  // namespace Core
