#pragma once

#include <cstdint>
#include <memory>

namespace Core {

class CPDF_Array;
class PDFFile;
class PDFObjectArray;
class PDFObjectReference;
class PDFObjectResolver;

// An explicit destination: a target page and one of the eight views of it. A coordinate or
// zoom of 0 stands for "unspecified" (null in the array).
class CPDF_Destination {
public:
    enum Kind : int32_t {
        kXYZ = 0,
        kFit = 1,
        kFitH = 2,
        kFitV = 3,
        kFitR = 4,
        kFitB = 5,
        kFitBH = 6,
        kFitBV = 7,
    };

    // No page (index -1), kind XYZ, every number 0.
    CPDF_Destination();
    // XYZ on a page object.
    CPDF_Destination(const PDFObjectReference& page, float left, float top, float zoom);
    // XYZ on a page number (remote destinations).
    CPDF_Destination(int32_t pageIndex, float left, float top, float zoom);
    // A view without coordinates on a page object.
    CPDF_Destination(const PDFObjectReference& page, Kind kind);
    // Parses a destination array (null counts as an empty array). Throws
    // COutline_Hierarchy_Exception code 38: "Destination array is broken", "Destination type
    // not Name", "Unknown Destination format", "Wrong Destination Array Count".
    CPDF_Destination(PDFObjectResolver& file, const PDFObjectArray* array);
    // The same for the array a wrapper holds or names; the wrapper's own errors pass on.
    CPDF_Destination(PDFFile& file, CPDF_Array& array);
    CPDF_Destination(const CPDF_Destination& other);
    CPDF_Destination& operator=(const CPDF_Destination& other);
    CPDF_Destination(CPDF_Destination&&) noexcept;
    CPDF_Destination& operator=(CPDF_Destination&&) noexcept;
    ~CPDF_Destination();

    const PDFObjectReference* GetPageReference() const noexcept { return page_.get(); }
    int32_t GetPageIndex() const noexcept { return pageIndex_; }
    Kind GetKind() const noexcept { return kind_; }
    bool IsPageGivenByIndex() const noexcept { return pageByIndex_; }
    float GetZoom() const noexcept { return zoom_; }
    float GetLeft() const noexcept { return left_; }
    float GetTop() const noexcept { return top_; }
    float GetRight() const noexcept { return right_; }
    float GetBottom() const noexcept { return bottom_; }

    // [page /Kind numbers...]: the page reference, else the page index; numbers as reals, 0 as
    // null.
    std::unique_ptr<PDFObjectArray> ToArray() const;

private:
    std::unique_ptr<PDFObjectReference> page_;
    int32_t pageIndex_ = -1;
    Kind kind_ = kXYZ;
    bool pageByIndex_ = false;
    float zoom_ = 0.0f;
    float left_ = 0.0f;
    float top_ = 0.0f;
    float right_ = 0.0f;
    float bottom_ = 0.0f;
};

}  // namespace Core
