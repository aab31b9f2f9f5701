/*
 * Gathers the headers of the pane views, the bookmark controller and the pane manager behind one
 * include; the two classes below are only declared, so using their members takes their own
 * headers.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "app/document/controller/attachment_pane_view.h"
#include "app/document/controller/bookmark_controller.h"
#include "app/document/controller/bookmarks_pane_view.h"
#include "app/document/controller/comments_list_view.h"
#include "app/document/controller/links_view.h"
#include "app/document/controller/pages_preview.h"
#include "app/document/controller/recent_documents_view.h"
#include "app/document/controller/stubbed_document_view.h"
#include "app/panes/docking/pane_manager.h"
#include "app/panes/properties_pane/properties_view.h"

class GUIAnnotation;
class DocumentController;
