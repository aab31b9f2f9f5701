/*
 * Moves one file into or out of the attachment manager. Both directions share Add and Remove: the
 * flag set by the constructor decides which of them Apply runs, and Revert runs the other.
 */
#include "engine/edit/actions/embedded_file_action.h"

#include "engine/document/filespec/pdf_file_specification.h"
#include "engine/document/structure/embedded_file_manager.h"

namespace Core {

EmbeddedFileAction::EmbeddedFileAction(std::shared_ptr<EmbeddedFileManager> manager,
                                       std::u16string name,
                                       std::shared_ptr<PDFFileSpecification> file)
    : RollableAction(true, NoPage),
      manager_(std::move(manager)),
      file_(std::move(file)),
      name_(std::move(name)) {}

EmbeddedFileAction::EmbeddedFileAction(std::shared_ptr<EmbeddedFileManager> manager,
                                       std::u16string name)
    : RollableAction(false, NoPage), manager_(std::move(manager)), name_(std::move(name)) {}

void EmbeddedFileAction::Apply(Document&) {
    forward_ ? Add() : Remove();
}

void EmbeddedFileAction::Revert(Document&) {
    forward_ ? Remove() : Add();
}

void EmbeddedFileAction::Add() {
    if (manager_ == nullptr || file_ == nullptr)
        return;
    // Looked up before Set, since afterwards the name leads to the new file.
    replaced_ = manager_->Find(name_);
    manager_->Set(name_, std::move(file_));
    // Leaves file_ empty whichever way Set takes its parameter, so the action no longer holds a
    // file that is in the manager.
    file_.reset();
}

void EmbeddedFileAction::Remove() {
    if (manager_ == nullptr)
        return;
    file_ = manager_->Remove(name_);
    if (replaced_ != nullptr) {
        manager_->Set(name_, std::move(replaced_));
        replaced_.reset();
    }
}

}  // namespace Core
