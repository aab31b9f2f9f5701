#pragma once

// Test support: documents of tagged pages, and the order of their tags, to follow pages through
// page moves, deletions and insertions.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/structure/pdf_page.h"
#include "engine/document/structure/pdf_page_tree.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/test_pdf_builder.h"

namespace Core::Testing {

// A flat tree of `count` pages tagged p0, p1, ... (objects 10, 11, ...), each with its own
// content stream (objects 30, 31, ...) that shows the tag.
inline std::map<uint32_t, std::string> FlatPageObjects(int count, const std::string& prefix = "p") {
    std::map<uint32_t, std::string> objects;
    std::string kids;
    for (int i = 0; i < count; ++i) {
        const uint32_t page = 10 + i;
        const uint32_t content = 30 + i;
        kids += std::to_string(page) + " 0 R ";
        objects[page] = "<< /Type /Page /Parent 2 0 R /Tag (" + prefix + std::to_string(i) +
                        ") /Contents " + std::to_string(content) + " 0 R >>";
        objects[content] = PdfBuilder::Stream("", "BT (" + prefix + std::to_string(i) + ") Tj ET");
    }
    objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
    objects[2] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) +
                 " /MediaBox [0 0 200 200] >>";
    return objects;
}

// The /Tag string of a page object.
inline std::string TagOf(const PdfPage* leaf) {
    const auto& entries = leaf->GetOtherEntries();
    const auto found = entries.find("Tag");
    if (found == entries.end() || found->second->GetType() != EPOT_Literal) {
        return "?";
    }
    return static_cast<const PDFObjectString&>(*found->second).GetValue();
}

// The tags in page-list order; the page tree must list the same leaves in the same order.
inline std::vector<std::string> PageTags(Document& document) {
    std::vector<std::string> tags;
    std::vector<PdfPage*> leaves = document.GetPageTree()->CollectPages();
    EXPECT_EQ(leaves.size(), static_cast<size_t>(document.GetPageCount()));
    for (int32_t i = 0; i < document.GetPageCount(); ++i) {
        PdfPage* leaf = document.GetPageRepository().Find(i)->GetPdfPage();
        EXPECT_EQ(leaf, i < static_cast<int32_t>(leaves.size()) ? leaves[i] : nullptr) << i;
        tags.push_back(TagOf(leaf));
    }
    return tags;
}

}  // namespace Core::Testing
