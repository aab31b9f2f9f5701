#pragma once

// Test support: document files with the pictures the recent-documents pane shows, and the
// pane's lists by name.

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/imagpng.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/document/controller/recent_documents_view.h"
#include "tests/support/test_scratch_folder.h"

namespace RecentDocumentsTesting {

namespace fs = std::filesystem;
using Entry = RecentDocumentsView::Entry;

// A document file and its picture where the document code would write it.
inline fs::path Document(const Core::Testing::ScratchFolder& folder, const std::string& name,
                         bool withPicture = true) {
    const fs::path path = folder.Write(name, "%PDF-1.4\n");
    if (withPicture) {
        const fs::path picture = RecentDocumentsView::ThumbnailFile(path);
        fs::create_directories(picture.parent_path());
        if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
            wxImage::AddHandler(new wxPNGHandler);
        wxImage image(200, 150);
        image.SetRGB(wxRect(0, 0, 200, 150), 250, 250, 250);
        EXPECT_TRUE(image.SaveFile(wxString::FromUTF8(picture.string()), wxBITMAP_TYPE_PNG));
    }
    return path;
}

inline std::vector<std::string> Names(const std::vector<Entry>& entries) {
    std::vector<std::string> names;
    for (const Entry& entry : entries)
        names.push_back(entry.path.filename().string());
    return names;
}

inline RecentDocumentsView::List Entries(size_t count) {
    RecentDocumentsView::List list(RecentDocumentsView::kCapacity);
    for (size_t i = 0; i < count; ++i)
        list.push_back(Entry{});
    return list;
}

}  // namespace RecentDocumentsTesting
