#pragma once

// Test support: PDF files made of numbered object bodies, loaded through the file reader.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/base/runtime/core_exception.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "tests/support/test_scratch_folder.h"

namespace Core::Testing {

class DocumentFileTest : public ::testing::Test {
protected:
    // The objects in one classic section; the trailer gets /Size and the given entries.
    std::unique_ptr<PDFFile> LoadObjects(const std::map<uint32_t, std::string>& objects,
                                         const std::string& trailer = "/Root 1 0 R") {
        PdfBuilder pdf;
        uint32_t size = 1;
        for (const auto& [number, body] : objects) {
            pdf.Object(number, body);
            size = std::max(size, number + 1);
        }
        const int64_t xref =
            pdf.Xref(pdf.Objects(), "/Size " + std::to_string(size) + " " + trailer);
        auto file = std::make_unique<PDFFile>();
        file->Load(scratch_.Write("doc-" + std::to_string(++files_) + ".pdf", pdf.Finish(xref)));
        return file;
    }

    static PDFObject* Get(PDFFile& file, uint32_t number) {
        return file.LoadObjByRef(PDFObjectReference(number, 0));
    }

    static PDFObjectDictionary* GetDictionary(PDFFile& file, uint32_t number) {
        PDFObject* object = Get(file, number);
        return object->GetType() == EPOT_Dictionary ? static_cast<PDFObjectDictionary*>(object)
                                                    : nullptr;
    }

    // The what() of the exception the action throws, checked for class and code; a note when it
    // throws nothing or something else.
    template <class Exception, class Action>
    static std::string ErrorOf(Action&& action, int32_t code) {
        try {
            action();
        } catch (const Exception& e) {
            if constexpr (std::is_base_of_v<CCore_Exception, Exception>) {
                EXPECT_EQ(e.GetCode(), code) << e.what();
            }
            return e.what();
        } catch (const std::exception& e) {
            return std::string("wrong exception: ") + e.what();
        }
        return "(no exception)";
    }

    ScratchFolder scratch_;
    int files_ = 0;
};

}  // namespace Core::Testing
