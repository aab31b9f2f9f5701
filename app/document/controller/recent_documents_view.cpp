/*
 * Draws two bounded lists of picture tiles, open documents above and recent ones below, and
 * handles pointing and clicking on them itself. Opening or closing a document moves its entry
 * between the lists or tries to add one, and then lays out both. The layout stores a rectangle in
 * each entry, and painting, hover and hit testing all read that rectangle, so a changed list needs
 * a new layout before they agree with it. One mutex guards both lists.
 */
#include "app/document/controller/recent_documents_view.h"

#include <algorithm>

#include <wx/control.h>
#include <wx/dcbuffer.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/log.h>

#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/document/model/pdf_document.h"
#include "app/panes/docking/pane_manager.h"
#include "app/shell/ui_images/cursor.h"
#include "common/localization/localization.h"
#include "engine/document/model/recent_thumbnail.h"

namespace fs = std::filesystem;

namespace {

// Alpha is the top byte: 0xFFA4C3EB gives red 0xA4, green 0xC3, blue 0xEB, opaque.
wxColour Argb(unsigned argb) {
    return wxColour(static_cast<unsigned char>(argb >> 16), static_cast<unsigned char>(argb >> 8),
                    static_cast<unsigned char>(argb), static_cast<unsigned char>(argb >> 24));
}

// The image's bounds fitted into the tile, keeping its proportions, centred.
wxRect FitInto(const wxRect& tile, int width, int height) {
    // Keeps the divisions below away from zero.
    if (width <= 0 || height <= 0)
        return tile;
    // The smaller ratio wins, so neither side leaves the tile: a 200 x 150 picture in a 210 x 150
    // tile gets the scale 1.0, not 1.05, and sits 5 pixels in from the left.
    const double scale = std::min(static_cast<double>(tile.width) / width,
                                  static_cast<double>(tile.height) / height);
    const int w = static_cast<int>(width * scale);
    const int h = static_cast<int>(height * scale);
    return wxRect(tile.x + (tile.width - w) / 2, tile.y + (tile.height - h) / 2, w, h);
}

}  // namespace

RecentDocumentsView::RecentDocumentsView(wxWindow* parent, const std::vector<fs::path>& recentFiles)
    : names_(recentFiles) {
    // Without a window no handler is bound and nothing is laid out; only the recent list is
    // filled.
    if (parent == nullptr) {
        CreateContent();
        return;
    }
    if (!Create(parent))
        return;
    // wxAutoBufferedPaintDC in OnPaint requires this style; it also stops the toolkit from erasing
    // the background before each paint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_SIZE, &RecentDocumentsView::OnSizeEvent, this);
    Bind(wxEVT_PAINT, &RecentDocumentsView::OnPaint, this);
    Bind(wxEVT_MOTION, &RecentDocumentsView::OnMouseMove, this);
    Bind(wxEVT_LEAVE_WINDOW, &RecentDocumentsView::OnMouseLeave, this);
    Bind(wxEVT_LEFT_DOWN, &RecentDocumentsView::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &RecentDocumentsView::OnLeftUp, this);
    Relayout();
}

RecentDocumentsView::~RecentDocumentsView() {
    // Cleared only while the manager still points here, so that another view registered since then
    // stays registered.
    if (PaneManager::Instance().GetRecentDocumentsView() == this)
        PaneManager::Instance().SetRecentDocumentsView(nullptr);
    std::lock_guard guard(lock_);
    open_.clear();
    recent_.clear();
}

wxWindow* RecentDocumentsView::CreateContent() {
    // The program's recent files, newest first; the view draws itself and has no content.
    for (const fs::path& name : names_)
        AddEntry(recent_, name);
    return nullptr;
}

// An empty result means there is no data folder; AddEntry then makes no tile.
fs::path RecentDocumentsView::ThumbnailFile(const fs::path& path) {
    const fs::path folder = PDFDocument::RecentThumbnailFolder();
    return folder.empty() ? fs::path() : folder / Core::RecentThumbnail::FileName(path);
}

