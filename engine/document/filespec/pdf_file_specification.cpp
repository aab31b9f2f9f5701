/*
 * Converts the path of a PDF file specification between its Windows, PDF and POSIX forms, and
 * reads and writes the object that holds it. Load and SetPath fill the same state: the bytes of F,
 * the UTF-16 text of UF, a file system code and one optional record per /EF key. Questions about
 * the path go through GetPathText, which prefers UF to F, and GetPath builds on that to find the
 * file on disk. Sizes and dates come from the preferred embedded record, or from that disk file
 * when there is none. Save turns the state back into a dictionary.
 */
#include "engine/document/filespec/pdf_file_specification.h"

#include <vector>

#include "common/strings/string_helpers.h"
#include "engine/document/filespec/embedded_file.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/objects/pdf_text_string.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {

namespace {

// Indexed by EmbeddedSlot, so the order has to follow that enum: Load and Save pair
// embedded_[slot] with kSlotKeys[slot], and a swap would put a record under another key.
constexpr const char* kSlotKeys[] = {"F", "UF", "DOS", "Mac", "Unix"};

bool IsSeparator(char16_t c) {
    return c == u'/' || c == u'\\';
}

// The components of a path between separators, empty ones dropped. `firstSeparators` are the
// characters that may end the first component.
std::vector<std::u16string_view> Components(std::u16string_view path,
                                            std::u16string_view firstSeparators,
                                            std::u16string_view separators) {
    // The components are views into the caller's text, which has to outlive them. For
    // C:\Docs\a.pdf with ":/\" as the first set, the first search stops at the colon and gives C.
    // The backslash at index 2 then closes an empty piece, which is dropped, and Docs and a.pdf
    // follow.
    std::vector<std::u16string_view> components;
    size_t start = 0;
    std::u16string_view current = firstSeparators;
    // The bound includes path.size(): after a trailing separator, or for an empty path, one last
    // search finds nothing, adds no piece and leaves the loop.
    while (start <= path.size()) {
        const size_t end = path.find_first_of(current, start);
        const size_t stop = end == std::u16string_view::npos ? path.size() : end;
        if (stop > start) {
            components.push_back(path.substr(start, stop - start));
        }
        if (end == std::u16string_view::npos) {
            break;
        }
        start = end + 1;
        // From here on the first set no longer applies, so in ToPdfPath a later colon stays part
        // of its component.
        current = separators;
    }
    return components;
}

std::u16string Join(const std::vector<std::u16string_view>& components, char16_t separator) {
    std::u16string joined;
    for (size_t i = 0; i < components.size(); ++i) {
        if (i != 0) {
            joined += separator;
        }
        joined += components[i];
    }
    return joined;
}

// A drive letter and a colon at the start: a Windows path.
bool HasDrive(std::u16string_view path) {
    return path.size() >= 2 && path[1] == u':' &&
           ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z'));
}

// The text of a string object as UTF-16; null when the object is no string.
bool TextOf(const PDFObject* value, PDFFile& file, std::u16string& text) {
    const auto* string = value != nullptr ? value->As<PDFObjectString>(file) : nullptr;
    if (string == nullptr) {
        return false;
    }
    text = string->GetText();
    return true;
}

}  // namespace

PDFFileSpecification::PDFFileSpecification() = default;

PDFFileSpecification::PDFFileSpecification(int32_t fileSystem, std::u16string_view path)
    : fileSystem_(fileSystem) {
    SetPath(path);
}

PDFFileSpecification::~PDFFileSpecification() = default;

bool PDFFileSpecification::IsUnc(std::u16string_view path) {
    return path.size() >= 2 &&
           ((path[0] == u'/' && path[1] == u'/') || (path[0] == u'\\' && path[1] == u'\\'));
}

std::u16string PDFFileSpecification::ToPdfPath(std::u16string_view windowsPath) {
    if (IsUnc(windowsPath)) {
        return std::u16string(windowsPath);
    }
    // The added slash stands for the drive: C: gives /C, while a.pdf stays as it is. A leading
    // slash of the text itself is lost, because Components drops the empty piece before it;
    // /home/a would come out as home/a, and SetPath does not send such paths here.
    const bool drive = windowsPath.find(u':') != std::u16string_view::npos;
    std::u16string pdf = drive ? u"/" : u"";
    pdf += Join(Components(windowsPath, u":/\\", u"/\\"), u'/');
    return pdf;
}

