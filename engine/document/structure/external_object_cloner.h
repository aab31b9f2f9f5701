#pragma once

#include <memory>
#include <vector>

#include "engine/document/structure/clone_map.h"

namespace Core {

class PDFFile;
class PDFObject;
class PDFObjectStream;

// Copies objects of one open file into another with everything they reference, each source
// object once: the clone map tells which source objects are copied already (or are to be
// replaced) and where they live in the target, so shared objects stay shared and cycles (an
// annotation's /P back to its page) close in the copy.
//
// A copied object is registered as a new indirect object of the target before its references
// are followed. Streams are copied with their data as stored (decrypted, still encoded), or as
// decoded when the source holds them decoded in memory; a stream whose data cannot be read
// becomes a new Null object, and the map is left without it.
//
// Object graphs are walked with work lists, never by recursion, so long reference chains and
// deeply nested arrays of a damaged file cannot exhaust the stack.
class ExternalObjectCloner {
public:
    ExternalObjectCloner(PDFFile& source, PDFFile& target, CloneMap& map);
    ExternalObjectCloner(const ExternalObjectCloner&) = delete;
    ExternalObjectCloner& operator=(const ExternalObjectCloner&) = delete;

    // The reference in the target of the copy of the source object. An object that is itself
    // a reference is registered and its copy completed (so the target stays consistent), and
    // then CObjects_Exception code 15 "Reference to reference" is thrown; the map keeps the
    // entry, so a retry with it answers that object. Errors of the source file propagate.
    std::shared_ptr<PDFObjectReference> Clone(const PDFObjectReference& reference);

    // Rewrites a direct object of the target in place: every reference of the source in it, at
    // any depth of its arrays and dictionaries, is made to name the copy of its object.
    void Rewrite(PDFObject& object);

private:
    struct PendingStream {
        PDFObjectStream* source;
        std::shared_ptr<PDFObjectStream> copy;
    };

    // The copy of the object, registered (and queued for rewriting) when it is new.
    std::shared_ptr<PDFObjectReference> Enter(const PDFObjectReference& reference);
    std::shared_ptr<PDFObjectReference> EnterStream(PDFObjectStream& source,
                                                    const PDFObjectReference& reference);
    // Follows the references of one direct value, entering their objects.
    void RewriteValue(PDFObject& value);
    void CopyStreamEntries(const PendingStream& pending);
    // Rewrites queued copies until nothing is left, then reports a deferred failure.
    void Drain();
    std::shared_ptr<PDFObjectReference> NewNull();

    PDFFile& source_;
    PDFFile& target_;
    CloneMap& map_;
    std::vector<std::shared_ptr<PDFObject>> pendingObjects_;
    std::vector<PendingStream> pendingStreams_;
    bool referenceToReference_ = false;
};

}  // namespace Core
