/*
 * Moves one run back and forth between a text object and the action, with phrase_ as the holder
 * while the run is out. With forward_ false, Apply removes and Revert inserts; with it true, the
 * two swap. Both directions find the page anew from its index and change the run list under that
 * page's content lock.
 */
#include "engine/document/model/phrase_action.h"

#include <mutex>
#include <stdexcept>

#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"

namespace Core {

PhraseAction::PhraseAction(TextObject* textObject, int32_t index)
    : RollableAction(false, NoPage), textObject_(textObject), index_(index) {}

PhraseAction::~PhraseAction() = default;

void PhraseAction::Apply(Document& document) {
    if (forward_)
        Insert(document);
    else
        Remove(document);
}

void PhraseAction::Revert(Document& document) {
    if (forward_)
        Remove(document);
    else
        Insert(document);
}

void PhraseAction::Insert(Document& document) {
    Page* page = document.GetPage(pageIndex_);
    if (page == nullptr || phrase_ == nullptr)
        return;
    std::lock_guard content(page->GetContentLock());
    // An index equal to the run count is accepted and appends: with 3 runs, 0 to 3 pass here but 0
    // to 2 in Remove. The check precedes the move, so a throw leaves the run with the action.
    if (textObject_ == nullptr || index_ < 0 ||
        static_cast<size_t>(index_) > textObject_->GetRuns().size())
        throw std::out_of_range("invalid vector<T> subscript");
    textObject_->Insert(index_, std::move(phrase_));
    page->MarkContentEdited();
}

void PhraseAction::Remove(Document& document) {
    Page* page = document.GetPage(pageIndex_);
    // A run already held means the removal was done; a second one would overwrite it.
    if (page == nullptr || phrase_ != nullptr)
        return;
    std::lock_guard content(page->GetContentLock());
    if (textObject_ == nullptr || index_ < 0 ||
        static_cast<size_t>(index_) >= textObject_->GetRuns().size())
        throw std::out_of_range("invalid vector<T> subscript");
    const CPhrase* run = textObject_->GetRuns()[static_cast<size_t>(index_)].get();
    textObject_->Remove(run, phrase_);
    page->MarkContentEdited();
}

}  // namespace Core
