#pragma once

namespace Core {

class TextObject;

// TeX and other typesetters draw an accented letter as two glyphs: a spacing accent (¨, ´, `,
// ˆ, ˜, ¯, ˘, ˙, ˚, ˝, ˇ, ¸, ˛) and the letter, one moved over the other. Where an accent of
// the text object overlaps the letter drawn just after it (or, failing that, just before it),
// the letter takes the composed character ("ü") and the accent reads as nothing, so that the
// text, copies and searches see the word as it is read. Glyphs combined before are left alone.
void CombineAccents(TextObject& text);

// A space inside a run that moves the pen less than a quarter of its own width (word spacing
// taking it back, as some converters set kerning) opens no gap between the glyphs beside it:
// it reads as nothing, so that the letters on both sides stay one word. A space that ends its
// run is left alone; what follows the run tells whether a word ends there.
void SilenceClosedSpaces(TextObject& text);

// Fake bold sets a glyph twice, the copy moved a hair off the first: the same character in
// the same font, size and orientation, moved by less than a third of the glyph's width and
// height and less than a tenth of the size. The copy reads as nothing, as other readers drop it, so
// that the word reads and is found as it is seen. Letters that really stand twice ("ll", "33") are
// a glyph's advance apart, and letters kerned tight still more than a third of it.
void SilenceOverprintedCopies(TextObject& text);

}  // namespace Core
