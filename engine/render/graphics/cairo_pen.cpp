#include "engine/render/graphics/cairo_pen.h"

#include <cmath>
#include <vector>

#include "engine/render/graphics/cairo_brush.h"

namespace Graphics {

namespace {

constexpr int32_t kCapFlat = 0;
constexpr int32_t kCapSquare = 1;
constexpr int32_t kCapRound = 2;
constexpr int32_t kJoinMiter = 0;
constexpr int32_t kJoinBevel = 1;
constexpr int32_t kJoinRound = 2;

// The unsmoothed pixel-wide band centred at c takes the pixel row r with c - 1 <= r < c, that
// is ceil(c) - 1 (its upper edge holds, its lower one does not), and the same for columns; a
// centre on a pixel edge would take the pixel before it. The peers give a hairline (width 0)
// floor(c), the pixel its centre lies in, and a line of width w < 1 pixel the row its edges
// c - w/2 and c + w/2 round to, floor(c - w/2 + 1/2). Both are ceil(c + shift) - 1 with the
// shifts below; the last 1/64 keeps a centre on a pixel edge off the tie. The path's points, in
// device space, move right and down by the shift.
void ShiftPoints(cairo_path_t* path, double deviceWidth) {
    constexpr double kPastTheEdge = 1.0 / 64.0;
    const double shift = (deviceWidth == 0.0 ? 0.0 : 0.5 - deviceWidth / 2.0) + kPastTheEdge;
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        cairo_path_data_t* element = &path->data[i];
        for (int point = 1; point < element->header.length; ++point) {
            element[point].point.x += shift;
            element[point].point.y += shift;
        }
    }
}

// The current path, in device space, moved by that shift.
void MoveOntoPeerPixel(cairo_t* cr, double deviceWidth) {
    cairo_path_t* path = cairo_copy_path(cr);
    if (path == nullptr || path->status != CAIRO_STATUS_SUCCESS) {
        cairo_path_destroy(path);
        return;
    }
    ShiftPoints(path, deviceWidth);
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    cairo_path_destroy(path);
}

// How far a cap of a line thinner than a pixel reaches past its end, in device pixels, as the
// peers draw it: half the width for a square cap, a quarter for a round one (its ink past the
// end is thin).
double CapReach(int32_t cap, double deviceWidth) {
    return cap == kCapSquare ? deviceWidth / 2.0 : cap == kCapRound ? deviceWidth / 4.0 : 0.0;
}

// The ends of a line thinner than a pixel along the pixel rows or columns, as the peers draw
// them: a hairline takes every pixel from the one its start lies in through the one its end
// lies in; a thin line the pixels between the edges its ends, past their caps, round to, one
// at least. The path, in device space, moves across as MoveOntoPeerPixel moves it and its
// ends then stand on those pixel edges; the stroke is to have flat caps. Only where every end of
// the path ends a straight piece along a row or column of an open figure of lines; otherwise
// the path stays as it is and the answer is false.
bool PlaceThinEndsOnPixels(cairo_t* cr, double deviceWidth, int32_t startCap, int32_t endCap) {
    constexpr double kStraight = 1.0 / 256.0;
    struct End {
        int point;    // the data index of the end's point
        bool across;  // along a row: the end's x is placed, else its y
        bool low;     // the end before its piece in the axis' direction
        double edge;
    };
    cairo_path_t* path = cairo_copy_path(cr);
    if (path == nullptr || path->status != CAIRO_STATUS_SUCCESS) {
        cairo_path_destroy(path);
        return false;
    }
    std::vector<End> ends;
    bool placed = true;
    // The end at `point`, whose piece runs on to the point at `towards`.
    const auto place = [&](int point, int towards, int32_t cap) {
        const cairo_path_data_t& at = path->data[point];
        const cairo_path_data_t& next = path->data[towards];
        const double dx = next.point.x - at.point.x;
        const double dy = next.point.y - at.point.y;
        const bool across = std::fabs(dy) < kStraight && std::fabs(dx) >= kStraight;
        const bool down = std::fabs(dx) < kStraight && std::fabs(dy) >= kStraight;
        if (!across && !down) {
            placed = false;
            return;
        }
        const double position = across ? at.point.x : at.point.y;
        const bool low = (across ? dx : dy) > 0.0;
        const double reach = CapReach(cap, deviceWidth);
        double edge;
        if (deviceWidth == 0.0) {
            edge = low ? std::floor(position) : std::floor(position) + 1.0;
        } else {
            edge = std::floor((low ? position - reach : position + reach) + 0.5);
        }
        ends.push_back(End{point, across, low, edge});
    };
    int start = -1;     // the data index of the figure's first point
    int second = -1;    // of its second point
    int previous = -1;  // of the point before its last one
    int last = -1;      // of its last point
    int pieces = 0;
    bool closed = false;
    const auto finish = [&]() {
        if (start < 0 || pieces == 0 || closed) {
            return;
        }
        const size_t before = ends.size();
        place(start, second, startCap);
        place(last, previous, endCap);
        // A line of one piece whose ends round to one edge takes the pixel after it; with a
        // round cap the peers smooth such a dot, and so does the drawing as it was.
        if (placed && pieces == 1) {
            End& first = ends[before];
            End& other = ends[before + 1];
            if (first.across == other.across && first.edge == other.edge) {
                if (deviceWidth > 0.0 && (startCap == kCapRound || endCap == kCapRound)) {
                    placed = false;
                } else {
                    (first.low ? other : first).edge += 1.0;
                }
            }
        }
    };
    for (int i = 0; placed && i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t* element = &path->data[i];
        switch (element->header.type) {
            case CAIRO_PATH_MOVE_TO:
                finish();
                start = last = i + 1;
                second = previous = -1;
                pieces = 0;
                closed = false;
                break;
            case CAIRO_PATH_LINE_TO:
                if (start < 0) {
                    placed = false;
                    break;
                }
                previous = last;
                last = i + 1;
                if (pieces++ == 0) {
                    second = last;
                }
                break;
            case CAIRO_PATH_CLOSE_PATH:
                closed = true;
                break;
            default:
                placed = false;
                break;
        }
    }
    if (placed) {
        finish();
    }
    if (!placed || ends.empty()) {
        cairo_path_destroy(path);
        return false;
    }
    ShiftPoints(path, deviceWidth);
    for (const End& end : ends) {
        (end.across ? path->data[end.point].point.x : path->data[end.point].point.y) = end.edge;
    }
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    cairo_path_destroy(path);
    return true;
}

// Whether the current path, in device space when this is called, holds only straight segments
// along the pixel rows and columns (rules, frames, table lines): the peers draw the edges of
// such a stroke on whole pixels.
bool AlongPixelAxes(cairo_t* cr) {
    constexpr double kStraight = 1.0 / 256.0;
    cairo_path_t* path = cairo_copy_path(cr);
    bool along = path != nullptr && path->status == CAIRO_STATUS_SUCCESS && path->num_data > 0;
    double startX = 0.0;
    double startY = 0.0;
    double atX = 0.0;
    double atY = 0.0;
    const auto straight = [&](double x, double y) {
        return std::fabs(x - atX) < kStraight || std::fabs(y - atY) < kStraight;
    };
    for (int i = 0; along && i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t* element = &path->data[i];
        switch (element->header.type) {
            case CAIRO_PATH_MOVE_TO:
                startX = atX = element[1].point.x;
                startY = atY = element[1].point.y;
                break;
            case CAIRO_PATH_LINE_TO:
                along = straight(element[1].point.x, element[1].point.y);
                atX = element[1].point.x;
                atY = element[1].point.y;
                break;
            case CAIRO_PATH_CLOSE_PATH:
                along = straight(startX, startY);
                atX = startX;
                atY = startY;
                break;
            default:
                along = false;
                break;
        }
    }
    cairo_path_destroy(path);
    return along;
}

}  // namespace

