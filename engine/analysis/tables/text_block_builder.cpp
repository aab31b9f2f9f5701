#include "engine/analysis/tables/text_block_builder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <utility>

#include "engine/analysis/tables/column_gaps.h"
#include "engine/analysis/tables/line_assembly.h"
#include "engine/analysis/tables/paragraph_assembly.h"
#include "engine/page/elements/phrase.h"

namespace Core {

namespace {

Math::Rectangle Window(float left, float right, float bottom, float top) {
    return Math::Rectangle(left, top, right, bottom);
}

// The runs of the line's words in the content, split at spaces: the spaces the line made
// itself are not among them.
std::vector<CPhrase*> ContentRuns(const TextLineLayout& line) {
    std::vector<CPhrase*> runs;
    for (const Word& word : line.words) {
        for (const WordPart& part : word.GetParts())
            runs.push_back(part.GetPhrase());
        if (!word.GetSpace().HasOwnedPhrase())
            runs.push_back(word.GetSpace().GetPhrase());
    }
    return runs;
}

// A block as it is built, with the first line it starts with, which decides where it reads.
struct BuiltBlock {
    TextBlock block;
    Math::Rectangle head;
    float baseline = 0.0f;
};

// Whether block `a` reads before block `b`: it starts on b's first line and ends left of it (a
// bullet or a number set apart from its item, the left one of two columns). Blocks are built
// from the top down, and a smaller glyph on the same line, further left, tops out lower.
bool ReadsBefore(const BuiltBlock& a, const BuiltBlock& b) {
    const float tolerance = 0.2f * std::max(a.head.Height(), b.head.Height());
    return std::fabs(a.baseline - b.baseline) <= tolerance && a.head.right <= b.head.left;
}

// Files a built block in reading order: before the first one built earlier that it reads before,
// else last.
void Place(std::vector<BuiltBlock>& built, BuiltBlock block) {
    const auto before = std::find_if(built.begin(), built.end(), [&](const BuiltBlock& other) {
        return ReadsBefore(block, other);
    });
    built.insert(before, std::move(block));
}

// The x extents of blocks side by side, those nearer than `gap` counted as one, left to right.
struct Columns {
    std::vector<std::pair<float, float>> spans;
    float gap = 0.0f;

    void Add(float left, float right) {
        std::vector<std::pair<float, float>> merged;
        for (const auto& span : spans) {
            if (span.second + gap < left || right + gap < span.first) {
                merged.push_back(span);
            } else {
                left = std::min(left, span.first);
                right = std::max(right, span.second);
            }
        }
        merged.emplace_back(left, right);
        std::sort(merged.begin(), merged.end());
        spans = std::move(merged);
    }

