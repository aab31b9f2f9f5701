#include "engine/document/model/document.h"

#include <unordered_set>
#include <utility>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/file.h"
#include "engine/document/model/colontitle_page.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/engine_resource_factory.h"
#include "engine/document/model/page.h"
#include "engine/document/model/replacement_file.h"
#include "engine/document/structure/catalog_name_trees.h"
#include "engine/document/structure/embedded_file_manager.h"
#include "engine/document/structure/name_tree_map.h"
#include "engine/document/structure/pdf_action_tree.h"
#include "engine/document/structure/pdf_outline_hierarchy.h"
#include "engine/document/structure/pdf_page.h"
#include "engine/document/structure/pdf_page_labels.h"
#include "engine/document/structure/pdf_page_node.h"
#include "engine/document/structure/pdf_page_tree.h"
#include "engine/document/structure/pdf_root.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/predefined_app_streams_man.h"
#include "engine/page/resources/repository.h"
#include "engine/page/wrappers/pdf_object_wrapper.h"
#include "engine/security/encryption/crypt_system.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/xref_table.h"
#include "platform/utf8/utf8.h"

namespace Core {

namespace fs = std::filesystem;

Document::Document()
    : caret_(*this),
      file_(std::make_unique<PDFFile>(&fileLock_)),
      loader_(std::make_unique<PageLoader>(file_.get())),
      renderer_(std::make_unique<PageRenderer>(file_.get())),
      thumbRenderer_(std::make_unique<ThumbRenderer>(file_.get())) {
    // Renderers waiting for their pages to load look again after each load.
    loader_->SetLoadedListener([this] {
        renderer_->PageLoaded();
        thumbRenderer_->PageLoaded();
    });
}

void Document::StopPageWorkers() {
    loader_->Stop();
    renderer_->Stop();
    thumbRenderer_->Stop();
}

Document::~Document() {
    // No worker may touch a page once the pages go; the caret's search reads them too, and the
    // caret itself goes only after them.
    caret_.StopSearch();
    StopPageWorkers();
    // The history's actions may hold pages taken out of the document, which are destroyed while
    // the document and their page-tree leaves still stand.
    undoHistory_.Clear();
    // The outline first, then the header and footer manager, then everything else in the
    // reverse order of its making. Scripts and outlines point to the catalog.
    outlines_.reset();
    retiredOutlines_.clear();
    colontitles_.reset();
    javaScript_.clear();
}

void Document::SetModified() {}

bool Document::Load(const fs::path& path, const FileInfoDefaults& defaults) {
    loaded_ = false;
    file_->Load(path);
    if (!RequestPassword()) {
        return false;
    }
    LoadRoot();
    LoadPagesTree();
    LoadInfo(defaults);
    repository_ = std::make_shared<Repository>(*file_, MakeEngineResourceFactory());
    predefined_ = std::make_unique<PredefinedAppStreamsMan>();
    predefined_->Build(repository_.get());
    pages_.Clear();
    const std::vector<PdfPage*> leaves = pageTree_->CollectPages();
    pages_.Reserve(leaves.size());
    for (PdfPage* leaf : leaves) {
        pages_.AppendLeaf(leaf, this);
    }
    if (pages_.IsEmpty()) {
        CORE_THROW(CCore_Exception, 34, "Document without pages.");
    }
    LoadPageLabels(GetPageCount());
    LoadEmbeddedFiles();
    LoadOutlines();
    LoadJavaScript();
    caret_.Detach();
    LoadForm();
    caret_.Detach();
    loaded_ = true;
    return true;
}

void Document::LoadRoot() {
    const PDFObject* value = file_->GetXrefTable()->GetRoot();
    const PDFObject* catalog = value == nullptr ? nullptr : value->Resolve(*file_);
    if (catalog == nullptr || catalog->GetType() == EPOT_Null) {
        CORE_THROW(CRoot_Exception, 33, "Document Catalog root entry not found");
    }
    if (catalog->GetType() != EPOT_Dictionary) {
        CORE_THROW(CRoot_Exception, 34, "m_Root object type isn't dictionary");
    }
    // A catalog written into the trailer itself has no number of its own; the first save
    // gives it one.
    const PDFObjectReference reference = value->GetType() == EPOT_Reference
                                             ? *static_cast<const PDFObjectReference*>(value)
                                             : PDFObjectReference(0, 0);
    root_ = std::make_shared<CPDF_Root>(*file_, static_cast<const PDFObjectDictionary&>(*catalog),
                                        reference);
}

void Document::LoadPagesTree() {
    const PDFObjectReference* pages = root_->GetPagesReference();
    if (pages == nullptr) {
        CORE_THROW(CPages_Tree_Root_Exception, 42, "Missing pages tree root");
    }
    const PDFObject* node = file_->LoadObjByRef(*pages);
    if (node == nullptr || node->GetType() == EPOT_Null) {
        CORE_THROW(CPages_Tree_Root_Exception, 43, "Pages tree root not found");
    }
    if (node->GetType() != EPOT_Dictionary) {
        CORE_THROW(CPages_Tree_Root_Exception, 44, "Can't load pages tree root");
    }
    pageTree_ = std::make_unique<PDFPageTree>(*file_, *pages);
}

namespace {

// The object numbers of the catalog and of every node and page of the page tree.
void CollectStructureNumbers(const PdfPageTreeElement& element,
                             std::unordered_set<uint32_t>& numbers) {
    numbers.insert(element.GetOwnReference().GetObjectNumber());
    if (element.GetKind() == PdfPageTreeElement::kNode) {
        const auto& node = static_cast<const PDFPageNode&>(element);
        for (size_t i = 0; i < node.GetChildCount(); ++i) {
            CollectStructureNumbers(*node.GetChild(i), numbers);
        }
    }
}

}  // namespace

void Document::LoadInfo(const FileInfoDefaults& defaults) {
    CPDF_Xref_Table& table = *file_->GetXrefTable();
    const PDFObject* value = table.GetInfo();
    const PDFObjectDictionary* info =
        value == nullptr ? nullptr : value->As<PDFObjectDictionary>(*file_);
    // The information is written back over the object the trailer names. In a damaged file
    // that may be no dictionary, or the catalog or part of the page tree: that object is kept,
    // and the save makes a new information dictionary instead. A dictionary the trailer holds
    // itself is read as it is; the save writes it as an object of its own.
    const PDFObjectReference* reference = value != nullptr && value->GetType() == EPOT_Reference
                                              ? static_cast<const PDFObjectReference*>(value)
                                              : nullptr;
    if (reference != nullptr) {
        std::unordered_set<uint32_t> structure{root_->GetRootReference().GetObjectNumber()};
        CollectStructureNumbers(*pageTree_->GetRoot(), structure);
        if (info == nullptr || structure.contains(reference->GetObjectNumber())) {
            table.SetInfo(nullptr);
            info = nullptr;
        }
    }
    fileInfo_ = info != nullptr ? std::make_shared<FileInfo>(*file_, info, defaults)
                                : std::make_shared<FileInfo>(*file_, defaults);
}

void Document::LoadPageLabels(int32_t pageCount) {
    // Labels never stop a load: malformed ones give a document without labels.
    try {
        if (const PDFObjectReference* reference = root_->GetPageLabelsReference()) {
            const auto* labels = file_->LoadObjByRef(*reference)->As<PDFObjectDictionary>(*file_);
            if (labels == nullptr) {
                CORE_THROW(CPage_Labels_Exception, 40, "Cannot load page labels");
            }
            pageLabels_ = std::make_shared<PDFPageLabels>(*file_, labels, pageCount);
        } else if (CPDF_Dictionary* direct = root_->GetPageLabelsDictionary()) {
            pageLabels_ =
                std::make_shared<PDFPageLabels>(*file_, direct->Get_Dictionary(*file_), pageCount);
        } else {
            pageLabels_ = std::make_shared<PDFPageLabels>(*file_);
        }
    } catch (const CObjects_Exception&) {
        pageLabels_ = std::make_shared<PDFPageLabels>(*file_);
    } catch (const CPage_Labels_Exception&) {
        pageLabels_ = std::make_shared<PDFPageLabels>(*file_);
    }
}

void Document::LoadEmbeddedFiles() {
    embeddedFiles_ = std::make_shared<EmbeddedFileManager>(*file_, [this] { SetModified(); });
    embeddedFiles_->Load(root_->GetNameTrees().Get(CatalogNameTrees::kEmbeddedFiles));
}

void Document::LoadOutlines() {
    if (root_ == nullptr) {
        return;
    }
    // Two rounds at most: a broken outline is dropped and replaced by a new empty one.
    for (int round = 0; round < 2; ++round) {
        try {
            if (root_->GetOutlines() == nullptr) {
                auto outlines = std::make_shared<PDFObjectDictionary>();
                outlines->SetObject("Type", std::make_unique<PDFObjectName>("Outlines"));
                root_->SetOutlines(
                    std::make_unique<CPDF_Dictionary>(*file_->AddIndirectObject(outlines)));
            }
            CPDF_Dictionary& wrapper = *root_->GetOutlines();
            std::shared_ptr<PDFObjectReference> reference;
            if (const PDFObjectReference* held = wrapper.GetReference()) {
                reference = std::make_shared<PDFObjectReference>(held->GetObjectNumber(),
                                                                 held->GetGeneration());
            } else if (wrapper.Get_Dictionary(*file_) != nullptr) {
                reference = wrapper.MakeIndirect(*file_);
            } else {
                return;  // the wrapper holds nothing: the outline stays as it is
            }
            SetOutlineHierarchy(
                std::make_unique<PDFOutlineHierarchy>(*file_, root_.get(), *reference));
            return;
        } catch (const CCore_Exception&) {
            root_->SetOutlines(nullptr);
        }
    }
}

void Document::SetOutlineHierarchy(std::unique_ptr<PDFOutlineHierarchy> outlines) {
    if (outlines_ != nullptr) {
        retiredOutlines_.push_back(std::move(outlines_));
    }
    outlines_ = std::move(outlines);
}

void Document::LoadJavaScript() {
    javaScript_.clear();
    const NameTreeMap& scripts = root_->GetNameTrees().Get(CatalogNameTrees::kJavaScript);
    for (const auto& [name, value] : scripts.GetEntries()) {
        const PDFObject* action = value == nullptr ? nullptr : value->Resolve(*file_);
        // An entry that names no action dictionary holds no script; a damaged tree must not
        // keep the document from opening.
        if (action == nullptr || action->GetType() != EPOT_Dictionary) {
            continue;
        }
        const CPDF_Dictionary dictionary(action, 39, "Wrong JavaScript action");
        auto tree = std::make_shared<PDFActionTree>(root_.get());
        tree->Load(dictionary);
        javaScript_[name] = std::move(tree);
    }
}

void Document::LoadForm() {
    std::shared_ptr<PDFObjectReference> reference;
    if (CPDF_Dictionary* wrapper = root_->GetAcroForm()) {
        // A form written into the catalog becomes an object of its own, so that what the form
        // changes in it is what the catalog writes.
        if (wrapper->GetReference() != nullptr || wrapper->Get_Dictionary(*file_) != nullptr) {
            reference = wrapper->MakeIndirect(*file_);
        }
    }
    form_ = std::make_shared<AcroForm>(reference.get(), repository_.get(), root_.get());
}

Page* Document::GetPage(int32_t index) {
    return pages_.GetPage(index);
}

const Page* Document::GetPage(int32_t index) const {
    return pages_.GetPage(index);
}

int32_t Document::GetPageIndex(const Page* page) const {
    return static_cast<int32_t>(pages_.IndexOf(page));
}

Math::Size Document::GetPageSize(int32_t index) {
    Page* page = pages_.Find(index);
    return page == nullptr ? Math::Size(0.0f, 0.0f) : page->GetSize();
}

int32_t Document::FindPageOfObject(const PDFObject& object) const {
    for (size_t i = 0; i < pages_.GetCount(); ++i) {
        const PdfPage* leaf = pages_.FindLeaf(static_cast<int64_t>(i));
        if (leaf != nullptr && leaf->GetOwnReference().IsEqual(&object)) {
            return static_cast<int32_t>(i) + 1;
        }
    }
    return -1;
}

fs::path Document::GetFilePath() const {
    return file_->GetPath();
}

std::u16string Document::GetNativeFilePath() const {
    return Platform::Utf8::Decode(GetFilePath().string());
}

std::shared_ptr<AcroForm> Document::GetAcroForm() const {
    return loaded_ ? form_ : nullptr;
}

std::shared_ptr<EmbeddedFileManager> Document::GetEmbeddedFileManager() {
    return loaded_ ? embeddedFiles_ : nullptr;
}

std::shared_ptr<const EmbeddedFileManager> Document::GetEmbeddedFileManager() const {
    return loaded_ ? embeddedFiles_ : nullptr;
}

void Document::SetColontitleManager(std::unique_ptr<CoreColontitleMng> manager) {
    colontitles_ = std::move(manager);
}

std::unique_ptr<ColontitlePage> Document::CreateColontitlePage(const void* item) {
    return std::make_unique<ColontitlePage>(item, this);
}

bool Document::IsEncrypted() const {
    const std::shared_ptr<CryptSystem> crypt = file_->GetCryptSystem();
    return crypt != nullptr && crypt->IsEncrypted();
}

void Document::CloseFile() {
    file_->GetFile().Close();
}

boost::signals2::connection Document::ConnectPagesChanged(const std::function<void()>& slot) {
    return pagesChanged_.connect(slot);
}

void Document::NotifyPagesChanged() {
    pagesChanged_();
}

}  // namespace Core
