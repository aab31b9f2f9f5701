/*
 * Reads FDF data into a flat list of fully named text values and writes such a list back as a
 * field tree. Parse looks for the header, lets FdfParser collect the indirect objects and the
 * trailer, finds the /FDF dictionary and walks its /Fields, joining partial names with dots and
 * passing each text value to SetValue. Serialize goes the other way: it splits the names at their
 * dots into FieldNodes, which WriteField turns into nested dictionaries. The document's state is
 * fields_, which keeps the order, and index_, which maps a full name to its position there. Fields
 * are appended or changed in place, so stored positions stay valid.
 */
#include "engine/document/structure/fdf_document.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <unordered_set>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/input_buffer.h"
#include "engine/base/runtime/output_buffer.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/objects/pdf_text_string.h"
#include "engine/syntax/parser/object_builder.h"
#include "engine/syntax/parser/token_reader.h"
#include "engine/syntax/parser/tokens.h"

namespace Core {

namespace {

// Shared by both directions. The walk in Parse counts top fields as depth 0 and takes depths 0 to
// 64, while Serialize builds at most 64 levels, so a tree written here fits within what is read
// back.
constexpr int kMaxFieldDepth = 64;
// The header may follow a little junk, as with PDF files.
constexpr size_t kHeaderWindow = 1024;

// The indirect objects and the trailer of an FDF body, read with the file reader's object
// syntax. Streams (embedded appearances, attached files) are skipped over; nothing of theirs is
// kept. A token that starts no object reads as null, as the format's readers take it.
class FdfParser final : private ObjectBuilder::Hooks {
public:
    explicit FdfParser(std::string_view data)
        : data_(data),
          buffer_(data),
          reader_(buffer_),
          builder_(reader_, *this, ObjectBuilder::StrayTokens::AsNull) {}

    // Reads every "n g obj ... endobj" and the trailer. Throws the tokenizer's exceptions.
    void ReadBody() {
        CTokenData token;
        while (reader_.Next(token)) {
            // For "2 0 obj" the current token is 2, the next one 0 and the one after it "obj".
            // Tokens that start neither an object nor a trailer, such as "endobj", are passed
            // over.
            if (token.kind == TK_Int && reader_.PeekIs(TK_Int) &&
                reader_.PeekIs(TK_Keyword, CToken::KW_Obj, 1)) {
                const auto number = static_cast<uint32_t>(token.integer);
                reader_.Skip();
                reader_.Skip();
                CTokenData first;
                if (!reader_.Next(first)) {
                    return;
                }
                // The generation was skipped, so objects are known by number alone, and a number
                // defined twice keeps its last definition.
                objects_[number] = TopLevelObject(first);
            } else if (token.kind == TK_Keyword && token.keyword == CToken::KW_Trailer) {
                // A later trailer replaces an earlier one, and the keyword without a dictionary
                // after it leaves trailer_ as it was.
                CTokenData first;
                if (reader_.Next(first) && first.kind == TK_Dictionary_Begin) {
                    trailer_ = builder_.Dictionary(0, 0);
                }
            }
        }
    }

    // Follows one reference, not a chain: when the target is itself a reference, that reference is
    // returned and the callers' type checks turn it down. Two objects naming each other therefore
    // cannot cause an endless loop. The result belongs to the parser, or to whoever owns a direct
    // object passed in.
    const PDFObject* Resolve(const PDFObject* object) const {
        if (object != nullptr && object->GetType() == EPOT_Reference) {
            auto it =
                objects_.find(static_cast<const PDFObjectReference*>(object)->GetObjectNumber());
            return it == objects_.end() ? nullptr : it->second.get();
        }
        return object;
    }

