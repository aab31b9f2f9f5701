/*
 * Keeps two lists of stamp records, custom and dynamic, for the PDF files in two folders.
 * StartLoading counts the files and makes an empty record for each, then LoadAll walks the folders
 * again on a worker thread and LoadFile fills the first record still empty. SaveStamp and
 * RemoveStamp may change files and lists meanwhile. Where both locks are held, listsMutex_ is
 * taken before a record's lock; the reverse order could deadlock. The worker reads the folder
 * members without a lock, so they are set before it starts and cleared after it is joined.
 */
#include "app/ribbon/bar/appearance_stream_loader.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "app/document/model/pdf_document.h"
#include "common/system/system_helpers.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/document/startup/pdf_core.h"
#include "engine/document/structure/file_info.h"
#include "engine/security/encryption/crypt_system.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/save_context.h"

namespace fs = std::filesystem;

namespace {

// A stamp file read by the loading thread: it opens only without a password, as no dialog may
// be shown from that thread.
class StampFileDocument : public PDFDocument {
public:
    bool RequestPassword() override {
        const std::shared_ptr<Core::CryptSystem> crypt = GetFile().GetCryptSystem();
        return crypt == nullptr || crypt->CheckUserPassword(u"");
    }
};

}  // namespace

AppearanceStreamLoader::AppearanceStreamLoader(std::function<void()> postRedraw)
    : postRedraw_(std::move(postRedraw)) {
    // Both keys exist from the start and are never erased, so the at() calls in the getters cannot
    // throw, even before loading.
    lists_[StampInfo::kCustom];
    lists_[StampInfo::kDynamic];
}

AppearanceStreamLoader::~AppearanceStreamLoader() {
    Stop();
}

// "Note.PDF" passes and "note.pdf.bak" does not. A file named just ".pdf" passes too, which
// path::extension() would not give.
bool AppearanceStreamLoader::IsStampFile(const fs::path& path) {
    const std::string name = path.filename().string();
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string extension = name.substr(dot);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // plain char can hold for non-ASCII bytes.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".pdf";
}

// Throws filesystem_error when the folder cannot be read; StartLoading and LoadAll both catch it.
// Only the name is checked, not the type of the entry.
std::vector<fs::path> AppearanceStreamLoader::ListStampFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (IsStampFile(entry.path()))
            files.push_back(entry.path());
    }
    return files;
}

fs::path AppearanceStreamLoader::NextStampPath(const fs::path& folder,
                                               const std::u16string& prefix) {
    for (uint64_t n = 1;; ++n) {
        const std::string digits = std::to_string(n);
        fs::path candidate =
            folder / fs::path(prefix + std::u16string(digits.begin(), digits.end()) + u".pdf");
        std::error_code error;
        // symlink_status does not follow links, so a dangling link still counts as taken. With
        // numbers 1 and 3 in use the result is 2. A failed lookup counts as free, which also ends
        // the loop.
        if (!fs::exists(fs::symlink_status(candidate, error)))
            return candidate;
    }
}

bool AppearanceStreamLoader::StartLoading() {
    if (loaded_.load())
        return true;
    {
        std::lock_guard lock(listsMutex_);
        lists_[StampInfo::kCustom].clear();
        lists_[StampInfo::kDynamic].clear();
    }
    try {
        customFolder_ = Core::PDFCore::GetCustomStampsDirectory();
        if (customFolder_.empty())
            return false;
        // The records are gathered in local lists and moved in together at the end, so a failure
        // at the second folder leaves both member lists empty.
        Records custom;
        for (size_t i = 0, count = ListStampFiles(customFolder_).size(); i < count; ++i)
            custom.push_back(std::make_shared<StampInfoCustom>());
        dynamicFolder_ = Core::PDFCore::GetDynamicStampsDirectory();
        if (dynamicFolder_.empty())
            return false;
        Records dynamic;
        for (size_t i = 0, count = ListStampFiles(dynamicFolder_).size(); i < count; ++i)
            dynamic.push_back(std::make_shared<StampInfoDynamic>());
        std::lock_guard lock(listsMutex_);
        lists_[StampInfo::kCustom] = std::move(custom);
        lists_[StampInfo::kDynamic] = std::move(dynamic);
    } catch (const fs::filesystem_error&) {
        return false;
    }
    thread_ = std::jthread([this](std::stop_token stop) { LoadAll(std::move(stop)); });
    return true;
}

void AppearanceStreamLoader::LoadAll(std::stop_token stop) {
    try {
        for (const auto& [folder, kind] : {std::pair{customFolder_, StampInfo::kCustom},
                                           std::pair{dynamicFolder_, StampInfo::kDynamic}}) {
            for (const fs::path& file : ListStampFiles(folder)) {
                LoadFile(file, kind);
                // The interruption point after each record.
                if (stop.stop_requested())
                    return;
            }
        }
        // Reached only when both folders were walked to the end; a stop request returns earlier
        // and leaves the flag as it was. Files that failed to load do not prevent it.
        loaded_ = true;
    } catch (const Core::CCore_Exception&) {
        loaded_ = false;
    } catch (const fs::filesystem_error&) {
        loaded_ = false;
    }
}