// Brings the list in line with the disk for one path: an existing document not yet listed gets a
// tile if its picture loads, a listed one whose file is gone loses its tile, and in the other
// cases the list stays as it is.
void RecentDocumentsView::AddEntry(List& list, const fs::path& path) {
    if (path.empty())
        return;
    std::lock_guard guard(lock_);
    std::error_code error;
    // The error_code overload does not throw; a query that fails counts as a missing file.
    const bool exists = fs::exists(path, error) && !error;
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&](const Entry& entry) { return entry.path == path; });
    if (exists && found == list.end()) {
        const fs::path file = ThumbnailFile(path);
        if (file.empty() || !fs::exists(file, error))
            return;
        // LoadFile can't read a PNG without this handler. Handlers are global to wxImage, which
        // takes ownership, so it is added only when missing.
        if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
            wxImage::AddHandler(new wxPNGHandler);
        wxImage picture;
        // A damaged picture gives no tile; the toolkit's own complaint is not the user's.
        wxLogNull quiet;
        if (!picture.LoadFile(wxString::FromUTF8(file.string()), wxBITMAP_TYPE_PNG) ||
            !picture.IsOk())
            return;
        Entry entry;
        entry.path = path;
        // Shared, so the copies of entries made by MoveEntry and the getters refer to the same
        // bitmap.
        entry.image = std::make_shared<wxBitmap>(picture);
        // A circular buffer that is full drops its front entry here: the seventh push removes the
        // first.
        list.push_back(std::move(entry));
    } else if (!exists && found != list.end()) {
        list.erase(found);
    }
}

// Moves a tile with its loaded picture, so nothing is read from disk. False means the source has
// no such path, and the callers then try AddEntry.
bool RecentDocumentsView::MoveEntry(List& source, List& target, const fs::path& path) {
    std::lock_guard guard(lock_);
    const auto found = std::find_if(source.begin(), source.end(),
                                    [&](const Entry& entry) { return entry.path == path; });
    if (found == source.end())
        return false;
    // Copied before the erase, which invalidates the iterator.
    Entry moved = *found;
    // The tile is about to change its place, so the old hover no longer applies; the next mouse
    // move sets it anew.
    moved.hovered = false;
    source.erase(found);
    target.push_back(std::move(moved));
    return true;
}

// A repeated call for a path that is already open leaves one tile, because AddEntry skips listed
// paths.
void RecentDocumentsView::OnDocumentOpened(const fs::path& path) {
    if (!MoveEntry(recent_, open_, path))
        AddEntry(open_, path);
    Relayout();
}

void RecentDocumentsView::OnDocumentClosed(const fs::path& path) {
    if (!MoveEntry(open_, recent_, path))
        AddEntry(recent_, path);
    Relayout();
}

// Once the old entry is gone, a later AddEntry loads the picture again instead of skipping the
// path. There is no layout here: the remaining tiles keep their rectangles until the next one.
void RecentDocumentsView::RemoveEntry(const fs::path& path) {
    std::lock_guard guard(lock_);
    for (List* list : {&recent_, &open_}) {
        const auto found = std::find_if(list->begin(), list->end(),
                                        [&](const Entry& entry) { return entry.path == path; });
        if (found != list->end())
            list->erase(found);
    }
}

std::vector<RecentDocumentsView::Entry> RecentDocumentsView::GetOpenEntries() const {
    std::lock_guard guard(lock_);
    return std::vector<Entry>(open_.begin(), open_.end());
}

std::vector<RecentDocumentsView::Entry> RecentDocumentsView::GetRecentEntries() const {
    std::lock_guard guard(lock_);
    return std::vector<Entry>(recent_.begin(), recent_.end());
}

