#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <wx/string.h>

#include "Common/filter_builder/filter_builder.h"

class wxFileDialog;
class wxWindow;

// The save dialog of Save As and of the page-image save: the types of a file-type table as its
// filters in ascending code order, the proposed name in a folder, one filter preselected. The
// chosen filter gives the type code; the chosen name gets the type's extension when it has
// none of that type. Replacing an existing file is confirmed in the dialog.
class SaveAsDialog {
public:
    SaveAsDialog(wxWindow* parent, std::u16string title, Common::FilterBuilder::FilterTable types,
                 std::filesystem::path folder, std::u16string proposedName, int32_t preselected);

    // False on Cancel.
    bool Run();
    const std::filesystem::path& GetPath() const noexcept { return path_; }
    uint32_t GetTypeCode() const noexcept { return typeCode_; }

    // Description and pattern pairs as the toolkit's wildcard: "*.*" is every file, and each
    // pattern takes its capitals along; no pairs give every file.
    static wxString Wildcard(const std::vector<std::pair<std::u16string, std::u16string>>& filters);

    // The toolkit's dialog while one is shown (GUI thread), for tests that choose a type in
    // it: the native chooser is not among the program's top-level windows.
    static wxFileDialog* GetShownDialog();

private:
    wxWindow* parent_;
    std::u16string title_;
    Common::FilterBuilder::FilterTable types_;
    std::filesystem::path folder_;
    std::u16string proposedName_;
    int32_t preselected_;
    std::filesystem::path path_;
    uint32_t typeCode_ = 0;
};
