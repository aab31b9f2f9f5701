#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

namespace Core {

class RasterImage;
class Repository;
class XObjectForm;

// The built-in appearances of one document: the two note icons, the 18 standard stamps and the
// signature logo as form XObjects of the document, each made on first use and then shared. Every
// request answers a new element painting the shared form, so that annotations never share the
// element they place and draw.
class PredefinedAppStreamsMan {
public:
    static constexpr int32_t kStandardStamps = 18;
    // The slot of the signature logo, after the notes and stamps.
    static constexpr size_t kLogoSlot = 2 + kStandardStamps;

    // The repository (not owned) outlives the manager.
    explicit PredefinedAppStreamsMan(Repository* repository);
    ~PredefinedAppStreamsMan();
    PredefinedAppStreamsMan(const PredefinedAppStreamsMan&) = delete;
    PredefinedAppStreamsMan& operator=(const PredefinedAppStreamsMan&) = delete;

    // The white note icon, a note's normal appearance.
    std::shared_ptr<RasterImage> GetNoteAppearance();
    // The grey note icon, its down appearance.
    std::shared_ptr<RasterImage> GetNoteDownAppearance();
    // The picture of a standard stamp; empty for an index outside 0 to 17.
    std::shared_ptr<RasterImage> GetStampAppearance(int32_t index);
    // The signature logo, which signature widgets made here show above their text.
    std::shared_ptr<RasterImage> GetSignatureLogo();

private:
    // The form of picture slot 0 (note), 1 (note down), 2 + stamp index, or the logo's.
    std::shared_ptr<XObjectForm> Form(size_t slot);

    Repository* repository_;
    std::mutex mutex_;
    std::array<std::shared_ptr<XObjectForm>, kLogoSlot + 1> forms_;
};

}  // namespace Core