std::u16string PDFFileSpecification::ToOsPath(std::u16string_view pdfPath) {
    if (IsUnc(pdfPath)) {
        return std::u16string(pdfPath);
    }
    const bool absolute = !pdfPath.empty() && pdfPath.front() == u'/';
    std::vector<std::u16string_view> components = Components(pdfPath, u"/", u"/");
    std::u16string os;
    for (size_t i = 0; i < components.size(); ++i) {
        if (i != 0) {
            os += u'\\';
        }
        os += components[i];
        // In the PDF form a leading slash says that the first component is a drive, so /C gets its
        // colon back and becomes C: even when nothing follows.
        if (i == 0 && absolute) {
            os += u':';
        }
    }
    return os;
}

void PDFFileSpecification::SetPath(std::u16string_view path) {
    // Tested first, so that a URL is kept as given even if it contains a backslash.
    if (fileSystem_ == kFileSystemUrl) {
        uf_ = std::u16string(path);
    } else if (HasDrive(path) || path.find(u'\\') != std::u16string_view::npos) {
        uf_ = ToPdfPath(path);
    } else {
        // A path of this system: "/"-separated already.
        uf_ = std::u16string(path);
    }
    // F is derived from UF and can lose characters that have no narrow form. GetPathText reads UF
    // first, so the full text is still what callers get.
    f_ = StringHelpers::ToNarrow(uf_);
}

std::u16string PDFFileSpecification::GetPathText() const {
    if (!uf_.empty()) {
        return uf_;
    }
    // F holds raw bytes, and FE FF at the start marks them as UTF-16. Widening such bytes one by
    // one would turn the mark and each half of a code unit into characters.
    if (f_.size() >= 2 && f_[0] == '\xFE' && f_[1] == '\xFF') {
        return DecodeTextString(f_);
    }
    return StringHelpers::ToWide(f_);
}

std::u16string PDFFileSpecification::GetOsPath() const {
    std::u16string text = GetPathText();
    if (fileSystem_ == kFileSystemUrl || IsUnc(text)) {
        return text;
    }
    // Files made on Windows may separate with backslashes, which are separators there too.
    const bool absolute = !text.empty() && IsSeparator(text.front());
    std::u16string os = absolute ? u"/" : u"";
    os += Join(Components(text, u"/\\", u"/\\"), u'/');
    return os;
}

std::filesystem::path PDFFileSpecification::GetPath(PDFFile& file) const {
    std::filesystem::path os(GetOsPath());
    if (IsUrlOrAbsolute() || IsUncPath()) {
        return os;
    }
    // A text with one leading backslash is not absolute for IsUrlOrAbsolute, but GetOsPath has
    // already given it a leading slash, and joining an absolute POSIX path to a folder answers
    // that path alone.
    return file.GetPath().parent_path() / os;
}

std::u16string PDFFileSpecification::GetFileName() const {
    std::u16string text = GetPathText();
    const size_t slash = text.rfind(u'/');
    return slash == std::u16string::npos ? text : text.substr(slash + 1);
}

bool PDFFileSpecification::IsUrlOrAbsolute() const {
    if (fileSystem_ == kFileSystemUrl) {
        return true;
    }
    const std::u16string text = GetPathText();
    return !text.empty() && text.front() == u'/';
}

bool PDFFileSpecification::IsUncPath() const {
    return IsUnc(GetPathText());
}

std::shared_ptr<EmbeddedFile> PDFFileSpecification::GetPreferredEmbeddedFile() const {
    for (size_t slot : {kSlotF, kSlotUF, kSlotDOS}) {
        if (embedded_[slot] != nullptr) {
            return embedded_[slot];
        }
    }
    return nullptr;
}

PDFFileSpecification::DiskInfo PDFFileSpecification::ReadDiskInfo(PDFFile& file) const {
    DiskInfo info;
    // Nothing is cached: each question for a size or date that reaches this point resolves the
    // path and reads the file's data again.
    EmbeddedFile::ReadFileInfo(GetPath(file), info.size, info.created, info.modified);
    return info;
}

int64_t PDFFileSpecification::GetFileSize(PDFFile& file) const {
    if (auto embedded = GetPreferredEmbeddedFile()) {
        return embedded->GetSize();
    }
    return ReadDiskInfo(file).size;
}