    size_t IndexOf(float left) const {
        size_t index = 0;
        while (index + 1 < spans.size() && spans[index + 1].first <= left)
            ++index;
        return index;
    }
};

// The least width of a column of text, in line heights: the terms of a list of definitions
// beside their descriptions read row by row.
constexpr float kColumnWidth = 10.0f;

// A narrower strip is a column still where its text stands line under line down its whole
// height (a newspaper's columns): at least this many line heights tall, half of them or more
// filled by its blocks, and as wide as this many line heights (wider than page numbers or item
// marks). The terms of a list of definitions leave most of their strip empty, a short table
// is not as tall.
constexpr float kNarrowColumnWidth = 5.0f;
constexpr float kNarrowColumnHeight = 12.0f;

float BlockRight(const BuiltBlock& block) {
    return block.block.GetOrigin().x + block.block.GetSize().width;
}

// A run of blocks from `first` on that keeps its strips apart, and the column each strip reads
// in (strips too narrow for a column read with one beside them).
struct ColumnRun {
    size_t end = 0;
    Columns columns;
    std::vector<size_t> column;
    size_t count = 0;
    bool read = false;
};

ColumnRun MeasureRun(std::span<const BuiltBlock> built, size_t first, float gap, float line) {
    ColumnRun run;
    run.columns = Columns{{}, gap};
    Columns& columns = run.columns;
    columns.Add(built[first].block.GetOrigin().x, BlockRight(built[first]));
    size_t end = first + 1;
    for (; end < built.size(); ++end) {
        Columns wider = columns;
        wider.Add(built[end].block.GetOrigin().x, BlockRight(built[end]));
        if (wider.spans.size() < columns.spans.size())
            break;
        columns = std::move(wider);
    }
    run.end = end;
    // A strip too narrow for a column of text (bullets, item numbers, the terms of a list
    // of definitions, the page numbers of a contents list, a margin note) reads with the
    // column right of it, as an item with its bullet, or with the one left of it at the
    // right end.
    // So does a strip of one block (the title of a running header, over nothing else).
    const size_t spans = columns.spans.size();
    std::vector<size_t> blocks(spans, 0);
    std::vector<float> filled(spans, 0.0f);
    std::vector<float> tops(spans, -std::numeric_limits<float>::infinity());
    std::vector<float> bottoms(spans, std::numeric_limits<float>::infinity());
    for (size_t i = first; i < end; ++i) {
        const size_t strip = columns.IndexOf(built[i].block.GetOrigin().x);
        const Math::Rectangle bounds = built[i].block.GetBounds();
        ++blocks[strip];
        filled[strip] += bounds.Height();
        tops[strip] = std::max(tops[strip], bounds.top);
        bottoms[strip] = std::min(bottoms[strip], bounds.bottom);
    }
    std::vector<size_t>& column = run.column;
    column.assign(spans, spans);
    for (size_t i = 0; i < spans; ++i) {
        const auto& [left, right] = columns.spans[i];
        const float width = right - left;
        const float height = tops[i] - bottoms[i];
        const bool tall = width >= kNarrowColumnWidth * line &&
                          height >= kNarrowColumnHeight * line && 2.0f * filled[i] >= height;
        if ((width >= kColumnWidth * line || tall) && blocks[i] >= 2)
            column[i] = run.count++;
    }
    for (size_t i = spans; i-- > 0;) {
        if (column[i] == spans)
            column[i] = i + 1 < spans ? column[i + 1] : spans;
    }
    for (size_t i = 0; i < spans; ++i) {
        if (column[i] == spans)
            column[i] = i > 0 ? column[i - 1] : 0;
    }
    run.read = end - first >= 3 && run.count >= 2;
    return run;
}

// Whether the first two blocks from `first` on start on one line, as columns start.
bool SideBySide(std::span<const BuiltBlock> built, size_t first) {
    const Math::Rectangle& a = built[first].head;
    const Math::Rectangle& b = built[first + 1].head;
    return a.bottom < b.top && b.bottom < a.top;
}

// The first block after the line of the block at `first`, within the run's `end`.
size_t NextLineStart(std::span<const BuiltBlock> built, size_t first, size_t end) {
    const Math::Rectangle& head = built[first].head;
    ++first;
    while (first + 2 < end && built[first].head.bottom < head.top &&
           head.bottom < built[first].head.top)
        ++first;
    return first;
}

// Blocks are built line by line from the top down: where the lines of columns (or of margin
// notes beside them) stand too far apart for one block, the columns' blocks alternate. A run
// of blocks that starts with two on one line and keeps an empty strip between them from top to
// bottom (its columns) reads one column after the other, as the peers read it; a block that
// crosses the strip (a heading over both columns) ends the run.
// A column may hold columns of its own (a poster's box of two columns under a title across
// them, beside another box): once a run reads column by column, each column's blocks are read
// the same way, a few levels deep.
constexpr int kColumnLevels = 3;

void ReadColumnByColumn(std::span<BuiltBlock> built, float height, int level) {
    if (built.size() < 3)
        return;
    const float gap = 0.75f * height;
    // Blocks over the gutter before the columns begin (a poster's title beside a note on its
    // line) join the strips of the columns into one: a run that reads as one column is tried
    // again from its next lines, a few of them (the lines of a title), then passed over.
    constexpr size_t kLeadingLines = 4;
    size_t skipped = 0;
    size_t passed = 0;
    for (size_t first = 0; first + 1 < built.size();) {
        // Columns start side by side: the first two blocks of a run start on one line.
        if (!SideBySide(built, first)) {
            ++first;
            continue;
        }
        ColumnRun run = MeasureRun(built, first, gap, height);
        const size_t start = first;
        if (run.read) {
            const auto columnOf = [&](const BuiltBlock& block) {
                return run.column[run.columns.IndexOf(block.block.GetOrigin().x)];
            };
            const auto begin = built.begin() + static_cast<std::ptrdiff_t>(start);
            const auto stop = built.begin() + static_cast<std::ptrdiff_t>(run.end);
            std::stable_sort(begin, stop, [&](const BuiltBlock& a, const BuiltBlock& b) {
                return columnOf(a) < columnOf(b);
            });
            if (level + 1 < kColumnLevels) {
                for (auto from = begin; from != stop;) {
                    const auto to = std::find_if(from, stop, [&](const BuiltBlock& block) {
                        return columnOf(block) != columnOf(*from);
                    });
                    ReadColumnByColumn(std::span<BuiltBlock>(from, to), height, level + 1);
                    from = to;
                }
            }
        }
        if (!run.read && skipped < kLeadingLines && first + 2 < run.end) {
            if (skipped++ == 0)
                passed = run.end;
            // The next try starts on the next line: a run that starts beside a line's first
            // block (a legend's text between its pictures) takes the line below as a column.
            first = NextLineStart(built, first, run.end);
            continue;
        }
        first = run.read ? run.end : std::max(run.end, passed);
        skipped = 0;
        passed = 0;
    }
}

// The least height of a watermark's letters, in line heights.
constexpr float kWatermarkHeight = 3.0f;

// Whether the block at `at` is a watermark behind the page's text: its first line is several
// lines tall, and two lines of text side by side start inside its box (the lines of two columns
// going on over a poster's logo set in huge pale letters). A heading or a title has its text beside
// or below it, a large initial letter beside it.
bool Watermark(std::span<const BuiltBlock> built, size_t at, float line) {
    const Math::Rectangle& mark = built[at].head;
    if (mark.Height() < kWatermarkHeight * line)
        return false;
    // Lines of text as wide as a narrow column's, not a diagram's labels.
    const auto inside = [&](const Math::Rectangle& head) {
        return head.Height() < kWatermarkHeight * line &&
               head.Width() >= kNarrowColumnWidth * line && head.top <= mark.top &&
               head.top > mark.bottom && head.left < mark.right && head.right > mark.left;
    };
    std::vector<const Math::Rectangle*> over;
    for (size_t i = 0; i < built.size(); ++i) {
        if (i != at && inside(built[i].head))
            over.push_back(&built[i].head);
    }
    for (size_t i = 0; i < over.size(); ++i) {
        for (size_t j = i + 1; j < over.size(); ++j) {
            const Math::Rectangle& a = *over[i];
            const Math::Rectangle& b = *over[j];
            if (a.bottom < b.top && b.bottom < a.top && (a.right <= b.left || b.right <= a.left))
                return true;
        }
    }
    return false;
}

// The page's blocks, column by column; every level measures its gaps by the median height of
// the page's first lines. Watermarks would join the columns they stand behind into one: they
// read apart from the columns, after the page's text (the peers also read them apart, before or
// after the columns).
void ReadColumnByColumn(std::vector<BuiltBlock>& built) {
    if (built.size() < 3)
        return;
    std::vector<float> heights;
    heights.reserve(built.size());
    for (const BuiltBlock& block : built)
        heights.push_back(block.head.Height());
    const auto middle = heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 2);
    std::nth_element(heights.begin(), middle, heights.end());
    const float line = *middle;
    std::vector<bool> watermark(built.size());
    for (size_t i = 0; i < built.size(); ++i)
        watermark[i] = Watermark(built, i, line);
    std::vector<BuiltBlock> text;
    std::vector<BuiltBlock> marks;
    text.reserve(built.size());
    for (size_t i = 0; i < built.size(); ++i)
        (watermark[i] ? marks : text).push_back(std::move(built[i]));
    ReadColumnByColumn(std::span<BuiltBlock>(text), line, 0);
    for (BuiltBlock& mark : marks)
        text.push_back(std::move(mark));
    built = std::move(text);
}

void Append(std::vector<BuiltBlock>& built, std::vector<TextBlock>& blocks) {
    blocks.reserve(blocks.size() + built.size());
    for (BuiltBlock& block : built)
        blocks.push_back(std::move(block.block));
}

// Builds one block from the pending line (a seed when it has no words) and reports progress;
// answers the line that ended the block, or an empty one.
TextLineLayout BuildBlock(const TextGroupKey& key, TextStorePool& pool, TextLineLayout line,
                          std::vector<BuiltBlock>& blocks) {
    if (!line.HasWords())
        line = SeedLine(pool, 0);
    const Math::Rectangle head = line.bounds;
    const float baseline = line.baseline;
    TextBlockLayout block;
    do {
        TextLineLayout next;
        block.paragraphs.push_back(BuildParagraph(std::move(line), pool, next));
        line = std::move(next);
        UpdateBlockBounds(block);
    } while (line.HasWords() && BlockContinues(block, line, pool));
    UpdateBlockBounds(block);
    FinishParagraphs(block);
    Place(blocks, BuiltBlock{MakeTextBlock(std::move(block), key), head, baseline});
    return line;
}

void Report(const TextBlocksProgress& progress, float share, size_t total, size_t left, float done,
            float& step) {
    step = total == 0 ? share
                      : std::clamp(share / static_cast<float>(total) *
                                       static_cast<float>(total - std::min(total, left)),
                                   0.0f, share);
    if (progress)
        progress(done + step);
}

}  // namespace

