#pragma once

#include <filesystem>
#include <memory>

#include "engine/base/geometry/point.h"

class BaseDocumentView;
class DocumentView;
class PageView;

namespace Core {
class Colontitle;
class CoreColontitleMng;
class Document;
class Image1;
class Page;
class RasterImage;
}  // namespace Core

// Pictures put onto the pages of the editing view: from the clipboard and from image files.
// Both choose a page and a point (the context-menu place, the mouse pointer or the visible part
// of the pages), add the picture at its natural size and record the insertion as one undoable
// edit; while a header or footer is being edited and the point falls inside it, the picture
// becomes part of it. Points are view pixels relative to the page rectangle's top-left corner.
// GUI thread only.

// The clipboard's picture placed as a new element: true when one was inserted. A metafile is
// asked for with `metafile`; this platform has none, and one is never pasted.
bool PasteClipboardImage(DocumentView& view, bool fromMenu, bool metafile);

// The clipboard's bitmap (or rendered metafile) as a picture of 96 dpi; empty on failure.
std::shared_ptr<Core::Image1> GetClipboardImage(bool metafile);

// Where a picture goes. `colontitle` is null on entry; it stays set when the picture goes into
// the header or footer being edited.
void ChoosePastePosition(BaseDocumentView& view, std::shared_ptr<PageView>& pageView,
                         Math::Point& point, Core::Colontitle*& colontitle, bool fromMenu,
                         bool usePointer);

// The active header or footer and the first page view showing it; both empty without one.
void FindColontitlePageView(Core::CoreColontitleMng& manager, BaseDocumentView& view,
                            Core::Colontitle*& colontitle, std::shared_ptr<PageView>& pageView);

// The first page view wholly in the window or showing more than 10 x 10 pixels; empty for none.
std::shared_ptr<PageView> FindDefaultPageView(BaseDocumentView& view);

// Sets the element's matrix so that the picture's top-left corner is at the point of the page
// view and it has its natural size: its pixels over its resolution in inches (a resolution of
// 0 or less counts as 96 dpi).
void PlaceImage(Core::Page& page, Core::RasterImage& element, const Math::Point& point,
                const PageView& pageView, float zoom, float rotation);

// A new element of the picture in the file, with its alpha as soft mask; std::runtime_error
// "Cann't add image" when the file gives no picture or the page takes none.
std::unique_ptr<Core::RasterImage> CreateImageElementFromFile(const std::filesystem::path& path,
                                                              Core::Page& page);

// Inserts the element into the page's content as one undoable edit, together with its move into
// the header or footer when one was chosen and holds something already.
void RecordImageInsertion(Core::Document& document, Core::Page& page, int32_t pageIndex,
                          std::unique_ptr<Core::RasterImage> element, Core::Colontitle* colontitle);
