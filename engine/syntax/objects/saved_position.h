#pragma once

#include <cstdint>
#include <memory>

namespace Core {

// The output offset at which a signature placeholder was last saved; shared by an object and
// its clones, so whichever of them is saved last records the offset.
using SavedPositionCell = std::shared_ptr<int64_t>;

// The saved-position cell of the two signature placeholder kinds. Copies share the cell.
class SavedPosition {
public:
    int64_t GetSavedPosition() const noexcept { return *cell_; }
    const SavedPositionCell& GetSavedPositionCell() const noexcept { return cell_; }

protected:
    SavedPosition() : cell_(std::make_shared<int64_t>(0)) {}
    void RecordPosition(int64_t position) noexcept { *cell_ = position; }

private:
    SavedPositionCell cell_;
};

}  // namespace Core