PDFDate PDFFileSpecification::GetCreationDate(PDFFile& file) const {
    if (auto embedded = GetPreferredEmbeddedFile()) {
        return embedded->GetCreationDate();
    }
    return ReadDiskInfo(file).created;
}

PDFDate PDFFileSpecification::GetModDate(PDFFile& file) const {
    if (auto embedded = GetPreferredEmbeddedFile()) {
        return embedded->GetModDate();
    }
    return ReadDiskInfo(file).modified;
}

// Fills in what the specification has and clears nothing, so it expects a fresh object; in a used
// one an older UF would still win over a newly read F.
void PDFFileSpecification::Load(const PDFObject* specification, PDFFile& file) {
    if (specification == nullptr) {
        return;
    }
    if (specification->GetType() == EPOT_Reference) {
        specification = specification->As<PDFObjectDictionary>(file);
        if (specification == nullptr) {
            return;
        }
    }
    if (specification->GetType() == EPOT_Literal) {
        f_ = static_cast<const PDFObjectLiteral*>(specification)->GetValue();
        fileSystem_ = f_.find('@') != std::string::npos ? kFileSystemUrl : kFileSystemDefault;
        return;
    }
    if (specification->GetType() != EPOT_Dictionary) {
        return;
    }
    const auto& dictionary = static_cast<const PDFObjectDictionary&>(*specification);
    if (const PDFObject* fs = dictionary.GetObject("FS")) {
        const auto* name = fs->As<PDFObjectName>(file);
        // Another name leaves the file system as it was, which is the default in a fresh object.
        if (name != nullptr && name->GetValue() == "URL") {
            fileSystem_ = kFileSystemUrl;
        }
    } else {
        fileSystem_ = kFileSystemDefault;
    }
    if (const PDFObject* value = dictionary.GetObject("F")) {
        if (const auto* string = value->As<PDFObjectString>(file)) {
            f_ = string->GetValue();
        }
    }
    TextOf(dictionary.GetObject("UF"), file, uf_);
    if (const PDFObject* value = dictionary.GetObject("EF")) {
        if (const auto* ef = value->As<PDFObjectDictionary>(file)) {
            for (size_t slot = 0; slot < kSlotCount; ++slot) {
                if (const PDFObject* entry = ef->GetObject(kSlotKeys[slot])) {
                    // The slot is filled as soon as the key exists, even if the record stays
                    // empty. In F, UF or DOS such a record is then preferred, and its size of 0 is
                    // answered instead of the disk file's.
                    embedded_[slot] = std::make_shared<EmbeddedFile>();
                    embedded_[slot]->Load(entry, file);
                }
            }
        }
    }
    TextOf(dictionary.GetObject("Desc"), file, description_);
}

std::unique_ptr<PDFObjectReference> PDFFileSpecification::Save(PDFFile& file) {
    auto dictionary = std::make_shared<PDFObjectDictionary>();
    if (fileSystem_ == kFileSystemUrl) {
        dictionary->SetObject("FS", PDFObjectName("URL"));
    }
    if (!f_.empty()) {
        dictionary->SetObject("F", PDFObjectLiteral(f_));
    }
    if (!uf_.empty()) {
        // The UTF-16 overload writes a text string, whereas F above goes out as the bytes it
        // holds.
        dictionary->SetObject("UF", PDFObjectLiteral(std::u16string_view(uf_)));
    }
    auto ef = std::make_unique<PDFObjectDictionary>();
    for (size_t slot = 0; slot < kSlotCount; ++slot) {
        if (embedded_[slot] != nullptr) {
            ef->SetObject(kSlotKeys[slot], embedded_[slot]->Save(file));
        }
    }
    if (ef->GetCount() != 0) {
        dictionary->SetObject("EF", std::move(ef));
        // Required with /EF; readers such as qpdf warn about a specification without it.
        dictionary->SetObject("Type", PDFObjectName("Filespec"));
    }
    if (!description_.empty()) {
        dictionary->SetObject("Desc", PDFObjectLiteral(std::u16string_view(description_)));
    }
    // Each call adds another dictionary to the file, while the embedded records answer the stream
    // they made the first time.
    std::shared_ptr<PDFObjectReference> added = file.AddIndirectObject(std::move(dictionary));
    return std::make_unique<PDFObjectReference>(added->GetObjectNumber(), added->GetGeneration());
}

}  // namespace Core
