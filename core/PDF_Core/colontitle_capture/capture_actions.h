#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "editing/rollable_action.h"
#include "text_blocks/text_block.h"

namespace Core {

class CPhrase;
class Colontitle;
class PageElement;
class PageElementSequence;
class TextObject;

// Takes consecutive text blocks out of a page: their runs leave the page content (the action
// keeps them) and the blocks leave the page's list. With a header or footer, copies of the runs
// become its text; undone, the header's text is emptied and the page gets its runs and blocks
// back.
class ColontitleTextAction final : public RollableAction {
public:
    ColontitleTextAction(int32_t pageIndex, int32_t firstBlock, int32_t blockCount,
                         Colontitle* colontitle);
    ~ColontitleTextAction() override;

    void Apply(Document& document) override;
    void Revert(Document& document) override;

private:
    struct TakenRun {
        TextObject* textObject = nullptr;
        int index = 0;
        std::unique_ptr<CPhrase> run;
    };

    int32_t firstBlock_;
    int32_t blockCount_;
    Colontitle* colontitle_;
    std::vector<TextBlock> savedBlocks_;
    std::vector<TakenRun> taken_;
};

}  // namespace Core
