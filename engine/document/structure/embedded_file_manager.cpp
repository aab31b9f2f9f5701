/*
 * Keeps a document's attachments as a map from readable name to file specification, filled from
 * the name tree by Load and written back by Save. Opening one writes it to a temporary path and
 * watches that path; when the file changes, the watcher's callback embeds the new content in the
 * same specification. The callbacks share the entries with the callers, so the methods that write,
 * extract or remove take a recursive lock, which also lets them call each other. Subscribers hear
 * of changed entries and of updated files through two separate signals.
 */
#include "engine/document/structure/embedded_file_manager.h"

#include <algorithm>
#include <ctime>
#include <random>
#include <stdexcept>
#include <system_error>

#include "common/strings/string_helpers.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/document/filespec/embedded_file.h"
#include "engine/document/filespec/pdf_file_specification.h"
#include "engine/document/startup/pdf_core.h"
#include "engine/document/structure/file_change_notifier.h"
#include "engine/document/structure/name_tree_map.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/objects/pdf_text_string.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/save_context.h"

namespace Core {

namespace {

// Counted in bytes because common Linux file systems limit a name to 255 bytes, not characters.
// The number that GetExtractionPath may add comes on top of these 200.
constexpr size_t kMaxFileNameBytes = 200;
// Counted in UTF-16 units with the dot included, so at most 15 units may follow it.
constexpr size_t kMaxExtensionUnits = 16;

size_t Utf8Length(std::u16string_view text) {
    return StringHelpers::ToUtf8(text).size();
}

// The text cut to at most `bytes` bytes of UTF-8, never inside a surrogate pair.
std::u16string CutToUtf8Bytes(std::u16string_view text, size_t bytes) {
    std::u16string result;
    size_t used = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t units =
            (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size()) ? 2 : 1;
        // Whole characters are measured: the euro sign takes 3 bytes, so "a€b" cut to 3 bytes
        // gives "a", and cut to 4 gives "a€".
        const size_t size = Utf8Length(text.substr(i, units));
        if (used + size > bytes) {
            break;
        }
        result.append(text.substr(i, units));
        used += size;
        i += units;
    }
    return result;
}

std::u16string NameOfKey(const std::string& key) {
    return DecodeTextString(key);
}

// A new key for a name: ASCII as it is, anything else as a UTF-16 text string.
std::string KeyOfName(const std::u16string& name) {
    // For ASCII each unit is one byte of the key, so the narrowing copy loses nothing.
    if (std::all_of(name.begin(), name.end(), [](char16_t unit) { return unit < 0x80; })) {
        return std::string(name.begin(), name.end());
    }
    return EncodeTextString(name);
}

std::filesystem::path Utf8Path(std::u16string_view text) {
    const std::vector<uint8_t> bytes = StringHelpers::ToUtf8(text);
    return std::filesystem::path(std::string(bytes.begin(), bytes.end()));
}

std::u16string PathText(const std::filesystem::path& path) {
    return StringHelpers::FromUtf8(path.string());
}

}  // namespace

EmbeddedFileManager::EmbeddedFileManager(PDFFile& file, ModifiedCallback modified)
    : file_(file), modified_(std::move(modified)) {}

EmbeddedFileManager::~EmbeddedFileManager() {
    // The slots go first, so a notification that the watcher still delivers during the teardown
    // finds no subscriber.
    changed_.disconnect_all_slots();
    filesUpdated_.disconnect_all_slots();
    // Stops the watcher's thread before the entries its callbacks use go away.
    watcher_.reset();
    entries_.clear();
}

// Makes a single path component of a name taken from the document, so it cannot lead out of the
// target folder: "../docs/a.txt" becomes "a.txt". Both kinds of slash count as separators. A name
// that ends in one has nothing left and becomes "attachment".
std::u16string EmbeddedFileManager::SafeFileName(std::u16string_view name) {
    const size_t cut = name.find_last_of(u"/\\");
    std::u16string safe(cut == std::u16string_view::npos ? name : name.substr(cut + 1));
    for (char16_t& unit : safe) {
        if (unit < 0x20 || unit == 0x7F) {
            unit = u'_';
        }
    }
    if (safe.empty() || safe == u"." || safe == u"..") {
        return u"attachment";
    }
    if (Utf8Length(safe) > kMaxFileNameBytes) {
        const size_t dot = safe.rfind(u'.');
        std::u16string extension;
        // A leading dot starts no extension, so ".profile" is all stem. A long tail after a dot is
        // treated as part of the stem too, and may be cut.
        if (dot != std::u16string::npos && dot > 0 && safe.size() - dot <= kMaxExtensionUnits) {
            extension = safe.substr(dot);
        }
        const std::u16string stem = safe.substr(0, safe.size() - extension.size());
        // A name of 300 ASCII letters and ".pdf" keeps 196 letters and the 4 bytes of the
        // extension. The subtraction cannot wrap: 16 units take at most 48 bytes.
        safe = CutToUtf8Bytes(stem, kMaxFileNameBytes - Utf8Length(extension)) + extension;
    }
    return safe;
}

