#pragma once

namespace Core {

class TextObject;

// TeX and other typesetters draw an accented letter as two glyphs: a spacing accent (¨, ´, `,
// ˆ, ˜, ¯, ˘, ˙, ˚, ˝, ˇ, ¸, ˛) and the letter, one moved over the other. Where an accent of
// the text object overlaps the letter drawn just after it (or, failing that, just before it),
// the letter takes the composed character ("ü") and the accent reads as nothing, so that the
// text, copies and searches see the word as it is read. Glyphs combined before are left alone.
void CombineAccents(TextObject& text);

}  // namespace Core
