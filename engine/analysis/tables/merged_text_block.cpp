/*
 * Merges loose text runs into one text block of a single paragraph. The runs are put in reading
 * order in the caller's own vector, measured together for the block's corner and width, then
 * stripped of spacing and cut into words at space runs. The block works on the given runs
 * themselves, so building it changes their spacing and laying it out changes their positions.
 */
#include "engine/analysis/tables/merged_text_block.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>

#include "engine/analysis/tables/line_assembly.h"
#include "engine/analysis/tables/text_group_map.h"
#include "engine/page/elements/phrase.h"

namespace Core {

namespace {

constexpr float kLineTolerance = 0.15f;

// A run of two spaces, or one holding a no-break space, does not count and stays part of its word.
bool IsOneSpace(const CPhrase& run) {
    return run.GetChars().size() == 1 && run.GetChars()[0]->unicode == 32;
}

}  // namespace

bool RunReadingLess(const CPhrase& a, const CPhrase& b) {
    const Math::Rectangle boxA = a.GetBounds();
    const Math::Rectangle boxB = b.GetBounds();
    // With heights 10 and 12 the tolerance is 1.8: bottoms 100 and 101 share a line and the left
    // edge decides, while with 100 and 102 the higher run comes first.
    const float tolerance = kLineTolerance * std::max(boxA.Height(), boxB.Height());
    if (boxB.bottom + tolerance <= boxA.bottom)
        return true;
    if (boxB.bottom - tolerance >= boxA.bottom)
        return false;
    return boxA.left < boxB.left;
}

void SortRunsInReadingOrder(std::vector<CPhrase*>& runs) {
    struct Entry {
        CPhrase* run;
        Math::Rectangle box;
    };
    std::vector<Entry> entries;
    entries.reserve(runs.size());
    for (CPhrase* run : runs)
        entries.push_back({run, run->GetBounds()});
    // A NaN bottom sorts as the lowest, so that the comparison stays a strict weak order.
    const auto bottom = [](const Entry& entry) {
        return entry.box.bottom == entry.box.bottom ? entry.box.bottom
                                                    : -std::numeric_limits<float>::infinity();
    };
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const Entry& a, const Entry& b) { return bottom(a) > bottom(b); });
    for (size_t start = 0; start < entries.size();) {
        const Entry& first = entries[start];
        size_t end = start + 1;
        while (end < entries.size()) {
            const float tolerance =
                kLineTolerance * std::max(first.box.Height(), entries[end].box.Height());
            // Measured from the line's first run, not from the neighbour: with heights of 10,
            // bottoms 103, 102 and 101 give one line of 103 and 102 and a new one at 101, since 2
            // exceeds the tolerance of 1.5. The negated form also ends the line on the NaN that
            // two infinite bottoms give.
            if (!(bottom(first) - bottom(entries[end]) < tolerance))
                break;
            ++end;
        }
        std::stable_sort(entries.begin() + static_cast<std::ptrdiff_t>(start),
                         entries.begin() + static_cast<std::ptrdiff_t>(end),
                         [](const Entry& a, const Entry& b) { return a.box.left < b.box.left; });
        start = end;
    }
    for (size_t i = 0; i < runs.size(); ++i)
        runs[i] = entries[i].run;
}

TextBlock BuildMergedTextBlock(std::vector<CPhrase*>& runs) {
    if (runs.empty())
        throw std::out_of_range("invalid vector<T> subscript");
    SortRunsInReadingOrder(runs);
    // Taken before the spacing is cleared, so the width starts from the runs as they were given.
    Math::Rectangle box = runs.front()->GetBounds();
    for (const CPhrase* run : runs) {
        const Math::Rectangle bounds = run->GetBounds();
        box.left = std::min(box.left, bounds.left);
        box.bottom = std::min(box.bottom, bounds.bottom);
        box.right = std::max(box.right, bounds.right);
        box.top = std::max(box.top, bounds.top);
    }
    const CPhrase& first = *runs.front();
    // Read after the sort: the first run in reading order sets angle and mirroring for the whole
    // block.
    const float angle = RoundToTenth(first.GetAngle());
    const bool mirrored = first.IsFlipped();
    Paragraph paragraph(Math::Point(box.left, box.top), 0.0f, 0.0f, 0.0f, 0.0f, 0, 1.0f, 0);
    std::vector<WordPart> parts;
    for (CPhrase* run : runs) {
        // Spacing would spread the merged text apart once it is laid out anew; the advances
        // follow the text state.
        run->GetTextState().characterSpacing = 0.0f;
        run->GetTextState().wordSpacing = 0.0f;
        run->RecalculateWidths();
        if (IsOneSpace(*run)) {
            // The space closes the word. At the start, or after another space, no parts have been
            // collected and the word is the space alone.
            paragraph.AppendWord(Word(parts, WordSpace(0.0f, run)));
            parts.clear();
        } else {
            parts.emplace_back(0.0f, run);
        }
    }
    // Parts remain only when the last run was no space, so runs.back() is the run that the closing
    // space follows.
    if (!parts.empty()) {
        CPhrase* last = runs.back();
        // It stays where the last run starts, unmeasured: the layout places it.
        std::shared_ptr<CPhrase> space = MakeSpaceRun(*last);
        paragraph.AppendWord(Word(parts, WordSpace(0.0f, std::move(space), last)));
    }
    TextBlock block(Math::Point(box.left, box.top), box.right - box.left, angle, mirrored);
    block.AppendParagraph(paragraph);
    block.UpdateWidth();
    return block;
}

TextBlock MakeTextBlockFromPhrases(std::vector<CPhrase*>& runs) {
    TextBlock block = BuildMergedTextBlock(runs);
    block.Layout();
    return block;
}

}  // namespace Core
