/*
 * Gathers the headers of pane views, the bookmark controller and the pane manager behind one
 * include, and forward-declares two classes for code that needs only their names; it defines
 * nothing itself.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "app/document_controller/attachment_pane_view.h"
#include "app/document_controller/bookmark_controller.h"
#include "app/document_controller/bookmarks_pane_view.h"
#include "app/document_controller/comments_list_view.h"
#include "app/document_controller/links_view.h"
#include "app/document_controller/pages_preview.h"
#include "app/document_controller/recent_documents_view.h"
#include "app/document_controller/stubbed_document_view.h"
#include "app/panes/pane_manager.h"
#include "app/properties_pane/properties_view.h"

class GUIAnnotation;
class DocumentController;
