/*
 * Copies indirect objects of one PDF file into another, along with everything they reach by
 * reference, and turns the references inside the copies to the new object numbers. Clone starts
 * from a reference and Rewrite from a value; both enter what they meet and then drain two work
 * lists until no copy is left with source numbers. The map pairs source references with their
 * copies, so shared objects are copied once and cycles end. Following references through work
 * lists keeps long chains off the call stack.
 */
#include "engine/document/structure/external_object_cloner.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/structure/object_cast.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {

ExternalObjectCloner::ExternalObjectCloner(PDFFile& source, PDFFile& target, CloneMap& map)
    : source_(source), target_(target), map_(map) {}

// The result is the same reference object that the map holds, so changing it would alter what
// later lookups give.
std::shared_ptr<PDFObjectReference> ExternalObjectCloner::Clone(
    const PDFObjectReference& reference) {
    // Held until Drain has finished, because pending streams point into the source's objects.
    PDFFile::AccessGuard access(source_);
    std::shared_ptr<PDFObjectReference> copy = Enter(reference);
    Drain();
    return copy;
}

// Changes the value in place and takes its references as source numbers. A second call on the same
// value would look its target numbers up in the source.
void ExternalObjectCloner::Rewrite(PDFObject& object) {
    PDFFile::AccessGuard access(source_);
    RewriteValue(object);
    Drain();
}

// Each step may add to both lists, so the loop runs until both are empty at once.
void ExternalObjectCloner::Drain() {
    while (!pendingObjects_.empty() || !pendingStreams_.empty()) {
        if (!pendingStreams_.empty()) {
            // Copied and removed before the work starts, since CopyStreamEntries can append to the
            // same list.
            const PendingStream pending = pendingStreams_.back();
            pendingStreams_.pop_back();
            CopyStreamEntries(pending);
            continue;
        }
        const std::shared_ptr<PDFObject> object = pendingObjects_.back();
        pendingObjects_.pop_back();
        RewriteValue(*object);
    }
    // Reported only after all copies are complete; the flag is cleared first so that a later call
    // does not fail for this one.
    if (referenceToReference_) {
        referenceToReference_ = false;
        throw CObjects_Exception(
            15, FormatExceptionMessage(__FILE__, "Core::Document::CloneExternalObject", __LINE__,
                                       "Reference to reference"));
    }
}

// Gives the copy's reference at once, while the copy's content may still hold source numbers until
// Drain gets to it.
std::shared_ptr<PDFObjectReference> ExternalObjectCloner::Enter(
    const PDFObjectReference& reference) {
    auto key = std::make_shared<PDFObjectReference>(reference.GetObjectNumber(),
                                                    reference.GetGeneration());
    if (auto found = map_.find(key); found != map_.end()) {
        return found->second;
    }
    PDFObject* object = source_.LoadObjByRef(reference);
    // Streams go their own way because their data may have to be loaded first.
    if (auto* stream = DirectAs<PDFObjectStream>(object)) {
        return EnterStream(*stream, reference);
    }
    std::shared_ptr<PDFObject> clone = object->Clone();
    std::shared_ptr<PDFObjectReference> copy = target_.AddIndirectObject(clone);
    // Mapped before anything it references is followed, so that cycles end here.
    map_.emplace(std::move(key), copy);
    // For example, source object 7 consisting only of "8 0 R": both are copied and the copy of 7
    // names the copy of 8, then Drain throws.
    if (PDFObjectReference::ClassOf(*clone)) {
        // Damaged: an indirect object that only names another. Its copy is completed like any
        // other, so the target stays consistent, and the failure is reported at the end.
        referenceToReference_ = true;
    }
    pendingObjects_.push_back(std::move(clone));
    return copy;
}

