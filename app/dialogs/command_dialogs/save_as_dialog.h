#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/string.h>

#include "common/filter_builder/filter_builder.h"

namespace Platform {
class SaveFileChooser;
}

// The Save As dialog of documents: the desktop's save chooser with the caller's types as its
// filters (position n, from 1, is the n-th type of the table) and a Settings button that opens
// the Save Optimizer while the optimised type is chosen. An accepted name gets an extension of
// the chosen type, and a file already at the resulting path is replaced only after a Yes.
class SaveAsDialog {
public:
    // The filter position at which Settings is enabled, the name proposed, the types offered.
    SaveAsDialog(int32_t settingsPosition, std::u16string fileName,
                 const Common::FilterBuilder::FilterTable& types);
    ~SaveAsDialog();
    SaveAsDialog(const SaveAsDialog&) = delete;
    SaveAsDialog& operator=(const SaveAsDialog&) = delete;

    // Set by the caller before the run: the filter text of the types, the filter chosen at
    // start (from 1) and the folder shown.
    void SetFilter(std::u16string filter) { filter_ = std::move(filter); }
    void SetFilterIndex(int32_t position) noexcept { filterIndex_ = position; }
    void SetInitialFolder(std::filesystem::path folder) { folder_ = std::move(folder); }

    // wxID_OK or wxID_CANCEL.
    int DoModal();
    // After wxID_OK the whole path chosen, with its type's extension.
    const std::u16string& GetFileName() const noexcept { return fileName_; }
    std::filesystem::path GetPath() const;
    // The type of the filter of the accepted name.
    uint32_t GetFileType() const noexcept { return fileType_; }
    const std::u16string& GetTitle() const noexcept { return title_; }

    // Description and pattern pairs as the toolkit's wildcard: "*.*" is every file, and each
    // pattern takes its capitals along; no pairs give every file.
    static wxString Wildcard(const std::vector<std::pair<std::u16string, std::u16string>>& filters);
    // The same pairs as patterns of the desktop's chooser.
    static std::vector<std::string> ChooserPatterns(const std::u16string& patterns);

private:
    void OnInitDialog();
    void OnTypeChange();
    bool OnFileNameOK();
    std::u16string CurrentPath() const;
    void OpenSettings();

    int32_t settingsPosition_;
    std::u16string title_;
    std::u16string fileName_;
    const Common::FilterBuilder::FilterTable& types_;
    std::u16string filter_;
    int32_t filterIndex_ = 1;
    std::filesystem::path folder_;
    uint32_t fileType_ = 0;
    std::unique_ptr<Platform::SaveFileChooser> chooser_;
};
