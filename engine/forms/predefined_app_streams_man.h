#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace Core {

class RasterImage;
class Repository;
class XObjectForm;
struct AnnotationPicture;

// The ready-made appearances of one document: the 18 standard stamps, the comment icon of
// notes (normal and down) and the signature seal. Stamps and icons are parsed from the
// program's artwork once, when first asked for (most documents show none of them), and shared
// by every annotation that shows them; each request for the seal builds a new one. Each is an
// element that draws a form XObject of the document.
class PredefinedAppStreamsMan {
public:
    static constexpr int32_t kStampKinds = 18;

    PredefinedAppStreamsMan();
    virtual ~PredefinedAppStreamsMan();
    PredefinedAppStreamsMan(const PredefinedAppStreamsMan&) = delete;
    PredefinedAppStreamsMan& operator=(const PredefinedAppStreamsMan&) = delete;

    // Keeps the repository (not owned; it outlives the manager); the stamps and icons are built
    // when first asked for, the icons anew after every Build. Errors of decoding or parsing the
    // artwork pass on to the one who asked; what was built stays.
    void Build(Repository* repository);
    // Every stamp and both icons at once.
    void BuildAll();
    // A stamp kind already built keeps its element.
    void BuildStampAppearance(int32_t kind);
    void BuildCommentIconNormal();
    void BuildCommentIconDown();
    void BuildCommentIcons();
    void BuildSignatureSeal();

    // The shared element of the kind, built on first use; empty before Build and for any kind
    // outside 0 to 17.
    std::shared_ptr<RasterImage> GetStampAppearance(int32_t kind) const;
    // The comment icon with its white (normal) or grey (down) panel, built on first use; empty
    // before Build.
    std::shared_ptr<RasterImage> GetCommentIconNormal() const;
    std::shared_ptr<RasterImage> GetCommentIconDown() const;
    // A new seal on every call: a form drawing a form drawing the artwork's form.
    std::shared_ptr<RasterImage> GetSignatureSeal();

private:
    // A form of the artwork's box whose content is the parsed artwork; `stamp` turns the
    // marked-content property names into empty inline lists first.
    std::shared_ptr<XObjectForm> ArtworkForm(const AnnotationPicture& picture, bool compressed,
                                             bool stamp) const;
    // An empty form of the box with resources of its own.
    std::shared_ptr<XObjectForm> EmptyForm(const XObjectForm& like) const;
    // `inner` entered into the form's resources and drawn at the end of its content.
    static void AppendDrawing(XObjectForm& form, std::shared_ptr<XObjectForm> inner);
    std::shared_ptr<RasterImage> BuildCommentIcon(const AnnotationPicture& picture) const;
    // Under the mutex.
    const std::shared_ptr<RasterImage>& StampLocked(int32_t kind) const;
    const std::shared_ptr<RasterImage>& IconLocked(bool down) const;

    Repository* repository = nullptr;
    // Annotations of pages loaded on several threads ask at once.
    mutable std::mutex mutex_;
    mutable std::map<int32_t, std::shared_ptr<RasterImage>> stamps;
    mutable std::shared_ptr<RasterImage> commentIconNormal;
    mutable std::shared_ptr<RasterImage> commentIconDown;
    std::shared_ptr<RasterImage> signatureSeal;
};

}  // namespace Core
