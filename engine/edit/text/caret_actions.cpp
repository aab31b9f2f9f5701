/*
 * Undo steps that act on the caret and its selection marks and leave the text alone, so a command
 * can wrap its edit between them.
 */
#include "engine/edit/text/caret_actions.h"

#include "engine/document/model/document.h"
#include "engine/text/blocks/text_block.h"
#include "engine/text/blocks/text_char.h"

namespace Core {

void CaretSelectionAction::Apply(Document& /*document*/) {
    caret_.MarkSelection(forward_);
    RecordCaret();
}

void CaretSelectionAction::Revert(Document& /*document*/) {
    caret_.MarkSelection(!forward_);
    RecordCaret();
}

void CaretSelectionAction::RecordCaret() {
    if (!caret_.IsPlaced())
        return;
    // The glyph box is in block space, so its centre needs the block's transform to become a page
    // point.
    const TextLocation& at = caret_.GetCaret();
    pageIndex_ = at.GetPageIndex();
    point_ = at.GetTextBlock().TransformPoint(at.GetSymbol().GetGlyphBox().Center());
}

void CaretPositionAction::Apply(Document& /*document*/) {
    // forward_ flips with each run, but neither method reads it to choose the state.
    forward_ = false;
    caret_.SetState(after_);
}

void CaretPositionAction::Revert(Document& /*document*/) {
    forward_ = true;
    caret_.SetState(before_);
}

void ResetCaretAction::Apply(Document& document) {
    document.GetCaret().Detach();
}

void ResetCaretAction::Revert(Document& document) {
    document.GetCaret().Detach();
}

}  // namespace Core