void BuildPageTextBlocks(TextGroupMap& group, std::vector<TextBlock>& blocks,
                         const TextBlocksProgress& progress) {
    if (group.empty())
        return;
    float done = 0.0f;
    const float share = 100.0f / static_cast<float>(group.size());
    for (auto& [key, pool] : group) {
        if (!pool.empty())
            BuildGroupTextBlocks(key, pool, blocks, progress, share, done);
    }
}

void BuildGroupTextBlocks(const TextGroupKey& key, TextStorePool& pool,
                          std::vector<TextBlock>& blocks, const TextBlocksProgress& progress,
                          float share, float& done) {
    const size_t total = pool.size();
    std::stable_sort(pool.begin(), pool.end(), StoreLess);
    // The stores, lines and blocks of a group are measured in its text's own direction (the
    // page turned back by the group's angle, and mirrored with it), so columns are found in
    // turned text as in upright text: a page set turned a quarter or half round reads its
    // columns one after the other too.
    MarkColumnGaps(pool);
    TextLineLayout line;
    std::vector<BuiltBlock> built;
    float step = 0.0f;
    while (!pool.empty() || line.HasWords()) {
        // A line that ended a block starts the next one, also once the pool is empty.
        line = BuildBlock(key, pool, std::move(line), built);
        Report(progress, share, total, pool.size(), done, step);
    }
    ReadColumnByColumn(built);
    Append(built, blocks);
    done += step;
}