void EmbeddedFileManager::Load(const NameTreeMap& embeddedFiles) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    entries_.clear();
    keys_.clear();
    for (const auto& [key, object] : embeddedFiles.GetEntries()) {
        auto specification = std::make_shared<PDFFileSpecification>();
        specification->Load(object.get(), file_);
        const std::u16string name = NameOfKey(key);
        // Keys with different bytes can decode to the same name; the later one then replaces the
        // earlier.
        entries_[name] = std::move(specification);
        // The original bytes are kept so that Save writes the entry under the very key it was read
        // from, even when KeyOfName would encode the name differently.
        keys_[name] = key;
    }
}

void EmbeddedFileManager::Save(NameTreeMap& embeddedFiles, SaveContext& context) {
    // The watcher's thread may replace an embedded file meanwhile.
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // The total is announced before the loop, and each entry then counts as one step, including
    // those that yield no reference.
    context.BeginAttachments(static_cast<uint32_t>(entries_.size()));
    embeddedFiles.Clear();
    for (const auto& [name, specification] : entries_) {
        // The exception leaves the loop midway, with the map holding just the entries saved so
        // far.
        if (context.IsCancelled()) {
            CORE_THROW(CCore_Exception, 0, "Abort save thread");
        }
        std::unique_ptr<PDFObjectReference> saved = specification->Save(file_);
        if (saved != nullptr) {
            auto key = keys_.find(name);
            embeddedFiles.Set(key != keys_.end() ? key->second : KeyOfName(name),
                              std::shared_ptr<PDFObject>(std::move(saved)));
        }
        context.AttachmentSaved();
    }
    context.EndAttachments();
}

std::vector<std::u16string> EmbeddedFileManager::GetNames() const {
    std::vector<std::u16string> names;
    names.reserve(entries_.size());
    for (const auto& entry : entries_) {
        names.push_back(entry.first);
    }
    return names;
}

std::shared_ptr<PDFFileSpecification> EmbeddedFileManager::Find(const std::u16string& name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : it->second;
}

std::u16string EmbeddedFileManager::GetFileName(const std::u16string& name) const {
    std::shared_ptr<PDFFileSpecification> specification = Find(name);
    if (specification == nullptr) {
        return {};
    }
    const std::u16string text = specification->GetPathText();
    // Unlike SafeFileName, this only strips the folders; control characters and long names stay.
    const size_t cut = text.find_last_of(u"/\\");
    return cut == std::u16string::npos ? text : text.substr(cut + 1);
}

std::filesystem::path EmbeddedFileManager::GetExtractionPath(
    const std::shared_ptr<PDFFileSpecification>& specification) {
    // Without embedded data the specification refers to an outside file, which is used where it
    // lies.
    if (specification->GetPreferredEmbeddedFile() == nullptr) {
        return specification->GetPath(file_);
    }
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // A specification keeps its path until EndWatch drops it, so opening it again reuses the same
    // file.
    if (auto it = extractionPaths_.find(specification); it != extractionPaths_.end()) {
        return it->second;
    }
    const std::filesystem::path folder = PDFCore::GetTempDirectory();
    const std::u16string safe = SafeFileName(specification->GetFileName());
    const size_t dot = safe.rfind(u'.');
    // An empty extension results when there is no dot or only a leading one: ".profile" is then
    // numbered as ".profile (2)".
    const std::u16string stem =
        dot == std::u16string::npos || dot == 0 ? safe : safe.substr(0, dot);
    const std::u16string extension = stem.size() == safe.size() ? u"" : safe.substr(stem.size());
    // Another attachment of the same file name gets a file of its own: "name (2).ext".
    std::filesystem::path candidate = folder / Utf8Path(safe);
    // Only paths already handed out count as taken, not files on disk. With "report.pdf" and
    // "report (2).pdf" in use, the third attachment of that name gets "report (3).pdf".
    for (int number = 2;; ++number) {
        const bool taken =
            std::any_of(extractionPaths_.begin(), extractionPaths_.end(),
                        [&](const auto& entry) { return entry.second == candidate; });
        if (!taken) {
            break;
        }
        const std::u16string numbered =
            stem + u" (" + StringHelpers::FromUtf8(std::to_string(number)) + u")" + extension;
        candidate = folder / Utf8Path(numbered);
    }
    extractionPaths_.emplace(specification, candidate);
    return candidate;
}

