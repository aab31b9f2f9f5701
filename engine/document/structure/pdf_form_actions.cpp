#include "engine/document/structure/pdf_form_actions.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#include "common/strings/string_helpers.h"
#include "engine/document/filespec/pdf_file_specification.h"
#include "engine/document/startup/pdf_core.h"
#include "engine/document/structure/fdf_document.h"
#include "engine/document/structure/pdf_root.h"
#include "engine/net/http/http_client.h"
#include "engine/page/wrappers/pdf_object_wrapper.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {

namespace {

std::shared_ptr<PDFFileSpecification> ReadFileSpecification(PDFFile& file,
                                                            const PDFObjectDictionary* dictionary) {
    const PDFObject* f = dictionary == nullptr ? nullptr : dictionary->GetObject("F");
    if (f == nullptr) {
        return nullptr;
    }
    auto specification = std::make_shared<PDFFileSpecification>();
    specification->Load(f, file);
    return specification;
}

// One HTTP request with the suite's own headers. Only HTTP and HTTPS may be reached, also by
// redirects, and only a 2xx answer counts as received.
class FormTransfer {
public:
    bool AddHeader(const std::string& header) {
        request_.headers.push_back(header);
        return true;
    }
    // With a body the request is a POST, else a GET.
    bool Perform(const std::string& url, const std::string* body, long connectTimeout,
                 long totalTimeout) {
        request_.url = url;
        if (body != nullptr) {
            request_.body = *body;
        }
        request_.connectTimeout = connectTimeout;
        request_.totalTimeout = totalTimeout;
        request_.followRedirects = true;
        long status = 0;
        return HttpClient::Send(request_, status) && status >= 200 && status < 300;
    }

private:
    HttpClient::Request request_;
};

std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// ---- Field list ---------------------------------------------------------------------------------

PDFFieldListAction::PDFFieldListAction(CPDF_Root* catalog, ActionKind kind, int32_t flags)
    : PDFAction(catalog, kind), flags_(flags) {}

PDFFieldListAction::PDFFieldListAction(CPDF_Root* catalog, const CPDF_Dictionary& dictionary,
                                       ActionKind kind)
    : PDFAction(catalog, dictionary, kind) {
    const PDFObjectDictionary* loaded = LoadedDictionary();
    if (loaded == nullptr) {
        return;
    }
    if (const PDFObject* flags = loaded->GetObject("Flags")) {
        if (const auto* number = flags->As<PDFObjectNumber>(File())) {
            flags_ = static_cast<int32_t>(number->GetInteger());
        }
    }
    const PDFObject* fields = loaded->GetObject("Fields");
    if (fields == nullptr) {
        flags_ |= kFormFlagExclude;
        return;
    }
    const auto* array = fields->As<PDFObjectArray>(File());
    if (array == nullptr) {
        return;
    }
    for (size_t i = 0; i < array->GetCount(); ++i) {
        const PDFObject* element = array->Get(i);
        if (element->GetType() == EPOT_Reference) {
            auto reference = std::shared_ptr<PDFObjectReference>(
                static_cast<PDFObjectReference*>(element->Clone().release()));
            fields_.push_back({std::move(reference), {}, false});
        } else if (PDFObjectString::ClassOf(*element)) {
            fields_.push_back(
                {nullptr, static_cast<const PDFObjectString*>(element)->GetValue(), true});
        }
    }
}

void PDFFieldListAction::SaveFieldList(PDFObjectDictionary& dictionary) const {
    if (!fields_.empty()) {
        auto array = std::make_unique<PDFObjectArray>();
        for (const FormFieldEntry& entry : fields_) {
            if (entry.byName || entry.reference == nullptr) {
                array->Add(std::make_unique<PDFObjectLiteral>(entry.name));
            } else {
                array->Add(*entry.reference);
            }
        }
        dictionary.SetObject("Fields", std::move(array));
    }
    if (flags_ != 0) {
        dictionary.SetObject("Flags", std::make_unique<PDFObjectInt>(flags_));
    }
}

// ---- ResetForm ----------------------------------------------------------------------------------

PDFActionResetForm::PDFActionResetForm(CPDF_Root* catalog)
    : PDFFieldListAction(catalog, kActionResetForm, kFormFlagExclude) {}

PDFActionResetForm::PDFActionResetForm(CPDF_Root* catalog, const CPDF_Dictionary& dictionary)
    : PDFFieldListAction(catalog, dictionary, kActionResetForm) {}

std::shared_ptr<PDFObjectDictionary> PDFActionResetForm::Save(const PDFObject* next) {
    std::shared_ptr<PDFObjectDictionary> dictionary = SaveBase(next);
    dictionary->SetObject("S", std::make_unique<PDFObjectName>("ResetForm"));
    SaveFieldList(*dictionary);
    return dictionary;
}

void PDFActionResetForm::Run(FormActionTarget& form) const {
    form.ResetFields(GetFields(), IsInclude());
}

// ---- SubmitForm ---------------------------------------------------------------------------------

PDFActionSubmitForm::PDFActionSubmitForm(CPDF_Root* catalog)
    : PDFFieldListAction(catalog, kActionSubmitForm, 0) {}

PDFActionSubmitForm::PDFActionSubmitForm(CPDF_Root* catalog, const CPDF_Dictionary& dictionary)
    : PDFFieldListAction(catalog, dictionary, kActionSubmitForm),
      url_(ReadFileSpecification(File(), LoadedDictionary())) {}

PDFActionSubmitForm::~PDFActionSubmitForm() = default;

std::shared_ptr<PDFObjectDictionary> PDFActionSubmitForm::Save(const PDFObject* next) {
    std::shared_ptr<PDFObjectDictionary> dictionary = SaveBase(next);
    dictionary->SetObject("S", std::make_unique<PDFObjectName>("SubmitForm"));
    if (url_ != nullptr) {
        dictionary->SetObject("F", url_->Save(File()));
    }
    SaveFieldList(*dictionary);
    return dictionary;
}

PDFActionSubmitForm::ExportFormat PDFActionSubmitForm::GetExportFormat() const noexcept {
    const int32_t flags = GetFlags();
    if ((flags & kFormFlagExportPdf) != 0) {
        return kPdf;
    }
    if ((flags & kFormFlagExportXfdf) != 0) {
        return kXfdf;
    }
    return (flags & kFormFlagExportHtml) != 0 ? kHtml : kFdf;
}

std::u16string PDFActionSubmitForm::GetURL() const {
    return url_ == nullptr ? std::u16string() : url_->GetPathText();
}

bool PDFActionSubmitForm::Submit(FormActionTarget& form) const {
    const std::string url = StringHelpers::ToNarrow(GetURL());
    if (url.empty()) {
        return false;
    }
    FormTransfer transfer;
    std::string target = url;
    std::string body;
    bool post = false;
    switch (GetExportFormat()) {
        case kHtml: {
            std::string data = form.ExportUrlEncoded(GetFields(), IsInclude());
            if (!data.empty()) {
                data.pop_back();  // the "&" after the last pair
            }
            if ((GetFlags() & kFormFlagGetMethod) != 0) {
                target = url + "?" + data;
            } else {
                if (!transfer.AddHeader("Content-Type: application/x-www-form-urlencoded")) {
                    return false;
                }
                body = std::move(data);
                post = true;
            }
            break;
        }
        case kFdf: {
            std::unique_ptr<FdfDocument> fdf = form.ExportFDF(GetFields(), IsInclude());
            if (fdf == nullptr) {
                return false;  // the form refused and has told the user
            }
            const std::filesystem::path path = PDFCore::MakeTempFilePath(u"fdf");
            if (fdf->Save(path)) {
                body = ReadWholeFile(path);
            }
            fdf.reset();
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
            if (!transfer.AddHeader("Content-Type: application/vnd.fdf")) {
                return false;
            }
            post = true;
            break;
        }
        case kXfdf:
        case kPdf:
            break;
    }
    if (!transfer.AddHeader("User-Agent: Vorla PDF/" + PDFCore::GetVersion()) ||
        !transfer.AddHeader("Connection: Keep-Alive") ||
        !transfer.AddHeader("Cache-Control: no-cache")) {
        return false;
    }
    return transfer.Perform(target, post ? &body : nullptr, connectTimeout_, totalTimeout_);
}

// ---- ImportData ---------------------------------------------------------------------------------

PDFActionImportData::PDFActionImportData(CPDF_Root* catalog)
    : PDFAction(catalog, kActionImportData) {}

PDFActionImportData::PDFActionImportData(CPDF_Root* catalog, const CPDF_Dictionary& dictionary)
    : PDFAction(catalog, dictionary, kActionImportData),
      file_(ReadFileSpecification(File(), LoadedDictionary())) {}

PDFActionImportData::~PDFActionImportData() = default;

std::shared_ptr<PDFObjectDictionary> PDFActionImportData::Save(const PDFObject* next) {
    std::shared_ptr<PDFObjectDictionary> dictionary = SaveBase(next);
    dictionary->SetObject("S", std::make_unique<PDFObjectName>("ImportData"));
    if (file_ != nullptr) {
        dictionary->SetObject("F", file_->Save(File()));
    }
    return dictionary;
}

std::filesystem::path PDFActionImportData::GetPath() const {
    return file_ == nullptr ? std::filesystem::path() : file_->GetPath(File());
}

bool PDFActionImportData::Import(FormActionTarget& form) const {
    const std::filesystem::path path = GetPath();
    if (path.empty()) {
        return false;
    }
    std::unique_ptr<FdfDocument> document = FdfDocument::Open(path);
    if (document == nullptr) {
        return false;
    }
    form.ImportFDF(*document);
    return true;
}

}  // namespace Core