CairoPen::CairoPen(uint32_t argb, float width) : color_(argb), width_(width) {}

CairoPen::CairoPen(const CairoBrush& brush, float width)
    : color_(0xFF000000u),
      brushPattern_(cairo_pattern_reference(brush.GetPattern())),
      width_(width) {}

void CairoPen::SetColor(uint32_t argb) {
    if (brushPattern_) {
        status_ = CAIRO_STATUS_PATTERN_TYPE_MISMATCH;
        return;
    }
    color_ = argb;
}

uint32_t CairoPen::GetColor() const {
    return brushPattern_ ? 0xFF000000u : color_;
}

void CairoPen::SetWidth(float width) {
    if (!(width >= 0.0f) || !std::isfinite(width)) {
        status_ = CAIRO_STATUS_INVALID_SIZE;
        return;
    }
    width_ = width;
}

void CairoPen::SetMiterLimit(float limit) {
    if (!std::isfinite(limit)) {
        status_ = CAIRO_STATUS_INVALID_SIZE;
        return;
    }
    miterLimit_ = limit < 1.0f ? 1.0f : limit;
}

void CairoPen::SetLineCap(int32_t cap) {
    switch (cap) {
        case kLineCapButt:
            startCap_ = endCap_ = dashCap_ = kCapFlat;
            break;
        case kLineCapRound:
            startCap_ = endCap_ = dashCap_ = kCapRound;
            break;
        case kLineCapSquare:
            startCap_ = endCap_ = kCapSquare;
            dashCap_ = kCapFlat;
            break;
        default:
            break;
    }
}

int32_t CairoPen::GetLineCap() const {
    if (startCap_ == kCapRound) {
        return kLineCapRound;
    }
    return startCap_ == kCapSquare ? kLineCapSquare : kLineCapButt;
}

void CairoPen::SetLineJoin(int32_t join) {
    switch (join) {
        case kLineJoinMiter:
            join_ = kJoinMiter;
            break;
        case kLineJoinRound:
            join_ = kJoinRound;
            break;
        case kLineJoinBevel:
            join_ = kJoinBevel;
            break;
        default:
            break;
    }
}

