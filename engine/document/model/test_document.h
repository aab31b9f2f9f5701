#pragma once

// Test support: engine documents over small files made of numbered object bodies.

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/document.h"
#include "engine/document/structure/file_info.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "tests/support/test_scratch_folder.h"

namespace Core::Testing {

// A document whose host answers the password request as told and counts SetModified.
class TestDocument final : public Document {
public:
    bool RequestPassword() override {
        ++passwordRequests;
        return allowOpen;
    }
    void SetModified() override { ++modifiedCalls; }

    bool allowOpen = true;
    int passwordRequests = 0;
    int modifiedCalls = 0;
};

// The document argument of actions that use nothing of the document that holds the history: an
// empty document, made once.
inline Document& UnusedDocument() {
    static TestDocument document;
    return document;
}

// Records the pages in the order they load; throws for the page at `failing`. The load of the
// page at `holding` waits in the middle until Release, which keeps the loader busy with it.
class LoadRecorder : public CoreColontitleMng {
public:
    LoadRecorder(Document& document, int32_t failing, int32_t holding = -1)
        : CoreColontitleMng(document), document_(document), failing_(failing), holding_(holding) {}
    void OnPageLoaded(Page& page) override {
        const int32_t index = document_.GetPageIndex(&page);
        std::unique_lock lock(mutex);
        order.push_back(index);
        if (index == holding_) {
            held_ = true;
            changed_.notify_all();
            changed_.wait(lock, [this] { return released_; });
        }
        if (index == failing_) {
            throw std::runtime_error("broken content");
        }
    }
    std::vector<int32_t> Order() {
        std::lock_guard lock(mutex);
        return order;
    }
    // Waits until the held page's load has reached the manager.
    void WaitUntilHeld() {
        std::unique_lock lock(mutex);
        changed_.wait(lock, [this] { return held_; });
    }
    void Release() {
        std::lock_guard lock(mutex);
        released_ = true;
        changed_.notify_all();
    }

    std::mutex mutex;
    std::vector<int32_t> order;

private:
    Document& document_;
    int32_t failing_;
    int32_t holding_;
    std::condition_variable changed_;
    bool held_ = false;
    bool released_ = false;
};

// Two pages (the second turned a quarter and smaller), a content stream, and object 12, which
// nothing refers to.
inline std::map<uint32_t, std::string> TwoPageObjects() {
    return {
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 612 792] >>"},
        {3, "<< /Type /Page /Parent 2 0 R /Contents 5 0 R >>"},
        {4, "<< /Type /Page /Parent 2 0 R /Rotate 90 /MediaBox [0 0 200 100] >>"},
        {5, PdfBuilder::Stream("", "BT /F1 12 Tf (one) Tj ET")},
        {12, "(unreferenced)"},
    };
}

// TwoPageObjects with the catalog's entries beyond /Type and /Pages given, and objects they may
// name: an outline of one item (8, 9), a script action (10), a text field (11) and an embedded
// file "notes.txt" (20, 21).
inline std::map<uint32_t, std::string> RichObjects(const std::string& catalogEntries) {
    std::map<uint32_t, std::string> objects = TwoPageObjects();
    objects[1] = "<< /Type /Catalog /Pages 2 0 R " + catalogEntries + " >>";
    objects[8] = "<< /Type /Outlines /First 9 0 R /Last 9 0 R /Count 1 >>";
    objects[9] = "<< /Title (Chapter) /Parent 8 0 R /Dest [3 0 R /Fit] >>";
    objects[10] = "<< /S /JavaScript /JS (this.print\\(\\)) >>";
    objects[11] = "<< /FT /Tx /T (name) /V (value) >>";
    objects[20] = "<< /Type /Filespec /F (notes.txt) /EF << /F 21 0 R >> >>";
    objects[21] = PdfBuilder::Stream("/Type /EmbeddedFile", "hello");
    return objects;
}

inline constexpr const char* kAttachmentEntry =
    "/Names << /EmbeddedFiles << /Names [(notes.txt) 20 0 R] >> >>";

class DocumentTest : public ::testing::Test {
protected:
    // A file of the objects in one classic section; the trailer gets /Size and the entries.
    std::filesystem::path WriteFile(const std::string& name,
                                    const std::map<uint32_t, std::string>& objects,
                                    const std::string& trailer = "/Root 1 0 R") const {
        PdfBuilder pdf;
        uint32_t size = 1;
        for (const auto& [number, body] : objects) {
            pdf.Object(number, body);
            size = std::max(size, number + 1);
        }
        const int64_t xref =
            pdf.Xref(pdf.Objects(), "/Size " + std::to_string(size) + " " + trailer);
        return scratch_.Write(name, pdf.Finish(xref));
    }

    // A loaded document of the objects.
    std::unique_ptr<TestDocument> Open(const std::map<uint32_t, std::string>& objects,
                                       const std::string& trailer = "/Root 1 0 R") {
        auto document = std::make_unique<TestDocument>();
        const bool loaded = document->Load(
            WriteFile("doc-" + std::to_string(++files_) + ".pdf", objects, trailer), {});
        EXPECT_TRUE(loaded);
        return document;
    }

    // The names in the scratch folder, recursively, so that left-over files show.
    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch_.Path())) {
            names.push_back(std::filesystem::relative(entry.path(), scratch_.Path()).string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    ScratchFolder scratch_;
    int files_ = 0;
};

}  // namespace Core::Testing
