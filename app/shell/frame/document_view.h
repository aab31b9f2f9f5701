#pragma once

#include <cstdint>

// The shell reaches the editing view of a document through this header.
#include "app/view/document_views/document_view.h"

// Keeps the page-layout kind for the views of the next start.
void SaveViewLayout(int32_t viewType);