std::shared_ptr<PDFObjectReference> ExternalObjectCloner::EnterStream(
    PDFObjectStream& source, const PDFObjectReference& reference) {
    // Decoded data in memory is the stream's current content, which may differ from the file:
    // it is copied decoded and the writer encodes it again. Otherwise the data as stored.
    const bool decoded = source.GetDataState() == StreamDataState::Decoded;
    // A stream made in memory without data (and no file behind it) is simply empty.
    const bool empty = source.GetDataState() == StreamDataState::NotLoaded &&
                       source.GetDataOffset() == 0 && source.GetSourcePath().empty() &&
                       source.GetDataSize() == 0;
    // Data is read from the file only if memory does not already hold it decoded or decrypted and
    // there is something to read.
    const bool loaded = !decoded && !empty && source.GetDataState() != StreamDataState::Decrypted;
    // Unreadable data costs only this stream: a null object takes its place. It is not mapped, so
    // another reference to the stream tries again.
    if (loaded && !source_.LoadRawStreamData(source)) {
        return NewNull();
    }
    auto copy = std::make_shared<PDFObjectStream>();
    if (source.GetDataSize() > 0) {
        auto* bytes = static_cast<uint8_t*>(std::malloc(source.GetDataSize()));
        if (bytes == nullptr) {
            throw std::bad_alloc();
        }
        std::memcpy(bytes, source.GetData(), source.GetDataSize());
        copy->SetData(bytes, source.GetDataSize());
    }
    // The state tells whether the filters still apply to the bytes. An empty source ends up as
    // Decrypted without data.
    copy->SetDataState(decoded ? StreamDataState::Decoded : StreamDataState::Decrypted);
    // No file holds the copy's bytes until the next save: reading its content (a page being
    // drawn) must not free them.
    copy->SetReleasable(false);
    // The source keeps no raw copy it did not have before.
    if (loaded) {
        source.FreeData();
    }
    std::shared_ptr<PDFObjectReference> target = target_.AddIndirectObject(copy);
    // Mapped before the entries are copied, so a dictionary that leads back to its own stream
    // finds this copy.
    map_.emplace(std::make_shared<PDFObjectReference>(reference.GetObjectNumber(),
                                                      reference.GetGeneration()),
                 target);
    pendingStreams_.push_back({&source, std::move(copy)});
    return target;
}

// Sets all values first, still with source numbers, and then rewrites the references through the
// copy.
void ExternalObjectCloner::CopyStreamEntries(const PendingStream& pending) {
    const PDFObjectStream& source = *pending.source;
    PDFObjectStream& copy = *pending.copy;
    copy.SetFilterName(source.GetFilterName());
    copy.SetFilterArray(source.GetFilterArray());
    copy.SetFilterReference(source.GetFilterReference());
    copy.SetDecodeParmsDictionary(source.GetDecodeParmsDictionary());
    copy.SetDecodeParmsArray(source.GetDecodeParmsArray());
    copy.SetFileSpecification(source.GetFileSpecification());
    copy.SetFFilterName(source.GetFFilterName());
    copy.SetFFilterArray(source.GetFFilterArray());
    copy.SetFDecodeParmsDictionary(source.GetFDecodeParmsDictionary());
    copy.SetFDecodeParmsArray(source.GetFDecodeParmsArray());
    copy.SetDL(source.GetDL());
    for (const auto& [key, value] : source.GetEntries()) {
        copy.SetObject(key, *value);
    }
    // The filter names are missing here because a name holds no references.
    for (PDFObject* member : {static_cast<PDFObject*>(copy.GetFilterArray()),
                              static_cast<PDFObject*>(copy.GetFilterReference()),
                              static_cast<PDFObject*>(copy.GetDecodeParmsDictionary()),
                              static_cast<PDFObject*>(copy.GetDecodeParmsArray()),
                              static_cast<PDFObject*>(copy.GetFileSpecification()),
                              static_cast<PDFObject*>(copy.GetFFilterArray()),
                              static_cast<PDFObject*>(copy.GetFDecodeParmsDictionary()),
                              static_cast<PDFObject*>(copy.GetFDecodeParmsArray())}) {
        // Null stands for a key the stream does not have.
        if (member != nullptr) {
            RewriteValue(*member);
        }
    }
    for (const auto& [key, value] : copy.GetEntries()) {
        RewriteValue(*value);
    }
}

// Walks nested arrays and dictionaries with a stack of its own and stops at references: Enter only
// queues the object behind them.
void ExternalObjectCloner::RewriteValue(PDFObject& value) {
    std::vector<PDFObject*> stack{&value};
    while (!stack.empty()) {
        PDFObject* object = stack.back();
        stack.pop_back();
        switch (object->GetType()) {
            case EPOT_Array: {
                auto* array = static_cast<PDFObjectArray*>(object);
                // Pushed backwards so that elements are taken in order: in [5 0 R 6 0 R], object 5
                // is entered first.
                for (size_t i = array->GetCount(); i > 0; --i) {
                    stack.push_back(array->Get(i - 1));
                }
                break;
            }
            case EPOT_Dictionary:
                for (const auto& [key, entry] :
                     static_cast<PDFObjectDictionary*>(object)->GetEntries()) {
                    stack.push_back(entry.get());
                }
                break;
            case EPOT_Reference: {
                auto* reference = static_cast<PDFObjectReference*>(object);
                const std::shared_ptr<PDFObjectReference> copy = Enter(*reference);
                // If 5 0 R was copied to object 42, the value now reads 42 0 R.
                reference->SetTarget(copy->GetObjectNumber(), copy->GetGeneration());
                break;
            }
            default:
                break;
        }
    }
}

// A real null object keeps the reference in the target resolvable.
std::shared_ptr<PDFObjectReference> ExternalObjectCloner::NewNull() {
    return target_.AddIndirectObject(std::make_shared<PDFObjectNull>());
}

}  // namespace Core
