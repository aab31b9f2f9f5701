/*
 * Pins down how a 2D affine matrix of six floats behaves, where (x, y) maps to (a*x + c*y + e, b*x
 * + d*y + f). Results are read back either as raw coefficients or by where a point lands, so a
 * product can be checked in two independent ways. In a product the left operand acts first, and
 * the flag that ends a builder's arguments puts its step on the left (true) or on the right
 * (false). Listener tests attach a recorder to a matrix and compare what it saw with the final
 * value. The locale test alone touches global state, and it restores it.
 */
#include "engine/base/geometry/matrix.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <locale>
#include <string>
#include <vector>

namespace Math {
namespace {

// Returns the six values in the order a, b, c, d, e, f, which the expected arrays below also
// follow: linear part first, translation last.
std::array<float, 6> Coefficients(const Matrix& m) {
    std::array<float, 6> values{};
    m.GetCoefficients(values);
    return values;
}

// A tolerance of exactly zero, the default, selects strict equality. Pass a positive one where
// sines, cosines or divisions round the result.
void ExpectCoefficients(const Matrix& m, std::array<float, 6> expected, float tolerance = 0.0f) {
    const std::array<float, 6> actual = Coefficients(m);
    for (int i = 0; i < 6; ++i) {
        if (tolerance == 0.0f) {
            EXPECT_EQ(actual[i], expected[i]) << "coefficient " << i;
        } else {
            EXPECT_NEAR(actual[i], expected[i], tolerance) << "coefficient " << i;
        }
    }
}

// Takes the point by value because TransformPoint writes into its argument. The caller's probe
// stays unchanged, and calls can be nested, with the innermost matrix applied first.
Point Mapped(const Matrix& m, Point p) {
    m.TransformPoint(p);
    return p;
}

// Counts notifications and records the matrix value each one saw.
class RecordingListener : public ITransformer {
public:
    // Reads the matrix while the notification is still running. If the matrix notified before
    // storing its new value, seen would hold the old coefficients and differ from the final ones.
    void ApplyTransform() override {
        ++count;
        if (watched != nullptr) {
            seen = Coefficients(*watched);
        }
    }
    int count = 0;
    // Not owned, and set only after the matrix exists, since the matrix needs the listener's
    // address at construction. While it is null, notifications are counted but no value is
    // recorded.
    const Matrix* watched = nullptr;
    std::array<float, 6> seen{};
};

// Multiples of 90 degrees must give exact 0, 1 and -1. The cosine of a rounded pi/2 is a tiny
// nonzero number, so plain trigonometry would fail the strict comparison. Full turns drop out
// first: 450 - 360 = 90 and -270 + 360 = 90 share one expected matrix.
TEST(MatrixRotate, RightAnglesAreExactAfterReduction) {
    struct Case {
        float degrees;
        std::array<float, 6> expected;
    };
    const Case cases[] = {
        {0.0f, {1, 0, 0, 1, 0, 0}},     {90.0f, {0, 1, -1, 0, 0, 0}},
        {450.0f, {0, 1, -1, 0, 0, 0}},  {-270.0f, {0, 1, -1, 0, 0, 0}},
        {180.0f, {-1, 0, 0, -1, 0, 0}}, {-180.0f, {-1, 0, 0, -1, 0, 0}},
        {270.0f, {0, -1, 1, 0, 0, 0}},  {-90.0f, {0, -1, 1, 0, 0, 0}},
        {720.0f, {1, 0, 0, 1, 0, 0}},   {-360.0f, {1, 0, 0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        Matrix m;
        m.Rotate(c.degrees, true);
        // Exact, including the sign of every zero that the products leave.
        ExpectCoefficients(m, c.expected);
    }
}

TEST(MatrixRotate, OtherAnglesGoThroughSineAndCosine) {
    Matrix m;
    m.Rotate(30.0f, false);
    // About 0.8660, so the point (1, 0) mapped below lands near (0.866, 0.5), above the x axis.
    const float cos30 = std::sqrt(3.0f) / 2.0f;
    ExpectCoefficients(m, {cos30, 0.5f, -0.5f, cos30, 0, 0}, 1e-6f);
    EXPECT_NE(m.b(), 0.0f);
    // Counter-clockwise in y-up space.
    const Point p = Mapped(m, Point(1, 0));
    EXPECT_GT(p.y, 0.0f);
}

TEST(MatrixBuilders, PrependActsBeforeTheCurrentTransformAppendAfter) {
    // On a matrix that scales by 2: translate (10, 0) then scale, or scale then translate.
    Matrix prepended;
    prepended.ScalePercent(200.0f, false);
    prepended.Translate(10.0f, 0.0f, true);
    Point origin(0, 0);
    prepended.TransformPoint(origin);
    EXPECT_EQ(origin, Point(20, 0));

    Matrix appended;
    appended.ScalePercent(200.0f, false);
    appended.Translate(10.0f, 0.0f, false);
    // Scaling leaves the origin at (0, 0), and the 10 is added afterwards, unscaled. The prepended
    // form scales the 10 as well and gives 20.
    EXPECT_EQ(Mapped(appended, Point(0, 0)), Point(10, 0));
}

TEST(MatrixBuilders, EachBuilderMatchesItsStepComposedEitherWay) {
    // A base transform that is neither symmetric nor translation-free, so that the order shows.
    const Matrix base = Matrix::MatrixFromCoefficients(2, 0.5f, -1, 3, 7, -4);
    struct Case {
        const char* name;
        std::function<void(Matrix&, bool)> build;
        // The builder's own transform, worked out by hand, as it would be if applied to the
        // identity.
        Matrix step;
    };
    // The pivot cases have derived translations. Turning (3, 1) by 90 degrees gives (-1, 3), so
    // RotateAt needs (3 + 1, 1 - 3) = (4, -2) to bring it back. FlipAt about y = 5 maps y to 2 * 5
    // - y, hence the 10.
    const Case cases[] = {
        {"Translate", [](Matrix& m, bool p) { m.Translate(5, -6, p); },
         Matrix::MatrixFromCoefficients(1, 0, 0, 1, 5, -6)},
        {"TranslateToPoint", [](Matrix& m, bool p) { m.TranslateToPoint(Point(5, -6), p); },
         Matrix::MatrixFromCoefficients(1, 0, 0, 1, 5, -6)},
        {"TranslateBySize", [](Matrix& m, bool p) { m.TranslateBySize(Size(5, -6), p); },
         Matrix::MatrixFromCoefficients(1, 0, 0, 1, 5, -6)},
        {"Rotate", [](Matrix& m, bool p) { m.Rotate(90, p); },
         Matrix::MatrixFromCoefficients(0, 1, -1, 0, 0, 0)},
        {"RotateAt", [](Matrix& m, bool p) { m.RotateAt(90, Point(3, 1), p); },
         Matrix::MatrixFromCoefficients(0, 1, -1, 0, 4, -2)},
        {"ScalePercent", [](Matrix& m, bool p) { m.ScalePercent(50, p); },
         Matrix::MatrixFromCoefficients(0.5f, 0, 0, 0.5f, 0, 0)},
        {"ScalePercentXY", [](Matrix& m, bool p) { m.ScalePercentXY(300, 25, p); },
         Matrix::MatrixFromCoefficients(3, 0, 0, 0.25f, 0, 0)},
        {"Shear", [](Matrix& m, bool p) { m.Shear(2, 0.5f, p); },
         Matrix::MatrixFromCoefficients(1, 0.5f, 2, 1, 0, 0)},
        {"Flip", [](Matrix& m, bool p) { m.Flip(true, false, p); },
         Matrix::MatrixFromCoefficients(-1, 0, 0, 1, 0, 0)},
        {"FlipAt", [](Matrix& m, bool p) { m.FlipAt(false, true, Point(3, 5), p); },
         Matrix::MatrixFromCoefficients(1, 0, 0, -1, 0, 10)},
    };
    const Point probe(1.5f, -2.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix prepended(base);
        c.build(prepended, true);
        Matrix appended(base);
        c.build(appended, false);
        // For Translate, the step's (5, -6) runs through the base: 2 * 5 + 6 + 7 = 23 and 0.5 * 5
        // - 18 - 4 = -19.5 become the translation.
        ExpectCoefficients(prepended, Coefficients(c.step * base), 1e-5f);
        // Here the step's translation is simply added to the base's: (7 + 5, -4 - 6) = (12, -10).
        ExpectCoefficients(appended, Coefficients(base * c.step), 1e-5f);
        // Prepend: the step first, then the base.
        const Point expected = Mapped(base, Mapped(c.step, probe));
        // Mapping the probe in two separate steps does not rely on the product operator, so a
        // wrong order shared by the operator and the builders would still show.
        const Point actual = Mapped(prepended, probe);
        EXPECT_NEAR(actual.x, expected.x, 1e-4f);
        EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    }
}

TEST(MatrixBuilders, RotateAtAndFlipAtKeepTheirPointFixed) {
    const Point centre(30, -12);
    Matrix rotate;
    // 37 degrees is no multiple of 90, so the coefficients are rounded and the centre returns only
    // to within the tolerance. The flip below uses whole numbers and is compared exactly.
    rotate.RotateAt(37.0f, centre, true);
    const Point r = Mapped(rotate, centre);
    EXPECT_NEAR(r.x, centre.x, 1e-4f);
    EXPECT_NEAR(r.y, centre.y, 1e-4f);
    Matrix flip;
    flip.FlipAt(true, true, centre, false);
    EXPECT_EQ(Mapped(flip, centre), centre);
    // Each coordinate is mirrored about the centre: 2 * 30 - 31 = 29 and 2 * -12 + 10 = -14.
    EXPECT_EQ(Mapped(flip, Point(31, -10)), Point(29, -14));
}

TEST(MatrixProduct, OperatorStarAppliesTheLeftOperandFirst) {
    const Matrix translate = Matrix::MatrixFromCoefficients(1, 0, 0, 1, 10, 0);
    const Matrix scale = Matrix::MatrixFromCoefficients(2, 0, 0, 2, 0, 0);
    EXPECT_EQ(Mapped(translate * scale, Point(0, 0)), Point(20, 0));
    EXPECT_EQ(Mapped(scale * translate, Point(0, 0)), Point(10, 0));
    // Multiply puts its argument on the right, so the matrix's existing transform acts first: (1,
    // 1) moves to (11, 1) and then doubles to (22, 2).
    Matrix m(translate);
    m.Multiply(scale);
    EXPECT_EQ(Mapped(m, Point(1, 1)), Point(22, 2));
}

TEST(MatrixProduct, ConcatenateToleratesAliasedArguments) {
    Matrix m = Matrix::MatrixFromCoefficients(1, 2, 3, 4, 5, 6);
    const Matrix expected = m * m;
    // The output shares storage with both inputs, so all six results must be computed before one
    // is stored. If a were overwritten with 7 first, b would become 7 * 2 + 2 * 4 = 22 instead of
    // 1 * 2 + 2 * 4 = 10.
    Matrix::Concatenate(m, m, m, nullptr);
    ExpectCoefficients(m, Coefficients(expected));
    ExpectCoefficients(expected, {7, 10, 15, 22, 28, 40});
}

TEST(MatrixEquality, CoefficientsWithinOneHundredthAreEqual) {
    struct Case {
        float delta;
        bool equal;
    };
    const Case cases[] = {{0.0f, true},    {0.009f, true},   {-0.009f, true},
                          {0.011f, false}, {-0.011f, false}, {0.5f, false}};
    // The large translations show that the tolerance is absolute: 0.009 is accepted and 0.011
    // rejected at 100 just as at 0.
    const std::array<float, 6> base = {1, 0, 0, 1, 100, -50};
    for (int index = 0; index < 6; ++index) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "coefficient " << index << " delta " << c.delta);
            std::array<float, 6> v = base;
            // Only one coefficient moves at a time, so an entry left out of the comparison would
            // show up as a failure for that index.
            v[index] += c.delta;
            const Matrix m = Matrix::MatrixFromCoefficients(v[0], v[1], v[2], v[3], v[4], v[5]);
            const Matrix reference = Matrix::MatrixFromCoefficients(base[0], base[1], base[2],
                                                                    base[3], base[4], base[5]);
            EXPECT_EQ(m == reference, c.equal);
            EXPECT_EQ(m != reference, !c.equal);
        }
    }
    EXPECT_TRUE(Matrix::MatrixFromCoefficients(1.009f, 0, 0, 0.991f, 0.009f, 0).IsIdentity());
    EXPECT_FALSE(Matrix::MatrixFromCoefficients(1, 0, 0, 1, 0.011f, 0).IsIdentity());
    // No ordered comparison with NaN is true, so a matrix holding one is unequal even to itself.
    const Matrix nan = Matrix::MatrixFromCoefficients(std::nanf(""), 0, 0, 1, 0, 0);
    EXPECT_FALSE(nan == nan);
}

// This limit is much finer than that of operator==: a change of 0.0002 counts as a difference
// here, although == would treat such matrices as equal. The change of 0.00005 stays below both
// limits.
TEST(MatrixEquality, LinearPartsDifferFromOneTenThousandthOn) {
    const LinearPart base{1, 0, 0, 1};
    EXPECT_FALSE(Matrix::LinearPartDiffers(base, base));
    EXPECT_FALSE(Matrix::LinearPartDiffers(base, {1.00005f, 0, 0, 1}));
    EXPECT_TRUE(Matrix::LinearPartDiffers(base, {1, 0, 0.0002f, 1}));
    EXPECT_TRUE(Matrix::LinearPartDiffers(base, {1, 0, 0, 0.9998f}));
}

TEST(MatrixListener, EveryChangeInPlaceNotifiesOnceAfterTheChange) {
    const Matrix other = Matrix::MatrixFromCoefficients(2, 0, 0, 3, 1, 1);
    struct Case {
        const char* name;
        std::function<void(Matrix&)> change;
    };
    // Each case starts from an identity matrix. Self-assignment, Set to the same value and Reset
    // leave it unchanged yet still notify, so callers cannot take a notification as proof of a new
    // value. Builders such as RotateAt must notify once for the whole operation, not once for each
    // step inside it.
    const Case cases[] = {
        {"operator=", [&](Matrix& m) { m = other; }},
        {"self-assignment", [](Matrix& m) { m = *&m; }},
        {"Set", [](Matrix& m) { m.Set(1, 2, 3, 4, 5, 6); }},
        {"Set to the same value", [](Matrix& m) { m.Set(1, 0, 0, 1, 0, 0); }},
        {"Reset", [](Matrix& m) { m.Reset(); }},
        {"operator+=", [&](Matrix& m) { m += other; }},
        {"operator-=", [&](Matrix& m) { m -= other; }},
        {"MultiplyBy", [](Matrix& m) { m.MultiplyBy(2); }},
        {"Multiply", [&](Matrix& m) { m.Multiply(other); }},
        {"Invert", [](Matrix& m) { m.Invert(); }},
        {"Translate", [](Matrix& m) { m.Translate(1, 2, true); }},
        {"TranslateToPoint", [](Matrix& m) { m.TranslateToPoint(Point(1, 2), false); }},
        {"TranslateBySize", [](Matrix& m) { m.TranslateBySize(Size(1, 2), true); }},
        {"Rotate", [](Matrix& m) { m.Rotate(30, false); }},
        {"RotateAt", [](Matrix& m) { m.RotateAt(30, Point(1, 1), true); }},
        {"RotateBox", [](Matrix& m) { m.RotateBox(90, Rectangle(0, 792, 612, 0), true); }},
        {"ScalePercent", [](Matrix& m) { m.ScalePercent(50, false); }},
        {"ScalePercentXY", [](Matrix& m) { m.ScalePercentXY(50, 75, true); }},
        {"Shear", [](Matrix& m) { m.Shear(0.5f, 0, false); }},
        {"Flip", [](Matrix& m) { m.Flip(true, true, true); }},
        {"FlipAt", [](Matrix& m) { m.FlipAt(true, false, Point(2, 2), false); }},
        {"Concatenate", [&](Matrix& m) { Matrix::Concatenate(m, other, m, &m); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingListener listener;
        Matrix m(&listener);
        // Has to follow the construction of m, and must come before the change, or seen would keep
        // its zeros.
        listener.watched = &m;
        c.change(m);
        // The count starts at zero before m is built, so this also shows that construction sends
        // no notification.
        EXPECT_EQ(listener.count, 1);
        EXPECT_EQ(listener.seen, Coefficients(m)) << "notified before the change";
    }
}

TEST(MatrixListener, QueriesCopiesAndNewValuesDoNotNotify) {
    RecordingListener listener;
    Matrix m(&listener);
    m.Set(2, 0, 0, 2, 5, 5);
    // Set has already notified once. Clearing the count leaves only what the calls below add.
    listener.count = 0;
    const Matrix other = Matrix::MatrixFromCoefficients(1, 1, 0, 1, 0, 0);
    Point p(1, 1);
    Rectangle r(0, 1, 1, 0);
    Tetragon t(r);
    Size s(1, 2);
    POINT ip{1, 1};
    std::array<float, 6> coefficients{};
    LinearPart linear;

    const Matrix copy(m);
    const Matrix sum = m + other;
    const Matrix difference = m - other;
    const Matrix scaled = m.MultipliedBy(3);
    const Matrix product = m * other;
    const Matrix inverse = m.GetInverted();
    const Matrix copied = Matrix::MatrixCopy(m);
    const Matrix translation = Matrix::TranslationPart(m);
    m.TransformPoint(p);
    m.TransformPOINT(ip);
    m.TransformRectangle(r);
    m.TransformTetragon(t);
    m.TransformVector(s);
    m.GetCoefficients(coefficients);
    m.GetLinearPart(linear);
    (void)m.GetScale();
    (void)m.ToString();
    (void)(m == other);
    (void)m.IsIdentity();
    Matrix target;
    target.CopyCoefficients(m);
    // CopyCoefficients overwrites m without telling its listener, unlike operator=. From here on m
    // holds the values of other, so the checks below look at the copies taken earlier.
    m.CopyCoefficients(other);
    EXPECT_EQ(listener.count, 0);

    for (const Matrix* value :
         {&copy, &sum, &difference, &scaled, &product, &inverse, &copied, &translation}) {
        // A derived matrix starts without a listener, so changing it later cannot notify the
        // holder of m.
        EXPECT_EQ(value->Listener(), nullptr);
    }
    EXPECT_EQ(copy, Matrix::MatrixFromCoefficients(2, 0, 0, 2, 5, 5));
    EXPECT_EQ(translation, Matrix::MatrixFromCoefficients(1, 0, 0, 1, 5, 5));
}

TEST(MatrixListener, AssignmentKeepsTheTargetsOwnListener) {
    RecordingListener first;
    RecordingListener second;
    Matrix a(&first);
    Matrix b(&second);
    // Accounts for the single notification that second receives. The assignment below reads b and
    // notifies only the listener of a.
    b.Set(3, 0, 0, 3, 0, 0);
    a = b;
    EXPECT_EQ(a.Listener(), &first);
    EXPECT_EQ(first.count, 1);
    EXPECT_EQ(second.count, 1);
    EXPECT_EQ(a, b);
}

TEST(MatrixInvert, RegularMatrixTimesItsInverseIsTheIdentity) {
    // The determinant is 2 * 3 - 1 * (-1) = 7, so the inverse holds sevenths that floats cannot
    // represent exactly. IsIdentity absorbs that rounding through its tolerance of one hundredth.
    const Matrix m = Matrix::MatrixFromCoefficients(2, 1, -1, 3, 40, -7);
    EXPECT_TRUE((m * m.GetInverted()).IsIdentity());
    EXPECT_TRUE((m.GetInverted() * m).IsIdentity());
    Matrix inverted(m);
    inverted.Invert();
    ExpectCoefficients(inverted, Coefficients(m.GetInverted()));
    // The forward step takes (3, 4) to (6 - 4 + 40, 3 + 12 - 7) = (42, 8), and the inverse has to
    // bring it back.
    const Point p = Mapped(inverted, Mapped(m, Point(3, 4)));
    EXPECT_NEAR(p.x, 3.0f, 1e-4f);
    EXPECT_NEAR(p.y, 4.0f, 1e-4f);
}

TEST(MatrixInvert, SingularMatrixGivesNonFiniteCoefficientsWithoutTrapping) {
    // The second matrix has nonzero entries but linearly dependent rows: 1 * 4 - 2 * 2 = 0. The
    // braced list lives as long as the loop, so the reference stays valid.
    for (const Matrix& singular : {Matrix::MatrixFromCoefficients(0, 0, 0, 0, 0, 0),
                                   Matrix::MatrixFromCoefficients(1, 2, 2, 4, 5, 6)}) {
        RecordingListener listener;
        Matrix m(&listener);
        m = singular;
        m.Invert();
        // One notification comes from the assignment, which keeps m's own listener, and one from
        // Invert, which notifies even when no inverse exists.
        EXPECT_EQ(listener.count, 2);
        const std::array<float, 6> v = Coefficients(m);
        EXPECT_FALSE(std::isfinite(v[0]) && std::isfinite(v[3]));
        // The undefined result stays usable: conversions to integers are defined.
        POINT p{3, 4};
        // A plain C++ cast from NaN or infinity to an integer is undefined behaviour. These calls
        // only have to complete; no particular values are expected from them.
        m.TransformPOINT(p);
        RECT r{0, 0, 10, 10};
        m.TransformRECT(r);
        Rectangle box(0, 10, 10, 0);
        m.TransformRectangle(box);
        (void)box.ToRECT();
    }
}

TEST(MatrixTransform, RectangleThroughAQuarterTurnIsTheExactRotatedBox) {
    Matrix quarter;
    quarter.Rotate(90, false);
    // The quarter turn maps (x, y) to (-y, x). Corner (10, 40) goes to (-40, 10) and (30, 20) to
    // (-20, 30), and the edges are then sorted so that top remains the larger y.
    Rectangle yUp(10, 40, 30, 20);  // left, top, right, bottom
    quarter.TransformRectangle(yUp);
    EXPECT_EQ(yUp, Rectangle(-40, 30, -20, 10));
    Rectangle yDown(10, 20, 30, 40);
    quarter.TransformRectangle(yDown);
    // The orientation is kept: top stays the smaller value.
    EXPECT_EQ(yDown, Rectangle(-40, 10, -20, 30));
}

TEST(MatrixTransform, RectangleThroughOtherAnglesUsesTwoCornersOnly) {
    Matrix eighth;
    eighth.Rotate(45, false);
    Rectangle r(0, 1, 1, 0);
    eighth.TransformRectangle(r);
    // (0, 1) -> (-0.707, 0.707) and (1, 0) -> (0.707, 0.707): a box of no height, not the
    // true bounds (whose height is 1.414).
    const float h = std::sqrt(0.5f);
    EXPECT_NEAR(r.left, -h, 1e-6f);
    EXPECT_NEAR(r.right, h, 1e-6f);
    EXPECT_NEAR(r.top, h, 1e-6f);
    EXPECT_NEAR(r.bottom, h, 1e-6f);
    // A tetragon carries all four corners through the turn. (0, 0) stays put and (1, 1) rises to
    // (0, 1.414), which gives the full height that the two-corner result lacks.
    Tetragon t(Rectangle(0, 1, 1, 0));
    eighth.TransformTetragon(t);
    const Rectangle bounds = t.GetBoundingRectangle();
    EXPECT_NEAR(bounds.Height(), 2 * h, 1e-6f);
}

TEST(MatrixTransform, WindowStructuresAreTruncatedTowardZero) {
    // Maps (3, 3) to (1.75, -1.5), which truncates to (1, -1). The point (-3, -3) goes to (-1.25,
    // 1.5) and then (-1, 1), where rounding down would give -2 for x.
    const Matrix m = Matrix::MatrixFromCoefficients(0.5f, 0, 0, -0.5f, 0.25f, 0);
    struct Case {
        POINT in;
        POINT out;
    };
    const Case cases[] = {{{3, 3}, {1, -1}}, {{-3, -3}, {-1, 1}}, {{1, 1}, {0, 0}}};
    for (const Case& c : cases) {
        POINT p = c.in;
        m.TransformPOINT(p);
        EXPECT_EQ(p.x, c.out.x);
        EXPECT_EQ(p.y, c.out.y);
    }
    POINT p{3, 3};
    POINT q{-3, -3};
    // Transforms both points in place, with the same results as two single calls. One coordinate
    // of each is enough to show that neither point was skipped.
    m.TransformPOINTPair(p, q);
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(q.y, 1);

    SIZE s{5, -7};
    // A size ignores the translation: 5 * 0.5 = 2.5 becomes 2, and -7 * -0.5 = 3.5 becomes 3.
    m.TransformSIZE(s);
    EXPECT_EQ(s.cx, 2);
    EXPECT_EQ(s.cy, 3);

    // Flipping y turns a window rectangle upside down; it keeps top <= bottom.
    RECT r{0, 2, 10, 8};
    // Top 2 maps to -1 and bottom 8 to -4, so the two must be swapped. Horizontally, 10 maps to
    // 5.25 and truncates to 5.
    m.TransformRECT(r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 5);
    EXPECT_EQ(r.top, -4);
    EXPECT_EQ(r.bottom, -1);

    // Far outside the 32-bit range the results saturate.
    const Matrix huge = Matrix::MatrixFromCoefficients(1e30f, 0, 0, -1e30f, 0, 0);
    POINT big{2, 2};
    // The products are 2e30 and -2e30. An unclamped cast of such floats to a 32-bit integer is
    // undefined, so the conversion has to limit them first.
    huge.TransformPOINT(big);
    EXPECT_EQ(big.x, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(big.y, std::numeric_limits<int32_t>::min());
}

TEST(MatrixTransform, VectorsUseTheLinearPartWithAbsoluteValues) {
    Matrix m;
    m.Rotate(90, false);
    m.Translate(100, 100, false);
    Size s(3, 5);
    // The turn takes (3, 5) to (-5, 3), and the signs are dropped to give (5, 3). The translation
    // of 100 must leave no trace.
    m.TransformVector(s);
    EXPECT_EQ(s, Size(5, 3));
    Point v(3, 5);
    m.TransformVector(v);
    EXPECT_EQ(v, Point(5, 3));
    float w = -4;
    float h = 0;
    // Both lengths are passed by reference and must be computed from the original pair: |1 * -4 +
    // 0 * 0| = 4 and |2 * -4 + 1 * 0| = 8. Using the already updated w would lose the sign before
    // the second sum.
    Matrix::MatrixFromCoefficients(1, 2, 0, 1, 9, 9).TransformSize(w, h);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 8);
}

// Positive angles turn clockwise in y-up space here, the opposite of Rotate. For the page at 90
// degrees the map is (x, y) to (y, 612 - x): the translation of 612, the page width, lifts the
// turned box back above the x axis.
TEST(MatrixRotateBox, PageRotationKeepsTheBoxsLowerLeftInPlace) {
    struct Case {
        float degrees;
        Rectangle box;
        Point corner;    // a corner of the box
        Point expected;  // where it lands
    };
    const Rectangle page(0, 792, 612, 0);  // y-up
    const Case cases[] = {
        // Clockwise quarter turn: the box becomes 792 wide, 612 high, at the origin.
        {90, page, Point(0, 0), Point(0, 612)},
        {90, page, Point(612, 792), Point(792, 0)},
        {180, page, Point(0, 0), Point(612, 792)},
        {270, page, Point(0, 0), Point(792, 0)},
        {-90, page, Point(0, 0), Point(792, 0)},
        {0, page, Point(612, 792), Point(612, 792)},
        // A y-down box keeps its left and upper edges.
        {90, Rectangle(100, 50, 300, 150), Point(100, 50), Point(100, 250)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        Matrix m;
        m.RotateBox(c.degrees, c.box, true);
        const Point p = Mapped(m, c.corner);
        EXPECT_FLOAT_EQ(p.x, c.expected.x);
        EXPECT_FLOAT_EQ(p.y, c.expected.y);
        Rectangle rotated(c.box);
        m.TransformRectangle(rotated);
        EXPECT_FLOAT_EQ(rotated.left, c.box.left);
        // The edge with the smaller y stays in place, and the box's orientation decides whether
        // that edge is called bottom or top.
        if (c.box.top > c.box.bottom) {
            EXPECT_FLOAT_EQ(rotated.bottom, c.box.bottom);
        } else {
            EXPECT_FLOAT_EQ(rotated.top, c.box.top);
        }
    }
}

TEST(MatrixRotateBox, CombinesWithTheCurrentMatrixByTheFlag) {
    const Rectangle page(0, 792, 612, 0);
    Matrix step;
    // On an identity matrix the flag makes no difference, so this is the bare step, with
    // translation (0, 612).
    step.RotateBox(90, page, true);
    const Matrix zoom = Matrix::MatrixFromCoefficients(2, 0, 0, 2, 0, 0);
    // With the step prepended, the zoom also doubles its translation, from 612 to 1224. Appended,
    // the translation stays at 612.
    Matrix prepended(zoom);
    prepended.RotateBox(90, page, true);
    Matrix appended(zoom);
    appended.RotateBox(90, page, false);
    ExpectCoefficients(prepended, Coefficients(step * zoom));
    ExpectCoefficients(appended, Coefficients(zoom * step));
}

TEST(MatrixGetScale, DecomposesScaleRotationAndMirror) {
    Matrix m;
    // The scale has to come before the rotation for the factors to be recovered: (a, b) is then 2
    // * (cos 30, sin 30), with length 2 and direction 30 degrees. Unequal scaling after the turn
    // would skew the axes.
    m.ScalePercentXY(200, 300, false);
    m.Rotate(30, false);
    MatrixDecomposition d = m.GetScale();
    EXPECT_NEAR(d.scaleX, 2.0f, 1e-5f);
    EXPECT_NEAR(d.scaleY, 3.0f, 1e-5f);
    EXPECT_NEAR(d.rotation, 30.0f, 1e-4f);
    EXPECT_FALSE(d.mirrored);

    const MatrixDecomposition flipped =
        Matrix::MatrixFromCoefficients(1, 0, 0, -4, 0, 0).GetScale();
    EXPECT_EQ(flipped.scaleX, 1.0f);
    // The scale is reported as a positive size. The negative sign of d shows up only in the
    // mirrored flag and does not turn into a rotation of 180 degrees.
    EXPECT_EQ(flipped.scaleY, 4.0f);
    EXPECT_TRUE(flipped.mirrored);
    EXPECT_EQ(flipped.rotation, 0.0f);

    const MatrixDecomposition turned = Matrix::MatrixFromCoefficients(0, 1, -1, 0, 0, 0).GetScale();
    EXPECT_FLOAT_EQ(turned.rotation, 90.0f);
    EXPECT_EQ(turned.scaleY, 1.0f);

    // shear = (an + bn) * ((c + d) - (an - bn) * sy) / sy
    const MatrixDecomposition sheared = Matrix::MatrixFromCoefficients(1, 0, 2, 1, 0, 0).GetScale();
    // With an = 1, bn = 0 and sy = 1 the formula gives (1 + 0) * ((2 + 1) - (1 - 0) * 1) / 1 = 2.
    EXPECT_EQ(sheared.shear, 2.0f);

    // A zero first column divides by zero: undefined values, no trap.
    const MatrixDecomposition degenerate =
        Matrix::MatrixFromCoefficients(0, 0, 1, 1, 0, 0).GetScale();
    EXPECT_EQ(degenerate.scaleX, 0.0f);
    EXPECT_FALSE(std::isfinite(degenerate.shear));
}

TEST(MatrixToString, SixFixedPointValuesWithFourDecimalsUnlessTheyChangeTheValue) {
    struct Case {
        Matrix m;
        const char* text;
    };
    // The error allowed is relative to the value. Four decimals would shift 0.12345 by about
    // 0.00005, more than its limit of 0.000012, so all its digits are kept. 0.99996 shifts by
    // 0.00004, under its limit of 0.0001, and is written as 1.0000.
    const Case cases[] = {
        {Matrix(), "1.0000 0.0000 0.0000 1.0000 0.0000 0.0000"},
        {Matrix::MatrixFromCoefficients(1, 0, 0, 1, 72.5f, -3),
         "1.0000 0.0000 0.0000 1.0000 72.5000 -3.0000"},
        // Four decimals that change a value by more than a ten-thousandth of it give way to its
        // shortest text: a chart drawn in EMUs keeps its scale.
        {Matrix::MatrixFromCoefficients(0.12345f, -0.00004f, 1234567.0f, 1e-7f, 0.99996f, 2.5f),
         "0.12345 -0.00004 1234567.0000 0.0000001 1.0000 2.5000"},
        {Matrix::MatrixFromCoefficients(0.00007874016f, 0, 0, -0.00007874016f, 21.51449f,
                                        0.70710677f),
         "0.00007874016 0.0000 0.0000 -0.00007874016 21.5145 0.7071"},
        // Infinite and undefined values would corrupt a content stream: they are written as 0.
        {Matrix::MatrixFromCoefficients(std::numeric_limits<float>::infinity(), std::nanf(""),
                                        -std::numeric_limits<float>::infinity(), 1, 0, 0),
         "0.0000 0.0000 0.0000 1.0000 0.0000 0.0000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.m.ToString(), c.text);
    }
}

TEST(MatrixToString, IgnoresTheGlobalLocale) {
    // Under this facet a stream using the global locale would write 1234.5 with four decimals as
    // 1.234,5000, so both the separator and the grouping would show in the text.
    struct CommaDecimal : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    // The call installs the new locale and returns the previous one. The locale object takes
    // ownership of the facet created with new, so it must not be deleted here.
    const std::locale saved =
        std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    const std::string text = Matrix::MatrixFromCoefficients(1234.5f, 0, 0, 1, 0, 0).ToString();
    // Restored as soon as the text exists and before the check, so that neither a failure message
    // nor a later test runs under the comma locale.
    std::locale::global(saved);
    EXPECT_EQ(text, "1234.5000 0.0000 0.0000 1.0000 0.0000 0.0000");
}

TEST(MatrixConstruction, FactoriesAndParts) {
    const Matrix m = Matrix::MatrixFromLinearPart({2, 3, 4, 5});
    ExpectCoefficients(m, {2, 3, 4, 5, 0, 0});
    LinearPart part;
    // Six distinct values make it visible when a coefficient is read from the wrong slot.
    Matrix::MatrixFromCoefficients(6, 7, 8, 9, 10, 11).GetLinearPart(part);
    EXPECT_EQ(part.a, 6);
    EXPECT_EQ(part.d, 9);
    ExpectCoefficients(Matrix::TranslationPart(Matrix::MatrixFromCoefficients(6, 7, 8, 9, 10, 11)),
                       {1, 0, 0, 1, 10, 11});
    // Sums, differences and multiples work on each coefficient separately and do not compose
    // transforms. The values are all exact in binary, so strict equality holds.
    ExpectCoefficients(m + m, {4, 6, 8, 10, 0, 0});
    ExpectCoefficients(m - m, {0, 0, 0, 0, 0, 0});
    ExpectCoefficients(m.MultipliedBy(0.5f), {1, 1.5f, 2, 2.5f, 0, 0});
    Matrix reset = m;
    reset.Reset();
    EXPECT_TRUE(reset.IsIdentity());
}

}  // namespace
}  // namespace Math
