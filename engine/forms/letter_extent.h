#pragma once

namespace Core {

class CPhrase;

// How far a run's letters reach below and above its baseline, from their outlines (the boxes
// of the font's ascent and descent where the font has no outlines), in the run's unrotated
// frame. A font's own ascent and descent, or its box, reach as far as its tallest accented
// capital and deepest descender, well beyond most text.
struct LetterExtent {
    float low = 0.0f;
    float high = 0.0f;
    bool empty = true;

    static LetterExtent Of(const CPhrase& run);
    float Height() const { return high - low; }
    // Grows this extent by another one; an empty one adds nothing.
    void Join(const LetterExtent& other);
};

}  // namespace Core
