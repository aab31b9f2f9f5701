#pragma once

#include <memory>
#include <string>

#include "engine/edit/undo/rollable_action.h"

namespace Core {

class PDFObject;
class PDFObjectDictionary;

// Changes one entry of a dictionary that is in memory. The action always holds the value that
// is not in the dictionary (null for an absent entry), and Apply and Revert both swap it with
// the entry, so two swaps restore the first state.
//
// The dictionary is not owned: for an indirect object it belongs to the file's object store,
// which keeps it until the object cache is cleared; the history is cleared with it.
class ChangeDictionaryEntryAction final : public RollableAction {
public:
    // A null value makes Apply remove the entry.
    ChangeDictionaryEntryAction(PDFObjectDictionary& dictionary, std::string key,
                                std::unique_ptr<PDFObject> value);
    ~ChangeDictionaryEntryAction() override;

    void Apply(Document& document) override;
    void Revert(Document& document) override;

    PDFObjectDictionary& GetDictionary() const noexcept { return dictionary_; }
    const std::string& GetKey() const noexcept { return key_; }
    // The value that the next swap puts in; null when that swap removes the entry.
    const PDFObject* GetHeldValue() const noexcept { return value_.get(); }

private:
    void Swap();

    PDFObjectDictionary& dictionary_;
    std::string key_;
    std::unique_ptr<PDFObject> value_;
};

}  // namespace Core