    // The /FDF dictionary: through the trailer's /Root, else the first object that has one.
    const PDFObjectDictionary* FindFdfDictionary() const {
        if (trailer_ != nullptr) {
            // Once /Root leads to a dictionary its answer is final, even when it has no /FDF. The
            // scan below serves data whose trailer is absent or whose /Root leads to no
            // dictionary; it goes by ascending object number, the order of the map.
            if (const auto* root = AsDictionary(Resolve(trailer_->GetObject("Root")))) {
                return AsDictionary(Resolve(root->GetObject("FDF")));
            }
        }
        for (const auto& [number, object] : objects_) {
            if (const auto* dictionary = AsDictionary(object.get())) {
                if (const auto* fdf = AsDictionary(Resolve(dictionary->GetObject("FDF")))) {
                    return fdf;
                }
            }
        }
        return nullptr;
    }

    static const PDFObjectDictionary* AsDictionary(const PDFObject* object) {
        return object != nullptr && object->GetType() == EPOT_Dictionary
                   ? static_cast<const PDFObjectDictionary*>(object)
                   : nullptr;
    }

private:
    // An indirect object's value; one that only names another ("n g R") is that reference.
    std::unique_ptr<PDFObject> TopLevelObject(CTokenData& token) {
        if (token.kind == TK_Int && reader_.PeekIs(TK_Int) &&
            reader_.PeekIs(TK_R, CToken::KW_None, 1)) {
            // Must be read before the two skips, which consume the generation and the "R".
            const auto generation = static_cast<uint16_t>(reader_.Peek(0)->integer);
            reader_.Skip();
            reader_.Skip();
            return std::make_unique<PDFObjectReference>(static_cast<uint32_t>(token.integer),
                                                        generation);
        }
        return builder_.Object(token, 0, 0);
    }

    // The data of a stream up to the next "endstream"; the stream is its dictionary.
    std::unique_ptr<PDFObject> StreamFollows(
        TokenReader& reader, std::unique_ptr<PDFObjectDictionary> dictionary) override {
        reader.Skip();
        const int64_t position = buffer_.GetPosition();
        const size_t from = static_cast<size_t>(std::clamp<int64_t>(position, 0, data_.size()));
        const size_t end = data_.find("endstream", from);
        // The 9 is the length of "endstream": found at offset 120, reading resumes at 129. Without
        // the word the rest of the data is passed over. /Length is not consulted, and brackets or
        // an "endobj" inside the stream do not reach the tokenizer.
        const size_t target = end == std::string_view::npos ? data_.size() : end + 9;
        buffer_.Skip(static_cast<int64_t>(target - from));
        return dictionary;
    }

    // A view, so the bytes must outlive the parser. Positions of buffer_ serve as offsets into it,
    // which requires both to cover the same bytes. The order of these members matters too: reader_
    // is built on buffer_, and builder_ on reader_.
    std::string_view data_;
    MemoryInputBuffer buffer_;
    TokenReader reader_;
    ObjectBuilder builder_;
    std::map<uint32_t, std::unique_ptr<PDFObject>> objects_;
    std::unique_ptr<PDFObjectDictionary> trailer_;
};

// The value of a field as a text: strings as PDF text strings, names (check boxes) as their
// bytes.
std::optional<std::u16string> TextOf(const PDFObject* value) {
    if (value == nullptr) {
        return std::nullopt;
    }
    if (value->GetType() == EPOT_Literal || value->GetType() == EPOT_HexString) {
        return static_cast<const PDFObjectString*>(value)->GetText();
    }
    if (value->GetType() == EPOT_Name) {
        return DecodeTextString(static_cast<const PDFObjectName*>(value)->GetValue());
    }
    // Numbers, arrays and other types are no text, and the walk in Parse then records no value for
    // the field.
    return std::nullopt;
}

// One segment of a dotted name while writing. The value is absent for a node that is merely a
// parent, like "address" in "address.city"; an empty text counts as present and is written as /V.
struct FieldNode {
    std::string partialName;
    std::optional<std::u16string> value;
    std::vector<std::unique_ptr<FieldNode>> kids;
};

// Recurses once per level of the tree, which Serialize keeps to 64 levels at most.
std::unique_ptr<PDFObjectDictionary> WriteField(const FieldNode& node) {
    auto dictionary = std::make_unique<PDFObjectDictionary>();
    dictionary->SetObject("T", std::make_unique<PDFObjectLiteral>(node.partialName));
    if (node.value.has_value()) {
        dictionary->SetObject("V", std::make_unique<PDFObjectLiteral>(*node.value));
    }
    if (!node.kids.empty()) {
        auto kids = std::make_unique<PDFObjectArray>();
        for (const auto& kid : node.kids) {
            kids->Add(WriteField(*kid));
        }
        dictionary->SetObject("Kids", std::move(kids));
    }
    return dictionary;
}

}  // namespace

FdfDocument::FdfDocument() = default;
FdfDocument::~FdfDocument() = default;

std::unique_ptr<FdfDocument> FdfDocument::Open(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return nullptr;
    }
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return nullptr;
    }
    // The data is gone after this call, which works because SetValue stores copies of names and
    // values.
    return Parse(data);
}

