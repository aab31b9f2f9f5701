#pragma once

#include "engine/base/geometry/win_structs.h"

class DocumentView;
class GUIAnnotation;

// The comments of a document view as the pointer and the panes pick them.

// Makes the comment the current one of its manager, selected, with its properties shown.
void SelectMarkup(DocumentView& view, GUIAnnotation& markup);
// A double click on a comment opens (or closes) its pop-up note; whether one was there.
bool ToggleMarkupPopupAt(DocumentView& view, const POINT& point);
