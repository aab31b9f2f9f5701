/*
 * Turns embedded artwork into form XObjects and caches the elements that draw them. A getter of a
 * stamp or icon takes the mutex, answers null while there is no repository, and otherwise fills an
 * empty cache slot through StampLocked or IconLocked; both rely on ArtworkForm, which inflates and
 * parses the bytes. Build therefore has to come first, and the functions named Locked expect the
 * mutex to be held already, as one thread cannot take a std::mutex twice. The seal goes another
 * way: it is wrapped in two more forms and made anew on each request.
 */
#include "engine/forms/predefined_app_streams_man.h"

#include <span>
#include <string>
#include <string_view>

#include "engine/forms/annotation_pictures.h"
#include "engine/page/elements/graphics_parameters.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/x_object_form.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/syntax/codecs/flate_filter.h"
#include "engine/syntax/codecs/malloc_buffer.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

namespace {

std::shared_ptr<RasterImage> Element(std::shared_ptr<XObjectForm> form) {
    return std::make_shared<RasterImage>(std::string(), std::move(form), GraphicsParameters());
}

// The search goes on behind the inserted text, so a replacement that contains `from` is not found
// again. `from` must not be empty, as an empty text is found everywhere.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

PredefinedAppStreamsMan::PredefinedAppStreamsMan() = default;

// Gives up the manager's own shares; an element that an annotation still holds lives on.
PredefinedAppStreamsMan::~PredefinedAppStreamsMan() {
    signatureSeal.reset();
    commentIconDown.reset();
    commentIconNormal.reset();
    stamps.clear();
}

void PredefinedAppStreamsMan::Build(Repository* owner) {
    std::lock_guard lock(mutex_);
    repository = owner;
    // Built again, as every build makes the icons anew; stamps already built stay.
    commentIconNormal.reset();
    commentIconDown.reset();
}

// Holds no lock itself, because each step below takes the mutex on its own.
void PredefinedAppStreamsMan::BuildAll() {
    for (int32_t kind = 0; kind < kStampKinds; ++kind)
        BuildStampAppearance(kind);
    BuildCommentIconNormal();
    BuildCommentIconDown();
}

std::shared_ptr<XObjectForm> PredefinedAppStreamsMan::ArtworkForm(const AnnotationPicture& picture,
                                                                  bool compressed,
                                                                  bool stamp) const {
    std::string content;
    if (compressed) {
        MallocBuffer decoded;
        CFlate_Filter inflater;
        if (!inflater.DecodeMemory(std::span<const uint8_t>(picture.stream, picture.length),
                                   decoded))
            throw std::runtime_error("Artwork stream");
        content.assign(reinterpret_cast<const char*>(decoded.Data()), decoded.Size());
    } else {
        content.assign(reinterpret_cast<const char*>(picture.stream), picture.length);
    }
    // Stamps carry property names the form's resources do not hold: empty inline lists of the
    // same length take their place.
    if (stamp) {
        ReplaceAll(content, "/MC0", "<<>>");
        ReplaceAll(content, "/MC1", "<<>>");
    }
    return XObjectForm::FromContent(repository, picture.box, content);
}

std::shared_ptr<XObjectForm> PredefinedAppStreamsMan::EmptyForm(const XObjectForm& like) const {
    auto form = std::make_shared<XObjectForm>();
    form->bbox = like.bbox;
    form->SetResources(std::make_shared<PageResources>(repository));
    form->SetContent(std::make_shared<PageElementSequence>());
    return form;
}

// The resource entry comes first: it yields the name the new element draws by, and `inner` is
// moved away right after.
void PredefinedAppStreamsMan::AppendDrawing(XObjectForm& form, std::shared_ptr<XObjectForm> inner) {
    const std::string name = form.GetResources()->AddResource(inner);
    form.GetContent()->Append(
        std::make_unique<RasterImage>(name, std::move(inner), GraphicsParameters()));
}

void PredefinedAppStreamsMan::BuildStampAppearance(int32_t kind) {
    std::lock_guard lock(mutex_);
    StampLocked(kind);
}

// ArtworkForm runs before emplace, so an exception leaves no entry and the next request tries
// again. The answer is a reference into the map, which later insertions do not move; the public
// getter copies it while the mutex is still held.
const std::shared_ptr<RasterImage>& PredefinedAppStreamsMan::StampLocked(int32_t kind) const {
    const auto found = stamps.find(kind);
    if (found != stamps.end())
        return found->second;
    return stamps.emplace(kind, Element(ArtworkForm(StandardStamp(kind), true, true)))
        .first->second;
}

// `icon` refers to the cache slot itself, so the assignment fills the cache; the slots are mutable
// because const getters come here.
const std::shared_ptr<RasterImage>& PredefinedAppStreamsMan::IconLocked(bool down) const {
    std::shared_ptr<RasterImage>& icon = down ? commentIconDown : commentIconNormal;
    if (icon == nullptr)
        icon = BuildCommentIcon(down ? NoteDownIcon() : NoteIcon());
    return icon;
}

std::shared_ptr<RasterImage> PredefinedAppStreamsMan::BuildCommentIcon(
    const AnnotationPicture& picture) const {
    std::shared_ptr<XObjectForm> icon = ArtworkForm(picture, true, false);
    // Two empty forms of the icon's box follow the artwork.
    AppendDrawing(*icon, EmptyForm(*icon));
    AppendDrawing(*icon, EmptyForm(*icon));
    return Element(std::move(icon));
}

// Unlike the getter, replaces an icon that exists already. Parsing happens before the lock is
// taken, and if it throws, the former icon stays.
void PredefinedAppStreamsMan::BuildCommentIconNormal() {
    std::shared_ptr<RasterImage> icon = BuildCommentIcon(NoteIcon());
    std::lock_guard lock(mutex_);
    commentIconNormal = std::move(icon);
}

void PredefinedAppStreamsMan::BuildCommentIconDown() {
    std::shared_ptr<RasterImage> icon = BuildCommentIcon(NoteDownIcon());
    std::lock_guard lock(mutex_);
    commentIconDown = std::move(icon);
}

std::shared_ptr<RasterImage> PredefinedAppStreamsMan::GetCommentIconNormal() const {
    std::lock_guard lock(mutex_);
    return repository != nullptr ? IconLocked(false) : nullptr;
}

std::shared_ptr<RasterImage> PredefinedAppStreamsMan::GetCommentIconDown() const {
    std::lock_guard lock(mutex_);
    return repository != nullptr ? IconLocked(true) : nullptr;
}

void PredefinedAppStreamsMan::BuildCommentIcons() {
    BuildCommentIconNormal();
    BuildCommentIconDown();
}

// Both empty forms copy the box of the artwork, so they are made before it is moved into `middle`.
// The logo's bytes are used as they are, without inflating.
void PredefinedAppStreamsMan::BuildSignatureSeal() {
    std::shared_ptr<XObjectForm> artwork = ArtworkForm(SignatureLogo(), false, false);
    std::shared_ptr<XObjectForm> middle = EmptyForm(*artwork);
    std::shared_ptr<XObjectForm> outer = EmptyForm(*artwork);
    AppendDrawing(*middle, std::move(artwork));
    AppendDrawing(*outer, middle);
    signatureSeal = Element(std::move(outer));
}

std::shared_ptr<RasterImage> PredefinedAppStreamsMan::GetStampAppearance(int32_t kind) const {
    std::lock_guard lock(mutex_);
    // Kinds run from 0 to 17, so 18 already answers null, before the artwork is looked up.
    if (repository == nullptr || kind < 0 || kind >= kStampKinds)
        return nullptr;
    return StampLocked(kind);
}

std::shared_ptr<RasterImage> PredefinedAppStreamsMan::GetSignatureSeal() {
    BuildSignatureSeal();
    return signatureSeal;
}

}  // namespace Core