bool EmbeddedFileManager::SaveAs(const std::u16string& name, const std::filesystem::path& folder) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // An unknown name throws std::out_of_range here and in Open, whereas ExtractToTempFile answers
    // with an empty path.
    std::shared_ptr<PDFFileSpecification> specification = entries_.at(name);
    const std::filesystem::path target =
        folder / Utf8Path(SafeFileName(specification->GetFileName()));
    if (std::shared_ptr<EmbeddedFile> embedded = specification->GetPreferredEmbeddedFile()) {
        return embedded->SaveToFile(target, file_);
    }
    std::error_code error;
    // The overload with an error code reports a failed copy as false instead of throwing.
    return std::filesystem::copy_file(specification->GetPath(file_), target,
                                      std::filesystem::copy_options::overwrite_existing, error);
}

std::filesystem::path EmbeddedFileManager::ExtractToTempFile(const std::u16string& name) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    std::shared_ptr<PDFFileSpecification> specification = Find(name);
    if (specification == nullptr) {
        return {};
    }
    const std::filesystem::path target = PDFCore::MakeTempFilePath(u"pdf");
    if (std::shared_ptr<EmbeddedFile> embedded = specification->GetPreferredEmbeddedFile()) {
        embedded->SaveToFile(target, file_);
    } else {
        std::error_code error;
        std::filesystem::copy_file(specification->GetPath(file_), target,
                                   std::filesystem::copy_options::overwrite_existing, error);
    }
    return target;
}

std::filesystem::path EmbeddedFileManager::Open(const std::u16string& name) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    std::shared_ptr<PDFFileSpecification> specification = entries_.at(name);
    const std::filesystem::path path = GetExtractionPath(specification);
    if (std::shared_ptr<EmbeddedFile> embedded = specification->GetPreferredEmbeddedFile()) {
        // The watch is lifted before the file is written, so that this write is not taken for a
        // user's edit and embedded again. Watch puts it back afterwards.
        if (watcher_ != nullptr) {
            watcher_->RemoveWatch(path);
        }
        embedded->SaveToFile(path, file_);
    }
    Watch(path, name);
    return path;
}

bool EmbeddedFileManager::Watch(const std::filesystem::path& path, const std::u16string& name) {
    // The watcher is made on first need and shared by all opened attachments. Its callbacks
    // capture this object, which is why the destructor has to reset it.
    if (watcher_ == nullptr && watching_) {
        try {
            watcher_ = std::make_shared<FileChangeNotifier>(
                PDFCore::GetTempDirectory(), [this] { OnFilesUpdated(); },
                [this](const std::filesystem::path& changed, const std::u16string& attachment) {
                    OnFileChanged(changed, attachment);
                });
        } catch (const std::runtime_error&) {
            // No watcher this time; the next call tries again.
        }
    }
    if (watcher_ != nullptr) {
        watcher_->AddWatch(path, name);
    }
    return true;
}

void EmbeddedFileManager::Set(const std::u16string& name,
                              std::shared_ptr<PDFFileSpecification> specification) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // keys_ is left alone: a name that was loaded keeps its original key, and a new one gets its
    // key when saved.
    entries_[name] = std::move(specification);
    // The slots run while the lock is held; being recursive, it lets a slot on this thread call
    // back into the manager.
    changed_();
}

void EmbeddedFileManager::SetDescription(const std::u16string& name,
                                         const std::u16string& description) {
    std::shared_ptr<PDFFileSpecification> specification = Find(name);
    if (specification == nullptr) {
        return;
    }
    specification->SetDescription(description);
    changed_();
}

