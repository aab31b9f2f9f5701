#include "engine/security/signatures/ui_text_source.h"

#include <mutex>

namespace Core {

namespace {

struct SourceCell {
    std::mutex lock;
    UiTextSource source;
};

SourceCell& Cell() {
    static SourceCell cell;
    return cell;
}

}  // namespace

void SetUiTextSource(UiTextSource source) {
    SourceCell& cell = Cell();
    std::lock_guard hold(cell.lock);
    cell.source = std::move(source);
}

std::u16string LoadUiText(uint32_t id) {
    SourceCell& cell = Cell();
    std::lock_guard hold(cell.lock);
    return cell.source ? cell.source(id) : std::u16string();
}

}  // namespace Core
