#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include <boost/signals2/connection.hpp>

#include "geometry/matrix.h"
#include "geometry/size.h"

namespace Core {
class Document;
}

// The page sizes of one document as the layouts measure them, and the running sums of the rows
// of a one-page column, so that a layout pass, a scroll or a page lookup over thousands of pages
// costs little more than the pages it shows. Sizes are read from the document once and kept
// until its pages change; the measures of a page matrix are kept until the matrix changes.
class PageGeometry {
public:
    // The pages under one page matrix.
    struct Measures {
        float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
        std::vector<Math::Size> sizes;
        // rowSums[k]: the sum of (height + row gap) over the pages before index k.
        std::vector<double> rowSums;
        float widest = 0.0f;
        float tallest = 0.0f;
    };

    PageGeometry() = default;
    PageGeometry(const PageGeometry&) = delete;
    PageGeometry& operator=(const PageGeometry&) = delete;

    // The measures of the document's pages under the matrix's linear part.
    const Measures& For(Core::Document& document, const Math::Matrix& matrix);
    // Forgets what was read; the next question reads the sizes again.
    void Drop() { stale_ = true; }

private:
    void ReadSizes(Core::Document& document);

    Core::Document* document_ = nullptr;
    std::vector<Math::Size> plain_;
    // Set by the document's signal when pages are inserted, removed or moved.
    std::shared_ptr<std::atomic<bool>> pagesChanged_ = std::make_shared<std::atomic<bool>>(false);
    boost::signals2::scoped_connection connection_;
    bool stale_ = true;
    // The last two matrices asked for: zooming asks for the old and the new one in turn.
    Measures recent_[2];
    int next_ = 0;
};
