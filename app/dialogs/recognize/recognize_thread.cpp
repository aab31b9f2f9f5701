#include "app/dialogs/recognize/recognize_thread.h"

#include <exception>

#include "common/sync/event.h"
#include "engine/render/images/image1.h"
#include "ocr/ocr_page_job.h"
#include "platform/utf8/utf8.h"

CRecognize_Thread::~CRecognize_Thread() {
    Stop();
}

bool CRecognize_Thread::Start(RecognitionClient* dialog, std::shared_ptr<Core::Image1> image,
                              Event* ready) {
    if (IsRunning())
        return false;
    dialog_ = dialog;
    image_ = std::move(image);
    ready_ = ready;
    cancel_.store(0);
    progress_.store(0);
    return Thread::Start();
}

void CRecognize_Thread::Stop() {
    cancel_.store(1);
    // A dialog that never came up must not leave the worker waiting for it.
    if (ready_ != nullptr && IsRunning())
        ready_->Set();
    Wait();
}

uint32_t CRecognize_Thread::Run() {
    if (ready_ != nullptr)
        ready_->Wait(Event::kInfinite);
    if (cancel_.load() != 0)
        return kRecognized;
    if (!image_)
        return kNoImage;
    std::string text;
    try {
        Ocr::OcrPageJob job;
        job.SetImage(image_);
        text = job.Recognize(&cancel_, &progress_);
    } catch (const std::exception&) {
        // A picture that cannot be read gives no text, as a failed recognition does.
        text.clear();
    }
    // The engine writes UTF-8.
    const std::u16string wide = Platform::Utf8::Decode(text);
    if (cancel_.load() == 0 && !IsStopRequested() && dialog_ != nullptr)
        dialog_->OnDone(wide);
    return kRecognized;
}
