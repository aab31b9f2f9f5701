// Saving the engine document: the commit of its state into objects, and the three ways of
// writing a file (save as, save a copy, copy the file on disk). Whatever a save writes goes to
// a new file beside the target that replaces the target only once it is complete and on the
// disk, so a failed or stopped save leaves the target as it was.
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/critical_section.h"
#include "engine/base/runtime/file.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/model/replacement_file.h"
#include "engine/document/structure/catalog_name_trees.h"
#include "engine/document/structure/embedded_file_manager.h"
#include "engine/document/structure/name_tree_map.h"
#include "engine/document/structure/object_cast.h"
#include "engine/document/structure/optimize_settings.h"
#include "engine/document/structure/pdf_action_tree.h"
#include "engine/document/structure/pdf_outline_hierarchy.h"
#include "engine/document/structure/pdf_page.h"
#include "engine/document/structure/pdf_page_node.h"
#include "engine/document/structure/pdf_page_tree.h"
#include "engine/document/structure/pdf_root.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/signature_form_field.h"
#include "engine/page/resources/repository.h"
#include "engine/page/wrappers/pdf_object_wrapper.h"
#include "engine/security/encryption/crypt_system.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/save_context.h"
#include "engine/syntax/parser/xref_table.h"

namespace Core {

namespace fs = std::filesystem;

namespace {

// Builds the outline again when a save ends, however it ends: the commit drops an empty one.
class OutlineReload {
public:
    explicit OutlineReload(Document& document) : document_(document) {}
    ~OutlineReload() { document_.LoadOutlines(); }
    OutlineReload(const OutlineReload&) = delete;
    OutlineReload& operator=(const OutlineReload&) = delete;

private:
    Document& document_;
};

// The header and footer manager in its saving state while the pages are written, and back in
// its normal state afterwards, also when the save stops half-way. The headers stay in the
// manager: they leave it only once the document reads the file they were written into.
class ColontitleSaving {
public:
    explicit ColontitleSaving(CoreColontitleMng* manager) : manager_(manager) {
        if (manager_ != nullptr) {
            manager_->SetImportOnLoad(false);
            manager_->SetStripOnLoad(true);
            manager_->BuildForms();
        }
    }
    ~ColontitleSaving() {
        if (manager_ != nullptr) {
            manager_->SetImportOnLoad(true);
            manager_->SetStripOnLoad(false);
            manager_->ReleaseForms();
        }
    }
    ColontitleSaving(const ColontitleSaving&) = delete;
    ColontitleSaving& operator=(const ColontitleSaving&) = delete;

private:
    CoreColontitleMng* manager_;
};

// The repositories leave the metadata of embedded colour profiles out while an optimised save
// asks for it, and only for the time of that save.
class ProfileMetadataRemoval {
public:
    explicit ProfileMetadataRemoval(Repository* repository) : repository_(repository) {
        if (repository_ != nullptr) {
            repository_->SetRemoveProfileMetadata(
                OptimizeSettings::GetMetadataSettings().ShouldRemoveIccMetadata());
        }
    }
    ~ProfileMetadataRemoval() {
        if (repository_ != nullptr) {
            repository_->SetRemoveProfileMetadata(false);
        }
    }
    ProfileMetadataRemoval(const ProfileMetadataRemoval&) = delete;
    ProfileMetadataRemoval& operator=(const ProfileMetadataRemoval&) = delete;

private:
    Repository* repository_;
};

// The file structure ends after the writer's own stages: the stage stays at the last one begun
// while the progress shows 100.
void CompleteFileStage(SaveContext& context) {
    context.EndFileStructure();
}

// Signature fields waiting for this save are signed in the file just written; whatever the
// outcome, none waits any more, so the next save does not sign them again.
void SignPendingSignatures(AcroForm* form, const fs::path& saved, SaveContext& context) {
    if (form == nullptr) {
        return;
    }
    if (form->HasPendingSignatures()) {
        context.BeginSignature();
        form->SignPending(saved);
        context.EndSignature();
    }
    form->ClearPending();
}

// Whether a field of the tree holds a signature over the file's bytes.
bool HoldsSignature(const std::vector<std::shared_ptr<FormField>>& fields) {
    for (const std::shared_ptr<FormField>& field : fields) {
        if (field == nullptr) {
            continue;
        }
        const auto* signature = dynamic_cast<const SignatureFormField*>(field.get());
        if ((signature != nullptr && !signature->IsBlank()) || HoldsSignature(field->GetKids())) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool Document::SavesAsUpdate() const {
    // A signature covers the bytes of the file it signed: such a file is only ever appended
    // to, so that every signature in it stays valid.
    return form_ != nullptr && file_ != nullptr && file_->CanSaveIncrementally() &&
           HoldsSignature(form_->GetFields());
}

int32_t Document::CommitObjectChanges(bool rewriteAll, const FileInfoDefaults& defaults,
                                      SaveContext& context, bool keepLoadedPages) {
    if (context.IsCancelled()) {
        return kSaveCancelled;
    }
    context.BeginPages(static_cast<uint32_t>(pages_.GetCount()));
    {
        const ColontitleSaving saving(colontitles_.get());
        // Headers and footers are written into every modified page.
        const bool writesColontitles = colontitles_ != nullptr && !colontitles_->IsEmpty();
        // Only a save that writes every page needs the pages nobody asked for: the others are
        // as the file has them, with nothing to write.
        const bool everyPage = rewriteAll || OptimizeSettings::IsEnabled();
        for (size_t i = 0; i < pages_.GetCount(); ++i) {
            Page* page = everyPage ? pages_.Find(static_cast<int64_t>(i))
                                   : pages_.FindMade(static_cast<int64_t>(i));
            if (page == nullptr) {
                context.PageSaved();
                if (context.IsCancelled()) {
                    return kSaveCancelled;
                }
                continue;
            }
            const bool wasLoaded = page->IsLoaded();
            const bool objectOnly = page->IsModified() && !rewriteAll && !wasLoaded &&
                                    !page->WasLoadedOnce() && !OptimizeSettings::IsEnabled() &&
                                    !writesColontitles;
            const bool loads =
                !objectOnly && (page->IsModified() || rewriteAll || OptimizeSettings::IsEnabled());
            const PdfPage* leaf = page->GetPdfPage();
            if ((leaf != nullptr && leaf->GetLoadFailure() != nullptr) ||
                (loads && !wasLoaded && !page->TryLoad())) {
                // A page that cannot be loaded has no elements to write, not even in a save that
                // writes every page: its page object goes back as read (with what an edit
                // changed in it), and its content as the file has it.
                if (page->IsModified()) {
                    page->SaveContent();
                }
                context.PageSaved();
                if (context.IsCancelled()) {
                    return kSaveCancelled;
                }
                continue;
            }
            page->SaveAnnotations();
            if (objectOnly) {
                // A page never loaded has no elements that could differ from its content
                // streams (a page inserted, moved or turned): its page object is written and its
                // content stays as it is. Parsing and writing it again gives the same page,
                // slowly: a file of inserted pages would load every one of them.
                page->SaveContent();
                page->Unload(true);
            } else if (page->IsModified() || rewriteAll) {
                pages_.GetLoadedPage(static_cast<int64_t>(i));
                if (rewriteAll) {
                    page->SetModified(true);
                }
                page->SaveContent();
                if (!keepLoadedPages || !wasLoaded) {
                    page->Unload(true);
                }
            } else if (OptimizeSettings::IsEnabled()) {
                // An optimised save writes the resources of every page anew.
                page->SaveResources();
                if (!wasLoaded) {
                    page->Unload(false);
                }
            }
            context.PageSaved();
            if (context.IsCancelled()) {
                return kSaveCancelled;
            }
        }
    }
    context.EndPages();
    if (context.IsCancelled()) {
        return kSaveCancelled;
    }
    // The fonts this document embedded whole hold only the glyphs its text uses.
    if (repository_ != nullptr) {
        repository_->GetFonts().WriteSubsets();
    }
    if (root_ != nullptr) {
        // Written whether or not the catalog had /Names before, so that attachments and scripts
        // added to such a document are kept.
        if (embeddedFiles_ != nullptr) {
            embeddedFiles_->Save(root_->GetNameTrees().Get(CatalogNameTrees::kEmbeddedFiles),
                                 context);
        }
        CommitJavaScript();
        if (context.IsCancelled()) {
            return kSaveCancelled;
        }
        // An outline without items is not written.
        if (outlines_ != nullptr && outlines_->GetFirstChild(nullptr) == nullptr) {
            retiredOutlines_.push_back(std::move(outlines_));
            root_->SetOutlines(nullptr);
        }
    }
    // The form after the pages: a field of one widget takes over the widget's dictionary.
    if (root_ != nullptr && form_ != nullptr) {
        if (const std::shared_ptr<PDFObjectReference> form = form_->Save())
            root_->SetAcroForm(std::make_unique<CPDF_Dictionary>(*form));
    }
    context.BeginDocumentStructure();
    if (root_ == nullptr || pageTree_ == nullptr || pageTree_->GetRoot() == nullptr) {
        CORE_THROW(CRoot_Exception, 35, "CPDF_Document::Save");
    }
    pageTree_->Save();
    fileInfo_->Save(defaults);
    const std::shared_ptr<PDFObjectReference> catalog = root_->SaveAsIndirectObject(
        pageTree_->GetRoot()->GetOwnReference(),
        OptimizeSettings::GetMetadataSettings().ShouldRemoveDocumentMetadata());
    file_->GetXrefTable()->SetRoot(*catalog);
    context.DocumentStructureSaved();
    context.EndDocumentStructure();
    if (context.IsCancelled()) {
        return kSaveCancelled;
    }
    root_->SetRootReference(*catalog);
    return kSaved;
}

void Document::CommitJavaScript() {
    NameTreeMap& scripts = root_->GetNameTrees().Get(CatalogNameTrees::kJavaScript);
    scripts.Clear();
    for (auto& [name, tree] : javaScript_) {
        if (std::shared_ptr<PDFObjectReference> saved = tree->Save()) {
            scripts.Set(name, std::move(saved));
        }
    }
}

void Document::RecordSaveFailure(const std::exception& failure, SaveContext& context) {
    // A stop the user asked for is no failure; an object the writer could not write is named.
    if (context.IsCancelled()) {
        return;
    }
    saveError_ = !file_->GetSaveFailure().empty() ? file_->GetSaveFailure()
                                                  : PDFFile::FailureReason(failure);
}

std::vector<std::string> Document::DescribeSaveLosses() const {
    const std::vector<PDFFile::LostObject>& lost = file_->GetSaveLosses();
    std::vector<std::string> described;
    if (lost.empty()) {
        return described;
    }
    // What each lost number is to the pages: a page's own object or one of its content streams.
    std::unordered_map<uint32_t, std::string> roles;
    for (size_t i = 0; i < pages_.GetCount(); ++i) {
        const PdfPage* leaf = pages_.FindLeaf(static_cast<int64_t>(i));
        if (leaf == nullptr) {
            continue;
        }
        const std::string number = std::to_string(i + 1);
        roles.emplace(leaf->GetOwnReference().GetObjectNumber(), "page " + number);
        const PDFObject* contents = leaf->GetContents();
        std::vector<const PDFObject*> streams{contents};
        if (const auto* array = DirectAs<PDFObjectArray>(contents)) {
            for (size_t k = 0; k < array->GetCount(); ++k) {
                streams.push_back(array->Get(k));
            }
        }
        for (const PDFObject* stream : streams) {
            if (const auto* reference = DirectAs<PDFObjectReference>(stream)) {
                roles.emplace(reference->GetObjectNumber(), "the content of page " + number);
            }
        }
    }
    for (const PDFFile::LostObject& object : lost) {
        std::string text =
            "object " + std::to_string(object.number) + " " + std::to_string(object.generation);
        if (const auto role = roles.find(object.number); role != roles.end()) {
            text += " (" + role->second + ")";
        }
        described.push_back(text + ": cannot be read: " + object.reason);
    }
    return described;
}

SaveResult Document::WriteReplacement(ReplacementFile& replacement, const fs::path& target,
                                      bool rewriteAll, SaveContext& context,
                                      const FileInfoDefaults& defaults, bool asCopy,
                                      PDFFile::WrittenLayout& written) {
    saveError_.clear();
    saveLosses_.clear();
    if (const SaveResult begun = replacement.Begin(target); begun != kSaved) {
        return begun;
    }
    // A copy beside the document's own file leaves the written pages loaded, and the recorded
    // edits, which point at their elements and annotations, stay good. Any other save unloads
    // them, and a document reading a new file starts a new history.
    const bool keepPages = asCopy && !ReplacementFile::IsSameFile(target, GetFilePath());
    // Decided before the commit, which may drop or change fields: what counts is the file.
    const bool update = SavesAsUpdate();
    if (!keepPages) {
        // Before the commit: a save that fails later leaves the history empty too.
        undoHistory_.Clear();
    }
    try {
        if (const int32_t committed = CommitObjectChanges(rewriteAll, defaults, context, keepPages);
            committed != kSaved) {
            return static_cast<SaveResult>(committed);
        }
        context.BeginFileStructure();
        if (!(update ? file_->SaveIncrementalKeepingLayout(replacement.GetFile(), context, written)
                     : file_->SaveKeepingLayout(replacement.GetFile(), context, written))) {
            return kWriteFailed;
        }
        // A stop asked for while the table was written still comes before the target is
        // replaced.
        if (context.IsCancelled()) {
            return kSaveCancelled;
        }
        saveLosses_ = DescribeSaveLosses();
        if (!saveLosses_.empty() && !context.AreLossesAllowed()) {
            // Nothing has reached the target: the caller asks, and saves again if told to.
            return kSaveCancelled;
        }
    } catch (const CBuffer_Exception& failure) {
        // The output could not be written (a full disk, a file-size limit).
        RecordSaveFailure(failure, context);
        return kWriteFailed;
    } catch (const CCore_Exception& failure) {
        RecordSaveFailure(failure, context);
        return kSaveCancelled;
    }
    if (!replacement.Flush()) {
        return kWriteFailed;
    }
    CompleteFileStage(context);
    return kSaved;
}

void Document::ClearWrittenColontitles() {
    // The pages of the file the document reads now hold the headers and footers as artifacts.
    if (colontitles_ != nullptr) {
        colontitles_->Clear();
    }
}

bool Document::SwitchToSavedFile(const fs::path& path, PDFFile::WrittenLayout& written) {
    // The saved file is opened before the old one is let go: when it cannot be opened, the
    // document reads on from the file and layout it had.
    File saved;
    if (!saved.Open(path, true)) {
        return false;
    }
    file_->GetFile().Swap(saved);
    file_->AdoptWrittenLayout(written);
    file_->ClearObjectCache();
    return true;
}

SaveResult Document::SaveAs(const fs::path& target, bool copyOnly, bool rewriteAll,
                            SaveContext& context, const FileInfoDefaults& defaults) {
    return Save(target, copyOnly, rewriteAll, context, defaults, false);
}

SaveResult Document::SaveCopy(const fs::path& target, bool copyOnly, bool rewriteAll,
                              SaveContext& context, const FileInfoDefaults& defaults) {
    return Save(target, copyOnly, rewriteAll, context, defaults, true);
}

SaveResult Document::Save(const fs::path& target, bool copyOnly, bool rewriteAll,
                          SaveContext& context, const FileInfoDefaults& defaults, bool asCopy) {
    // The save holds the file's gate from the commit to the end: the page workers change
    // objects as they load and draw (stream data decoded in place and released again), and the
    // commit and the writer read and change those same objects. The workers wait at their next
    // page; a save that finds one inside waits for it to finish its page. The gate is taken
    // before anything else, so that the outline is rebuilt inside it too.
    const Locker lock(fileLock_);
    const OutlineReload reload(*this);
    if (copyOnly) {
        return CopyOnlyTo(target);
    }
    const ProfileMetadataRemoval profiles(repository_.get());
    ReplacementFile replacement;
    PDFFile::WrittenLayout written;
    if (const SaveResult result =
            WriteReplacement(replacement, target, rewriteAll, context, defaults, asCopy, written);
        result != kSaved) {
        return result;
    }
    const bool ownFile = replacement.ReplacesFile(GetFilePath());
    if (!replacement.Commit()) {
        return kReplaceFailed;
    }
    if (asCopy) {
        // The document reads on from its own file with its own table. When the copy took that
        // file's place, it holds what the document holds, and the document reads it from then
        // on.
        if (ownFile && SwitchToSavedFile(GetFilePath(), written)) {
            if (const std::shared_ptr<CryptSystem> crypt = file_->GetCryptSystem()) {
                crypt->CommitSecurity();
            }
            ClearWrittenColontitles();
        }
        return kSaved;
    }
    const bool reopened = SwitchToSavedFile(target, written);
    if (reopened) {
        ClearWrittenColontitles();
    }
    // The saved file is read with the security it was written with from now on. A document
    // that reads on from its old file keeps the old security, and the new stays pending.
    if (const std::shared_ptr<CryptSystem> crypt = file_->GetCryptSystem(); crypt && reopened) {
        crypt->CommitSecurity();
    }
    SignPendingSignatures(form_.get(), target, context);
    if (!reopened) {
        return kSavedNotReopened;
    }
    CompleteFileStage(context);
    return kSaved;
}

SaveResult Document::CopyOnlyTo(const fs::path& target) {
    if (!ReplacementFile::IsSameFile(target, GetFilePath())) {
        ReplacementFile replacement;
        File source;
        if (replacement.Begin(target, true) != kSaved || !source.Open(GetFilePath(), true) ||
            !replacement.CopyFrom(source) || !replacement.Flush()) {
            return kTargetNotWritable;
        }
        const Locker lock(fileLock_);
        if (!replacement.Commit()) {
            return kTargetNotWritable;
        }
    }
    // The copy has the bytes of the document's file, so the document goes on with it.
    const Locker lock(fileLock_);
    File copy;
    if (copy.Open(target, false)) {
        file_->GetFile().Swap(copy);
    }
    return kTargetNotWritable;
}

bool Document::CopyFileTo(const fs::path& target) {
    if (ReplacementFile::IsSameFile(target, GetFilePath())) {
        return true;
    }
    ReplacementFile replacement;
    File source;
    return replacement.Begin(target, true) == kSaved && source.Open(GetFilePath(), true) &&
           replacement.CopyFrom(source) && replacement.Flush() && replacement.Commit();
}

}  // namespace Core
