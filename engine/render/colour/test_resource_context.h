/*
 * Turns short PDF text into objects, keeps them by number in memory, and serves them to resources
 * through the ResourceContext interface. A test fills the file with Put and passes the context to
 * Load or Save; references then resolve against the same map, and objects added by a save land
 * there too. GetColorSpace picks a class by name and loads it with this same context, so spaces
 * nested in it can be asked for here again. The public counters and lists record what was
 * requested, added and changed.
 */
#pragma once

// Test support: a document stand-in for colour spaces and functions. Numbered objects live in
// memory, stream data is taken as already decoded, and nested colour spaces are made from
// names and arrays as the document's colour-space repository makes them (without sharing).

#include <cctype>
#include <charconv>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/colour/color_space_cie.h"
#include "engine/render/colour/color_space_device.h"
#include "engine/render/colour/color_space_device_n.h"
#include "engine/render/colour/color_space_icc_based.h"
#include "engine/render/colour/color_space_indexed.h"
#include "engine/render/colour/color_space_pattern.h"
#include "engine/render/colour/color_space_separation.h"
#include "engine/render/colour/resource_context.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core::Testing {

// Objects written in PDF syntax, for tests: numbers, names, strings, arrays, dictionaries,
// true, false, null and references "N G R". A dictionary followed by "stream(...)" is a
// stream whose data are the bytes in the parentheses.
class ObjectText {
public:
    // Reads one value and ignores text after it. A missing key or value throws
    // std::invalid_argument.
    static std::unique_ptr<PDFObject> Parse(std::string_view text) {
        ObjectText parser(text);
        return parser.Value();
    }

private:
    explicit ObjectText(std::string_view text) : text_(text) {}

    void Skip() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_])))
            ++at_;
    }
    // Moves past the token only on a match; white space before it is skipped either way, so a
    // failed try can be followed by another.
    bool Take(std::string_view token) {
        Skip();
        if (text_.substr(at_, token.size()) != token)
            return false;
        at_ += token.size();
        return true;
    }
    static bool IsDelimiter(char c) {
        return std::isspace(static_cast<unsigned char>(c)) ||
               std::string_view("[]<>()/").find(c) != std::string_view::npos;
    }
    // Empty at the end of the text or in front of a delimiter. Value relies on this to stop on an
    // unclosed array or dictionary instead of looping.
    std::string_view Word() {
        Skip();
        const size_t start = at_;
        while (at_ < text_.size() && !IsDelimiter(text_[at_]))
            ++at_;
        return text_.substr(start, at_ - start);
    }
    static bool IsInteger(std::string_view word) {
        return !word.empty() && word.find_first_not_of("+-0123456789") == std::string_view::npos;
    }

    std::unique_ptr<PDFObject> Value() {
        // Must be tried before the single "<", which would otherwise take a dictionary for a hex
        // string.
        if (Take("<<")) {
            auto dictionary = std::make_unique<PDFObjectDictionary>();
            while (!Take(">>")) {
                if (!Take("/"))
                    throw std::invalid_argument("key expected");
                const std::string key(Word());
                dictionary->SetObject(key, Value());
            }
            if (!Take("stream("))
                return dictionary;
            // The data run to the first closing parenthesis, with no nesting or escapes, so they
            // cannot hold that character.
            const size_t end = text_.find(')', at_);
            auto stream = std::make_unique<PDFObjectStream>(text_.substr(at_, end - at_));
            at_ = end + 1;
            for (const auto& [key, value] : dictionary->GetEntries())
                stream->SetObject(key, *value);
            return stream;
        }
        if (Take("[")) {
            auto array = std::make_unique<PDFObjectArray>();
            while (!Take("]"))
                array->Add(Value());
            return array;
        }
        if (Take("<")) {
            // Digits are taken in pairs with no space between them: "<4869>" gives the bytes 0x48
            // and 0x69, "Hi". A last digit without a partner is left out.
            const size_t end = text_.find('>', at_);
            std::string bytes;
            for (size_t i = at_; i + 1 < end; i += 2)
                bytes.push_back(
                    static_cast<char>(std::stoi(std::string(text_.substr(i, 2)), nullptr, 16)));
            at_ = end + 1;
            return std::make_unique<PDFObjectHexString>(bytes);
        }
        if (Take("(")) {
            const size_t end = text_.find(')', at_);
            std::string bytes(text_.substr(at_, end - at_));
            at_ = end + 1;
            return std::make_unique<PDFObjectLiteral>(bytes);
        }
        if (Take("/"))
            return std::make_unique<PDFObjectName>(std::string(Word()));
        const std::string_view word = Word();
        if (word == "true" || word == "false")
            return std::make_unique<PDFObjectBool>(word == "true");
        if (word == "null")
            return std::make_unique<PDFObjectNull>();
        // An integer may begin a reference, so two more words are read ahead. "4 0 R" becomes a
        // reference to object 4; in "[0 1 2]" the word after 0 and 1 is 2, not R, so reading goes
        // back to the mark and 0 is a plain integer.
        if (IsInteger(word)) {
            const size_t mark = at_;
            const std::string_view generation = Word();
            if (IsInteger(generation) && Word() == "R")
                return std::make_unique<PDFObjectReference>(
                    static_cast<uint32_t>(std::stoul(std::string(word))),
                    static_cast<uint16_t>(std::stoul(std::string(generation))));
            at_ = mark;
            return std::make_unique<PDFObjectInt>(std::stoll(std::string(word)));
        }
        float value = 0;
        // Reads the number the same way in every locale. It accepts no leading plus sign, so
        // "+1.5" throws.
        const auto result = std::from_chars(word.data(), word.data() + word.size(), value);
        if (word.empty() || result.ec != std::errc())
            throw std::invalid_argument("no object at " + std::string(text_.substr(at_)));
        return std::make_unique<PDFObjectReal>(value);
    }

    std::string_view text_;
    size_t at_ = 0;
};