int32_t CairoPen::GetLineJoin() const {
    if (join_ == kJoinBevel) {
        return kLineJoinBevel;
    }
    return join_ == kJoinRound ? kLineJoinRound : kLineJoinMiter;
}

void CairoPen::SetDashPattern(const std::vector<float>& dashes) {
    if (dashes.empty()) {
        dashes_ = {1.0f};
        return;
    }
    // Lengths the drawing library would refuse (negative, not finite, all zero) are refused
    // here, leaving the pattern as it was.
    bool anyPositive = false;
    for (float d : dashes) {
        if (!(d >= 0.0f) || !std::isfinite(d)) {
            status_ = CAIRO_STATUS_INVALID_DASH;
            return;
        }
        anyPositive = anyPositive || d > 0.0f;
    }
    if (!anyPositive) {
        status_ = CAIRO_STATUS_INVALID_DASH;
        return;
    }
    dashes_ = dashes;
}

void CairoPen::SetDashOffset(float offset) {
    if (!std::isfinite(offset)) {
        status_ = CAIRO_STATUS_INVALID_SIZE;
        return;
    }
    dashOffset_ = offset;
}

bool CairoPen::PrepareStroke(cairo_t* cr, const cairo_matrix_t& userToDevice) const {
    if (brushPattern_) {
        cairo_set_source(cr, brushPattern_.get());
    } else {
        SetSourceArgb(cr, color_);
    }
    // Dash caps decide the ends of dashes; a solid line has only its start and end caps.
    int32_t cap = dashes_.empty() ? startCap_ : dashCap_;
    cairo_set_line_cap(cr, cap == kCapRound    ? CAIRO_LINE_CAP_ROUND
                           : cap == kCapSquare ? CAIRO_LINE_CAP_SQUARE
                                               : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, join_ == kJoinRound   ? CAIRO_LINE_JOIN_ROUND
                            : join_ == kJoinBevel ? CAIRO_LINE_JOIN_BEVEL
                                                  : CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(cr, miterLimit_);
    double width = std::fabs(static_cast<double>(width_));
    if (!std::isfinite(width)) {
        return false;
    }
    double unit = width;
    // How wide the line comes out on the device: its width times the pen and user scale.
    double deviceWidth = 0.0;
    cairo_matrix_t combined;
    if (width != 0.0) {
        cairo_matrix_t pen;
        if (!ToCairoMatrix(matrix_, pen)) {
            return false;
        }
        cairo_matrix_multiply(&combined, &pen, &userToDevice);
        const double det = combined.xx * combined.yy - combined.xy * combined.yx;
        if (!std::isfinite(det) || det == 0.0) {
            return false;
        }
        deviceWidth = width * std::sqrt(std::fabs(det));
    }
    if (deviceWidth < 1.0 && (width == 0.0 || !keepsThinWidth_)) {
        // A hairline, or a line thinner than a device pixel: one whole pixel at full colour.
        // Smoothed, a pixel-wide line between two pixel rows would come out as two pale rows.
        cairo_identity_matrix(cr);
        const double thin = width == 0.0 ? 0.0 : deviceWidth;
        // A page's solid rule or mark also ends where the peers end it.
        if (onWholePixels_ && dashes_.empty() &&
            PlaceThinEndsOnPixels(cr, thin, startCap_, endCap_)) {
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        } else {
            MoveOntoPeerPixel(cr, thin);
        }
        cairo_set_line_width(cr, 1.0);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        // Dashes keep their length on the device.
        unit = width == 0.0 ? 1.0 : deviceWidth;
    } else {
        // A stroke of straight segments along the pixel axes, with corners and ends that are
        // not round, has its edges on the pixel edges their positions round to, as the peers
        // draw it: a one-pixel line centred on a pixel edge is one dark row, not two pale ones.
        // Unsmoothed, the band covers the pixels whose centres it holds; the 1/64 past the
        // edge makes an edge half way through a pixel take it, as rounding does.
        if (onWholePixels_ && deviceWidth >= 1.0 && startCap_ != kCapRound &&
            endCap_ != kCapRound && (dashes_.empty() || dashCap_ != kCapRound) &&
            join_ != kJoinRound) {
            cairo_identity_matrix(cr);
            if (AlongPixelAxes(cr)) {
                MoveOntoPeerPixel(cr, 1.0);
                cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
            }
        }
        cairo_set_matrix(cr, &combined);
        cairo_set_line_width(cr, width);
    }
    if (dashes_.empty()) {
        cairo_set_dash(cr, nullptr, 0, 0.0);
    } else {
        double lengths[32];
        std::vector<double> many;
        double* out = lengths;
        if (dashes_.size() > 32) {
            many.resize(dashes_.size());
            out = many.data();
        }
        for (size_t i = 0; i < dashes_.size(); ++i) {
            out[i] = dashes_[i] * unit;
        }
        cairo_set_dash(cr, out, static_cast<int>(dashes_.size()), dashOffset_ * unit);
    }
    return true;
}

}  // namespace Graphics
