#pragma once

#include <memory>

#include "engine/edit/undo/rollable_action.h"

namespace Core {

class Colontitle;
class CoreColontitleMng;

// An edit that belongs to a header or footer set (or to the manager as a whole, with no set):
// after every Apply and Revert the pages the set stands on are drawn and written anew (all of
// them for a page rotation or without a set), and its locations name the set's pages instead of
// one page.
class ColontitleActionWrapper final : public RollableAction {
public:
    ColontitleActionWrapper(std::unique_ptr<RollableAction> inner, CoreColontitleMng& manager,
                            Colontitle* colontitle);

    void Apply(Document& document) override;
    void Revert(Document& document) override;
    // The wrapped action's location with its page replaced by the set's code: all pages (-3)
    // without a set or for every page, odd-index pages (-4) for even page numbers (kind 2),
    // even-index pages (-5) for odd page numbers (kind 3), NoPage for any other kind; a NoPage
    // location stays as it is.
    ActionLocation GetStartLocation() const override;
    ActionLocation GetEndLocation() const override;

    RollableAction& GetInner() const noexcept { return *inner_; }
    Colontitle* GetColontitle() const noexcept { return colontitle_; }

private:
    void Refresh();
    ActionLocation Translate(ActionLocation location) const;

    std::unique_ptr<RollableAction> inner_;
    CoreColontitleMng& manager_;
    Colontitle* colontitle_;
};

}  // namespace Core
