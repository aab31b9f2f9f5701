/*
 * Gathers mouse points into strokes and turns them into ink on the page. StartStroke opens a
 * stroke, AddPoint extends it and says what to redraw, and Finish hands the page view to the
 * document view and clears everything; it is reached from the timer or through CommitStroke. The
 * strokes, the current index and the page view belong together and are reset together. The
 * settings take a separate path: the constructor loads them from the registry, and each setter
 * writes them back through Serialize.
 */
#include "app/view/document_views/pencil.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string_view>

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/version.hpp>

#include "app/view/document_views/document_view.h"
#include "app/view/layout/page_view.h"
#include "common/registry/registry.h"

template <class Archive>
void Pencil::Params::serialize(Archive& archive, unsigned int version) {
    // Only the first form is known: settings of a later version are not guessed at.
    if (version > 0)
        boost::throw_exception(boost::archive::archive_exception(
            boost::archive::archive_exception::unsupported_class_version));
    // A binary archive keeps no member names, just the values in this order. Moving a line would
    // make settings already stored read into the wrong members.
    archive& BOOST_SERIALIZATION_NVP(Color);
    archive& BOOST_SERIALIZATION_NVP(Width);
    archive& BOOST_SERIALIZATION_NVP(Opacity);
}

// Written into the archive and handed back to serialize as its version. The check there runs on
// saving too, so raising this number alone would make SaveParams return false.
BOOST_CLASS_VERSION(Pencil::Params, 0)

namespace {

// Halves away from zero, as every pixel position of the view.
int32_t RoundPixel(float value) {
    return static_cast<int32_t>(std::lround(value));
}

// The bytes every archive written with our flags begins with: the signature's length and text.
bool BeginsWithArchiveHeader(const std::string& bytes) {
    // An empty archive with the same flags yields the header to compare with. The inner scope ends
    // the archive before its bytes are taken.
    std::ostringstream empty;
    { boost::archive::binary_oarchive archive(empty, 0); }
    const std::string header = empty.str();
    // The text has 22 characters, so 8 + 22 = 30 bytes are compared. The rest of the header is
    // left to the archive reader.
    const size_t signature = sizeof(uint64_t) + std::string_view("serialization::archive").size();
    return header.size() >= signature && bytes.size() >= signature &&
           bytes.compare(0, signature, header, 0, signature) == 0;
}

}  // namespace

Pencil::Pencil(DocumentView& view) : view_(view), timer_(*this, nullptr) {
    // The result can be ignored: on failure params_ keeps the defaults of Params.
    LoadParams(params_);
}

Pencil::~Pencil() {
    // Strokes not yet committed are dropped with the object, so CommitStroke has to come before.
    timer_.Start(0);
}

void Pencil::StartStroke(const POINT& point, const std::shared_ptr<PageView>& pageView) {
    if (!pageView)
        return;
    timer_.Start(kCommitMilliseconds);
    // Replaced without a look at earlier strokes. All strokes are converted with this one page's
    // index, so those of another page must be finished before the call.
    pageView_ = pageView;
    // From -1 the first stroke gets index 0, the place of the element pushed next. Counter and
    // vector have to grow together.
    ++currentStroke_;
    strokes_.push_back(std::make_shared<Stroke>());
    Math::Point pagePoint;
    view_.ClientToPage(pagePoint,
                       Math::Point(static_cast<float>(point.x), static_cast<float>(point.y)),
                       pageView->PageIndex());
    strokes_.back()->push_back(pagePoint);
}

RECT Pencil::AddPoint(const POINT& point) {
    // After Finish the index is -1 and the page view is null, so a late mouse move ends here.
    if (currentStroke_ < 0 || currentStroke_ >= static_cast<int32_t>(strokes_.size()) || !pageView_)
        return RECT{0, 0, 0, 0};
    Stroke& stroke = *strokes_[static_cast<size_t>(currentStroke_)];
    const int32_t pageIndex = pageView_->PageIndex();
    Math::Point previous;
    // The last point is converted again, not remembered in window pixels, so the band is right
    // even if the view has moved since.
    if (!stroke.empty())
        view_.PageToClient(previous, stroke.back(), pageIndex);
    else
        previous = Math::Point(static_cast<float>(point.x), static_cast<float>(point.y));
    Math::Point pagePoint;
    view_.ClientToPage(pagePoint,
                       Math::Point(static_cast<float>(point.x), static_cast<float>(point.y)),
                       pageIndex);
    stroke.push_back(pagePoint);
    // With width 1 the margin is 2: a segment from (10, 20) to (15, 18) gives the band {8, 16, 18,
    // 23}. The extra 1 at the right and bottom is there because a RECT excludes those edges.
    const int32_t margin = std::max<int32_t>(PenWidth(), 1) + 1;
    const int32_t fromX = RoundPixel(previous.x);
    const int32_t fromY = RoundPixel(previous.y);
    return RECT{std::min(fromX, point.x) - margin, std::min(fromY, point.y) - margin,
                std::max(fromX, point.x) + margin + 1, std::max(fromY, point.y) + margin + 1};
}

