#pragma once

#include <cstdint>
#include <memory>

#include "engine/edit/undo/rollable_action.h"

namespace Core {

class CPhrase;
class TextObject;

// Takes the run at an index out of a text object (Apply) and puts it back there (Revert),
// holding it while it is out. The caller sets the page before applying; without a page there
// nothing happens. An index outside the run list raises std::out_of_range. The page is marked
// changed, but its renderings stay: the compounds that hold these under the page's content
// lock drop them once they let it go.
class PhraseAction : public RollableAction {
public:
    PhraseAction(TextObject* textObject, int32_t index);
    ~PhraseAction() override;

    void Apply(Document& document) override;
    void Revert(Document& document) override;

    int32_t GetIndex() const noexcept { return index_; }
    // The run while the action holds it, else null.
    const CPhrase* GetHeldPhrase() const noexcept { return phrase_.get(); }

protected:
    virtual void Insert(Document& document);
    virtual void Remove(Document& document);

private:
    TextObject* textObject_;
    std::unique_ptr<CPhrase> phrase_;
    int32_t index_;
};

}  // namespace Core
