#pragma once

#include <functional>
#include <vector>

#include "engine/analysis/tables/text_group_map.h"
#include "engine/analysis/tables/text_layouts.h"
#include "engine/text/blocks/text_block.h"

namespace Core {

// Hears the percentage done, 0 to 100.
using TextBlocksProgress = std::function<void(float)>;

// Appends the text blocks of every group of the map, mirrored text after the rest and groups
// by increasing angle. The pools are used up. Runs are split at spaces for good.
void BuildPageTextBlocks(TextGroupMap& group, std::vector<TextBlock>& blocks,
                         const TextBlocksProgress& progress);
// The blocks of one group for a page: a line that does not continue a block starts the next.
// `share` is the part of the percentage the group stands for; `done` grows by it.
void BuildGroupTextBlocks(const TextGroupKey& key, TextStorePool& pool,
                          std::vector<TextBlock>& blocks, const TextBlocksProgress& progress,
                          float share, float& done);
// The same for the text of a table cell: every block starts from the top store of the pool,
// and a line that does not continue a block goes back into the pool as a store of its own.
void BuildCellTextBlocks(const TextGroupKey& key, TextStorePool& pool,
                         std::vector<TextBlock>& blocks, const TextBlocksProgress& progress,
                         float share, float& done);

// Whether the line continues the block: no other text of the group beside the block between
// its top and the line, nor beside the line at its height.
bool BlockContinues(const TextBlockLayout& block, const TextLineLayout& line,
                    const TextStorePool& pool);
// Top of the first paragraph, the smallest left, the width to the farthest right.
void UpdateBlockBounds(TextBlockLayout& block);
// The space above each paragraph, its indents, and every paragraph at the block's left.
void FinishParagraphs(TextBlockLayout& block);
// These take their layouts by value: a layout moved in gives its words up, not copies.
TextBlock MakeTextBlock(TextBlockLayout block, const TextGroupKey& key);
Paragraph MakeTextParagraph(TextParagraphLayout layout);
void AppendLineWords(Paragraph& paragraph, TextLineLayout line);

}  // namespace Core
