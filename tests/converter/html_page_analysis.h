/*
 * Builds a one-page PDF in memory and runs a page of a file through collection, table analysis and
 * element extraction, leaving the results open to the tests. OnePage gives the bytes, which a test
 * writes to disk, and Page loads that file and does all the work in its constructor. The results
 * point into the loaded document, so they are used only while the Page lives.
 */
#pragma once

// Test support: a one-page file written object by object, and its page collected and analysed
// as the HTML converter's job does it.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "convert/html/html_page_element_extractor.h"
#include "convert/html_cell_text_param_analyser.h"
#include "convert/page_tables.h"
#include "convert/preprocessing/page_element_extractor.h"
#include "convert/preprocessing/page_transform.h"
#include "convert/working_sequence.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/syntax/parser/test_pdf_builder.h"

namespace Converter::HtmlConverter::HtmlPageAnalysis {

namespace fs = std::filesystem;
using Core::Testing::PdfBuilder;

class Document final : public Core::Document {
public:
    bool RequestPassword() override { return true; }
};

// A page of the file, collected and analysed as the converter's job does it, with its
// elements numbered.
class Page {
public:
    explicit Page(const fs::path& pdf) {
        // Assertions that return cannot be used in a constructor, so a failed load is recorded
        // without stopping here.
        EXPECT_TRUE(document.Load(pdf, {}));
        data.page = document.GetPageRepository().GetLoadedPage(0);
        CollectPageElements(*data.page, data.elements);
        auto analyser = std::make_shared<CellTextParamAnalyser>();
        analyser->SetPageRotation(data.page->GetRotate());
        ExtractPageTables(data, parts, analyser, {});
        // Runs after the table step, which has by then updated the page data it reads.
        extractor.Extract(data);
        transform =
            Preprocessing::GetPageTransform(*data.page, Preprocessing::kHtmlInchesPerPoint, 1);
    }
    // The body runs before the members are destroyed, so the document still exists while the
    // elements are released.
    ~Page() { ReleasePageElements(data.elements, parts); }

    Document document;
    PageData data;
    OwnedParts parts;
    PageElementExtractor extractor;
    Math::Matrix transform;
};

inline std::string OnePage(const std::string& content, const std::string& resources,
                           const std::vector<std::string>& objects,
                           const std::string& rotate = "0") {
    PdfBuilder pdf;
    pdf.Object(1, "<</Type /Catalog /Pages 2 0 R>>");
    pdf.Object(2, "<</Type /Pages /Kids [3 0 R] /Count 1>>");
    pdf.Object(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Rotate " + rotate +
                      " /Contents 4 0 R /Resources <<" + resources + ">>>>");
    pdf.Object(4, PdfBuilder::Stream("", content));
    // Further objects are numbered from 5 in list order, and the resources must refer to them so.
    // After two of them number is 7, the highest number plus one, as /Size requires.
    uint32_t number = 5;
    for (const std::string& object : objects)
        pdf.Object(number++, object);
    const int64_t xref =
        pdf.Xref(pdf.Objects(), "/Size " + std::to_string(number) + " /Root 1 0 R");
    return pdf.Finish(xref);
}

}  // namespace Converter::HtmlConverter::HtmlPageAnalysis
