#include "engine/analysis/tables/line_assembly.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

#include "engine/base/runtime/unicode_library.h"
#include "engine/fonts/font_family_handle.h"
#include "engine/fonts/font_resource.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/phrase_glyph.h"
#include "engine/page/elements/text_object.h"

namespace Core {

namespace {

// A space that reads as nothing (closed up by the spacing) separates no words.
bool IsSpaceGlyph(const CPhrase& run, size_t index) {
    if (index >= run.GetChars().size())
        return false;
    const PhraseGlyph& glyph = *run.GetChars()[index];
    return glyph.unicode == 32 && !IsSilent(glyph.text);
}

bool IsOneSpace(const CPhrase& run) {
    return run.GetChars().size() == 1 && IsSpaceGlyph(run, 0);
}

float Width(const CPhrase& run) {
    return run.GetSize().width;
}

// Whether the character spacing behind the glyph at the index opens a word gap before the
// next glyph, as a gap between runs would: a whole space or more, to a rounding error (groff
// sets exactly one space's width as spacing between two words).
bool OpensWordGap(const CPhrase& run, size_t index, float threshold) {
    const PhraseGlyph& glyph = *run.GetChars()[index];
    return glyph.advance - glyph.GetPlainAdvance(run.GetTextState()) >= 0.999f * threshold;
}

// Whether the TJ array whose first run is at `start` sets a justified line as Distiller does:
// a character spacing of half a space or more, which kerns between its strings take back to
// less than a quarter space at half of them or more, so that the letters of a word stand
// together and the gaps the spacing leaves inside its strings are the word gaps (the strings
// of a TJ array break only where a kern is needed). Letter-spaced titles keep their spacing
// between strings.
bool ArrayTakesSpacingBack(const std::vector<CPhrase*>& runs, size_t start) {
    const CPhrase& first = *runs[start];
    const float textWidth = first.GetWidth();
    if (first.GetChars().empty() || textWidth == 0.0f)
        return false;
    const PhraseGlyph& glyph = *first.GetChars()[0];
    const float spacing = (glyph.advance - glyph.GetPlainAdvance(first.GetTextState())) *
                          std::fabs(first.GetSize().width / textWidth);
    const float space = RunSpaceWidth(first);
    if (!(space > 0.0f) || spacing < 0.5f * space)
        return false;
    size_t boundaries = 0;
    size_t closed = 0;
    for (size_t i = start + 1; i < runs.size() && runs[i]->ShownInOneArrayWith(*runs[i - 1]); ++i) {
        const CPhrase& before = *runs[i - 1];
        const CPhrase& after = *runs[i];
        if (before.GetChars().empty() || after.GetChars().empty() ||
            IsSpaceGlyph(before, before.GetChars().size() - 1) || IsSpaceGlyph(after, 0))
            continue;
        ++boundaries;
        if (std::fabs(after.GetOrigin().x - RunPlainEnd(before)) < 0.25f * space)
            ++closed;
    }
    return closed > 0 && 2 * closed >= boundaries;
}

// A run of one letter or digit: the dots of a leader, kerned apart alike, are no word.
bool IsOneLetter(const CPhrase* run) {
    if (run->GetChars().size() != 1)
        return false;
    const char16_t unit = run->GetChars()[0]->unicode;
    return (unit >= u'0' && unit <= u'9') || Unicode::IsAlpha(unit);
}

// The letter spacing of the gaps between the letters of one TJ array, or 0 when they show
// none: the lower middle one of the gaps, when it is positive, at least half of the gaps lie
// within a quarter space of it (letters kerned apart alike; gaps of a producer's rounding
// beside word gaps do not), and it is less than half a space, or less than a space where a
// gap wider by three quarters of a space stands beside it (a word gap). Kerns of a space
// between single letters ("a b c", all alike) are word gaps still.
float LetterSpacingOf(std::vector<float>& gaps, float space) {
    if (gaps.empty())
        return 0.0f;
    const auto middle = gaps.begin() + static_cast<std::ptrdiff_t>((gaps.size() - 1) / 2);
    std::nth_element(gaps.begin(), middle, gaps.end());
    const float spacing = *middle;
    const float tolerance = 0.25f * space;
    const auto alike = std::count_if(
        gaps.begin(), gaps.end(), [&](float gap) { return std::fabs(gap - spacing) <= tolerance; });
    const float widest = *std::max_element(gaps.begin(), gaps.end());
    if (spacing <= 0.0f || 2 * static_cast<size_t>(alike) < gaps.size())
        return 0.0f;
    if (spacing < 0.5f * space || (spacing < space && widest > spacing + 0.75f * space))
        return spacing;
    return 0.0f;
}

// The letter spacing of the TJ arrays that set a line glyph by glyph, as a letter-spaced font
// is set (every glyph kerned apart by the same amount, the word gaps a space wider): for each
// run, the spacing its array puts before it, 0 for the first run of an array and for runs of
// other arrays. Between such letters a gap opens a word only where it is wider than the
// letter spacing by what opens one between plain letters. An array counts when three quarters
// of its runs hold one glyph each, three of them a letter or digit (code set in columns wider
// than its glyphs has its braces and signs among them; a thin space between the letters of
// "Mac OS X" is a word gap still, and the dots of a leader are no letters).
std::vector<float> ArrayLetterSpacing(const std::vector<CPhrase*>& runs) {
    std::vector<float> spacing(runs.size(), 0.0f);
    std::vector<float> gaps;
    for (size_t start = 0; start < runs.size();) {
        size_t end = start + 1;
        while (end < runs.size() && runs[end]->ShownInOneArrayWith(*runs[end - 1]))
            ++end;
        const size_t count = end - start;
        const auto first = runs.begin() + static_cast<std::ptrdiff_t>(start);
        const auto last = runs.begin() + static_cast<std::ptrdiff_t>(end);
        const auto letters = static_cast<size_t>(std::count_if(first, last, IsOneLetter));
        const auto glyphs = static_cast<size_t>(std::count_if(first, last, [](const CPhrase* run) {
            return run->GetChars().size() == 1 && !IsSpaceGlyph(*run, 0);
        }));
        if (letters >= 3 && 4 * glyphs >= 3 * count) {
            // The spacing is that of the letters: a leader's dots set apart alike beside them
            // are not letter-spaced text.
            gaps.clear();
            for (size_t i = start + 1; i < end; ++i) {
                if (IsOneLetter(runs[i - 1]) && IsOneLetter(runs[i]))
                    gaps.push_back(runs[i]->GetOrigin().x - RunPlainEnd(*runs[i - 1]));
            }
            // Fewer than four gaps between letters (a keyword coloured apart in a listing, a
            // short name before its brackets: "tau", "xbar)", "beta[i]") count when they are
            // all alike.
            const float space = RunSpaceWidth(*runs[start]);
            const bool few = gaps.size() < 4;
            if (gaps.size() < 2 || (few && *std::max_element(gaps.begin(), gaps.end()) -
                                                   *std::min_element(gaps.begin(), gaps.end()) >
                                               0.25f * space))
                gaps.clear();
            const float letterSpacing = LetterSpacingOf(gaps, space);
            for (size_t i = start + 1; i < end; ++i)
                spacing[i] = letterSpacing;
        }
        start = end;
    }
    return spacing;
}

// The space that measures the gap before the following run: its own, unless it is a space of
// a font that has none of its own size (a CJK font's code for the space has the default width
// of an em) and the run before it is set in another font: the gap between a Latin word and
// the ideographs after it is then the Latin font's space.
float WordGapSpace(const CPhrase& current, const CPhrase& following) {
    const float space = RunSpaceWidth(following);
    const FontResource* font = following.GetTextState().font.font.get();
    if (font == nullptr || font->GetWordSpaceWidth() <= 0.75f ||
        font == current.GetTextState().font.font.get())
        return space;
    return std::min(space, RunSpaceWidth(current));
}

// Whether the character is one of those CJK text sets without spaces between words:
// ideographs, kana, CJK punctuation and full-width forms (Hangul is set with spaces).
bool IsUnspacedCjk(char16_t unit) {
    return (unit >= 0x2E80 && unit <= 0x9FFF) || (unit >= 0xF900 && unit <= 0xFAFF) ||
           (unit >= 0xFE30 && unit <= 0xFE4F) || (unit >= 0xFF00 && unit <= 0xFFEF);
}

// The glyph's own advance on the page, without the spacing set after it.
float PlainWidth(const CPhrase& run, size_t index) {
    const float textWidth = run.GetWidth();
    if (textWidth == 0.0f)
        return 0.0f;
    const float plain = run.GetChars()[index]->GetPlainAdvance(run.GetTextState());
    return std::fabs(plain * run.GetSize().width / textWidth);
}

// The least gap that opens a word between the two runs where both meet at such characters: a
// tenth of the ideographs' em (their widest advance), as pdftotext reads them. A line of
// ideographs justified by stretching the glue between every character sets them apart by a
// little more than the quarter of a space of their fonts, which is no word gap.
float CjkWordGap(const CPhrase& current, const CPhrase& following) {
    const auto& before = current.GetChars();
    const auto& after = following.GetChars();
    if (before.empty() || after.empty() || !IsUnspacedCjk(before.back()->unicode) ||
        !IsUnspacedCjk(after.front()->unicode))
        return 0.0f;
    return 0.1f * std::max(PlainWidth(current, before.size() - 1), PlainWidth(following, 0));
}

// The least gap that opens a word between a run on the line's baseline and one set on another
// baseline or in another size (a superscript and the letter after it, a subscript and the sign
// after it): a thirtieth of the larger size, as pdftotext reads them, where a gap between runs
// of one baseline and size opens a word only at a quarter space. On a line of single letters
// (`letterGap`, see SingleLetterGap) it is a third more than the narrowest of their gaps, at
// most 0.4 of the size. Infinite between runs of one baseline and size, and between two scripts
// (pdftotext reads a subscript and the superscript after it as one word or two as the other gaps
// of the line make it).
float ShiftedWordGap(const CPhrase& current, const CPhrase& following, float baseline,
                     float letterGap) {
    const float a = current.GetFontSize();
    const float b = following.GetFontSize();
    const float size = std::max(a, b);
    const float infinite = std::numeric_limits<float>::infinity();
    if (!(size > 0.0f))
        return infinite;
    // Text of the line stands on its baseline in the larger size: a script of a script can
    // come to stand on the baseline too.
    const float tolerance = 0.1f * size;
    const bool currentLevel =
        std::fabs(current.GetOrigin().y - baseline) <= tolerance && a >= b - tolerance;
    const bool followingLevel =
        std::fabs(following.GetOrigin().y - baseline) <= tolerance && b >= a - tolerance;
    if (!currentLevel && !followingLevel)
        return infinite;
    const bool apart = std::fabs(current.GetOrigin().y - following.GetOrigin().y) > tolerance;
    const bool sized = std::fabs(a - b) > tolerance;
    if (!apart && !sized)
        return infinite;
    // A gap of a rounding error is none.
    if (letterGap > 0.001f * size)
        return std::min(1.3f * letterGap, 0.4f * size);
    return size / 30.0f;
}

// The narrowest gap between the pieces of a line whose every piece is a single glyph, where a
// piece is what one size and baseline sets without a gap of a tenth of its size: a formula's
// letters and scripts alone on their line ("d", "2", "y" of a numerator). pdftotext measures
// the gaps of such a line against the narrowest of them, and reads the numerator "∂2G" whose
// script stands off both letters alike in one word, but "d2 y" where the script touches its
// letter. 0 where some piece holds more glyphs, or no two pieces stand apart by more than a
// rounding error.
float SingleLetterGap(const std::vector<CPhrase*>& runs) {
    float least = std::numeric_limits<float>::infinity();
    const CPhrase* previous = nullptr;
    bool spaced = false;
    for (const CPhrase* run : runs) {
        if (IsOneSpace(*run)) {
            spaced = true;
            continue;
        }
        if (run->GetChars().size() != 1)
            return 0.0f;
        if (previous != nullptr) {
            const float gap = run->GetOrigin().x - RunPlainEnd(*previous);
            const float size = previous->GetFontSize();
            const bool sameSize = std::fabs(run->GetFontSize() - size) <= 0.001f * size;
            const bool sameBaseline =
                std::fabs(run->GetOrigin().y - previous->GetOrigin().y) <= 0.5f;
            if (!spaced && sameSize && sameBaseline && gap <= 0.1f * size)
                return 0.0f;
            least = std::min(least, gap);
        }
        previous = run;
        spaced = false;
    }
    return std::isinf(least) || !(least > 0.0f) ? 0.0f : least;
}

// Whether the line holds a space or a gap of a word between two runs: then scripts open words
// at a thirtieth of the size whatever the line's narrowest gap (SingleLetterGap), but for an
// exponent after its letter.
bool HasWordGap(const std::vector<CPhrase*>& runs) {
    for (size_t i = 0; i < runs.size(); ++i) {
        if (IsOneSpace(*runs[i]))
            return true;
        if (i > 0 && runs[i]->GetOrigin().x - RunPlainEnd(*runs[i - 1]) >
                         1.001f * 0.25f * WordGapSpace(*runs[i - 1], *runs[i]))
            return true;
    }
    return false;
}

// What the gaps of a line tell about the scripts on it.
struct LineGaps {
    // The line's SingleLetterGap.
    float letterGap = 0.0f;
    // The line's HasWordGap.
    bool wordGaps = false;
};

// The next word, as TakeWord takes it, with the letter spacing of the runs' arrays (one entry
// per run of the list, or none). With the line's gaps, scripts open words by ShiftedWordGap.
Word TakeSpacedWord(float baseline, std::vector<CPhrase*>& runs, size_t& next,
                    const std::vector<float>& letterSpacing,
                    std::optional<LineGaps> lineGaps = std::nullopt);

// A store found beside the seed: on its baseline, or raised or lowered within the line's height
// (a superscript, the letters of the TeX logos), which joins only where it touches the line.
struct LineCandidate {
    std::shared_ptr<PhrasesStoreWrapper> store;
    bool onBaseline = false;
};
using LineCandidates = std::vector<LineCandidate>;

// Whether the store lies on the line's present baseline as the scan tells it.
bool OnBaseline(const PhrasesStoreWrapper& store, float baseline) {
    const float h = store.GetBounds().Height();
    return store.GetLowestBaseline() >= baseline - 0.2f * h &&
           store.GetHighestBaseline() <= baseline + 0.2f * h;
}

bool OnLine(const LineCandidate& candidate, const TextLineLayout& line) {
    return candidate.onBaseline || OnBaseline(*candidate.store, line.baseline);
}

// Whether a raised or lowered store can join the line: its baselines stay within the line's
// height of the line's, nearer than the next line's (a line is at least its height below).
// The taller of the two counts: a raised mark that seeds a line is shifted from the text
// beside it by that text's measure, not its own.
bool WithinLineHeight(const PhrasesStoreWrapper& store, float baseline, float height) {
    const float shift = 0.6f * std::max(height, store.GetBounds().Height());
    return store.GetLowestBaseline() >= baseline - shift &&
           store.GetHighestBaseline() <= baseline + shift;
}

// Whether a raised or lowered store stands beside the line rather than on the line above or
// below: the boxes overlap in height, and it reaches into the line's run `run` beside it (by
// `overlap`) no more than kerned letters do, less than half the taller one's height, half the
// larger size of the two (a label of a picture set over the end of another reaches further)
// and three quarters of its own width.
bool Touches(const PhrasesStoreWrapper& store, const CPhrase& storeRun, const Math::Rectangle& line,
             const CPhrase& run, float overlap) {
    const Math::Rectangle& box = store.GetBounds();
    return box.top > line.bottom && box.bottom < line.top && overlap < 0.75f * box.Width() &&
           overlap < 0.5f * std::max(line.Height(), box.Height()) &&
           overlap < 0.5f * std::max(storeRun.GetFontSize(), run.GetFontSize());
}

// Whether the store's baseline is the line's, to the tolerance of the runs of one store (a
// tenth of the height). A store on the line whose baseline stands further off (the lowered E of
// a TeX logo, in a font whose box is tall enough to keep it on the line) is text of the line,
// but its box would make the line taller than its text, and the line under it would then no
// longer be found for a line of the same height.
bool Level(const PhrasesStoreWrapper& store, float baseline) {
    return std::fabs(store.GetFirstBaseline() - baseline) <= 0.1f * store.GetBounds().Height();
}

// Whether a store joins as a raised or lowered one: off the line's baseline, or on it within
// the tolerance of a taller font's box but not level with it (the A of the LaTeX logo in a font
// whose box is as tall as Latin Modern's, kerned back over the L before it).
bool JoinsShifted(const LineCandidate& candidate, const TextLineLayout& line) {
    return !OnLine(candidate, line) || !Level(*candidate.store, line.baseline);
}

// Whether a gutter between columns (MarkColumnGaps) stands between text ending at `right` and
// text after it whose gutter begins at `gap`.
bool AcrossColumnGap(float right, float gap) {
    return !std::isnan(gap) && right <= gap + 0.5f;
}

// Whether the candidate joins as a raised or lowered store and stands within the line's height:
// what every search for a shifted store beside the line asks first.
bool ShiftedWithinLine(const LineCandidate& candidate, const TextLineLayout& line) {
    return JoinsShifted(candidate, line) &&
           WithinLineHeight(*candidate.store, line.baseline, line.bounds.Height());
}

// Whether the store's text and the line's run beside it are sized alike enough for one to be
// a script, a mark or a logo's letter of the other's line: TeX sets scripts at half the size of
// their text or more. A caption set in a watermark's letters, a tenth of their size, is a line
// of its own.
bool SizedAlike(const PhrasesStoreWrapper& store, const CPhrase& run) {
    const float a = store.GetFirstPhrase()->GetFontSize();
    const float b = run.GetFontSize();
    return !(a > 0.0f && b > 0.0f) || std::min(a, b) >= 0.3f * std::max(a, b);
}

// The size by which a run's text is measured as raised or lowered off a line: its height in
// its own scale, but no more than twice its em along the baseline. Glyphs stretched tall by an
// uneven scale (a watermark's words tiled across a page, each set off the one before by half its
// height) stand off a line as far as their width tells, as pdftotext reads them apart.
float ShiftMeasure(const CPhrase& run) {
    float along = std::fabs(run.GetTextState().font.size) *
                  std::fabs(run.GetTextState().horizontalScaling) / 100.0f;
    float across = 0.0f;
    run.GetUnrotatedMatrix().TransformSize(along, across);
    const float size = run.GetFontSize();
    return along > 0.0f ? std::min(size, 2.0f * along) : size;
}

// Whether the store stands above or below the line's last run by less than its size, as a
// logo's letter does: the entries of a matrix's next row, on the line by the tall boxes of its
// delimiters, stand a line apart.
bool RaisedWithinItsSize(const PhrasesStoreWrapper& store, const CPhrase& last) {
    const float size = std::max(ShiftMeasure(*store.GetFirstPhrase()), ShiftMeasure(last));
    return std::fabs(store.GetFirstBaseline() - last.GetOrigin().y) < 0.6f * size;
}

// Whether the store stands above or below the line's baseline by less than its size or that of
// the line's text level with the baseline (`levelSize`): a line of smaller text a line under
// words set large is no script of theirs.
bool ShiftedWithinSize(const PhrasesStoreWrapper& store, const TextLineLayout& line,
                       float levelSize) {
    const float size = std::max(ShiftMeasure(*store.GetFirstPhrase()), levelSize);
    return std::fabs(store.GetFirstBaseline() - line.baseline) < 0.6f * size;
}

// Whether the run is set as an exponent of the letter: smaller, and raised by a fifth of the
// letter's size or more (TeX raises an exponent by a third of an em or so; an accent drawn as a
// second glyph over the letter stands a little higher only).
bool IsExponentOf(const CPhrase& script, const CPhrase& letter) {
    const float size = letter.GetFontSize();
    return script.GetFontSize() < size &&
           script.GetOrigin().y - letter.GetOrigin().y >= 0.2f * size;
}

// Whether a subscript of the letter stands under the raised run, set next to it in the content
// and starting where it starts (k over i of v with both, τ2 over n−1).
bool StackedOverSubscript(const CPhrase& raised, const CPhrase& letter) {
    const TextObject* text = raised.GetTextObject();
    const int index = text == nullptr ? -1 : text->IndexOf(&raised);
    if (index < 0)
        return false;
    const auto& runs = text->GetRuns();
    const float tolerance = 0.25f * letter.GetFontSize();
    for (const int neighbour : {index - 1, index + 1}) {
        if (neighbour < 0 || static_cast<size_t>(neighbour) >= runs.size())
            continue;
        const CPhrase& under = *runs[static_cast<size_t>(neighbour)];
        if (under.GetOrigin().y < letter.GetOrigin().y &&
            std::fabs(under.GetOrigin().x - raised.GetOrigin().x) < tolerance)
            return true;
    }
    return false;
}

// How far past a letter a superscript raised beside it may start and still touch it: a quarter
// of the space (`space`) that measures any store's touch, or the italic correction TeX sets between
// a slanted letter and its exponent, up to a quarter of the letter's size (the math italic's V and
// Y; f, T, W and P a little less). Only an exponent of the letter (IsExponentOf) has it: a
// subscript is kerned back under its letter, never set off it, and a delimiter piece hangs from
// a baseline above its ink. A bracket, a figure or an upright letter has no italic correction (a
// footnote mark a little off the word before it stays a line of its own, as it was), and an
// exponent stacked over a subscript (v with k over i) or over a fraction's denominator (e with
// i2π over n) keeps its own line, as pdftotext reads it. `span` is the exponent's text.
float ScriptReach(float space, const CPhrase& letter, const CPhrase& script,
                  const Math::Rectangle& span, const LineCandidates& candidates) {
    const float reach = 0.25f * space;
    const auto& glyphs = letter.GetChars();
    FontResource* font = letter.GetTextState().font.font.get();
    const float size = letter.GetFontSize();
    if (glyphs.empty() || !Unicode::IsAlpha(glyphs.back()->unicode) || font == nullptr ||
        !IsExponentOf(script, letter))
        return reach;
    const int32_t style = font->GetStyle();
    if (style != kStyleItalic && style != kStyleBoldItalic)
        return reach;
    // What stands under it is one of the stores beside the line (under the exponent's text
    // `span`, or starting where it starts), or the run set next to the exponent.
    const float left = script.GetBounds().left;
    const float baseline = script.GetOrigin().y;
    const bool stacked =
        StackedOverSubscript(script, letter) ||
        std::any_of(candidates.begin(), candidates.end(), [&](const LineCandidate& other) {
            const PhrasesStoreWrapper& store = *other.store;
            const Math::Rectangle& box = store.GetBounds();
            if (store.GetFirstPhrase() == &script || store.GetLastPhrase() == &letter)
                return false;
            const bool under = store.GetHighestBaseline() < baseline && box.left < span.right &&
                               box.right > span.left;
            return under || (store.GetHighestBaseline() < letter.GetOrigin().y &&
                             std::fabs(box.left - left) < 0.25f * size);
        });
    return stacked ? reach : std::max(reach, 0.25f * size);
}

// The shifted store that touches the line's left end (it reaches past it and leaves no word gap
// before it) and stands off the line's baseline by less than its size (ShiftedWithinSize), the
// one furthest right; or the end.
LineCandidates::iterator FindShiftedLeft(LineCandidates& candidates, const TextLineLayout& line,
                                         float gap, float levelSize, const CPhrase& first) {
    const float left = line.bounds.left;
    auto best = candidates.end();
    for (auto it = candidates.begin(); it != candidates.end(); ++it) {
        if (!ShiftedWithinLine(*it, line) || AcrossColumnGap(it->store->GetPlainRight(), gap) ||
            !ShiftedWithinSize(*it->store, line, levelSize) || !SizedAlike(*it->store, first))
            continue;
        const Math::Rectangle& box = it->store->GetBounds();
        // Where the line so far is an exponent of the store's last letter, it may stand off
        // that letter by its italic correction.
        const CPhrase& letter = *it->store->GetLastPhrase();
        const float reach =
            ScriptReach(RunSpaceWidth(letter), letter, first, line.bounds, candidates);
        if (box.left < left && box.right >= left - reach &&
            Touches(*it->store, *it->store->GetLastPhrase(), line.bounds, first,
                    box.right - left) &&
            (best == candidates.end() || box.right > best->store->GetBounds().right))
            best = it;
    }
    return best;
}

// Whether the shifted store is a letter or two lowered or raised a little that starts the next
// word, a word gap after the line's end, with the text after it on the baseline kerned back over
// less than half of it (the lowered S of the sTeX logo before its T, as the E of TeX is lowered
// under the T before it): it reads before that text, in its word. Letters of a diagram set over
// one another reach further.
bool StartsWordUnderKern(const LineCandidates& candidates, const LineCandidate& candidate,
                         const TextLineLayout& line, float right) {
    const PhrasesStoreWrapper& store = *candidate.store;
    // Letters both: dots of a curve drawn as text beside one another are no word.
    const auto startsWithLetter = [](const PhrasesStoreWrapper& text) {
        const auto& glyphs = text.GetFirstPhrase()->GetChars();
        return !glyphs.empty() && Unicode::IsAlpha(glyphs.front()->unicode);
    };
    size_t glyphs = 0;
    for (const CPhrase* run : store.GetPhrases()) {
        for (const auto& glyph : run->GetChars()) {
            if (!Unicode::IsAlpha(glyph->unicode))
                return false;
            ++glyphs;
        }
    }
    const Math::Rectangle& box = store.GetBounds();
    const float g = RunSpaceWidth(*store.GetFirstPhrase());
    if (glyphs > 2 ||
        !(box.left > right && box.left <= right + 3.0f * g && box.Width() <= line.bounds.Height() &&
          std::fabs(store.GetFirstBaseline() - line.baseline) <=
              0.3f * ShiftMeasure(*store.GetFirstPhrase())))
        return false;
    return std::any_of(candidates.begin(), candidates.end(), [&](const LineCandidate& other) {
        const Math::Rectangle& next = other.store->GetBounds();
        return &other != &candidate && OnLine(other, line) && !JoinsShifted(other, line) &&
               next.left > box.left + 0.5f * box.Width() && next.left < box.right &&
               next.right > box.right && startsWithLetter(*other.store);
    });
}

// The same at the line's right end (`right`, where its text ends, with the run `last`), the one
// furthest left; or one that starts the next word under a kern (StartsWordUnderKern).
LineCandidates::iterator FindShiftedRight(LineCandidates& candidates, const TextLineLayout& line,
                                          float right, float levelSize, const CPhrase& last) {
    auto best = candidates.end();
    for (auto it = candidates.begin(); it != candidates.end(); ++it) {
        if (!ShiftedWithinLine(*it, line) || AcrossColumnGap(right, it->store->GetColumnGap()) ||
            !ShiftedWithinSize(*it->store, line, levelSize) || !SizedAlike(*it->store, last))
            continue;
        const Math::Rectangle& box = it->store->GetBounds();
        const CPhrase& script = *it->store->GetFirstPhrase();
        const float reach = ScriptReach(RunSpaceWidth(script), last, script, box, candidates);
        const bool touches =
            box.right > right && box.left <= right + reach &&
            Touches(*it->store, *it->store->GetFirstPhrase(), line.bounds, last, right - box.left);
        if ((touches || StartsWordUnderKern(candidates, *it, line, right)) &&
            (best == candidates.end() || box.left < best->store->GetBounds().left))
            best = it;
    }
    return best;
}

// The shifted store kerned over both the line's end and the text that follows on the baseline
// (the raised A of the LaTeX logo in a face whose L reaches under it, over the T): it starts
// within the line's text or a quarter space after it, and a store on the line that goes on past
// the line's end starts under it and ends past it (a label under an arrow of many pieces
// reaches past the piece after it). It is a letter or two, no taller or wider than the line is
// tall, and reaches into the text after it by less than half that text's height (a subtitle
// under a title set large is no such letter), and it stands off the line's last run by less than
// its size (RaisedWithinItsSize). The one furthest left; or the end.
LineCandidates::iterator FindShiftedBetween(LineCandidates& candidates, const TextLineLayout& line,
                                            float right, const CPhrase& last) {
    const float height = line.bounds.Height();
    auto best = candidates.end();
    for (auto it = candidates.begin(); it != candidates.end(); ++it) {
        if (!ShiftedWithinLine(*it, line) || AcrossColumnGap(right, it->store->GetColumnGap()) ||
            !SizedAlike(*it->store, last))
            continue;
        const Math::Rectangle& box = it->store->GetBounds();
        const float g = RunSpaceWidth(*it->store->GetFirstPhrase());
        if (!(box.left > line.bounds.left && box.left <= right + 0.25f * g &&
              box.top > line.bounds.bottom && box.bottom < line.bounds.top &&
              box.Width() <= height && box.Height() <= height) ||
            !RaisedWithinItsSize(*it->store, last) ||
            (best != candidates.end() && box.left >= best->store->GetBounds().left))
            continue;
        const bool kernedOver =
            std::any_of(candidates.begin(), candidates.end(), [&](const LineCandidate& other) {
                const Math::Rectangle& next = other.store->GetBounds();
                return &other != &*it && OnLine(other, line) && !JoinsShifted(other, line) &&
                       next.left > box.left && next.left < box.right && next.right > right &&
                       next.right > box.right && box.right - next.left < 0.5f * next.Height();
            });
        if (kernedOver)
            best = it;
    }
    return best;
}

bool HoldsOnlySpaces(const PhrasesStoreWrapper& store) {
    const std::vector<CPhrase*>& runs = store.GetPhrases();
    return std::all_of(runs.begin(), runs.end(), [](const CPhrase* run) {
        const auto& glyphs = run->GetChars();
        return std::all_of(glyphs.begin(), glyphs.end(),
                           [](const auto& glyph) { return glyph->unicode == 32; });
    });
}

// The space that measures the gap between a store and the line's text beside it: the store's
// run's, unless it is a space set at a hundredth of a point between a word and the next (as
// link texts drawn in clip mode are framed): the line's then.
float GapSpace(const CPhrase& store, const CPhrase& line) {
    const float own = RunSpaceWidth(store);
    const float other = RunSpaceWidth(line);
    return own < 0.1f * other ? other : own;
}

// The nearest store of the sorted candidates on the line's baseline that ends just left of the
// line's text on its baseline (which starts at `left`, with the run `first`), or the end. The
// store that the line's first run continues in one TJ array joins further off too, when nothing
// else stands between: a sentence's space stretched in a justified line, or the gap after a
// section number, can be wider than three spaces.
LineCandidates::iterator FindLeftNeighbour(LineCandidates& candidates, const TextLineLayout& line,
                                           float left, const CPhrase& first, float gap) {
    const Math::Point anchor(left, line.baseline);
    auto best = candidates.end();
    float bestDistance = 0.0f;
    auto continued = candidates.end();
    float between = -std::numeric_limits<float>::infinity();
    for (auto it = candidates.begin(); it != candidates.end(); ++it) {
        if (!OnLine(*it, line) || AcrossColumnGap(it->store->GetPlainRight(), gap))
            continue;
        const CPhrase& start = *it->store->GetFirstPhrase();
        const Math::Rectangle& box = it->store->GetBounds();
        const float g = GapSpace(start, first);
        const float e = RunEndsWithSpace(start) ? 0.0f : g;
        if (box.right - 3.0f > left)
            break;
        if (!(box.right > left - 2.0f * g - e && box.right < left + g)) {
            if (box.right < left) {
                if (it->store->GetLastPhrase()->ShownInOneArrayWith(first))
                    continued = it;
                else
                    between = std::max(between, box.right);
            }
            continue;
        }
        const float distance = anchor.Distance(Math::Point(box.right, start.GetOrigin().y));
        if (best == candidates.end() || distance < bestDistance) {
            best = it;
            bestDistance = distance;
        }
    }
    if (best == candidates.end() && continued != candidates.end() &&
        continued->store->GetBounds().right > between)
        return continued;
    return best;
}

// The store of the sorted candidates on the line's baseline that starts just right of the
// line's text (which ends at `right`, with the run `last`), or the end: the one that starts
// first, the nearest of those that start together. A letter lowered a little (the E of a TeX
// logo set large) lies further from the line's baseline than the letter after it, and once that
// one joined, the search would end at the lowered one. Past the word gaps, the first store
// further right joins when the line's last run continues in it in one TJ array; so does one of
// that array that is kerned back over the last run. How far back a store may start is measured
// from `levelRight`, where the line's text level with its baseline ends: a raised letter
// kerned over the letter after it (the A of the LaTeX logo over the T) reaches further. A
// store that lies wholly left of the line (text the left search left alone, far off) is passed
// over: the search ends only at one that stands over the line.
LineCandidates::iterator FindRightNeighbour(LineCandidates& candidates, const TextLineLayout& line,
                                            float right, float levelRight, const CPhrase& last) {
    const Math::Point anchor(right, line.baseline);
    auto best = candidates.end();
    float bestDistance = 0.0f;
    for (auto it = candidates.begin(); it != candidates.end(); ++it) {
        if (!OnLine(*it, line) || AcrossColumnGap(right, it->store->GetColumnGap()))
            continue;
        const CPhrase& first = *it->store->GetFirstPhrase();
        const CPhrase& end = *it->store->GetLastPhrase();
        const Math::Rectangle& box = it->store->GetBounds();
        const float g = GapSpace(end, last);
        const float e = RunEndsWithSpace(end) ? 0.0f : g;
        // A string of the array kerned back over the line's last run (a letter set under the
        // accent drawn before it) is the line's next text, though it ends short of the line.
        if (box.left < right && first.GetBounds().right > last.GetBounds().left &&
            last.ShownInOneArrayWith(first))
            return it;
        if (box.right <= line.bounds.left)
            continue;
        // A store of spaces only may begin a hair inside the line's end (a space at a size of
        // a hundredth of a point, placed to the rounding of the file's numbers).
        if (first.GetBounds().right < right && !HoldsOnlySpaces(*it->store))
            break;
        const float back = std::min(right, levelRight);
        if (!(box.left >= back - 3.0f && box.left > back - g))
            continue;
        // Reaching back past the line's end is for text set after a raised letter kerned over
        // it, which starts right of where that letter starts. A store that starts under the
        // line's last text (the next row of a matrix whose glyph boxes are tall enough to put
        // both rows on one baseline) is no such text.
        const Math::Rectangle& lastBox = last.GetBounds();
        if (!(box.left >= right - 3.0f && box.left > right - g) &&
            box.left <= lastBox.left + 0.25f * lastBox.Width())
            continue;
        if (box.left > right + 2.0f * g + e) {
            if (best == candidates.end() && last.ShownInOneArrayWith(first))
                best = it;
            break;
        }
        const float distance = anchor.Distance(Math::Point(box.left, end.GetOrigin().y));
        const float bestLeft = best == candidates.end() ? 0.0f : best->store->GetBounds().left;
        if (best == candidates.end() || box.left < bestLeft ||
            (box.left == bestLeft && distance < bestDistance)) {
            best = it;
            bestDistance = distance;
        }
    }
    return best;
}

// The store that joins the line next on one side: the neighbour on the baseline, or a shifted
// store that touches the line nearer to it in reading order.
// `levelSize` is the size of the line's text level with its baseline (LevelSize).
// A subscript set straight after the end of the store `before` (the left neighbour of a line
// that was found from further right), in the gap between it and the line: "n" + "1" of
// "(n1 + n2)", found from the exponent after the parenthesis. It reads after that store, so it
// joins first; the left search from the neighbour would pass it over. A raised script stays as
// it was found: pdftotext reads a numerator's "∂2ψ" as "∂ 2ψ", the exponent with the letter after
// it. The one furthest left; or the end.
LineCandidates::iterator FindScriptAfter(LineCandidates& candidates, const TextLineLayout& line,
                                         const PhrasesStoreWrapper& before, float left,
                                         float levelSize) {
    const float end = before.GetPlainRight();
    const CPhrase& last = *before.GetLastPhrase();
    auto best = candidates.end();
    for (auto it = candidates.begin(); it != candidates.end(); ++it) {
        if (it->store.get() == &before || it->store->GetHighestBaseline() >= line.baseline ||
            !ShiftedWithinLine(*it, line) || !ShiftedWithinSize(*it->store, line, levelSize) ||
            !SizedAlike(*it->store, last))
            continue;
        const Math::Rectangle& box = it->store->GetBounds();
        const float g = RunSpaceWidth(*it->store->GetFirstPhrase());
        if (box.left > end - 0.25f * g && box.left <= end + 0.25f * g && box.right <= left &&
            Touches(*it->store, *it->store->GetFirstPhrase(), line.bounds, last, end - box.left) &&
            (best == candidates.end() || box.left < best->store->GetBounds().left))
            best = it;
    }
    return best;
}

LineCandidates::iterator NextLeft(LineCandidates& candidates, const TextLineLayout& line,
                                  float left, const CPhrase& first, float gap, float levelSize) {
    const auto regular = FindLeftNeighbour(candidates, line, left, first, gap);
    if (regular != candidates.end()) {
        const auto script = FindScriptAfter(candidates, line, *regular->store, left, levelSize);
        if (script != candidates.end())
            return script;
    }
    const auto shifted = FindShiftedLeft(candidates, line, gap, levelSize, first);
    if (shifted == candidates.end())
        return regular;
    // Of the two, the one that reads later joins first: the one that ends further right, or one
    // that starts further right over the other's end (a raised letter kerned back over the
    // letter before it).
    if (regular == candidates.end() ||
        shifted->store->GetBounds().right > regular->store->GetBounds().right ||
        shifted->store->GetBounds().left > regular->store->GetBounds().left)
        return shifted;
    return regular;
}

// `between` tells whether the store is one kerned over the line's end and the text after it.
LineCandidates::iterator NextRight(LineCandidates& candidates, const TextLineLayout& line,
                                   float right, float levelRight, const CPhrase& last,
                                   float levelSize, bool& between) {
    const auto kerned = FindShiftedBetween(candidates, line, right, last);
    between = kerned != candidates.end();
    if (between)
        return kerned;
    const auto regular = FindRightNeighbour(candidates, line, right, levelRight, last);
    const auto shifted = FindShiftedRight(candidates, line, right, levelSize, last);
    if (shifted == candidates.end())
        return regular;
    if (regular == candidates.end() ||
        shifted->store->GetBounds().left < regular->store->GetBounds().left)
        return shifted;
    return regular;
}

// Punctuation, a middle dot, a spacing modifier or a combining accent: a mark, no letter or
// figure (an exponent "2" seeds a numerator's line too, and stays its own text there).
bool IsMarkCharacter(char16_t unit) {
    if (unit < 0x80)
        return unit > 32 && !std::isalnum(static_cast<unsigned char>(unit));
    return unit == 0x00B7 || (unit >= 0x02B0 && unit <= 0x036F);
}

// Whether the line so far is one mark of a glyph or two (a dot or an accent raised or lowered
// beside a word, set at the size of the text): text of the line's height that joins it gives
// the line its baseline.
bool IsMarkSeed(const std::vector<std::shared_ptr<PhrasesStoreWrapper>>& stores) {
    if (stores.size() != 1)
        return false;
    size_t glyphs = 0;
    for (const CPhrase* run : stores.front()->GetPhrases()) {
        for (const auto& glyph : run->GetChars()) {
            if (glyph->unicode == 32)
                continue;
            if (!IsMarkCharacter(glyph->unicode))
                return false;
            ++glyphs;
        }
    }
    return glyphs > 0 && glyphs <= 2;
}

// Joins the store's box to the line's. A raised or lowered store widens the line only, unless
// it is the taller, or as tall and wider where the line is a mark alone (`markSeed`): then
// the line was the small raised text or the mark, and the store's baseline and height become
// the line's. A store on the line that is not level with it widens it only.
// True when the store's baseline is the line's from now on.
bool JoinBounds(TextLineLayout& line, const LineCandidate& joined, bool onLine, bool level,
                bool markSeed) {
    const PhrasesStoreWrapper& store = *joined.store;
    const Math::Rectangle& box = store.GetBounds();
    if (onLine) {
        if (level) {
            line.bounds.Unite(box);
        } else {
            line.bounds.left = std::min(line.bounds.left, box.left);
            line.bounds.right = std::max(line.bounds.right, box.right);
        }
        return true;
    }
    const bool carriesMark = markSeed && box.Height() >= 0.75f * line.bounds.Height() &&
                             box.Width() > line.bounds.Width();
    if (box.Height() > line.bounds.Height() || carriesMark) {
        const float left = std::min(line.bounds.left, box.left);
        const float right = std::max(line.bounds.right, box.right);
        line.bounds = box;
        line.bounds.left = left;
        line.bounds.right = right;
        line.baseline = store.GetFirstBaseline();
        return true;
    }
    line.bounds.left = std::min(line.bounds.left, box.left);
    line.bounds.right = std::max(line.bounds.right, box.right);
    return false;
}

// A taller store that joined a line of raised text gave the line its baseline: what lies on
// the line's baseline is measured from that one now, not from the raised seed's.
void RebaseCandidates(LineCandidates& candidates, const TextLineLayout& line) {
    for (LineCandidate& candidate : candidates)
        candidate.onBaseline = OnBaseline(*candidate.store, line.baseline);
}

// Where the text of the joined stores that is level with the baseline ends; without such text,
// `right` (a line of raised text only).
float LevelRight(const std::vector<std::shared_ptr<PhrasesStoreWrapper>>& stores, float baseline,
                 float right) {
    float end = -std::numeric_limits<float>::infinity();
    for (const std::shared_ptr<PhrasesStoreWrapper>& store : stores) {
        if (Level(*store, baseline))
            end = std::max(end, store->GetPlainRight());
    }
    return std::isinf(end) ? right : end;
}

// The largest size (ShiftMeasure) of the joined stores' text level with the baseline; 0 without
// such text.
float LevelSize(const std::vector<std::shared_ptr<PhrasesStoreWrapper>>& stores, float baseline) {
    float size = 0.0f;
    for (const auto& store : stores) {
        if (Level(*store, baseline))
            size = std::max(size, ShiftMeasure(*store->GetFirstPhrase()));
    }
    return size;
}

// A space of its own behind the run, outside the content, where the run ends.
std::shared_ptr<CPhrase> MadeSpace(const CPhrase& run) {
    std::shared_ptr<CPhrase> space = MakeSpaceRun(run);
    space->RecalculateWidths();
    const Math::Point origin = run.GetOrigin();
    space->SetPosition(Math::Point(origin.x + Width(run), origin.y));
    return space;
}

}  // namespace

std::shared_ptr<CPhrase> MakeSpaceRun(const CPhrase& run) {
    std::shared_ptr<CPhrase> space = run.CloneEmpty();
    const TextState& state = space->GetTextState();
    std::unique_ptr<PhraseGlyph> glyph =
        state.font.font != nullptr ? std::make_unique<PhraseGlyph>(state, *state.font.font, u' ')
                                   : std::make_unique<PhraseGlyph>(state, std::string(" "));
    glyph->unicode = 32;
    space->InsertGlyph(0, std::move(glyph));
    return space;
}

TextLineLayout SeedLine(TextStorePool& pool, size_t index) {
    TextLineLayout line;
    const std::shared_ptr<PhrasesStoreWrapper> seed = pool.at(index);
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(index));
    line.bounds = seed->GetBounds();
    line.baseline = seed->GetFirstBaseline();
    std::vector<CPhrase*> runs = seed->GetPhrases();

