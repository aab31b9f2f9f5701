// pdfcore ocr FILE.pdf PAGE [INDEX] [--progress]: the text of one image of a page, decoded and
// read by the OCR page job as the recognition dialog's worker runs it.
#include <atomic>
#include <charconv>
#include <chrono>
#include <exception>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/document/model/page.h"
#include "engine/page/elements/decoded_element_image.h"
#include "engine/page/elements/inline_image.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/elements/x_object_image.h"
#include "engine/render/images/image1.h"
#include "ocr/ocr_page_job.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/engine_document.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {

namespace {

// Recognises one image of one PDF page and prints its text. CollectImages walks the page's element
// tree, the chosen image is decoded while the page's content is locked, and an OcrPageJob then
// reads it on a worker thread as the calling thread reports progress. Page and image numbers count
// from 1, which ParseCount enforces. A bad number returns 2, a failed load or decode 1.
bool ParseCount(const std::string& text, int32_t& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && value >= 1;
}

// The page's image XObjects and inline images in the order the element tree holds them.
void CollectImages(const Core::PageElement& element, std::vector<const Core::PageElement*>& out) {
    // Works depth first, so images inside a nested sequence are numbered before those that follow
    // it: A, [B, C], D gives 1 to 4. Other kinds of element are passed over.
    const int32_t kind = element.GetType();
    if (kind == Core::PageElement::kInlineImage) {
        // The list does not own the elements; its pointers hold only as long as the page's content
        // stays as it is.
        out.push_back(&element);
    } else if (kind == Core::PageElement::kRasterImage) {
        const auto& object = static_cast<const Core::RasterImage&>(element).GetXObject();
        // An external object of another subtype is neither counted nor searched for images inside
        // it.
        if (object && object->GetSubtype() == Core::XObject::kImage) {
            out.push_back(&element);
        }
    } else if (kind == Core::PageElement::kSequence || kind == Core::PageElement::kMarkedSequence ||
               kind == Core::PageElement::kMarkedSequenceWithProperties) {
        for (const auto& child :
             static_cast<const Core::PageElementSequence&>(element).GetChildren()) {
            CollectImages(*child, out);
        }
    }
}

}  // namespace

int RunOcrPage(const std::string& path, const std::string& page_text, const std::string& index_text,
               bool progress_wanted, std::ostream& out, std::ostream& err) {
    int32_t index = 1;
    // An empty INDEX keeps the default of 1. This can be checked before loading, whereas the page
    // number needs the document's page count.
    if (!index_text.empty() && !ParseCount(index_text, index)) {
        err << "pdfcore ocr: INDEX is an image's number from 1, not '" << index_text << "'\n";
        return 2;
    }
    ToolDocument document;
    if (!LoadDocument(document, path, err)) {
        return 1;
    }
    int32_t number = 0;
    if (!ParseCount(page_text, number) || number > document.GetPageCount()) {
        err << "pdfcore ocr: " << NoPageText(page_text, document.GetPageCount()) << "\n";
        return 2;
    }
    // Declared outside the try block because it is used after the page lock is gone.
    std::shared_ptr<Core::Image1> image;
    try {
        Core::Page* page = LoadPage(document, number, err);
        if (page == nullptr)
            return 1;
        // Held while the pointers are gathered and the image decoded, then released at the end of
        // the block, so the long recognition does not keep the page locked.
        std::lock_guard content(page->GetContentLock());
        std::vector<const Core::PageElement*> images;
        for (const auto& child : page->GetContent().GetChildren()) {
            CollectImages(*child, images);
        }
        if (index > static_cast<int32_t>(images.size())) {
            err << "pdfcore ocr: page " << number << " of " << path << " has no image " << index
                << " (" << images.size() << " images)\n";
            return 1;
        }
        // The number from 1 becomes a position from 0: INDEX 2 takes images[1]. The check above
        // keeps it within the list.
        image = Core::DecodedElementImage(*images[static_cast<size_t>(index - 1)]);
    } catch (const std::exception& e) {
        err << "pdfcore ocr: image " << index << " of page " << number
            << " cannot be decoded: " << FailureText(e) << "\n";
        return 1;
    }
    // An image whose data did not decode was never given samples: there is nothing to read.
    if (!image) {
        err << "pdfcore ocr: image " << index << " of page " << number << " cannot be decoded\n";
        return 1;
    }
    // As the recognition worker: a job per page, the image set, recognised on a thread of its
    // own while another follows the progress.
    Ocr::OcrPageJob job;
    try {
        job.SetImage(image);
    } catch (const std::exception& e) {
        err << "pdfcore ocr: image " << index << " of page " << number
            << " cannot be decoded: " << FailureText(e) << "\n";
        return 1;
    }
    // SetImage can also end without an exception and still leave the job with no image, so this is
    // tested apart.
    if (!job.HasImage()) {
        err << "pdfcore ocr: image " << index << " of page " << number
            << " converts to no pixel map\n";
        return 1;
    }
    std::atomic<uint8_t> cancel{0};
    std::atomic<int32_t> progress{-1};
    std::atomic<bool> done{false};
    std::string text;
    std::thread worker([&]() {
        // The worker writes text and this thread leaves it alone until the join, so it needs no
        // lock.
        text = job.Recognize(&cancel, &progress);
        done.store(true);
    });
    int32_t shown = -1;
    // Without --progress the loop is skipped and the join does the waiting.
    while (progress_wanted) {
        // Read before the percentage: once done is seen as true, the value loaded next is the
        // final one. The other order could miss it.
        const bool finished = done.load();
        const int32_t now = progress.load();
        if (now != shown && now >= 0) {
            err << now << "%\n";
            shown = now;
        }
        if (finished) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Needed even after done was seen, since text may be read only once the worker has ended.
    worker.join();
    out << text;
    return 0;
}

}  // namespace PdfcoreTool