// Called with the lock held, by both removing methods.
void EmbeddedFileManager::EndWatch(const std::shared_ptr<PDFFileSpecification>& specification) {
    auto it = extractionPaths_.find(specification);
    if (watcher_ != nullptr) {
        watcher_->RemoveWatch(it != extractionPaths_.end() ? it->second
                                                           : GetExtractionPath(specification));
    }
    if (it != extractionPaths_.end()) {
        // Forgetting the path frees its file name for a later attachment.
        extractionPaths_.erase(it);
    }
}

std::shared_ptr<PDFFileSpecification> EmbeddedFileManager::Remove(const std::u16string& name) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    auto it = entries_.find(name);
    if (it == entries_.end()) {
        return nullptr;
    }
    std::shared_ptr<PDFFileSpecification> removed = it->second;
    EndWatch(removed);
    // The key in keys_ stays, so an attachment put back with Set under the same name is saved
    // under its old key.
    entries_.erase(it);
    changed_();
    return removed;
}

void EmbeddedFileManager::RemoveSpecification(
    const std::shared_ptr<PDFFileSpecification>& specification) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        // The same object is meant, not an equal one. The loop ends right after the erase, which
        // has invalidated the iterator.
        if (it->second == specification) {
            EndWatch(specification);
            entries_.erase(it);
            changed_();
            return;
        }
    }
}

// Builds a specification with the file's content embedded but does not add it to the entries; that
// takes a call of Set.
std::shared_ptr<PDFFileSpecification> EmbeddedFileManager::CreateFileSpecification(
    const std::filesystem::path& path) {
    auto embedded = std::make_shared<EmbeddedFile>();
    embedded->SetFromFile(PathText(path), file_);
    auto specification = std::make_shared<PDFFileSpecification>(
        PDFFileSpecification::kFileSystemDefault, PathText(path));
    specification->SetEmbeddedFile(std::move(embedded));
    return specification;
}

std::u16string EmbeddedFileManager::MakeUniqueName() const {
    // The seed changes once a second, so two calls within the same second give the same name
    // unless the first has been added to the entries in between.
    std::minstd_rand random(static_cast<std::minstd_rand::result_type>(std::time(nullptr)));
    std::uniform_int_distribution<int> letter(0, 8);
    std::u16string name;
    do {
        name.clear();
        for (int i = 0; i < 15; ++i) {
            // Offsets 0 to 8 give the letters 'b' to 'j'.
            name += static_cast<char16_t>(u'b' + letter(random));
        }
    } while (entries_.count(name) != 0);
    return name;
}

// The returned connection lets a subscriber leave early; slots of ConnectFilesUpdated stay until
// the manager is destroyed.
boost::signals2::connection EmbeddedFileManager::ConnectChanged(const std::function<void()>& slot) {
    return changed_.connect(slot);
}

void EmbeddedFileManager::ConnectFilesUpdated(const std::function<void()>& slot) {
    filesUpdated_.connect(slot);
}

void EmbeddedFileManager::OnFileChanged(const std::filesystem::path& path,
                                        const std::u16string& name) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    std::error_code error;
    // A file that was deleted leaves the embedded data as it was.
    if (!std::filesystem::exists(path, error)) {
        return;
    }
    auto it = entries_.find(name);
    if (it == entries_.end()) {
        return;
    }
    const std::shared_ptr<PDFFileSpecification>& specification = it->second;
    // An attachment that refers to an outside file was opened in place: nothing to embed.
    std::shared_ptr<EmbeddedFile> current = specification->GetPreferredEmbeddedFile();
    if (current == nullptr) {
        return;
    }
    auto replacement = std::make_shared<EmbeddedFile>();
    // The new content is read completely before anything is replaced, so a failed read keeps the
    // old attachment.
    if (!replacement->SetFromFile(PathText(path), file_)) {
        return;
    }
    // An edit is still the same attachment, so its creation date carries over to the new data.
    replacement->SetCreationDate(current->GetCreationDate());
    specification->ReplaceEmbeddedFiles(std::move(replacement));
    // The callback is optional. It runs on the thread that reported the change, with the lock
    // held.
    if (modified_) {
        modified_();
    }
}

// Passes the watcher's notice on to the subscribers, without taking the lock.
void EmbeddedFileManager::OnFilesUpdated() {
    filesUpdated_();
}

}  // namespace Core
