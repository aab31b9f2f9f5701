/*
 * Detaching clears the selection count and sets the page index to -1.
 */
#include "pdf_document/caret.h"

namespace Core {

void CCaret::Detach() {
    ResetSelection();
    pageIndex_ = -1;
}

void CCaret::ResetSelection() {
    selectionCount_ = 0;
}

}  // namespace Core