class MemoryFile final : public PDFObjectResolver {
public:
    // Stores the object under the number; answers a reference to it.
    PDFObjectReference Put(uint32_t number, std::unique_ptr<PDFObject> object) {
        // A number already in use loses its old object, which is freed, so pointers that Get gave
        // for it must not be used afterwards.
        objects_[number] = std::move(object);
        return PDFObjectReference(number, 0);
    }
    PDFObjectReference Put(uint32_t number, std::string_view text) {
        return Put(number, ObjectText::Parse(text));
    }
    PDFObject* Get(uint32_t number) {
        auto found = objects_.find(number);
        return found == objects_.end() ? nullptr : found->second.get();
    }
    // The map is sorted, so its last key is the highest: with objects 4 and 9 the next is 10. Gaps
    // are not filled.
    uint32_t NextNumber() const { return objects_.empty() ? 1 : objects_.rbegin()->first + 1; }

    // The generation is not compared. A number with no object resolves to the one shared null
    // object, as PDF treats a reference to a missing object as null.
    PDFObject* LoadObjByRef(const PDFObjectReference& reference) override {
        PDFObject* object = Get(reference.GetObjectNumber());
        return object != nullptr ? object : &null_;
    }
    // Stream data here is plain; a stream without data cannot be loaded.
    bool LoadStreamData(PDFObjectStream& stream) override {
        // Failed loads count too.
        ++streamLoads;
        if (stream.GetData() == nullptr)
            return false;
        stream.SetDataState(StreamDataState::Decoded);
        return true;
    }

    int streamLoads = 0;

private:
    std::map<uint32_t, std::unique_ptr<PDFObject>> objects_;
    PDFObjectNull null_;
};

class TestResourceContext final : public ResourceContext {
public:
    PDFObjectResolver& GetFile() override { return file; }

    std::shared_ptr<ColorSpace> GetColorSpace(PDFObject* object) override {
        ++colorSpaceRequests;
        // Only used to find the name or array; the original object is what goes to Load below, so
        // that a space given by reference can keep it.
        PDFObject* resolved = object == nullptr ? nullptr : object->Resolve(file);
        if (resolved == nullptr)
            return nullptr;
        if (const auto* name = resolved->AsName(file))
            return Named(name->GetValue(), false);
        const auto* array = resolved->AsArray(file);
        if (array == nullptr || array->GetCount() == 0)
            return nullptr;
        const auto* head = array->Get(0)->AsName(file);
        if (head == nullptr)
            return nullptr;
        std::shared_ptr<ColorSpace> space = Named(head->GetValue(), true);
        // The device spaces are shared instances and take nothing from the array, so they are not
        // loaded.
        if (space != nullptr && space->GetSpaceKind() > ColorSpace::kDeviceCmyk)
            space->Load(object, this);
        return space;
    }

    std::shared_ptr<PDFObjectReference> AddIndirectObject(
        std::shared_ptr<PDFObject> object) override {
        const uint32_t number = file.NextNumber();
        // The file holds a clone, so later changes to the caller's object do not show in it.
        file.Put(number, object->Clone());
        added.push_back(number);
        return std::make_shared<PDFObjectReference>(number, 0);
    }
    void MarkObjectChanged(uint32_t objectNumber) override { changed.insert(objectNumber); }
    bool ShouldRemoveProfileMetadata() override { return removeProfileMetadata; }

    MemoryFile file;
    std::vector<uint32_t> added;
    std::set<uint32_t> changed;
    bool removeProfileMetadata = false;
    int colorSpaceRequests = 0;

private:
    // `array` says whether the name heads an array. The families that take parameters answer null
    // for a bare name, so "/Lab" alone gives no space.
    static std::shared_ptr<ColorSpace> Named(const std::string& name, bool array) {
        if (name == "DeviceGray" || name == "G")
            return ColorSpaceDeviceGray::GetShared();
        if (name == "DeviceRGB" || name == "RGB")
            return ColorSpaceDeviceRgb::GetShared();
        if (name == "DeviceCMYK" || name == "CMYK")
            return ColorSpaceDeviceCmyk::GetShared();
        // An array may name an underlying space, which Load reads into the instance, so it gets
        // one of its own and the shared one stays unchanged.
        if (name == "Pattern")
            return array ? std::make_shared<ColorSpacePattern>() : ColorSpacePattern::GetShared();
        if (!array)
            return nullptr;
        if (name == "CalGray")
            return std::make_shared<ColorSpaceCieGray>();
        if (name == "CalRGB")
            return std::make_shared<ColorSpaceCieRgb>();
        if (name == "Lab")
            return std::make_shared<ColorSpaceCieLab>();
        if (name == "ICCBased")
            return std::make_shared<ColorSpaceIccBased>();
        if (name == "Indexed" || name == "I")
            return std::make_shared<ColorSpaceIndexed>();
        if (name == "Separation")
            return std::make_shared<ColorSpaceSeparation>();
        if (name == "DeviceN")
            return std::make_shared<ColorSpaceDeviceN>();
        return nullptr;
    }
};

}  // namespace Core::Testing