// Tries the full tile size first, then smaller ones, until some number of columns leaves space
// over in both directions. Four tiles in a 700 x 400 area fit at once in three columns: 10 pixels
// are left across and 40 down, so the first tile starts 5 pixels in and the second row 180 lower.
int RecentDocumentsView::LayoutTiles(const wxRect& area, List& list) {
    const int n = static_cast<int>(list.size());
    if (n < 1 || area.width < 1 || area.height < 1)
        return 0;
    int width = kTileWidth;
    int height = kTileHeight;
    int bestWidth = area.width;
    int bestHeight = area.height;
    int bestColumns = 1;
    for (;;) {
        // Truncation takes a side of 1 to 0, so the loop ends even when nothing fits; the tiles
        // then stand in one column with sides of at least one pixel.
        if (width < 1 || height < 1)
            break;
        bool found = false;
        // Fewer columns always leave more width over, so the first count that fits, the largest,
        // is the one kept for this size.
        for (int k = std::min(n, 3); k >= 1; --k) {
            const int leftWidth = area.width - k * width - (k - 1) * kGap;
            // Rounded up: four tiles in three columns make two rows.
            const int rows = (n + k - 1) / k;
            // A gap is counted under the last row too, which leaves room for its captions.
            const int leftHeight = area.height - rows * (height + kGap);
            if (leftWidth > 0 && leftHeight > 0 && leftWidth < bestWidth &&
                leftHeight < bestHeight) {
                bestWidth = leftWidth;
                bestHeight = leftHeight;
                bestColumns = k;
                found = true;
            }
        }
        if (found)
            break;
        // Nine tenths, truncated, in whole numbers.
        width = width * 9 / 10;
        height = height * 9 / 10;
    }
    width = std::max(width, 1);
    height = std::max(height, 1);
    // Centres a full row; a shorter last row starts at the same left edge.
    const int left = area.x + bestWidth / 2;
    int x = left;
    int y = area.y;
    int column = 0;
    int bottom = 0;
    for (Entry& entry : list) {
        entry.rect = wxRect(x, y, width, height);
        bottom = y + height;
        if (++column == bestColumns) {
            column = 0;
            x = left;
            y += height + kGap;
        } else {
            x += width + kGap;
        }
    }
    return bottom;
}

void RecentDocumentsView::Relayout() {
    // A view made without a parent has no window to measure.
    if (!GetHandle())
        return;
    const wxSize size = GetClientSize();
    {
        std::lock_guard guard(lock_);
        // The open tiles get the upper half less margins, and the recent ones start 60 below the
        // last open tile. With a client height of 600 the open area is 260 high from 10; one open
        // tile of full size ends at 160, so the recent area starts at 220 and is 370 high. With
        // nothing open it starts at 60.
        const int y = LayoutTiles(wxRect(0, 10, size.x, (size.y - 60) / 2 - 10), open_);
        LayoutTiles(wxRect(0, y + 60, size.x, size.y - 10 - (y + 60)), recent_);
    }
    wxWindow::Refresh(false);
}

void RecentDocumentsView::OnSizeEvent(wxSizeEvent& event) {
    event.Skip();
    Relayout();
}