    // The stores on the seed's baseline, in pool order, and those raised or lowered within the
    // line's height; the scan ends at the first store that lies lower still. The line is as
    // tall as the tallest store found on it: a raised footnote mark that seeds a line reaches
    // the lowered letter of a logo (the E of TeX) on the line of text it is raised over.
    // A raised seed (a footnote mark) stands over the line of text it belongs to, whose
    // baseline is that of the tallest store found so far: what is lowered within the height of
    // that line (the E of a TeX logo beside the mark) belongs to it too.
    float lineHeight = line.bounds.Height();
    float tallestBaseline = line.baseline;
    // Whether a store found made the line taller than its seed.
    bool grown = false;
    LineCandidates candidates;
    size_t examined = 0;
    size_t scanned = 0;
    std::vector<bool> taken;
    for (; scanned < pool.size(); ++scanned) {
        const PhrasesStoreWrapper& store = *pool[scanned];
        const float h = store.GetBounds().Height();
        const bool below = store.GetLowestBaseline() < line.baseline - 0.2f * h;
        const float lowest = std::min(line.baseline, tallestBaseline);
        if (below && store.GetLowestBaseline() < lowest - 0.6f * std::max(lineHeight, h))
            break;
        ++examined;
        const bool onLine = !below && store.GetHighestBaseline() <= line.baseline + 0.2f * h;
        const bool shifted = !onLine && (WithinLineHeight(store, line.baseline, lineHeight) ||
                                         WithinLineHeight(store, tallestBaseline, lineHeight));
        taken.push_back(onLine || shifted);
        if (onLine || shifted) {
            candidates.push_back({pool[scanned], onLine});
            if (h > lineHeight) {
                lineHeight = h;
                tallestBaseline = store.GetFirstBaseline();
                grown = true;
            }
        }
    }
    // A script that ends the line, scanned before the store that makes the line as tall as it
    // is (a superscript left over from a line seeded above, back in front of the pool, beside a
    // line seeded by the lowest piece of a bar drawn in pieces), is measured by that height too.
    // One with text of the line after it stays as the scan found it: an exponent raised over a
    // line found from a subscript is a line of its own, as pdftotext reads it. A superscript set
    // straight after the line's text on its baseline, where that text ends, is measured so too,
    // whatever follows it ("Rn ." after a norm bar).
    if (grown) {
        float end = -std::numeric_limits<float>::infinity();
        for (const LineCandidate& candidate : candidates) {
            if (candidate.onBaseline)
                end = std::max(end, candidate.store->GetBounds().right);
        }
        end = std::max(end, line.bounds.right);
        const auto setAfterBase = [&](const PhrasesStoreWrapper& store) {
            const float left = store.GetBounds().left;
            const float size = store.GetFirstPhrase()->GetFontSize();
            return store.GetLowestBaseline() > line.baseline &&
                   std::any_of(
                       candidates.begin(), candidates.end(), [&](const LineCandidate& candidate) {
                           return candidate.onBaseline &&
                                  std::fabs(candidate.store->GetPlainRight() - left) <= 0.1f * size;
                       });
        };
        for (size_t i = 0; i < scanned; ++i) {
            const PhrasesStoreWrapper& store = *pool[i];
            if (taken[i] || (store.GetBounds().left < end - 0.5f && !setAfterBase(store)) ||
                !WithinLineHeight(store, line.baseline, lineHeight))
                continue;
            taken[i] = true;
            candidates.push_back({pool[i], false});
        }
    }
    // The candidates leave the pool in one pass over what was scanned.
    size_t kept = 0;
    for (size_t i = 0; i < scanned; ++i) {
        if (!taken[i])
            pool[kept++] = std::move(pool[i]);
    }
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(kept),
               pool.begin() + static_cast<std::ptrdiff_t>(scanned));
    const size_t count = candidates.size();
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const LineCandidate& a, const LineCandidate& b) {
                         return StoreLeftLess(a.store, b.store);
                     });

    // Where the line's text ends, without the character spacing behind its last glyph, and
    // where its text on the baseline starts: a raised letter kerned over the text before it
    // (the A of the LaTeX logo) leaves that text to join as it would without it.
    float right = seed->GetPlainRight();
    float left = line.bounds.left;
    // The gutter left of the line's first text, where the line starts a column.
    float gap = seed->GetColumnGap();
    // Held here: a joined store leaves the candidates, which may have been its last owner.
    std::vector<std::shared_ptr<PhrasesStoreWrapper>> stores = {seed};
    const auto joinLeft = [&]() {
        for (auto next = NextLeft(candidates, line, left, *runs.front(), gap,
                                  LevelSize(stores, line.baseline));
             next != candidates.end(); next = NextLeft(candidates, line, left, *runs.front(), gap,
                                                       LevelSize(stores, line.baseline))) {
            gap = next->store->GetColumnGap();
            const bool onLine = OnLine(*next, line);
            // A smaller letter raised or lowered by less than the tolerance of the baseline (the
            // A of the LaTeX logo at small sizes) is no text on the baseline: it neither gives
            // the line its baseline nor moves where the line's text starts.
            const bool leads = Level(*next->store, line.baseline) ||
                               next->store->GetBounds().Height() >= 0.95f * line.bounds.Height();
            if (onLine && leads)
                line.baseline = next->store->GetFirstBaseline();
            if (JoinBounds(line, *next, onLine, Level(*next->store, line.baseline),
                           IsMarkSeed(stores))) {
                if (!onLine || leads)
                    left = std::min(left, next->store->GetBounds().left);
                if (!onLine)
                    RebaseCandidates(candidates, line);
            }
            right = std::max(right, next->store->GetPlainRight());
            const std::vector<CPhrase*>& joined = next->store->GetPhrases();
            runs.insert(runs.begin(), joined.begin(), joined.end());
            stores.push_back(next->store);
            candidates.erase(next);
        }
    };
    joinLeft();
    float levelRight = LevelRight(stores, line.baseline, right);
    // Where the raised letter last kerned over the line's end and the text after it starts: the
    // text after it may start that far back under it.
    float kernedLeft = std::numeric_limits<float>::infinity();
    bool between = false;
    bool rejoinLeft = false;
    for (auto next = NextRight(candidates, line, right, std::min(levelRight, kernedLeft),
                               *runs.back(), LevelSize(stores, line.baseline), between);
         next != candidates.end();
         next = NextRight(candidates, line, right, std::min(levelRight, kernedLeft), *runs.back(),
                          LevelSize(stores, line.baseline), between)) {
        const bool onLine = OnLine(*next, line);
        const bool markSeed = IsMarkSeed(stores);
        stores.push_back(next->store);
        kernedLeft =
            between ? next->store->GetBounds().left + 3.0f : std::numeric_limits<float>::infinity();
        if (JoinBounds(line, *next, onLine, Level(*next->store, line.baseline), markSeed) &&
            !onLine) {
            RebaseCandidates(candidates, line);
            levelRight = LevelRight(stores, line.baseline, right);
            // A mark before a word that seeded the line: the text left of it on the word's
            // baseline is the line's too.
            if (markSeed)
                rejoinLeft = true;
        }
        right = std::max(right, next->store->GetPlainRight());
        if (Level(*next->store, line.baseline))
            levelRight = std::max(levelRight, next->store->GetPlainRight());
        const std::vector<CPhrase*>& joined = next->store->GetPhrases();
        runs.insert(runs.end(), joined.begin(), joined.end());
        candidates.erase(next);
    }
    if (rejoinLeft)
        joinLeft();
    line.runs = runs;
    line.words = MakeWords(line.baseline, std::move(runs));
    line.right = MeasureLine(line);

    if (!candidates.empty()) {
        // The stores not joined go back in front; what the scan touched is sorted again, the
        // rest of the pool is as it was.
        std::vector<std::shared_ptr<PhrasesStoreWrapper>> left;
        left.reserve(candidates.size());
        for (LineCandidate& candidate : candidates)
            left.push_back(std::move(candidate.store));
        pool.insert(pool.begin(), left.begin(), left.end());
        examined -= count - left.size();
        std::stable_sort(
            pool.begin(),
            pool.begin() + static_cast<std::ptrdiff_t>(std::min(examined, pool.size())), StoreLess);
    }
    return line;
}