void AppearanceStreamLoader::LoadFile(const fs::path& path, int32_t kind) {
    // The file is read with no lock held, so the GUI thread can copy the lists during a slow load.
    auto document = std::make_shared<StampFileDocument>();
    try {
        if (!document->Load(path, Core::FileInfoDefaults{}))
            return;
    } catch (const Core::CCore_Exception&) {
        return;
    } catch (const std::exception&) {
        // A damaged file of any sort leaves its record empty; the others still load.
        return;
    }
    std::u16string title;
    if (const std::shared_ptr<Core::FileInfo> info = document->GetFileInfo())
        title = info->GetTitle();
    std::shared_ptr<StampInfoUser> record;
    {
        std::lock_guard lock(listsMutex_);
        const auto list = lists_.find(kind);
        if (list == lists_.end())
            return;
        // Records are not tied to particular files. If the second of three files is damaged, the
        // first and third fill records one and two, and record three stays empty. A file added
        // since the count finds no empty record and is dropped.
        for (const std::shared_ptr<StampInfoUser>& candidate : list->second) {
            std::lock_guard recordLock(candidate->lock);
            if (!candidate->filled) {
                record = candidate;
                break;
            }
        }
    }
    if (!record)
        return;
    {
        std::lock_guard lock(record->lock);
        record->name = title;
        record->path = path.u16string();
        // The aliasing constructor shares ownership of the StampFileDocument while pointing to it
        // as a Core::Document.
        record->document = std::shared_ptr<Core::Document>(document, document.get());
        record->filled = true;
    }
    if (postRedraw_)
        postRedraw_();
}

AppearanceStreamLoader::Records AppearanceStreamLoader::GetCustomStamps() const {
    std::lock_guard lock(listsMutex_);
    // The copied vector holds the same records, not copies of them, so their fields still need
    // each record's lock while the worker runs.
    return lists_.at(StampInfo::kCustom);
}

AppearanceStreamLoader::Records AppearanceStreamLoader::GetDynamicStamps() const {
    std::lock_guard lock(listsMutex_);
    return lists_.at(StampInfo::kDynamic);
}

bool AppearanceStreamLoader::SaveCustomStamp(const std::shared_ptr<StampInfoUser>& record) {
    return SaveStamp(record, StampInfo::kCustom);
}

bool AppearanceStreamLoader::SaveDynamicStamp(const std::shared_ptr<StampInfoUser>& record) {
    return SaveStamp(record, StampInfo::kDynamic);
}

bool AppearanceStreamLoader::SaveStamp(const std::shared_ptr<StampInfoUser>& record, int32_t kind) {
    if (!record)
        return false;
    const bool custom = kind == StampInfo::kCustom;
    const fs::path folder = custom ? Core::PDFCore::GetCustomStampsDirectory()
                                   : Core::PDFCore::GetDynamicStampsDirectory();
    if (folder.empty())
        return false;
    try {
        // The record's lock is let go before the lists' mutex is taken: the loading thread
        // takes them the other way round.
        std::unique_lock recordLock(record->lock);
        if (!record->document)
            return false;
        const fs::path path = NextStampPath(folder, custom ? u"Custom Stamp " : u"Dynamic Stamp ");
        Core::FileInfoDefaults defaults;
        defaults.author = SystemHelpers::GetCurrentUserName();
        defaults.creator = u"Vorla PDF";
        defaults.title = record->name;
        SaveContext context;
        const Core::SaveResult result =
            record->document->SaveAs(path, false, false, context, defaults);
        // A file written but not opened again is still a saved stamp.
        if (result != Core::kSaved && result != Core::kSavedNotReopened)
            return false;
        record->path = path.u16string();
        // Set before the record enters the list; otherwise LoadFile could take it for an empty one
        // and overwrite it.
        record->filled = true;
        recordLock.unlock();
        std::lock_guard lock(listsMutex_);
        lists_[kind].push_back(record);
        return true;
    } catch (const Core::CCore_Exception&) {
        return false;
    } catch (const fs::filesystem_error&) {
        return false;
    }
}

bool AppearanceStreamLoader::RemoveStamp(const std::shared_ptr<StampInfo>& record) {
    if (!record)
        return false;
    std::lock_guard lock(listsMutex_);
    for (auto& [kind, list] : lists_) {
        // Records are matched by identity, so one with equal name and path is not found.
        const auto found = std::find_if(list.begin(), list.end(), [&](const auto& candidate) {
            return candidate.get() == record.get();
        });
        if (found == list.end())
            continue;
        std::u16string path;
        {
            std::lock_guard recordLock((*found)->lock);
            (*found)->document.reset();
            path = (*found)->path;
        }
        // A record that was never filled has no path; it just leaves the list.
        if (!path.empty()) {
            std::error_code error;
            fs::remove(fs::path(path), error);
            if (error)
                return false;
        }
        list.erase(found);
        return true;
    }
    return false;
}

void AppearanceStreamLoader::WaitUntilLoaded() {
    // After the join thread_ is no longer joinable, so IsLoading turns false and a later Stop
    // skips its own join.
    if (thread_.joinable())
        thread_.join();
}

void AppearanceStreamLoader::Stop() {
    if (thread_.joinable()) {
        // The worker checks for the request only after each file, so the join can last as long as
        // one load. It must come before listsMutex_ is taken, because the worker needs that mutex
        // to finish.
        thread_.request_stop();
        thread_.join();
    }
    customFolder_.clear();
    dynamicFolder_.clear();
    std::lock_guard lock(listsMutex_);
    for (auto& [kind, list] : lists_)
        list.clear();
}