void BuildCellTextBlocks(const TextGroupKey& key, TextStorePool& pool,
                         std::vector<TextBlock>& blocks, const TextBlocksProgress& progress,
                         float share, float& done) {
    const size_t total = pool.size();
    std::stable_sort(pool.begin(), pool.end(), StoreLess);
    std::vector<BuiltBlock> built;
    float step = 0.0f;
    while (!pool.empty()) {
        const TextLineLayout refused = BuildBlock(key, pool, TextLineLayout(), built);
        if (refused.HasWords()) {
            // The line goes back as one store of the runs it was split into; it seeds a later
            // block.
            auto store = std::make_shared<PhrasesStoreWrapper>(0);
            for (CPhrase* run : ContentRuns(refused))
                store->Append(run);
            // Into its place: the pool is sorted, and a sort would put it after its equals.
            pool.insert(std::upper_bound(pool.begin(), pool.end(), store, StoreLess),
                        std::move(store));
        }
        Report(progress, share, total, pool.size(), done, step);
    }
    Append(built, blocks);
    done += step;
}

bool BlockContinues(const TextBlockLayout& block, const TextLineLayout& line,
                    const TextStorePool& pool) {
    const TextParagraphLayout& last = block.paragraphs.back();
    const Math::Rectangle& n = line.bounds;
    const float h = n.Height();
    const float right = block.left + block.width;
    const float besideBottom = last.origin.y - (last.height - 0.2f * h);
    if (n.left < block.left &&
        AnyStoreInWindow(pool, Window(n.left, block.left, besideBottom, block.top)))
        return false;
    if (n.right > right && AnyStoreInWindow(pool, Window(right, n.right, besideBottom, block.top)))
        return false;
    if (n.left > block.left &&
        AnyStoreInWindow(pool, Window(block.left, n.left, n.top - 0.8f * h, n.top)))
        return false;
    if (n.right < right && AnyStoreInWindow(pool, Window(n.right, right, n.top - 0.8f * h, n.top)))
        return false;
    return true;
}

