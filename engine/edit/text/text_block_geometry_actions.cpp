/*
 * Undoable edits that lay out, move, shift, turn or resize one text block. The relayout actions
 * hold a TextLocation, while the others keep a page and block index and look the block up on each
 * call, so they hold no pointer to it between Apply and Revert. Those others change the block
 * through UnderLock, which holds the page's content lock. Their Apply records the old origin,
 * angle or width that Revert writes back, so Apply has to run first. They flip forward_ with every
 * change; in the relayout actions it only decides which side lays out.
 */
#include "engine/edit/text/text_block_geometry_actions.h"

#include <mutex>
#include <set>
#include <stdexcept>

#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/page/elements/phrase.h"
#include "engine/text/blocks/paragraph.h"
#include "engine/text/blocks/text_block.h"

namespace Core {

namespace {

// The page of the document at the index, or null; the actions change nothing without one.
Page* PageOf(Document& document, int32_t pageIndex) {
    // A negative index is answered here and never reaches GetPage.
    return pageIndex >= 0 ? document.GetPage(pageIndex) : nullptr;
}

}  // namespace

UpdateTextBlockAction::UpdateTextBlockAction(bool oneSided, const TextLocation& location)
    : RollableAction(oneSided, location.GetPageIndex()), location_(location) {}

// With forward_ set this side does nothing, not even resolve the location, so the block need not
// exist yet.
void UpdateTextBlockAction::Apply(Document& /*document*/) {
    if (!forward_)
        Relayout();
}

void UpdateTextBlockAction::Revert(Document& /*document*/) {
    Relayout();
}

// The mirror of the base class: here Apply is the side that lays out unconditionally, and Revert
// the one that forward_ can switch off.
void UpdateTextBlockActionInv::Apply(Document& /*document*/) {
    Relayout();
}

void UpdateTextBlockActionInv::Revert(Document& /*document*/) {
    if (!forward_)
        Relayout();
}

void UpdateTextBlockAction::Relayout() {
    Page& page = location_.GetPage();
    {
        // The page workers draw these runs and the converters read them on their threads.
        std::lock_guard content(page.GetContentLock());
        TextBlock& block = location_.GetTextBlock();
        // -1 means that no width is waiting to be restored. The restore has to come before the
        // measurement below, so that `before` is the narrow width and not the widened one.
        if (savedWidth_ != -1.0f)
            block.SetWidth(savedWidth_);
        const float before = block.GetSize().width;
        block.Layout();
        const float after = block.GetSize().width;
        // Say the width is 20 and a long word forces 35: 20 is kept. Next time 20 is set again,
        // and if the text now fits, before and after are both 20 and the field returns to -1. If
        // it still does not fit, 20 is kept once more.
        savedWidth_ = after == before ? -1.0f : before;
        // Stored because the location getters return this point without looking at the block;
        // until the first relayout they report (0, 0).
        center_ = block.TransformPoint(block.GetBounds().Center());
        page.MarkContentEdited();
    }
    // Outside the content lock, which drawing takes after the raster lock.
    page.ResetRendering();
}

TextBlockGeometryAction::TextBlockGeometryAction(PageRepository* repository, int32_t pageIndex,
                                                 int32_t blockIndex)
    : RollableAction(true, pageIndex), repository_(repository), blockIndex_(blockIndex) {}

// A missing repository, an unloaded page and a negative index all end in the same exception as an
// index past the last block, so callers have one failure to handle. The negative check must
// precede the cast, which would turn -1 into a huge index.
TextBlock& TextBlockGeometryAction::Block() const {
    Page* page = repository_ != nullptr ? repository_->GetLoadedPage(pageIndex_) : nullptr;
    if (page == nullptr || blockIndex_ < 0)
        throw std::out_of_range("invalid vector<T> subscript");
    page->BuildTextBlocks();
    return page->GetTextBlock(static_cast<size_t>(blockIndex_));
}

template <class Change>
void TextBlockGeometryAction::UnderLock(Document& document, Change&& change) {
    // The page that is locked comes from the document, while Block() finds its page through the
    // repository under the same index.
    Page* page = PageOf(document, pageIndex_);
    if (page == nullptr)
        return;
    std::lock_guard content(page->GetContentLock());
    // Block() runs with the lock already held, since it may build the page's blocks. If it throws,
    // the change is not run, forward_ stays as it was and the guard releases the lock.
    change(Block());
}

// Computed from the block as it stands, so the start and end locations of an action are equal at
// any moment and both follow the block after Apply or Revert.
ActionLocation TextBlockGeometryAction::CentreLocation() const {
    const TextBlock& block = Block();
    return {pageIndex_, block.GetCorners(block.GetBounds()).Center()};
}

MoveTextBlockAction::MoveTextBlockAction(PageRepository* repository, int32_t pageIndex,
                                         int32_t blockIndex, const Math::Point& newOrigin)
    : TextBlockGeometryAction(repository, pageIndex, blockIndex), newOrigin_(newOrigin) {}

void MoveTextBlockAction::Set(Document& document, bool apply) {
    UnderLock(document, [this, apply](TextBlock& block) {
        if (apply) {
            // Read on every Apply, so a redo returns to wherever the block stood just before that
            // redo.
            oldOrigin_ = block.GetOrigin();
            block.SetOrigin(newOrigin_);
        } else {
            block.SetOrigin(oldOrigin_);
        }
        forward_ = !apply;
    });
}

void MoveTextBlockAction::Apply(Document& document) {
    Set(document, true);
}

void MoveTextBlockAction::Revert(Document& document) {
    Set(document, false);
}

ShiftTextBlockAction::ShiftTextBlockAction(PageRepository* repository, int32_t pageIndex,
                                           int32_t blockIndex, const Math::Point& offset)
    : TextBlockGeometryAction(repository, pageIndex, blockIndex), offset_(offset) {}

void ShiftTextBlockAction::Apply(Document& document) {
    Page* page = PageOf(document, pageIndex_);
    // The lambda uses `page` without a check because UnderLock does not call it when the page is
    // null.
    UnderLock(document, [this, page](TextBlock& block) {
        oldOrigin_ = block.GetOrigin();
        block.SetOrigin(Math::Point(oldOrigin_.x + offset_.x, oldOrigin_.y + offset_.y));
        saved_.clear();
        // Several parts or spaces may refer to one run. Without this set an offset of 10 would
        // move such a run by 20, and its second saved matrix would already be a shifted one.
        std::set<CPhrase*> seen;
        const auto shift = [&](CPhrase* run) {
            if (run == nullptr || !seen.insert(run).second)
                return;
            // Saved before SetPosition changes the matrix. The pointers are raw, so the runs must
            // stay alive until Revert.
            saved_.emplace_back(run, run->params.ctm);
            const Math::Point origin = run->GetOrigin();
            run->SetPosition(Math::Point(origin.x + offset_.x, origin.y + offset_.y));
        };
        for (size_t p = 0; p < block.GetParagraphCount(); ++p) {
            Paragraph& paragraph = block.GetParagraph(p);
            const Math::Point at = paragraph.GetPosition();
            // The paragraphs hold positions of their own, which have to travel with the origin and
            // the runs.
            paragraph.SetPosition(Math::Point(at.x + offset_.x, at.y + offset_.y));
            for (const Word& word : paragraph.GetWords()) {
                for (const WordPart& part : word.GetParts())
                    shift(part.GetPhrase());
                shift(word.GetSpace().GetPhrase());
            }
        }
        page->MarkContentEdited();
        forward_ = false;
    });
    // Runs after UnderLock has released the content lock, keeping the same lock order as Relayout.
    if (page != nullptr)
        page->ResetRendering();
}

void ShiftTextBlockAction::Revert(Document& document) {
    Page* page = PageOf(document, pageIndex_);
    UnderLock(document, [this, page](TextBlock& block) {
        block.SetOrigin(oldOrigin_);
        for (size_t p = 0; p < block.GetParagraphCount(); ++p) {
            Paragraph& paragraph = block.GetParagraph(p);
            const Math::Point at = paragraph.GetPosition();
            paragraph.SetPosition(Math::Point(at.x - offset_.x, at.y - offset_.y));
        }
        for (auto& [run, matrix] : saved_) {
            // The matrix is written straight into the parameters, so the run's derived geometry
            // has to be refreshed by hand.
            run->params.ctm = matrix;
            run->RefreshGeometry();
        }
        saved_.clear();
        page->MarkContentEdited();
        forward_ = true;
    });
    if (page != nullptr)
        page->ResetRendering();
}

TextBlockAngleAction::TextBlockAngleAction(PageRepository* repository, int32_t pageIndex,
                                           int32_t blockIndex, float newAngle)
    : TextBlockGeometryAction(repository, pageIndex, blockIndex), newAngle_(newAngle) {}

// The shared half of both turns: it records the angle and flips forward_, and leaves to Turn which
// runs follow the block.
void TextBlockAngleAction::Apply(Document& document) {
    UnderLock(document, [this](TextBlock& block) {
        oldAngle_ = block.GetAngle();
        Turn(block, newAngle_);
        forward_ = false;
    });
}

void TextBlockAngleAction::Revert(Document& document) {
    UnderLock(document, [this](TextBlock& block) {
        Turn(block, oldAngle_);
        forward_ = true;
    });
}

RotateTextBlockAction::RotateTextBlockAction(PageRepository* repository, int32_t pageIndex,
                                             int32_t blockIndex, float newAngle)
    : TextBlockAngleAction(repository, pageIndex, blockIndex, newAngle) {}

void RotateTextBlockAction::Turn(TextBlock& block, float angle) const {
    block.SetAngleOnPageRuns(angle);
}

ChangeTextBlockRotate::ChangeTextBlockRotate(PageRepository* repository, int32_t pageIndex,
                                             int32_t blockIndex, float newAngle)
    : TextBlockAngleAction(repository, pageIndex, blockIndex, newAngle) {}

void ChangeTextBlockRotate::Turn(TextBlock& block, float angle) const {
    block.SetAngle(angle);
}

ChangeTextBlockWidth::ChangeTextBlockWidth(PageRepository* repository, int32_t pageIndex,
                                           int32_t blockIndex, float newWidth, bool adjustIndents)
    : TextBlockGeometryAction(repository, pageIndex, blockIndex),
      newWidth_(newWidth),
      adjustIndents_(adjustIndents) {
    // Both sets are taken here, from the block as it is before any Apply, so undo and redo write
    // the same values each time. This lookup makes the constructor throw for a missing block;
    // without adjustIndents the block is first looked up in Apply.
    if (adjustIndents_) {
        const TextBlock& block = Block();
        oldRightIndents_ = block.GetRightIndents();
        newRightIndents_ = block.GetRightIndentsForWidth(newWidth_);
    }
}

void ChangeTextBlockWidth::Apply(Document& document) {
    UnderLock(document, [this](TextBlock& block) {
        oldWidth_ = block.GetSize().width;
        block.SetWidth(newWidth_);
        if (adjustIndents_)
            block.SetRightIndents(newRightIndents_);
        forward_ = false;
    });
}

void ChangeTextBlockWidth::Revert(Document& document) {
    UnderLock(document, [this](TextBlock& block) {
        block.SetWidth(oldWidth_);
        // The indents go back only if Apply replaced them; otherwise oldRightIndents_ is empty and
        // must not reach the block.
        if (adjustIndents_)
            block.SetRightIndents(oldRightIndents_);
        forward_ = true;
    });
}

}  // namespace Core