std::unique_ptr<FdfDocument> FdfDocument::Parse(std::string_view data) {
    // The whole marker must lie inside the window, so it can start at offset 1019 at the latest.
    const size_t header = data.substr(0, kHeaderWindow).find("%FDF-");
    if (header == std::string_view::npos) {
        return nullptr;
    }
    auto document = std::make_unique<FdfDocument>();
    try {
        // Cutting off what precedes the header keeps the junk away from the tokenizer.
        FdfParser parser(data.substr(header));
        parser.ReadBody();
        const PDFObjectDictionary* fdf = parser.FindFdfDictionary();
        if (fdf == nullptr) {
            return nullptr;
        }
        const PDFObject* fields = parser.Resolve(fdf->GetObject("Fields"));
        // An /FDF dictionary without a field array is still a valid document, just one without
        // fields.
        if (fields == nullptr || fields->GetType() != EPOT_Array) {
            return document;
        }
        // Depth first in file order; a field met twice (a reference loop) is read once.
        std::unordered_set<const PDFObject*> visited;
        // Dictionaries are told apart by address, so two separate fields of the same name are both
        // read and the later value wins. A parent's value is stored before those of its kids.
        auto walk = [&](auto& self, const PDFObjectArray& kids, const std::string& prefix,
                        int depth) -> void {
            // Deeper kids are left out without failing the whole document.
            if (depth > kMaxFieldDepth) {
                return;
            }
            for (size_t i = 0; i < kids.GetCount(); ++i) {
                const PDFObjectDictionary* field =
                    FdfParser::AsDictionary(parser.Resolve(kids.Get(i)));
                if (field == nullptr || !visited.insert(field).second) {
                    continue;
                }
                // A kid without a /T string keeps its parent's name, so its value is stored under
                // that name. Otherwise "first" below "person" becomes "person.first", and a top
                // field gets no leading dot.
                std::string name = prefix;
                if (const auto* partial = field->GetObject("T");
                    partial != nullptr && PDFObjectString::ClassOf(*partial)) {
                    const std::string& text =
                        static_cast<const PDFObjectString*>(partial)->GetValue();
                    name = prefix.empty() ? text : prefix + "." + text;
                }
                if (std::optional<std::u16string> value =
                        TextOf(parser.Resolve(field->GetObject("V")))) {
                    document->SetValue(name, *value);
                }
                const PDFObject* children = parser.Resolve(field->GetObject("Kids"));
                if (children != nullptr && children->GetType() == EPOT_Array) {
                    self(self, *static_cast<const PDFObjectArray*>(children), name, depth + 1);
                }
            }
        };
        walk(walk, *static_cast<const PDFObjectArray*>(fields), std::string(), 0);
    } catch (const CCore_Exception&) {
        // Fields read before the error are dropped with the document, so a caller does not get a
        // partial one.
        return nullptr;
    }
    return document;
}

