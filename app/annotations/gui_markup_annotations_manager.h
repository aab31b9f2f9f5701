#pragma once

#include "app/annotations/gui_annotations_manager.h"

// Notes.
class GUITextAnnotationsManager : public GUIMarkupAnnotationsManager {};
// Highlights and the other text markup.
class GUITextMarkupAnnotationsManager : public GUIMarkupAnnotationsManager {};
class GUIStampAnnotationsManager : public GUIMarkupAnnotationsManager {};
// Pencil drawings.
class GUIInkAnnotationsManager : public GUIMarkupAnnotationsManager {};
// Rectangles and ellipses.
class GUIShapeAnnotationsManager : public GUIMarkupAnnotationsManager {};
