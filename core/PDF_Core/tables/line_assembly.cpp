/*
 * Builds lines of text out of a pool of stores. SeedLine takes one store, joins the stores on its
 * baseline, leftwards first and then rightwards, and hands the joined runs to MakeWords, which
 * cuts them at spaces and groups them by the gaps between them. NextLine goes on downwards by
 * choosing a seed below a finished line. Joined stores leave the pool, so an index into it is
 * stale once a line has been made. The scans end early on the strength of the pool's top-down
 * order, which SeedLine keeps.
 */
#include "tables/line_assembly.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "elements/phrase.h"
#include "elements/phrase_glyph.h"
#include "elements/text_object.h"
#include "fonts/font_resource.h"

namespace Core {

namespace {

bool IsSpaceGlyph(const CPhrase& run, size_t index) {
    // Only U+0020 counts, so a no-break space stays inside its word; an index past the end is no
    // space.
    return index < run.GetChars().size() && run.GetChars()[index]->unicode == 32;
}

bool IsOneSpace(const CPhrase& run) {
    return run.GetChars().size() == 1 && IsSpaceGlyph(run, 0);
}

float Width(const CPhrase& run) {
    return run.GetSize().width;
}

// The nearest store of the sorted candidates that ends just left of the line, or the end.
std::vector<std::shared_ptr<PhrasesStoreWrapper>>::iterator FindLeftNeighbour(
    std::vector<std::shared_ptr<PhrasesStoreWrapper>>& candidates, const TextLineLayout& line) {
    const float left = line.bounds.left;
    const Math::Point anchor(left, line.baseline);
    auto best = candidates.end();
    float bestDistance = 0.0f;
    for (auto it = candidates.begin(); it != candidates.end(); ++it) {
        const CPhrase& first = *(*it)->GetFirstPhrase();
        const Math::Rectangle& box = (*it)->GetBounds();
        const float g = RunSpaceWidth(first);
        // A run without a space at its end may stand one space width further off. With g = 3 and a
        // line starting at 100, the right edge must lie between 94 and 103, or between 91 and 103
        // without that space.
        const float e = RunEndsWithSpace(first) ? 0.0f : g;
        if (box.right - 3.0f > left)
            break;
        if (!(box.right > left - 2.0f * g - e && box.right < left + g))
            continue;
        const float distance = anchor.Distance(Math::Point(box.right, first.GetOrigin().y));
        // The distance means nothing until a first store is found, hence the test for the end; on
        // a tie the earlier store stays.
        if (best == candidates.end() || distance < bestDistance) {
            best = it;
            bestDistance = distance;
        }
    }
    return best;
}

// The nearest store of the sorted candidates that starts just right of the line, or the end.
std::vector<std::shared_ptr<PhrasesStoreWrapper>>::iterator FindRightNeighbour(
    std::vector<std::shared_ptr<PhrasesStoreWrapper>>& candidates, const TextLineLayout& line) {
    const float right = line.bounds.right;
    const Math::Point anchor(right, line.baseline);
    auto best = candidates.end();
    float bestDistance = 0.0f;
    for (auto it = candidates.begin(); it != candidates.end(); ++it) {
        const CPhrase& first = *(*it)->GetFirstPhrase();
        const CPhrase& last = *(*it)->GetLastPhrase();
        const Math::Rectangle& box = (*it)->GetBounds();
        const float g = RunSpaceWidth(last);
        const float e = RunEndsWithSpace(last) ? 0.0f : g;
        if (first.GetBounds().right < right)
            break;
        // The overlap allowed is the smaller of g and 3 units. With g = 3 and a line ending at
        // 200, the left edge must lie above 197 and, by the next test, not above 206, or 209 when
        // the last run has no space at its end.
        if (!(box.left >= right - 3.0f && box.left > right - g))
            continue;
        if (box.left > right + 2.0f * g + e)
            break;
        const float distance = anchor.Distance(Math::Point(box.left, last.GetOrigin().y));
        if (best == candidates.end() || distance < bestDistance) {
            best = it;
            bestDistance = distance;
        }
    }
    return best;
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
    // Set here so that IsSpaceGlyph recognises the glyph whichever constructor made it.
    glyph->unicode = 32;
    space->InsertGlyph(0, std::move(glyph));
    return space;
}

TextLineLayout SeedLine(TextStorePool& pool, size_t index) {
    TextLineLayout line;
    // An index outside the pool throws here, before anything has changed.
    const std::shared_ptr<PhrasesStoreWrapper> seed = pool.at(index);
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(index));
    line.bounds = seed->GetBounds();
    line.baseline = seed->GetFirstBaseline();
    std::vector<CPhrase*> runs = seed->GetPhrases();

    // The stores on the seed's baseline, in pool order; the scan ends at the first store that
    // lies lower.
    std::vector<std::shared_ptr<PhrasesStoreWrapper>> candidates;
    size_t examined = 0;
    size_t scanned = 0;
    std::vector<bool> taken;
    for (; scanned < pool.size(); ++scanned) {
        const PhrasesStoreWrapper& store = *pool[scanned];
        const float h = store.GetBounds().Height();
        // The tolerance follows the height of the store looked at. For a baseline of 100 and a
        // store 10 high, a lowest baseline under 98 ends the scan, while a highest baseline over
        // 102 only leaves that store in the pool.
        if (store.GetLowestBaseline() < line.baseline - 0.2f * h)
            break;
        ++examined;
        const bool onLine = store.GetHighestBaseline() <= line.baseline + 0.2f * h;
        taken.push_back(onLine);
        if (onLine)
            candidates.push_back(pool[scanned]);
    }
    // The candidates leave the pool in one pass over what was scanned.
    size_t kept = 0;
    // The scan pushed one flag per store, so taken[i] belongs to pool[i]. Stores that stay move
    // down over the gaps in their old order.
    for (size_t i = 0; i < scanned; ++i) {
        if (!taken[i])
            pool[kept++] = std::move(pool[i]);
    }
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(kept),
               pool.begin() + static_cast<std::ptrdiff_t>(scanned));
    const size_t count = candidates.size();
    std::stable_sort(candidates.begin(), candidates.end(), StoreLeftLess);