void FdfDocument::SetValue(std::string_view fullName, std::u16string_view value) {
    if (auto it = index_.find(fullName); it != index_.end()) {
        fields_[it->second].value.assign(value);
        return;
    }
    // The size before the append is the position the new field is about to take.
    index_.emplace(std::string(fullName), fields_.size());
    fields_.push_back({std::string(fullName), std::u16string(value)});
}

// Kids are grouped under their parent where it first appears, so the order can change on the way:
// "a.x", "b", "a.y" reads back as "a.x", "a.y", "b".
std::string FdfDocument::Serialize() const {
    // Fully qualified names become the nested /Kids of the format.
    FieldNode root;
    for (const Field& field : fields_) {
        FieldNode* node = &root;
        size_t start = 0;
        // A name of 201 segments gets 63 nodes of one segment each and a 64th holding the other
        // 138 with their dots. Joining them on reading gives the same name.
        for (int depth = 1;; ++depth) {
            // Beyond the depth the reader takes, the rest of the name stays one partial name.
            const size_t dot =
                depth < kMaxFieldDepth ? field.fullName.find('.', start) : std::string::npos;
            const std::string part = field.fullName.substr(
                start, dot == std::string::npos ? std::string::npos : dot - start);
            auto it = std::find_if(node->kids.begin(), node->kids.end(),
                                   [&](const auto& kid) { return kid->partialName == part; });
            if (it == node->kids.end()) {
                node->kids.push_back(std::make_unique<FieldNode>());
                node->kids.back()->partialName = part;
                it = std::prev(node->kids.end());
            }
            node = it->get();
            if (dot == std::string::npos) {
                break;
            }
            start = dot + 1;
        }
        // The node of the last segment may have kids as well, when "a" and "a.b" are both fields.
        node->value = field.value;
    }
    auto fieldArray = std::make_unique<PDFObjectArray>();
    for (const auto& kid : root.kids) {
        fieldArray->Add(WriteField(*kid));
    }
    auto fdf = std::make_unique<PDFObjectDictionary>();
    fdf->SetObject("Fields", std::move(fieldArray));
    PDFObjectDictionary catalog;
    catalog.SetObject("FDF", std::move(fdf));

    CMemory_Output_Buffer out(4096);
    // The comment line of bytes above 127 marks the data as binary, as is the custom in PDF files.
    // The catalog has to be object 1, which the trailer names as /Root.
    out.WriteString("%FDF-1.2\n%\xE2\xE3\xCF\xD3\n1 0 obj\n");
    catalog.Save(out);
    out.WriteString("\nendobj\ntrailer\n<</Root 1 0 R>>\n%%EOF\n");
    return out.GetString();
}

bool FdfDocument::Save(const std::filesystem::path& path) const {
    // Built before the file is opened, since opening truncates what is there.
    const std::string data = Serialize();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    // Closing flushes the buffered bytes, so a late write error shows in the state checked next.
    out.close();
    return out.good();
}

// The pointer goes into fields_ and is valid until SetValue appends a field.
const FdfDocument::Field* FdfDocument::Find(std::string_view fullName) const {
    auto it = index_.find(fullName);
    return it == index_.end() ? nullptr : &fields_[it->second];
}

std::optional<std::string> FdfDocument::NextFieldName(
    std::optional<std::string_view> previous) const {
    size_t index = 0;
    if (previous.has_value()) {
        const Field* field = Find(*previous);
        if (field == nullptr) {
            return std::nullopt;
        }
        // The pointer's distance from the start is the field's position. After the last of three
        // fields this gives 3, which ends the listing; an unknown name ends it too.
        index = static_cast<size_t>(field - fields_.data()) + 1;
    }
    if (index >= fields_.size()) {
        return std::nullopt;
    }
    return fields_[index].fullName;
}

std::optional<std::u16string> FdfDocument::GetValue(std::string_view fullName) const {
    const Field* field = Find(fullName);
    if (field == nullptr) {
        return std::nullopt;
    }
    return field->value;
}

}  // namespace Core