int FindNextLineSeed(const Math::Rectangle& above, const TextStorePool& pool) {
    const float height = above.Height();
    const float tolerance = 0.2f * height;
    int best = -1;
    float bestDistance = 0.0f;
    for (size_t i = 0; i < pool.size(); ++i) {
        const Math::Rectangle& box = pool[i]->GetBounds();
        if (box.top < above.bottom - tolerance)
            break;
        const bool candidate = box.top <= above.bottom + tolerance &&
                               std::fabs((box.Height() - height) / height) <= 0.1 &&
                               box.top < above.top && above.left < box.right &&
                               above.right > box.left;
        if (!candidate)
            continue;
        const float distance = std::fabs(above.bottom - box.top);
        if (best < 0 || distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}

TextLineLayout NextLine(const TextLineLayout& above, TextStorePool& pool) {
    const int index = FindNextLineSeed(above.bounds, pool);
    if (index < 0)
        return TextLineLayout();
    return SeedLine(pool, static_cast<size_t>(index));
}

float MeasureLine(const TextLineLayout& line) {
    float right = line.bounds.left;
    for (size_t i = 0; i < line.words.size(); ++i) {
        // The width of Word::GetSize, without the heights it measures too.
        float width = 0.0f;
        for (const WordPart& part : line.words[i].GetParts())
            width += part.GetAdvance();
        right += width;
        if (i + 1 < line.words.size())
            right += line.words[i].GetSpace().GetAdvance();
    }
    return right;
}

void SplitRunsAtSpaces(std::vector<CPhrase*>& runs) {
    // Each space becomes a run of its own between the runs of the other characters. All cuts
    // of a run are made at once: one at a time, each moved the text object's later runs.
    std::vector<CPhrase*> split;
    split.reserve(runs.size());
    std::vector<size_t> cuts;
    bool takenBack = false;
    for (size_t i = 0; i < runs.size(); ++i) {
        CPhrase* run = runs[i];
        split.push_back(run);
        const size_t glyphs = run->GetChars().size();
        cuts.clear();
        // Letter-spaced text: spacing of a whole space or more after a glyph is a word gap of
        // its own (justified lines); less spreads the letters of a word (titles). Where the
        // kerns of the run's array take the spacing back between its strings, every gap the
        // spacing leaves inside a string is a word gap, however much less than a space.
        const float threshold = run->GetTextSpaceWordSpaceWidth();
        const bool spaced = run->GetTextState().characterSpacing > 0.0f;
        if (i == 0 || !run->ShownInOneArrayWith(*runs[i - 1]))
            takenBack = spaced && ArrayTakesSpacingBack(runs, i);
        for (size_t index = 0; index < glyphs; ++index) {
            if (!IsSpaceGlyph(*run, index)) {
                if (spaced && index + 1 < glyphs && !IsSpaceGlyph(*run, index + 1) &&
                    (takenBack || OpensWordGap(*run, index, threshold)))
                    cuts.push_back(index + 1);
                continue;
            }
            if (index > 0 && (cuts.empty() || cuts.back() != index))
                cuts.push_back(index);
            if (index + 1 < glyphs)
                cuts.push_back(index + 1);
        }
        const std::vector<CPhrase*> pieces = run->SplitAtEach(cuts);
        split.insert(split.end(), pieces.begin(), pieces.end());
    }
    runs = std::move(split);
}

Word TakeWord(float baseline, std::vector<CPhrase*>& runs, size_t& next) {
    return TakeSpacedWord(baseline, runs, next, {});
}

namespace {

// The run after this one in its text object; none at its end.
PageElement* RunAfter(const CPhrase& run) {
    const TextObject* text = run.GetTextObject();
    if (text == nullptr)
        return nullptr;
    const int index = text->IndexOf(&run);
    const auto& runs = text->GetRuns();
    return index >= 0 && static_cast<size_t>(index) + 1 < runs.size() ? runs[index + 1].get()
                                                                      : nullptr;
}

Word TakeSpacedWord(float baseline, std::vector<CPhrase*>& runs, size_t& next,
                    const std::vector<float>& letterSpacing, std::optional<LineGaps> lineGaps) {
    CPhrase* first = runs.at(next++);
    if (IsSpaceGlyph(*first, 0))
        return Word(WordSpace(first->GetOrigin().y - baseline, first));
    std::vector<WordPart> parts;
    parts.emplace_back(first->GetOrigin().y - baseline, first);
    CPhrase* current = first;
    // The word gap is measured from as far as the runs that read as text reach: an accent
    // combined with the letter after it may start left of that letter (over a dotless i) and
    // end right of it, and a letter kerned back under an accent read as a character of its own
    // ends short of the accent, where the word goes on. A gap of just the threshold, to the
    // rounding of the numbers a file writes (groff sets a twelfth of an em between a page
    // number and its dashes), stays inside the word as an exactly equal one does.
    bool reading = !RunReadsAsNothing(*first);
    // Each run's end is measured once, as the word's reach and then as the start of the gap.
    float currentEnd = RunPlainEnd(*first);
    float reach = reading ? currentEnd : 0.0f;
    while (next < runs.size()) {
        CPhrase* following = runs[next];
        const Math::Point origin = following->GetOrigin();
        const float gap = origin.x - currentEnd;
        const bool readsAsText = !RunReadsAsNothing(*following);
        const float spaced = next < letterSpacing.size() ? letterSpacing[next] : 0.0f;
        float wordGap = std::max(1.001f * 0.25f * WordGapSpace(*current, *following),
                                 CjkWordGap(*current, *following));
        if (lineGaps) {
            // An exponent after its letter on a line of single letters is measured by the
            // line's narrowest gap whatever word gaps the line holds, as pdftotext reads it: one
            // set off its letter by the letter's italic correction ("a2" of "a ← a2") stays in
            // its word, though further off than a quarter of its space.
            const bool exponent =
                IsExponentOf(*following, *current) && !StackedOverSubscript(*following, *current);
            const float shifted =
                exponent && lineGaps->letterGap > 0.0f
                    ? ShiftedWordGap(*current, *following, baseline, lineGaps->letterGap)
                    : std::numeric_limits<float>::infinity();
            if (!std::isinf(shifted))
                wordGap = shifted;
            else
                wordGap = std::min(wordGap,
                                   ShiftedWordGap(*current, *following, baseline,
                                                  lineGaps->wordGaps ? 0.0f : lineGaps->letterGap));
        }
        // A space too narrow to be seen after the gap (set at a hundredth of a point) is the
        // word's space, however far off it stands, not a word of its own.
        const bool hidden = IsOneSpace(*following) &&
                            following->GetBounds().Height() < 0.1f * current->GetBounds().Height();
        if (reading && readsAsText && !hidden && wordGap + spaced < origin.x - reach)
            break;
        // The relayout moves the next part on by this part's whole advance: an accent that
        // stands over the letter after it takes its own width back, so that it stays there.
        parts.back().SetSpacing(gap - RunSilentTail(*current));
        ++next;
        if (IsOneSpace(*following))
            return Word(std::move(parts), WordSpace(origin.y - baseline, following));
        parts.emplace_back(origin.y - baseline, following);
        current = following;
        currentEnd = RunPlainEnd(*following);
        if (readsAsText) {
            reach = reading ? std::max(reach, currentEnd) : currentEnd;
            reading = true;
        }
    }
    // No space stands behind the word in the content: it gets one of its own, which belongs
    // after the word's last run (before the run that follows it), so that what is typed after
    // the word goes there in the content too.
    return Word(std::move(parts), WordSpace(current->GetOrigin().y - baseline, MadeSpace(*current),
                                            RunAfter(*current)));
}

}  // namespace

std::vector<Word> MakeWords(float baseline, std::vector<CPhrase*> runs) {
    SplitRunsAtSpaces(runs);
    std::vector<Word> words;
    size_t next = 0;
    if (runs.empty())
        return words;
    const std::vector<float> letterSpacing = ArrayLetterSpacing(runs);
    const LineGaps lineGaps{SingleLetterGap(runs), HasWordGap(runs)};
    words.push_back(TakeSpacedWord(baseline, runs, next, letterSpacing, lineGaps));
    while (next < runs.size()) {
        Word word = TakeSpacedWord(baseline, runs, next, letterSpacing, lineGaps);
        WordSpace& previous = words.back().GetSpace();
        previous.SetSpacing(word.GetBounds().left - previous.GetSymbol().GetGlyphBox().right);
        words.push_back(std::move(word));
    }
    return words;
}

}  // namespace Core
