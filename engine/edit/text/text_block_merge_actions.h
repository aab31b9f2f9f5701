#pragma once

#include <cstdint>
#include <memory>

#include "engine/document/model/text_location.h"
#include "engine/edit/undo/multiple_action.h"

namespace Core {

class TextBlock;

// Takes the block at the location out of its page together with every run it shows in the
// page content (one run action each, made afresh on every Apply), and puts both back on
// Revert. Holds the page's content lock throughout; without the page nothing happens.
class RemoveTextBlocksAction final : public MultipleAction {
public:
    explicit RemoveTextBlocksAction(const TextLocation& location);
    ~RemoveTextBlocksAction() override;

    void Apply(Document& document) override;
    void Revert(Document& document) override;

    const TextBlock* GetSavedBlock() const noexcept { return savedBlock_.get(); }

private:
    TextLocation location_;
    std::unique_ptr<TextBlock> savedBlock_;
};

// Joins `count` consecutive blocks from the location's on into one: their runs are copied into
// the content before the originals (a space the model made, which the content lacks, as a run
// of its own, so that words do not run together), the old blocks leave with their runs, and one
// laid-out paragraph is built from the copies in reading order (their character and word
// spacing 0).
// With Order::kWords the paragraph keeps the blocks' words in their order instead, each part
// with its rise and spacing: the lines of one paragraph joined, whose raised or kerned letters
// (a logo's) would read out of their word in reading order.
// Revert puts the old blocks and runs back and disposes of the copies; a redo copies anew.
// A failure part way (a block index outside the page) leaves the page as it was.
class MergeTextBlocksAction final : public RollableAction {
public:
    enum class Order { kReading, kWords };

    MergeTextBlocksAction(const TextLocation& location, int32_t count,
                          Order order = Order::kReading);
    ~MergeTextBlocksAction() override;

    void Apply(Document& document) override;
    void Revert(Document& document) override;

    const TextLocation& GetLocation() const noexcept { return location_; }
    int32_t GetCount() const noexcept { return count_; }

private:
    TextLocation location_;
    int32_t count_;
    std::unique_ptr<MultipleAction> removals_;
    Order order_ = Order::kReading;
};

}  // namespace Core