void RecentDocumentsView::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    // Nothing else clears the window, so the whole client area is filled first.
    dc.SetBrush(wxBrush(Argb(kBackground)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(0, 0, size.x, size.y);
    std::unique_ptr<wxGraphicsContext> graphics(wxGraphicsContext::Create(dc));
    wxFont font(wxFontInfo(10).FaceName(ToWxString(Localization::GetUIFontName())));
    if (!font.IsOk())
        font = wxFont(wxFontInfo(10));
    dc.SetFont(font);
    dc.SetTextForeground(*wxWHITE);
    std::lock_guard guard(lock_);
    const auto paint = [&](const List& list) {
        for (const Entry& entry : list) {
            // An entry without a usable picture gets no caption either.
            if (entry.image == nullptr || !entry.image->IsOk())
                continue;
            const wxRect image =
                FitInto(entry.rect, entry.image->GetWidth(), entry.image->GetHeight());
            if (graphics != nullptr) {
                graphics->DrawBitmap(*entry.image, image.x, image.y, image.width, image.height);
                if (entry.hovered) {
                    // Alpha 0x80 lets the picture show through the blue highlight.
                    graphics->SetBrush(wxBrush(Argb(0x808080FF)));
                    graphics->SetPen(*wxTRANSPARENT_PEN);
                    graphics->DrawRectangle(image.x, image.y, image.width, image.height);
                }
            }
            // The file name, shortened in its middle when it is wider than the tile.
            const wxString name = wxString::FromUTF8(entry.path.filename().string());
            // Measured with the DC's current font, which therefore has to be set before this.
            const wxString caption =
                wxControl::Ellipsize(name, dc, wxELLIPSIZE_MIDDLE, entry.rect.width);
            dc.DrawLabel(caption,
                         wxRect(entry.rect.x, entry.rect.GetBottom() + 3, entry.rect.width, 15),
                         wxALIGN_CENTER_HORIZONTAL | wxALIGN_TOP);
        }
    };
    paint(open_);
    paint(recent_);
    if (!open_.empty() && !recent_.empty()) {
        // One gap below the last open tile, halfway down the 60 pixels that Relayout keeps between
        // the lists.
        const int y = open_.back().rect.GetBottom() + 1 + kGap;
        dc.SetPen(wxPen(*wxWHITE, 1));
        dc.DrawLine(kGap, y, size.x - kGap, y);
    }
}

// Compares each tile's state with the pointer, so the tile just left loses its highlight in the
// same pass that gives it to the new one; only tiles that changed are repainted.
void RecentDocumentsView::OnMouseMove(wxMouseEvent& event) {
    const wxPoint point = event.GetPosition();
    bool over = false;
    {
        std::lock_guard guard(lock_);
        for (List* list : {&open_, &recent_}) {
            for (Entry& entry : *list) {
                const bool inside = entry.rect.Contains(point);
                over = over || inside;
                if (inside != entry.hovered) {
                    entry.hovered = inside;
                    RefreshRect(entry.rect, false);
                }
            }
        }
    }
    SetCursor(Cursor::Instance().Get(over ? Cursor::kLink : Cursor::kArrow));
}

// No more motion events come once the pointer is outside, so the highlight has to be removed here.
void RecentDocumentsView::OnMouseLeave(wxMouseEvent&) {
    std::lock_guard guard(lock_);
    for (List* list : {&open_, &recent_}) {
        for (Entry& entry : *list) {
            if (entry.hovered) {
                entry.hovered = false;
                RefreshRect(entry.rect, false);
            }
        }
    }
    SetCursor(Cursor::Instance().Get(Cursor::kArrow));
}

// An empty path can stand for "no tile" because AddEntry refuses empty paths.
fs::path RecentDocumentsView::PathAt(const wxPoint& point) const {
    std::lock_guard guard(lock_);
    for (const List* list : {&open_, &recent_}) {
        for (const Entry& entry : *list) {
            if (entry.rect.Contains(point))
                return entry.path;
        }
    }
    return fs::path();
}

// Pressing only changes the cursor; the document is opened on release.
void RecentDocumentsView::OnLeftDown(wxMouseEvent& event) {
    const bool onTile = !PathAt(event.GetPosition()).empty();
    SetCursor(Cursor::Instance().Get(onTile ? Cursor::kLinkPressed : Cursor::kArrow));
}

void RecentDocumentsView::OnLeftUp(wxMouseEvent& event) {
    // A copy, with the lock already released, so the call below may change the lists.
    const fs::path path = PathAt(event.GetPosition());
    if (path.empty()) {
        SetCursor(Cursor::Instance().Get(Cursor::kArrow));
        return;
    }
    SetCursor(Cursor::Instance().Get(Cursor::kLinkPressed));
    if (const auto& open = PDFDocument::GetServices().openOrLaunch)
        open(path);
}