    // Each join widens the bounds and takes over the joined store's baseline, and the erase
    // invalidates the iterators, so the search starts afresh every time.
    for (auto left = FindLeftNeighbour(candidates, line); left != candidates.end();
         left = FindLeftNeighbour(candidates, line)) {
        line.bounds.Unite((*left)->GetBounds());
        line.baseline = (*left)->GetFirstBaseline();
        const std::vector<CPhrase*>& joined = (*left)->GetPhrases();
        // Inserting in front keeps the runs in order from left to right. It has to come before the
        // erase, which may free the store that joined refers to.
        runs.insert(runs.begin(), joined.begin(), joined.end());
        candidates.erase(left);
    }
    // Joins on the right extend the bounds but leave the baseline as the left side set it.
    for (auto right = FindRightNeighbour(candidates, line); right != candidates.end();
         right = FindRightNeighbour(candidates, line)) {
        line.bounds.Unite((*right)->GetBounds());
        const std::vector<CPhrase*>& joined = (*right)->GetPhrases();
        runs.insert(runs.end(), joined.begin(), joined.end());
        candidates.erase(right);
    }
    // Copied before MakeWords cuts at spaces, so the list holds the joined runs without the pieces
    // split off them.
    line.runs = runs;
    line.words = MakeWords(line.baseline, std::move(runs));
    line.right = MeasureLine(line);

    if (!candidates.empty()) {
        // The stores not joined go back in front; what the scan touched is sorted again, the
        // rest of the pool is as it was.
        pool.insert(pool.begin(), candidates.begin(), candidates.end());
        // What is left is the number of scanned stores now at the front. With 6 examined, 4 taken
        // and 3 of those joined, 2 untaken stores and 1 returned one make 3 entries to sort.
        examined -= count - candidates.size();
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

// A layout without words means that nothing continues below; otherwise the stores of the returned
// line are gone from the pool.
TextLineLayout NextLine(const TextLineLayout& above, TextStorePool& pool) {
    const int index = FindNextLineSeed(above.bounds, pool);
    if (index < 0)
        return TextLineLayout();
    return SeedLine(pool, static_cast<size_t>(index));
}

// Adds up widths instead of reading the right edge of the bounds. A line from 50 with words 20 and
// 30 wide and a space of 3 between them gives 103; the space behind the last word is left out.
float MeasureLine(const TextLineLayout& line) {
    float right = line.bounds.left;
    for (size_t i = 0; i < line.words.size(); ++i) {
        right += line.words[i].GetSize().width;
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
    for (CPhrase* run : runs) {
        split.push_back(run);
        const size_t glyphs = run->GetChars().size();
        cuts.clear();
        for (size_t index = 0; index < glyphs; ++index) {
            if (!IsSpaceGlyph(*run, index))
                continue;
            // Cuts stay rising and distinct, and none falls at 0 or at the end, where a piece
            // would be empty. For "a", two spaces and "b", the first space gives 1 and 2, the
            // second finds 2 present and adds 3.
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

// Moves next past the runs it uses, so repeated calls walk the list once; next must be in range on
// entry. The runs must have been through SplitRunsAtSpaces, since a run that begins with a space
// is taken as that space alone.
Word TakeWord(float baseline, std::vector<CPhrase*>& runs, size_t& next) {
    CPhrase* first = runs.at(next++);
    if (IsSpaceGlyph(*first, 0))
        return Word(WordSpace(first->GetOrigin().y - baseline, first));
    std::vector<WordPart> parts{WordPart(first->GetOrigin().y - baseline, first)};
    CPhrase* current = first;
    while (next < runs.size()) {
        CPhrase* following = runs[next];
        const float gap = following->GetOrigin().x - (current->GetOrigin().x + Width(*current));
        // More than a quarter of a space width parts two words. With a space 4 wide, a gap of 1.2
        // ends the word, while 0.8 or a negative gap joins the run to it.
        if (0.25f * RunSpaceWidth(*following) < gap)
            break;
        parts.back().SetSpacing(gap);
        ++next;
        if (IsOneSpace(*following))
            return Word(std::move(parts),
                        WordSpace(following->GetOrigin().y - baseline, following));
        parts.emplace_back(following->GetOrigin().y - baseline, following);
        current = following;
    }
    // No space stands behind the word in the content: it gets one of its own.
    return Word(std::move(parts),
                WordSpace(current->GetOrigin().y - baseline, MadeSpace(*current), current));
}

std::vector<Word> MakeWords(float baseline, std::vector<CPhrase*> runs) {
    SplitRunsAtSpaces(runs);
    std::vector<Word> words;
    size_t next = 0;
    if (runs.empty())
        return words;
    words.push_back(TakeWord(baseline, runs, next));
    while (next < runs.size()) {
        Word word = TakeWord(baseline, runs, next);
        WordSpace& previous = words.back().GetSpace();
        // The space absorbs what remains up to the next word: if its glyph box ends at 53 and the
        // word begins at 54, the spacing is 1. The reference is used before push_back, which may
        // reallocate the words.
        previous.SetSpacing(word.GetBounds().left - previous.GetSymbol().GetGlyphBox().right);
        words.push_back(std::move(word));
    }
    return words;
}

}  // namespace Core
