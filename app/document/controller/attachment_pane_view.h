#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <boost/signals2/connection.hpp>

#include "app/document/controller/stubbed_document_view.h"

class wxWindow;

namespace Core {
class EmbeddedFileManager;
class PDFFileSpecification;
}  // namespace Core

// The creation and last-write times of a file in local time and its size; false when the
// file cannot be opened for reading.
bool GetFileDatesAndSize(const std::filesystem::path& path, std::tm& created, std::tm& modified,
                         uint64_t& size);

// The attachments pane of one document: Open, Save, Add and Delete over a table of the
// document's embedded files (file name, description, creation and modification dates, size in
// KB). The description is edited in its cell. The window is made when the pane first shows the
// document.
//
// Threads: the attachment manager tells of changes from its watcher's thread as well; the
// refresh is handed to the GUI thread. RefreshList, Save and Delete take the view's lock in try
// mode, so a re-entered refresh skips.
class AttachmentPaneView : public StubbedDocumentView {
public:
    static constexpr int kOpen = 1601;
    static constexpr int kSave = 1602;
    static constexpr int kAdd = 1603;
    static constexpr int kDelete = 1604;
    static constexpr int kTable = 1607;
    // The attachments permission.
    static constexpr uint32_t kAttachmentsKind = 12;
    static constexpr uint32_t kSaveCommand = 57603;

    // One row as the table shows it.
    struct Row {
        std::u16string key;
        std::u16string fileName;
        std::u16string tooltip;
        std::u16string description;
        std::tm created{};
        std::tm modified{};
        bool hasCreated = false;
        bool hasModified = false;
        int64_t sizeKB = 1;
    };

    // The questions and dialogs, replaceable (tests).
    struct Prompts {
        // The folder to save into; false when cancelled.
        std::function<bool(std::filesystem::path& folder)> chooseFolder;
        // The save dialog proposing the path; false when cancelled.
        std::function<bool(std::filesystem::path& path)> askSaveName;
        // The text with Yes and No (the caption, the icon); the answer (Message's codes).
        std::function<int(const std::u16string& caption, const std::u16string& text, int icon)> ask;
        // A notice with OK.
        std::function<void(const std::u16string& text)> tell;
        // The files to add; empty when cancelled.
        std::function<std::vector<std::filesystem::path>()> chooseFiles;
    };

    explicit AttachmentPaneView(const std::weak_ptr<DocumentController>& controller);
    ~AttachmentPaneView() override;

    // Makes the pane's window as a child of the parent; false when it cannot be made.
    bool CreateWindow(wxWindow* parent);
    wxWindow* GetWindow() const noexcept;
    void DestroyWindow();

    void SetPrompts(Prompts prompts);

    // Rebuilds the table from the attachment manager (skipped when the lock is held).
    void RefreshList();
    void ClearList();
    // The attachment manager changed (any thread).
    void OnAttachmentsChanged();

    void OnOpen();
    void OnSave();
    void OnAdd();
    void OnDelete();
    // Stores the description typed into a row's cell; false when refused.
    bool SetRowDescription(size_t row, const std::u16string& description);

    // What the table shows, in the table's key order.
    const std::vector<Row>& GetRows() const noexcept { return rows_; }
    std::u16string GetRowKey(size_t row) const;
    // The rows selected, in table order.
    std::vector<size_t> GetSelectedRows() const;
    void SelectRows(const std::vector<size_t>& rows);
    bool IsButtonEnabled(int id) const;
    // Whether the description cells take edits: the attachments permission allows them.
    bool IsDescriptionEditable() const;

    // The size in KB as the table shows it: bytes / 1000 above 1000 bytes, else 1.
    static int64_t SizeInKB(int64_t bytes) noexcept { return bytes > 1000 ? bytes / 1000 : 1; }
    // "%a %b/%d/%Y %I:%M %p" in the C locale.
    static std::string FormatDate(const std::tm& time);

    // How an opened attachment is handled.
    enum class OpenKind { Document, Ask, Refused };
    // A PDF or ZAD file opens as a document; executables and desktop entries are refused;
    // anything else goes to the desktop after a question.
    static OpenKind ClassifyForOpen(const std::filesystem::path& file);

    // Copies one attachment out into the folder (the overwrite and locked-file questions);
    // false when the user gave up.
    bool CopyAttachmentOut(std::filesystem::path folder, const std::filesystem::path& source,
                           const std::u16string& name);

private:
    class Window;
    friend class Window;
    void ForgetWindow() noexcept { window_ = nullptr; }
    std::shared_ptr<Core::EmbeddedFileManager> Manager() const;
    void AddAttachmentRow(const std::u16string& key,
                          const std::shared_ptr<Core::PDFFileSpecification>& specification);
    void OnLanguageChanged();
    void UpdateButtons(bool hasRows);
    void OpenOne(const std::u16string& key);
    bool ConfirmOverwrite(const std::filesystem::path& path);

    std::recursive_mutex lock_;
    Window* window_ = nullptr;
    std::vector<Row> rows_;
    Prompts prompts_;
    boost::signals2::scoped_connection languageConnection_;
    boost::signals2::scoped_connection changedConnection_;
    bool watchConnected_ = false;
    // Tells the calls handed to the GUI thread whether the view is still there.
    std::shared_ptr<AttachmentPaneView*> alive_;
};
