#pragma once

#include <cstdint>
#include <vector>

#include "engine/edit/undo/multiple_action.h"
#include "engine/text/blocks/text_block.h"

namespace Core {

class CPhrase;
class Colontitle;

// Takes consecutive text blocks out of a page: every run they show leaves the page content
// through a run action (a child, made afresh on every Apply) and the blocks leave the page's
// list; copies of the runs become the text of the header or footer set. Undone, the set's text
// is emptied and the page gets its blocks and runs back. Holds the page's content lock
// throughout; without the page nothing happens.
class ColontitleTextAction final : public MultipleAction {
public:
    ColontitleTextAction(int32_t pageIndex, int32_t firstBlock, int32_t blockCount,
                         Colontitle* colontitle);
    ~ColontitleTextAction() override;

    void Apply(Document& document) override;
    void Revert(Document& document) override;

    // The copies handed to the set by the last Apply; they belong to the set.
    const std::vector<CPhrase*>& GetPhraseCopies() const noexcept { return phraseCopies_; }

private:
    int32_t firstBlock_;
    int32_t blockCount_;
    Colontitle* colontitle_;
    std::vector<TextBlock> savedBlocks_;
    std::vector<CPhrase*> phraseCopies_;
};

}  // namespace Core
