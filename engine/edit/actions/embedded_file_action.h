#pragma once

#include <memory>
#include <string>

#include "engine/edit/undo/rollable_action.h"

namespace Core {

class EmbeddedFileManager;
class PDFFileSpecification;

// Adds a file to the document's attachments (forward) or removes one. The action holds the
// file exactly while it is out of the manager. An addition under a name the manager holds
// already keeps the file it replaced and puts that one back when the addition is undone; an
// addition of no file (the undo of a removal of a name the manager did not hold) does nothing.
class EmbeddedFileAction final : public RollableAction {
public:
    // The addition.
    EmbeddedFileAction(std::shared_ptr<EmbeddedFileManager> manager, std::u16string name,
                       std::shared_ptr<PDFFileSpecification> file);
    // The removal.
    EmbeddedFileAction(std::shared_ptr<EmbeddedFileManager> manager, std::u16string name);

    void Apply(Document& document) override;
    void Revert(Document& document) override;

    // The file while it is out of the manager, else empty.
    const std::shared_ptr<PDFFileSpecification>& GetHeldFile() const noexcept { return file_; }
    // The file an addition replaced, while the addition is applied.
    const std::shared_ptr<PDFFileSpecification>& GetReplacedFile() const noexcept {
        return replaced_;
    }

private:
    void Add();
    void Remove();

    std::shared_ptr<EmbeddedFileManager> manager_;
    std::shared_ptr<PDFFileSpecification> file_;
    std::shared_ptr<PDFFileSpecification> replaced_;
    std::u16string name_;
};

}  // namespace Core
