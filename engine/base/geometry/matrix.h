#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/base/geometry/math_helpers.h"
#include "engine/base/geometry/point.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/base/geometry/size.h"
#include "engine/base/geometry/tetragon.h"
#include "engine/base/geometry/transformer.h"
#include "engine/base/geometry/win_structs.h"

namespace Math {

// The four coefficients a, b, c, d of a matrix on their own.
struct LinearPart {
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
};

// The result of Matrix::GetScale.
struct MatrixDecomposition {
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    float shear = 0.0f;
    float rotation = 0.0f;  // degrees
    bool mirrored = false;
};

// A 2-D affine transform as in PDF: (x, y) maps to (a*x + c*y + e, b*x + d*y + f).
//
// "M then N" below is the transform that applies M to a point first and N to the result (PDF's
// product M x N). Every builder takes a prepend flag: true applies the new step N first (in the
// matrix's own space, N then this), false after the current transform (this then N).
//
// Only the constructor Matrix(listener) gives a matrix a listener; copies and results returned
// by value have none, and assignment keeps the target's own. Every change in place tells the
// listener once, afterwards (also when nothing changed, and on self-assignment).
class Matrix {
public:
    // The identity, without a listener or with one that must outlive the matrix.
    Matrix() = default;
    explicit Matrix(ITransformer* listener) : listener_(listener) {}
    // Copies the coefficients, never the listener.
    Matrix(const Matrix& o) : a_(o.a_), b_(o.b_), c_(o.c_), d_(o.d_), e_(o.e_), f_(o.f_) {}
    // Copies the coefficients (unless o is this matrix) and notifies.
    Matrix& operator=(const Matrix& o) {
        if (this != &o) {
            CopyCoefficients(o);
        }
        Notify();
        return *this;
    }

    static Matrix MatrixCopy(const Matrix& o) { return Matrix(o); }
    static Matrix MatrixFromCoefficients(float a, float b, float c, float d, float e, float f) {
        Matrix m;
        m.Store(a, b, c, d, e, f);
        return m;
    }
    static Matrix MatrixFromLinearPart(const LinearPart& p) {
        return MatrixFromCoefficients(p.a, p.b, p.c, p.d, 0.0f, 0.0f);
    }
    // The identity linear part with o's translation.
    static Matrix TranslationPart(const Matrix& o) {
        return MatrixFromCoefficients(1.0f, 0.0f, 0.0f, 1.0f, o.e_, o.f_);
    }

    float a() const { return a_; }
    float b() const { return b_; }
    float c() const { return c_; }
    float d() const { return d_; }
    float e() const { return e_; }
    float f() const { return f_; }
    ITransformer* Listener() const { return listener_; }

    void Set(float a, float b, float c, float d, float e, float f) {
        Store(a, b, c, d, e, f);
        Notify();
    }
    void Reset() { Set(1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f); }
    // Copies the six coefficients without telling the listener.
    void CopyCoefficients(const Matrix& o) { Store(o.a_, o.b_, o.c_, o.d_, o.e_, o.f_); }
    // a, b, c, d, e, f.
    void GetCoefficients(std::array<float, 6>& destination) const {
        destination = {a_, b_, c_, d_, e_, f_};
    }
    void GetLinearPart(LinearPart& destination) const { destination = {a_, b_, c_, d_}; }
    // True when any of the four values differs by 0.0001 or more.
    static bool LinearPartDiffers(const LinearPart& p, const LinearPart& q) {
        return !NearlyEqual(p.a, q.a, kGeometryTolerance) ||
               !NearlyEqual(p.b, q.b, kGeometryTolerance) ||
               !NearlyEqual(p.c, q.c, kGeometryTolerance) ||
               !NearlyEqual(p.d, q.d, kGeometryTolerance);
    }

    // Every coefficient strictly within 0.01.
    bool operator==(const Matrix& o) const {
        return NearlyEqual(a_, o.a_, kMatrixTolerance) && NearlyEqual(b_, o.b_, kMatrixTolerance) &&
               NearlyEqual(c_, o.c_, kMatrixTolerance) && NearlyEqual(d_, o.d_, kMatrixTolerance) &&
               NearlyEqual(e_, o.e_, kMatrixTolerance) && NearlyEqual(f_, o.f_, kMatrixTolerance);
    }
    bool operator!=(const Matrix& o) const { return !(*this == o); }
    bool IsIdentity() const { return *this == Matrix(); }

