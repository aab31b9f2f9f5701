#pragma once

class wxWindow;

// The ticks of checked check boxes and the dots of chosen radio buttons in a window, drawn by
// the toolkit from its icon cache instead of made afresh for each new control. The built-in
// theme makes a control's mark from its picture files whenever it works out the control's
// style: two pictures read and one drawn from SVG, about a millisecond a mark, again in every
// dialog made anew. Through the icon cache the same picture, of the same size and in the
// control's colours, is made once for the process. Only under the built-in theme at a scale of
// one, and only for enabled controls: there the cached picture is the theme's own pixel for
// pixel; a disabled control's fainter mark is not, and keeps the theme's own way.
class CachedMarks {
public:
    // `window` (a top-level window, before its controls are made) draws its marks from the
    // cache; false, with the window left as it is, where the cached marks would look
    // different (another theme, another scale, an icon theme of its own for those names).
    static bool Use(wxWindow& window);
    // Where `window` (any window of the program) would draw its marks from the cache, adds the
    // theme's pictures to the icon theme and has the icon theme read with them, once for the
    // process: adding them has the whole icon theme read again, about ten milliseconds, which
    // the first dialog would otherwise wait for.
    static void Prepare(wxWindow& window);
};
