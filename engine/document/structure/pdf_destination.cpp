#include "engine/document/structure/pdf_destination.h"

#include <climits>
#include <string>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/structure/object_cast.h"
#include "engine/page/wrappers/pdf_object_wrapper.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {

CPDF_Destination::CPDF_Destination() = default;

CPDF_Destination::CPDF_Destination(const PDFObjectReference& page, float left, float top,
                                   float zoom)
    : page_(std::make_unique<PDFObjectReference>(page.GetObjectNumber(), page.GetGeneration())),
      zoom_(zoom),
      left_(left),
      top_(top) {}

CPDF_Destination::CPDF_Destination(int32_t pageIndex, float left, float top, float zoom)
    : pageIndex_(pageIndex), pageByIndex_(true), zoom_(zoom), left_(left), top_(top) {}

CPDF_Destination::CPDF_Destination(const PDFObjectReference& page, Kind kind)
    : page_(std::make_unique<PDFObjectReference>(page.GetObjectNumber(), page.GetGeneration())),
      kind_(kind) {}

CPDF_Destination::CPDF_Destination(PDFObjectResolver& /*file*/, const PDFObjectArray* array) {
    const size_t count = array == nullptr ? 0 : array->GetCount();
    std::vector<float> numbers;
    for (size_t i = 2; i < count; ++i) {
        const auto* number = DirectAs<PDFObjectNumber>(array->Get(i));
        numbers.push_back(number == nullptr ? 0.0f : static_cast<float>(number->GetReal()));
    }
    if (count < 2) {
        CORE_THROW(COutline_Hierarchy_Exception, 38, "Destination array is broken");
    }
    const PDFObject* page = array->Get(0);
    if (const auto* reference = DirectAs<PDFObjectReference>(page)) {
        page_ = std::make_unique<PDFObjectReference>(reference->GetObjectNumber(),
                                                     reference->GetGeneration());
    } else if (const auto* index = DirectAs<PDFObjectInt>(page)) {
        const int64_t value = index->GetInteger();
        // A page number outside the 32-bit range names no page at all.
        pageIndex_ = value < 0 || value > INT32_MAX ? -1 : static_cast<int32_t>(value);
        pageByIndex_ = true;
    }
    const auto* type = DirectAs<PDFObjectName>(array->Get(1));
    if (type == nullptr) {
        CORE_THROW(COutline_Hierarchy_Exception, 38, "Destination type not Name");
    }
    const std::string& name = type->GetValue();
    switch (count) {
        case 2:
            if (name == "Fit") {
                kind_ = kFit;
            } else if (name == "FitB") {
                kind_ = kFitB;
            } else {
                CORE_THROW(COutline_Hierarchy_Exception, 38, "Unknown Destination format");
            }
            break;
        case 3:
            if (name == "FitH") {
                kind_ = kFitH;
                top_ = numbers[0];
            } else if (name == "FitV") {
                kind_ = kFitV;
                left_ = numbers[0];
            } else if (name == "FitBH") {
                kind_ = kFitBH;
                top_ = numbers[0];
            } else if (name == "FitBV") {
                kind_ = kFitBV;
                left_ = numbers[0];
            } else {
                CORE_THROW(COutline_Hierarchy_Exception, 38, "Unknown Destination format");
            }
            break;
        case 5:
            // Five elements with another name would leave the view undefined: refused like the
            // shorter forms.
            if (name != "XYZ") {
                CORE_THROW(COutline_Hierarchy_Exception, 38, "Unknown Destination format");
            }
            kind_ = kXYZ;
            left_ = numbers[0];
            top_ = numbers[1];
            zoom_ = numbers[2];
            break;
        case 6:
            if (name != "FitR") {
                CORE_THROW(COutline_Hierarchy_Exception, 38, "Unknown Destination format");
            }
            kind_ = kFitR;
            left_ = numbers[0];
            bottom_ = numbers[1];
            right_ = numbers[2];
            top_ = numbers[3];
            break;
        default:
            CORE_THROW(COutline_Hierarchy_Exception, 38, "Wrong Destination Array Count");
    }
}

CPDF_Destination::CPDF_Destination(PDFFile& file, CPDF_Array& array)
    : CPDF_Destination(static_cast<PDFObjectResolver&>(file), array.Get_Array(file)) {}

CPDF_Destination::CPDF_Destination(const CPDF_Destination& other)
    : page_(other.page_ ? std::make_unique<PDFObjectReference>(other.page_->GetObjectNumber(),
                                                               other.page_->GetGeneration())
                        : nullptr),
      pageIndex_(other.pageIndex_),
      kind_(other.kind_),
      pageByIndex_(other.pageByIndex_),
      zoom_(other.zoom_),
      left_(other.left_),
      top_(other.top_),
      right_(other.right_),
      bottom_(other.bottom_) {}

CPDF_Destination& CPDF_Destination::operator=(const CPDF_Destination& other) {
    if (this != &other) {
        *this = CPDF_Destination(other);
    }
    return *this;
}

CPDF_Destination::CPDF_Destination(CPDF_Destination&&) noexcept = default;
CPDF_Destination& CPDF_Destination::operator=(CPDF_Destination&&) noexcept = default;
CPDF_Destination::~CPDF_Destination() = default;

std::unique_ptr<PDFObjectArray> CPDF_Destination::ToArray() const {
    auto array = std::make_unique<PDFObjectArray>();
    if (page_) {
        array->Add(*page_);
    } else {
        array->Add(std::make_unique<PDFObjectInt>(pageIndex_));
    }
    const auto name = [&](const char* text) { array->Add(std::make_unique<PDFObjectName>(text)); };
    const auto number = [&](float value) {
        if (value == 0.0f) {
            array->Add(std::make_unique<PDFObjectNull>());
        } else {
            array->Add(std::make_unique<PDFObjectReal>(value));
        }
    };
    switch (kind_) {
        case kXYZ:
            name("XYZ");
            number(left_);
            number(top_);
            number(zoom_);
            break;
        case kFit:
            name("Fit");
            break;
        case kFitH:
            name("FitH");
            number(top_);
            break;
        case kFitV:
            name("FitV");
            number(left_);
            break;
        case kFitR:
            name("FitR");
            number(left_);
            number(bottom_);
            number(right_);
            number(top_);
            break;
        case kFitB:
            name("FitB");
            break;
        case kFitBH:
            name("FitBH");
            number(top_);
            break;
        case kFitBV:
            name("FitBV");
            number(left_);
            break;
    }
    return array;
}

}  // namespace Core