    // Element-wise sums and differences of all six coefficients.
    Matrix operator+(const Matrix& o) const {
        return MatrixFromCoefficients(a_ + o.a_, b_ + o.b_, c_ + o.c_, d_ + o.d_, e_ + o.e_,
                                      f_ + o.f_);
    }
    Matrix operator-(const Matrix& o) const {
        return MatrixFromCoefficients(a_ - o.a_, b_ - o.b_, c_ - o.c_, d_ - o.d_, e_ - o.e_,
                                      f_ - o.f_);
    }
    Matrix& operator+=(const Matrix& o) {
        Store(a_ + o.a_, b_ + o.b_, c_ + o.c_, d_ + o.d_, e_ + o.e_, f_ + o.f_);
        Notify();
        return *this;
    }
    Matrix& operator-=(const Matrix& o) {
        Store(a_ - o.a_, b_ - o.b_, c_ - o.c_, d_ - o.d_, e_ - o.e_, f_ - o.f_);
        Notify();
        return *this;
    }
    // All six coefficients multiplied by the number.
    Matrix MultipliedBy(float k) const {
        return MatrixFromCoefficients(a_ * k, b_ * k, c_ * k, d_ * k, e_ * k, f_ * k);
    }
    Matrix& MultiplyBy(float k) {
        Store(a_ * k, b_ * k, c_ * k, d_ * k, e_ * k, f_ * k);
        Notify();
        return *this;
    }

    // Stores "n then m" (result(p) = m(n(p))) into result, then tells notified's listener, if
    // any. The arguments may alias each other.
    static void Concatenate(Matrix& result, const Matrix& m, const Matrix& n,
                            const Matrix* notified) {
        result.Store(n.a_ * m.a_ + n.b_ * m.c_, n.a_ * m.b_ + n.b_ * m.d_,
                     n.c_ * m.a_ + n.d_ * m.c_, n.c_ * m.b_ + n.d_ * m.d_,
                     n.e_ * m.a_ + n.f_ * m.c_ + m.e_, n.e_ * m.b_ + n.f_ * m.d_ + m.f_);
        if (notified != nullptr) {
            notified->Notify();
        }
    }
    // This then n, as a new matrix.
    Matrix operator*(const Matrix& n) const {
        Matrix result;
        Concatenate(result, n, *this, nullptr);
        return result;
    }
    // This becomes this then n.
    Matrix& Multiply(const Matrix& n) {
        Concatenate(*this, n, *this, this);
        return *this;
    }

    // In place. A singular matrix gives infinite or undefined coefficients (no trap).
    Matrix& Invert() {
        InvertCoefficients();
        Notify();
        return *this;
    }
    Matrix GetInverted() const {
        Matrix m(*this);
        m.InvertCoefficients();
        return m;
    }

    Matrix& Translate(float dx, float dy, bool prepend) {
        return Combine(MatrixFromCoefficients(1.0f, 0.0f, 0.0f, 1.0f, dx, dy), prepend);
    }
    Matrix& TranslateToPoint(const Point& p, bool prepend) { return Translate(p.x, p.y, prepend); }
    Matrix& TranslateBySize(const Size& s, bool prepend) {
        return Translate(s.width, s.height, prepend);
    }
    // Counter-clockwise in y-up space; right angles are exact.
    Matrix& Rotate(float degrees, bool prepend) {
        const CosSin cs = CosSinOfDegrees(degrees);
        return Combine(MatrixFromCoefficients(cs.cos, cs.sin, -cs.sin, cs.cos, 0.0f, 0.0f),
                       prepend);
    }
    // Rotate about the centre point.
    Matrix& RotateAt(float degrees, const Point& centre, bool prepend) {
        const CosSin cs = CosSinOfDegrees(degrees);
        const float px = centre.x;
        const float py = centre.y;
        return Combine(MatrixFromCoefficients(cs.cos, cs.sin, -cs.sin, cs.cos,
                                              px * (1.0f - cs.cos) + py * cs.sin,
                                              py * (1.0f - cs.cos) - px * cs.sin),
                       prepend);
    }
    // Page rotation: clockwise (y-up) about the box's centre, then moved back so the rotated box
    // keeps the box's left edge and its lower edge (y-up) or upper edge (y-down).
    Matrix& RotateBox(float degrees, const Rectangle& box, bool prepend);
    Matrix& ScalePercent(float percent, bool prepend) {
        return ScalePercentXY(percent, percent, prepend);
    }
    Matrix& ScalePercentXY(float percentX, float percentY, bool prepend) {
        return Combine(
            MatrixFromCoefficients(percentX / 100.0f, 0.0f, 0.0f, percentY / 100.0f, 0.0f, 0.0f),
            prepend);
    }
    Matrix& Shear(float shearX, float shearY, bool prepend) {
        return Combine(MatrixFromCoefficients(1.0f, shearY, shearX, 1.0f, 0.0f, 0.0f), prepend);
    }
    Matrix& Flip(bool flipX, bool flipY, bool prepend) {
        return Combine(MatrixFromCoefficients(flipX ? -1.0f : 1.0f, 0.0f, 0.0f,
                                              flipY ? -1.0f : 1.0f, 0.0f, 0.0f),
                       prepend);
    }
    // Mirror about the point.
    Matrix& FlipAt(bool flipX, bool flipY, const Point& p, bool prepend) {
        const float fx = flipX ? -1.0f : 1.0f;
        const float fy = flipY ? -1.0f : 1.0f;
        return Combine(
            MatrixFromCoefficients(fx, 0.0f, 0.0f, fy, p.x * (1.0f - fx), p.y * (1.0f - fy)),
            prepend);
    }

