/*
 * Exchanges an owned value with one dictionary entry. Both directions run the same swap, so calls
 * must alternate: a second Apply without a Revert between them would take back the first.
 */
#include "engine/edit/undo/change_dictionary_entry_action.h"

#include "engine/syntax/objects/pdf_object_dictionary.h"

namespace Core {

ChangeDictionaryEntryAction::ChangeDictionaryEntryAction(PDFObjectDictionary& dictionary,
                                                         std::string key,
                                                         std::unique_ptr<PDFObject> value)
    : RollableAction(true, NoPage),
      dictionary_(dictionary),
      key_(std::move(key)),
      value_(std::move(value)) {}

// Defaulted here because the header only declares PDFObject, and unique_ptr needs the complete
// type to delete it.
ChangeDictionaryEntryAction::~ChangeDictionaryEntryAction() = default;

void ChangeDictionaryEntryAction::Apply(Document&) {
    Swap();
}

void ChangeDictionaryEntryAction::Revert(Document&) {
    Swap();
}

void ChangeDictionaryEntryAction::Swap() {
    // Removal comes first; after SetObject it would take out the new value instead of the old one.
    std::unique_ptr<PDFObject> detached = dictionary_.RemoveObject(key_);
    if (value_ != nullptr) {
        dictionary_.SetObject(key_, std::move(value_));
    }
    value_ = std::move(detached);
}

}  // namespace Core