void UpdateBlockBounds(TextBlockLayout& block) {
    if (block.paragraphs.empty())
        return;
    block.top = block.paragraphs.front().origin.y;
    float left = block.paragraphs.front().origin.x;
    float right = left + block.paragraphs.front().width;
    for (const TextParagraphLayout& paragraph : block.paragraphs) {
        left = std::min(left, paragraph.origin.x);
        right = std::max(right, paragraph.origin.x + paragraph.width);
    }
    block.left = left;
    block.width = right - left;
}

void FinishParagraphs(TextBlockLayout& block) {
    float y = block.top;
    const float right = block.left + block.width;
    for (TextParagraphLayout& paragraph : block.paragraphs) {
        paragraph.spaceBefore = y - paragraph.origin.y;
        paragraph.height += paragraph.spaceBefore;
        paragraph.leftIndent = paragraph.origin.x - block.left;
        y -= paragraph.height;
        paragraph.rightIndent =
            paragraph.moreLines.empty() ? 0.0f : right - (paragraph.origin.x + paragraph.width);
        paragraph.origin.x = block.left;
    }
}

void AppendLineWords(Paragraph& paragraph, TextLineLayout line) {
    for (Word& word : line.words)
        paragraph.AppendWord(std::move(word));
}

Paragraph MakeTextParagraph(TextParagraphLayout layout) {
    Paragraph paragraph(layout.origin, layout.spaceBefore, layout.leftIndent, layout.rightIndent,
                        layout.firstLineIndent, layout.spacingKind, layout.spacing,
                        layout.alignment);
    // The content height: the layout's height less the space before.
    paragraph.SetHeight(layout.height);
    // The page's lines stay the paragraph's visual lines until a layout breaks it anew.
    std::vector<int32_t> starts;
    const auto append = [&paragraph, &starts](TextLineLayout line) {
        if (!line.words.empty())
            starts.push_back(static_cast<int32_t>(paragraph.GetWordCount()));
        AppendLineWords(paragraph, std::move(line));
    };
    append(std::move(layout.firstLine));
    for (TextLineLayout& line : layout.moreLines)
        append(std::move(line));
    paragraph.SetLineStarts(std::move(starts));
    return paragraph;
}

TextBlock MakeTextBlock(TextBlockLayout block, const TextGroupKey& key) {
    TextBlock text(Math::Point(block.left, block.top), block.width, key.angle, key.mirrored);
    for (TextParagraphLayout& paragraph : block.paragraphs)
        text.AppendParagraph(MakeTextParagraph(std::move(paragraph)));
    text.UpdateWidth();
    return text;
}

}  // namespace Core