    void TransformPoint(Point& p) const {
        const float x = p.x;
        p.x = a_ * x + c_ * p.y + e_;
        p.y = b_ * x + d_ * p.y + f_;
    }
    // Results truncated toward zero.
    void TransformPOINT(POINT& p) const {
        Point q = Point::PointFromPOINT(p);
        TransformPoint(q);
        p = {TruncateToInt32(q.x), TruncateToInt32(q.y)};
    }
    void TransformPOINTPair(POINT& p, POINT& q) const {
        TransformPOINT(p);
        TransformPOINT(q);
    }
    // The linear part only, absolute values: a quarter turn swaps width and height.
    void TransformVector(Size& s) const { TransformSize(s.width, s.height); }
    void TransformVector(Point& p) const { TransformSize(p.x, p.y); }
    void TransformSize(float& width, float& height) const {
        const float w = width;
        width = std::fabs(a_ * w + c_ * height);
        height = std::fabs(b_ * w + d_ * height);
    }
    // Results truncated toward zero.
    void TransformSIZE(SIZE& s) const {
        float w = static_cast<float>(s.cx);
        float h = static_cast<float>(s.cy);
        TransformSize(w, h);
        s = {TruncateToInt32(w), TruncateToInt32(h)};
    }
    void TransformTetragon(Tetragon& t) const {
        for (Point& c : t.corners) {
            TransformPoint(c);
        }
    }
    // Transforms the corners (left, top) and (right, bottom) only and keeps the rectangle's
    // orientation. Exact for scales, shifts and quarter turns; for other rotations transform a
    // Tetragon to get the true bounding box.
    void TransformRectangle(Rectangle& r) const {
        Point p(r.left, r.top);
        Point q(r.right, r.bottom);
        TransformPoint(p);
        TransformPoint(q);
        StoreCorners(r, p, q);
    }
    // The same on a window rectangle: corners truncated to integers, then ordered by the RECT's
    // own orientation.
    void TransformRECT(RECT& r) const {
        POINT p{r.left, r.top};
        POINT q{r.right, r.bottom};
        TransformPOINT(p);
        TransformPOINT(q);
        StoreCorners(r, p, q);
    }

    // Scale x, scale y, shear, rotation in degrees and whether the matrix mirrors.
    MatrixDecomposition GetScale() const;
    // "a b c d e f", each fixed-point with four decimals, whatever the locale. A coefficient
    // that is not finite is written as 0.0000 so the text stays a valid content-stream operand.
    std::string ToString() const;

private:
    void Store(float a, float b, float c, float d, float e, float f) {
        a_ = a;
        b_ = b;
        c_ = c;
        d_ = d;
        e_ = e;
        f_ = f;
    }
    void Notify() const {
        if (listener_ != nullptr) {
            listener_->ApplyTransform();
        }
    }
    // Stores the box of two transformed corners into r (a Rectangle or a RECT), keeping the
    // orientation r had: if its top was above its bottom, the larger y becomes the top.
    template <typename Box, typename Corner>
    static void StoreCorners(Box& r, const Corner& p, const Corner& q) {
        const bool yUp = r.top > r.bottom;
        r.left = std::min(p.x, q.x);
        r.right = std::max(p.x, q.x);
        const auto low = std::min(p.y, q.y);
        const auto high = std::max(p.y, q.y);
        r.top = yUp ? high : low;
        r.bottom = yUp ? low : high;
    }
    Matrix& Combine(const Matrix& n, bool prepend) {
        if (prepend) {
            Concatenate(*this, *this, n, this);
        } else {
            Concatenate(*this, n, *this, this);
        }
        return *this;
    }
    void InvertCoefficients() {
        const float det = a_ * d_ - c_ * b_;
        const float g = 1.0f / det;
        const float a = d_ * g;
        const float b = -b_ * g;
        const float c = -c_ * g;
        const float d = a_ * g;
        Store(a, b, c, d, -e_ * a - f_ * c, -e_ * b - f_ * d);
    }

    float a_ = 1.0f;
    float b_ = 0.0f;
    float c_ = 0.0f;
    float d_ = 1.0f;
    float e_ = 0.0f;
    float f_ = 0.0f;
    ITransformer* listener_ = nullptr;
};

}  // namespace Math
