#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "pdf_document/document.h"

class BaseDocumentView;

// One open document of the main program. It is its engine document, so the views, commands
// and panes reach pages, undo history and saving through it directly. It keeps what the
// program shows of it: path, title, the modified state and its views.
class PDFDocument : public Core::Document {
public:
    PDFDocument();
    ~PDFDocument() override;

    // Opens a file that needs no password or whose user password is empty.
    bool RequestPassword() override;
    // The engine changed the document (possibly from the thread that changed it).
    void SetModified() override { SetModifiedFlag(true); }

    // Changed since opened or saved, made from other content and without a file of its own yet,
    // or undone or redone away from the state last saved.
    bool IsModified() const {
        return modified_.load() || forcedModified || !GetUndoHistory().IsAtSaveMark();
    }
    void SetModifiedFlag(bool modified) { modified_ = modified; }

    // The path and the title, the file name without its extension.
    void SetPathName(const std::filesystem::path& path);
    const std::filesystem::path& GetPathName() const noexcept { return pathName_; }
    const std::u16string& GetTitle() const noexcept { return title_; }
    void SetTitle(std::u16string title) { title_ = std::move(title); }

    // The views that show the document, the document view first.
    void AddView(BaseDocumentView* view);
    void RemoveView(BaseDocumentView* view);
    BaseDocumentView* GetFirstDocumentView() const {
        return views_.empty() ? nullptr : views_.front();
    }

    // The picture of the document in the recent-documents pane; nothing is kept yet.
    void UpdateRecentThumbnail(const std::filesystem::path& path, bool forced);

    // A number of its own, given at construction, by which the main frame finds the document.
    uint32_t GetSerialNumber() const noexcept { return serial_; }
    // How many documents were made in this process.
    static uint32_t GetCreatedCount();

    // The post-processing run of a file the engine server made: the file stays as it is;
    // nothing is loaded, written or shown.
    static void PostProcessFile(const std::string& path);

    bool forcedModified = false;
    // Opened from a ".zad" file.
    bool zadDocument = false;

private:
    std::atomic<bool> modified_{false};
    std::filesystem::path pathName_;
    std::u16string title_;
    std::vector<BaseDocumentView*> views_;
    uint32_t serial_;
};
