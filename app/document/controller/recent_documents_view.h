#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include <wx/bitmap.h>
#include <wx/gdicmn.h>
#include <boost/circular_buffer.hpp>

#include "app/panes/docking/pane_view.h"

// The recent-documents pane, one for the program: the first-page pictures of the open documents
// above, of the documents closed lately below, each with its file name; pointing at a tile
// highlights it, a click opens its document. The pictures are the files the document code
// writes; a document without one has no tile.
class RecentDocumentsView : public PaneView {
public:
    static constexpr size_t kCapacity = 6;
    static constexpr int kTileWidth = 210;
    static constexpr int kTileHeight = 150;
    static constexpr int kGap = 30;
    static constexpr unsigned kBackground = 0xFFA4C3EB;

    // One tile.
    struct Entry {
        std::filesystem::path path;
        wxRect rect;
        bool hovered = false;
        std::shared_ptr<wxBitmap> image;
    };
    using List = boost::circular_buffer<Entry>;

    // The window as a child of the parent, the recent list filled from the names (newest
    // first); without a parent there is no window (the lists still work).
    explicit RecentDocumentsView(wxWindow* parent = nullptr,
                                 const std::vector<std::filesystem::path>& recentFiles = {});
    ~RecentDocumentsView() override;

    // The document code's calls: opened (or saved to the path), closed, and its picture about
    // to be written anew.
    virtual void OnDocumentOpened(const std::filesystem::path& path);
    virtual void OnDocumentClosed(const std::filesystem::path& path);
    virtual void RemoveEntry(const std::filesystem::path& path);

    // The picture file of a path, in the program's data folder.
    static std::filesystem::path ThumbnailFile(const std::filesystem::path& path);
    // Places the tiles of the list in the area (at most three a row, shrinking by tenths until
    // they fit); the bottom of the last tile, 0 for an empty list.
    static int LayoutTiles(const wxRect& area, List& list);

    // Copies of the lists (tests).
    std::vector<Entry> GetOpenEntries() const;
    std::vector<Entry> GetRecentEntries() const;
    // The path of the tile at the client point, else empty.
    std::filesystem::path PathAt(const wxPoint& point) const;

protected:
    wxWindow* CreateContent() override;

private:
    void AddEntry(List& list, const std::filesystem::path& path);
    bool MoveEntry(List& source, List& target, const std::filesystem::path& path);
    void Relayout();
    void OnSizeEvent(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnMouseLeave(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);

    mutable std::recursive_mutex lock_;
    List open_{kCapacity};
    List recent_{kCapacity};
    std::vector<std::filesystem::path> names_;
};