void Pencil::Finish() {
    timer_.Start(0);
    if (pageView_ && pageView_->IsPlaced()) {
        // Has to run before the strokes are cleared: just the page view is passed. Without a page
        // view, as on a second call, nothing is created.
        view_.CreateInkFromPencil(*pageView_);
        view_.Refresh();
    }
    currentStroke_ = -1;
    strokes_.clear();
    pageView_.reset();
}

void Pencil::OnTimer(Timer&) {
    // A stroke may last longer than the pause, and committing here would cut it in two.
    if (!drawing_)
        Finish();
}

void Pencil::SetColor(int32_t color) {
    // Drops the top byte: 0x7F123456 becomes 0x123456.
    params_.Color = color & 0xFFFFFF;
    // A failed write is not reported; the colour still holds for this pencil.
    SaveParams(params_);
}

void Pencil::SetOpacity(int32_t opacity) {
    params_.Opacity = opacity;
    SaveParams(params_);
}

void Pencil::SetWidth(float width) {
    params_.Width = width;
    SaveParams(params_);
}

std::vector<std::vector<POINT>> Pencil::WindowStrokes() const {
    std::vector<std::vector<POINT>> out;
    if (!pageView_)
        return out;
    for (const std::shared_ptr<Stroke>& stroke : strokes_) {
        std::vector<POINT> points;
        for (const Math::Point& point : *stroke) {
            Math::Point client;
            view_.PageToClient(client, point, pageView_->PageIndex());
            // Rounded as in AddPoint, so that the drawn points fall within the band it returned.
            points.push_back(POINT{RoundPixel(client.x), RoundPixel(client.y)});
        }
        out.push_back(std::move(points));
    }
    return out;
}

std::string Pencil::Serialize(const Params& params) {
    std::ostringstream bytes;
    {
        // The flags must match those in BeginsWithArchiveHeader and Deserialize, or the header
        // check would refuse our own bytes.
        boost::archive::binary_oarchive archive(bytes, 0);
        archive << boost::serialization::make_nvp("object", params);
    }
    return bytes.str();
}

bool Pencil::Deserialize(const std::string& bytes, Params& params) {
    try {
        // The archive reader takes the first bytes for the length of its signature and
        // allocates that much before it checks anything: stored bytes that do not begin with the
        // header of an archive of ours are refused before it sees them.
        if (!BeginsWithArchiveHeader(bytes))
            return false;
        std::istringstream in(bytes);
        boost::archive::binary_iarchive archive(in, 0);
        // Read into a local first: an archive that breaks off after the colour must not leave
        // params half changed.
        Params read;
        archive >> boost::serialization::make_nvp("object", read);
        params = read;
        return true;
    } catch (const boost::archive::archive_exception&) {
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

bool Pencil::LoadParams(Params& params) {
    std::string bytes;
    if (!Registry::ReadBinaryString(HKEY_CURRENT_USER, kSettingsKey, kSettingsValue, bytes))
        return false;
    return Deserialize(bytes, params);
}

bool Pencil::SaveParams(const Params& params) {
    std::string bytes;
    try {
        // Serialized in full before the registry is touched, so a failure here leaves the stored
        // settings as they were.
        bytes = Serialize(params);
    } catch (const std::exception&) {
        return false;
    }
    return Registry::WriteBinary(HKEY_CURRENT_USER, kSettingsKey, kSettingsValue,
                                 reinterpret_cast<const uint8_t*>(bytes.data()),
                                 static_cast<uint32_t>(bytes.size()));
}
