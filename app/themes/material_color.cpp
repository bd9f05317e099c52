/*
 * Converts between sRGB and a hue, chroma and tone description built on CAM16 and L*, and derives
 * a light or dark colour scheme from one seed colour. The forward direction turns a colour into
 * linear channels, cone responses and opponent values, from which hue and chroma follow. The way
 * back, solveHct, first tries a Newton search for the exact colour and, if that lies outside sRGB,
 * bisects along the surface of the colour cube. Palettes call it for each tone, and the scheme
 * picks its roles from the palettes. All steps share one set of viewing conditions, and linear
 * channels run from 0 to 100 throughout.
 */
#include "themes/material_color.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace marlowen {
namespace {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

constexpr double kPi = std::numbers::pi;

// Linear sRGB (0..100) to CIE XYZ, D65.
constexpr Mat3 kXyzFromLinrgb{{
    {0.41233895, 0.35762064, 0.18051042},
    {0.2126, 0.7152, 0.0722},
    {0.01932141, 0.11916382, 0.95034478},
}};

// CIE XYZ to CAM16 cone responses (CAT16).
constexpr Mat3 kConeFromXyz{{
    {0.401288, 0.650173, -0.051461},
    {-0.250268, 1.204414, 0.045854},
    {-0.002079, 0.048952, 0.953127},
}};

constexpr Vec3 kWhitePointD65{95.047, 100.0, 108.883};

// Exponent of the CAM16 post-adaptation compression, and its constant.
constexpr double kAdaptExponent = 0.42;
constexpr double kAdaptConstant = 27.13;

Vec3 multiply(const Mat3& m, const Vec3& v)
{
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
            m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

Mat3 multiply(const Mat3& a, const Mat3& b)
{
    Mat3 out{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            out[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c];
        }
    }
    return out;
}

// The adjugate divided by the determinant. c00, c01 and c02 serve twice, for the determinant and
// as the first column of the result. There is no test for a zero determinant, so m must be
// invertible.
Mat3 inverse(const Mat3& m)
{
    const double c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    const double c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    const double c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    const double det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
    return {{
        {c00 / det, (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det,
         (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det},
        {c01 / det, (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det,
         (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det},
        {c02 / det, (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det,
         (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det},
    }};
}

double sanitizeDegrees(double degrees)
{
    // fmod keeps the sign of its first argument, so -30 stays -30 and becomes 330 in the next
    // step.
    double d = std::fmod(degrees, 360.0);
    if (d < 0.0) {
        d += 360.0;
    }
    // fmod of a tiny negative angle plus 360 rounds to 360 itself.
    return d >= 360.0 ? 0.0 : d;
}

// An angle in radians, not far from [0, 2pi), brought into [0, 2pi).
double sanitizeRadians(double angle)
{
    // Four full turns are added first because fmod would keep a negative sign. The hue differences
    // passed in lie between -2pi and 3pi, so the sum is positive.
    return std::fmod(angle + kPi * 8.0, kPi * 2.0);
}

double signum(double x)
{
    return x < 0.0 ? -1.0 : (x > 0.0 ? 1.0 : 0.0);
}

// sRGB transfer function: 8-bit channel to linear 0..100.
double linearized(int channel)
{
    const double normalized = channel / 255.0;
    // The curve has a straight part near black. Channel 10 (10 / 255 = 0.0392) is the last one on
    // it and gives about 0.30; channel 11 already takes the power branch.
    if (normalized <= 0.04045) {
        return normalized / 12.92 * 100.0;
    }
    return std::pow((normalized + 0.055) / 1.055, 2.4) * 100.0;
}

// Inverse transfer function: linear 0..100 to a channel value 0..255, unrounded.
double delinearizedExact(double linear)
{
    const double normalized = linear / 100.0;
    // Negative input takes the straight branch as well, which keeps it away from pow, where a
    // negative base with this exponent gives NaN.
    const double encoded = normalized <= 0.0031308
        ? normalized * 12.92
        : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
    return encoded * 255.0;
}

int delinearized(double linear)
{
    // The clamp takes up small overshoots: findByJ lets linear values up to 100.01 through.
    return std::clamp(static_cast<int>(std::round(delinearizedExact(linear))), 0, 255);
}

QRgb rgbFromLinrgb(const Vec3& linrgb)
{
    return qRgb(delinearized(linrgb[0]), delinearized(linrgb[1]), delinearized(linrgb[2]));
}

Vec3 linrgbFromRgb(QRgb rgb)
{
    return {linearized(qRed(rgb)), linearized(qGreen(rgb)), linearized(qBlue(rgb))};
}

// Relative luminance Y (0..100) of an L*.
double yFromLstar(double lstar)
{
    // Both branches meet at L* 8, where Y is about 0.886. As an example of the cubic branch, L* 50
    // gives (66 / 116)^3 * 100, about 18.42.
    if (lstar > 8.0) {
        const double root = (lstar + 16.0) / 116.0;
        return root * root * root * 100.0;
    }
    return lstar / (24389.0 / 27.0) * 100.0;
}

double lstarFromY(double y)
{
    const double normalized = y / 100.0;
    // 216 / 24389 is the relative Y that belongs to L* 8, so this is the same switch point as in
    // yFromLstar.
    if (normalized <= 216.0 / 24389.0) {
        return normalized * (24389.0 / 27.0);
    }
    return 116.0 * std::cbrt(normalized) - 16.0;
}

QRgb greyFromLstar(double lstar)
{
    // With three equal channels the luminance weights add up to 1, so the channel's linear value
    // is Y itself.
    const int v = delinearized(yFromLstar(lstar));
    return qRgb(v, v, v);
}

double lerp(double from, double to, double amount)
{
    return (1.0 - amount) * from + amount * to;
}

// CAM16 viewing conditions, with the values the forward model and the solver
// derive from them.
struct ViewingConditions {
    // Y of the background relative to white, about 0.184 here; z, nbb and chromaScale are derived
    // from it.
    double n{};
    // Achromatic response of the white point. Lightness J is measured against it, which puts white
    // at about 100.
    double aw{};
    double nbb{};
    double ncb{};
    double c{};
    double nc{};
    double fl{};
    double z{};
    // 1 / (1.64 - 0.29^n)^0.73: CAM16 alpha (chroma / sqrt(J / 100)) times
    // this is t^0.9.
    double chromaScale{};
    // Linear sRGB straight to illuminant-discounted cone responses scaled by
    // FL / 100, ready for the adaptation compression; and back.
    Mat3 scaledDiscountFromLinrgb{};
    // Has to stay the inverse of the matrix above; findByJ uses it to get from cone responses back
    // to channels.
    Mat3 linrgbFromScaledDiscount{};
    // 255 linear values (0..100) halfway between consecutive 8-bit levels:
    // crossing one changes the rounded channel.
    std::array<double, 255> criticalPlanes{};
};

ViewingConditions makeStandardViewingConditions()
{
    // A grey of L* 50 lit at 200 lux, on an L* 50 background, average surround.
    const double adaptingLuminance = 200.0 / kPi * yFromLstar(50.0) / 100.0;
    const double backgroundLstar = 50.0;
    const double surround = 2.0;

    ViewingConditions vc;
    const Vec3 rgbW = multiply(kConeFromXyz, kWhitePointD65);
    // A surround of 2 gives f = 1, and with it c = 0.69 and nc = 1.
    const double f = 0.8 + surround / 10.0;
    vc.c = f >= 0.9 ? lerp(0.59, 0.69, (f - 0.9) * 10.0) : lerp(0.525, 0.59, (f - 0.8) * 10.0);
    vc.nc = f;
    const double d = std::clamp(
        f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0)), 0.0, 1.0);
    Vec3 rgbD{};
    for (int i = 0; i < 3; ++i) {
        // d says how far the eye adapts to the light's colour: 0 leaves the cone response as it
        // is, 1 scales white to 100 in each cone. Here d is about 0.845, so the factor is a mix of
        // the two.
        rgbD[i] = d * (100.0 / rgbW[i]) + 1.0 - d;
    }
    const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
    const double k4 = k * k * k * k;
    const double k4f = 1.0 - k4;
    // With the adapting luminance of about 11.7, k is about 0.017 and the first term all but
    // vanishes, which leaves fl at about 0.39.
    vc.fl = k4 * adaptingLuminance + 0.1 * k4f * k4f * std::cbrt(5.0 * adaptingLuminance);
    vc.n = yFromLstar(backgroundLstar) / kWhitePointD65[1];
    vc.z = 1.48 + std::sqrt(vc.n);
    vc.nbb = 0.725 / std::pow(vc.n, 0.2);
    vc.ncb = vc.nbb;
    Vec3 rgbA{};
    for (int i = 0; i < 3; ++i) {
        // White goes through the same compression as adapt and the same weights as p2 in
        // opponentsOf. If one of them changes, the others must follow, or white no longer gets a J
        // near 100.
        const double factor = std::pow(vc.fl * rgbD[i] * rgbW[i] / 100.0, kAdaptExponent);
        rgbA[i] = 400.0 * factor / (factor + kAdaptConstant);
    }
    vc.aw = (40.0 * rgbA[0] + 20.0 * rgbA[1] + rgbA[2]) / 20.0 * vc.nbb;
    vc.chromaScale = 1.0 / std::pow(1.64 - std::pow(0.29, vc.n), 0.73);

    Mat3 discount{};
    for (int i = 0; i < 3; ++i) {
        discount[i][i] = rgbD[i] * vc.fl / 100.0;
    }
    // Read from right to left: linear channels to XYZ, XYZ to cones, then the discount and fl /
    // 100 per cone.
    vc.scaledDiscountFromLinrgb = multiply(discount, multiply(kConeFromXyz, kXyzFromLinrgb));
    vc.linrgbFromScaledDiscount = inverse(vc.scaledDiscountFromLinrgb);

    for (int i = 0; i < 255; ++i) {
        // Plane i lies between channel values i and i + 1. The formula of linearized is repeated
        // because that function takes whole channels only.
        const double normalized = (i + 0.5) / 255.0;
        vc.criticalPlanes[i] = normalized <= 0.04045
            ? normalized / 12.92 * 100.0
            : std::pow((normalized + 0.055) / 1.055, 2.4) * 100.0;
    }
    return vc;
}

const ViewingConditions& standardViewingConditions()
{
    // Built on the first call and then shared; C++ initialises a local static once even when
    // several threads arrive together.
    static const ViewingConditions vc = makeStandardViewingConditions();
    return vc;
}

double adapt(double component)
{
    // The sign is taken off and put back because pow of a negative base with a fractional exponent
    // is NaN. The magnitude of the result stays below 400.
    const double af = std::pow(std::abs(component), kAdaptExponent);
    return signum(component) * 400.0 * af / (af + kAdaptConstant);
}

double unadapt(double adapted)
{
    const double a = std::abs(adapted);
    // Undoes adapt, which yields magnitudes below 400 only. The solver can ask for more; the
    // quotient is then negative, and max turns it into 0 before pow sees it.
    const double base = std::max(0.0, kAdaptConstant * a / (400.0 - a));
    return signum(adapted) * std::pow(base, 1.0 / kAdaptExponent);
}

// The CAM16 red-green (a) and yellow-blue (b) opponent values, plus the
// achromatic response p2 and the denominator term u.
struct Opponents {
    double a{};
    double b{};
    double p2{};
    double u{};
};

Opponents opponentsOf(const Vec3& linrgb)
{
    const Vec3 scaled = multiply(standardViewingConditions().scaledDiscountFromLinrgb, linrgb);
    const double ra = adapt(scaled[0]);
    const double ga = adapt(scaled[1]);
    const double ba = adapt(scaled[2]);
    // p2 leaves out the factor nbb: cam16FromRgb multiplies it in, and findByJ divides it out
    // again.
    return {(11.0 * ra - 12.0 * ga + ba) / 11.0, (ra + ga - 2.0 * ba) / 9.0,
            (40.0 * ra + 20.0 * ga + ba) / 20.0, (20.0 * ra + 20.0 * ga + 21.0 * ba) / 20.0};
}

// CAM16 hue in radians, (-pi, pi].
double hueRadiansOf(const Vec3& linrgb)
{
    const Opponents o = opponentsOf(linrgb);
    return std::atan2(o.b, o.a);
}

double eccentricity(double hueRadians)
{
    // Depends on the hue through a cosine only, so full turns make no difference. The result lies
    // between 0.7 and 1.2.
    return 0.25 * (std::cos(hueRadians + 2.0) + 3.8);
}

// --- Solver: from hue, chroma and Y back to sRGB. ---

constexpr Vec3 kYFromLinrgb{0.2126, 0.7152, 0.0722};

double luminance(const Vec3& linrgb)
{
    return kYFromLinrgb[0] * linrgb[0] + kYFromLinrgb[1] * linrgb[1] + kYFromLinrgb[2] * linrgb[2];
}

// Newton iteration on CAM16 J for the colour of the given hue and chroma whose
// Y matches; nothing when that colour is outside the sRGB cube.
std::optional<QRgb> findByJ(double hueRadians, double chroma, double y)
{
    const ViewingConditions& vc = standardViewingConditions();
    const double p1 = eccentricity(hueRadians) * (50000.0 / 13.0) * vc.nc * vc.ncb;
    const double hSin = std::sin(hueRadians);
    const double hCos = std::cos(hueRadians);

    // For Y = 25 the search starts at J = 55, for Y = 100 at 110; the steps below correct it.
    double j = std::sqrt(y) * 11.0; // first guess
    for (int round = 0; round < 5; ++round) {
        const double jNormalized = j / 100.0;
        const double alpha = (chroma == 0.0 || j == 0.0) ? 0.0 : chroma / std::sqrt(jNormalized);
        // The inverse of the chroma step in cam16FromRgb, where t is raised to 0.9 and divided by
        // chromaScale.
        const double t = std::pow(alpha * vc.chromaScale, 1.0 / 0.9);
        const double ac = vc.aw * std::pow(jNormalized, 1.0 / vc.c / vc.z);
        const double p2 = ac / vc.nbb;
        // Solves the forward formula for t, whose 0.305 appears here again, for the length of the
        // vector (a, b); the hue gives its direction.
        const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
        const double a = gamma * hCos;
        const double b = gamma * hSin;
        // Inverts the linear equations of opponentsOf for p2, a and b, which gives the three
        // compressed cone responses.
        const Vec3 scaled{unadapt((460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0),
                          unadapt((460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0),
                          unadapt((460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0)};
        const Vec3 linrgb = multiply(vc.linrgbFromScaledDiscount, scaled);
        // A negative channel means the trial colour is outside the cube, so the search gives up
        // and solveHct turns to the bisection.
        if (linrgb[0] < 0.0 || linrgb[1] < 0.0 || linrgb[2] < 0.0) {
            return std::nullopt;
        }
        const double fnj = luminance(linrgb);
        // The correction at the end of the round divides by fnj, so zero must not get through.
        if (fnj <= 0.0) {
            return std::nullopt;
        }
        // The fifth round takes its colour with whatever error in Y is left. The upper bound of
        // the cube is tested only on the final colour, so earlier trial values may exceed it.
        if (round == 4 || std::abs(fnj - y) < 0.002) {
            if (linrgb[0] > 100.01 || linrgb[1] > 100.01 || linrgb[2] > 100.01) {
                return std::nullopt;
            }
            return rgbFromLinrgb(linrgb);
        }
        // Y grows roughly as J squared, so 2 * Y / J stands in for dY/dJ.
        j -= (fnj - y) * j / (2.0 * fnj);
    }
    return std::nullopt;
}

// True when, turning from a towards larger angles, b is met before c. With a = 6, b = 0.1 and c =
// 1 the turns are about 0.38 and 1.28, so the order holds across the wrap at 2pi.
bool inCyclicOrder(double a, double b, double c)
{
    return sanitizeRadians(b - a) < sanitizeRadians(c - a);
}

Vec3 lerpPoint(const Vec3& from, double t, const Vec3& to)
{
    return {from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t,
            from[2] + (to[2] - from[2]) * t};
}

// The point of segment from-to where the given axis has the given coordinate.
Vec3 pointAtCoordinate(const Vec3& from, double coordinate, const Vec3& to, int axis)
{
    // The ends must differ on this axis; bisectToLimit skips an axis on which they are equal.
    const double t = (coordinate - from[axis]) / (to[axis] - from[axis]);
    return lerpPoint(from, t, to);
}

bool inUnitRange(double x)
{
    // The range is 0 to 100, the scale of the linear channels.
    return 0.0 <= x && x <= 100.0;
}

// The plane of constant Y cuts the linear RGB cube in a polygon whose vertices
// lie on the cube's 12 edges. Returns the vertex on edge n, if the plane
// crosses that edge.
std::optional<Vec3> edgeVertex(double y, int n)
{
    // n / 4 picks the channel that varies along the edge, and the rest of n fixes the other two at
    // 0 or 100. For n = 6 and Y = 50, b is 100 and r is 0, so g = (50 - 7.22) / 0.7152, about
    // 59.8: in range, so the vertex exists.
    const double first = n % 4 <= 1 ? 0.0 : 100.0;
    const double second = n % 2 == 0 ? 0.0 : 100.0;
    if (n < 4) {
        const double g = first;
        const double b = second;
        const double r = (y - g * kYFromLinrgb[1] - b * kYFromLinrgb[2]) / kYFromLinrgb[0];
        return inUnitRange(r) ? std::optional<Vec3>{Vec3{r, g, b}} : std::nullopt;
    }
    if (n < 8) {
        const double b = first;
        const double r = second;
        const double g = (y - r * kYFromLinrgb[0] - b * kYFromLinrgb[2]) / kYFromLinrgb[1];
        return inUnitRange(g) ? std::optional<Vec3>{Vec3{r, g, b}} : std::nullopt;
    }
    const double r = first;
    const double g = second;
    const double b = (y - r * kYFromLinrgb[0] - g * kYFromLinrgb[1]) / kYFromLinrgb[2];
    return inUnitRange(b) ? std::optional<Vec3>{Vec3{r, g, b}} : std::nullopt;
}

// The polygon edge (two vertices) whose hue range holds the target hue.
std::array<Vec3, 2> segmentContainingHue(double y, double targetHue)
{
    Vec3 left{-1.0, -1.0, -1.0};
    Vec3 right = left;
    double leftHue = 0.0;
    double rightHue = 0.0;
    bool initialized = false;
    bool uncut = true;
    for (int n = 0; n < 12; ++n) {
        const std::optional<Vec3> mid = edgeVertex(y, n);
        if (!mid) {
            continue;
        }
        const double midHue = hueRadiansOf(*mid);
        if (!initialized) {
            left = right = *mid;
            leftHue = rightHue = midHue;
            initialized = true;
            continue;
        }
        // After the first vertex both ends are equal and inCyclicOrder would find nothing between
        // them, so uncut lets the second vertex in unconditionally. From then on a vertex counts
        // only when it falls inside the current arc, and it replaces the end that keeps the target
        // hue between the two.
        if (uncut || inCyclicOrder(leftHue, midHue, rightHue)) {
            uncut = false;
            if (inCyclicOrder(leftHue, targetHue, midHue)) {
                right = *mid;
                rightHue = midHue;
            } else {
                left = *mid;
                leftHue = midHue;
            }
        }
    }
    return {left, right};
}

// Plane i sits at channel value i + 0.5. For x = 10.7 this gives plane 10, at 10.5, and
// criticalPlaneAbove gives plane 11, at 11.5. At the ends of the range the results are -1 and 255,
// which are not valid indexes into criticalPlanes.
int criticalPlaneBelow(double x)
{
    return static_cast<int>(std::floor(x - 0.5));
}

int criticalPlaneAbove(double x)
{
    return static_cast<int>(std::ceil(x - 0.5));
}

// The colour of the given Y and hue on the surface of the sRGB cube, i.e. the
// most chromatic one. Bisects along the polygon edge, stepping only between
// planes where a rounded channel changes, so the result is exact to 8 bits.
Vec3 bisectToLimit(double y, double targetHue)
{
    const ViewingConditions& vc = standardViewingConditions();
    auto [left, right] = segmentContainingHue(y, targetHue);
    double leftHue = hueRadiansOf(left);
    for (int axis = 0; axis < 3; ++axis) {
        if (left[axis] == right[axis]) {
            continue;
        }
        int lPlane = 0;
        int rPlane = 0;
        // Each end is rounded outwards, so that the range of planes covers the whole segment
        // whichever way the channel runs.
        if (left[axis] < right[axis]) {
            lPlane = criticalPlaneBelow(delinearizedExact(left[axis]));
            rPlane = criticalPlaneAbove(delinearizedExact(right[axis]));
        } else {
            lPlane = criticalPlaneAbove(delinearizedExact(left[axis]));
            rPlane = criticalPlaneBelow(delinearizedExact(right[axis]));
        }
        // The range spans at most 256 planes, from -1 to 255, and eight halvings bring that down
        // to 1. With a gap of more than 1 the middle lies strictly between the ends, so mPlane
        // stays within 0 to 254.
        for (int i = 0; i < 8 && std::abs(rPlane - lPlane) > 1; ++i) {
            const int mPlane = static_cast<int>(std::floor((lPlane + rPlane) / 2.0));
            const Vec3 mid = pointAtCoordinate(left, vc.criticalPlanes[mPlane], right, axis);
            const double midHue = hueRadiansOf(mid);
            // The half that holds the target hue is kept. The narrowed segment carries over to the
            // next axis.
            if (inCyclicOrder(leftHue, targetHue, midHue)) {
                right = mid;
                rPlane = mPlane;
            } else {
                left = mid;
                leftHue = midHue;
                lPlane = mPlane;
            }
        }
    }
    return lerpPoint(left, 0.5, right);
}

} // namespace

Cam16 cam16FromRgb(QRgb rgb)
{
    const ViewingConditions& vc = standardViewingConditions();
    const Opponents o = opponentsOf(linrgbFromRgb(rgb));
    const double hue = sanitizeDegrees(std::atan2(o.b, o.a) * 180.0 / kPi);
    // Black gives p2 = 0 and so J = 0, and its chroma is 0 as well.
    const double ac = o.p2 * vc.nbb;
    const double j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);
    const double p1 = 50000.0 / 13.0 * eccentricity(hue * kPi / 180.0) * vc.nc * vc.ncb;
    // The 0.305 keeps the denominator above zero for black, where u is 0.
    const double t = p1 * std::hypot(o.a, o.b) / (o.u + 0.305);
    const double alpha = std::pow(t, 0.9) / vc.chromaScale;
    return {hue, alpha * std::sqrt(j / 100.0), j};
}

double lstarFromRgb(QRgb rgb)
{
    return lstarFromY(luminance(linrgbFromRgb(rgb)));
}

QRgb solveHct(double hue, double chroma, double tone)
{
    // NaN fails each comparison and would pass through the clamp below, so it is settled first.
    if (std::isnan(tone)) {
        tone = 0.0;
    }
    // The ends of the tone range hold only black and white.
    if (!(chroma >= 0.0001) || tone < 0.0001 || tone > 99.9999) {
        // The negated test on chroma catches NaN too. A tone beyond the range is clamped, so 120
        // gives white.
        return greyFromLstar(std::clamp(tone, 0.0, 100.0));
    }
    // A NaN or infinite hue counts as 0; any other is wrapped into one turn.
    const double hueRadians = sanitizeDegrees(std::isfinite(hue) ? hue : 0.0) * kPi / 180.0;
    const double y = yFromLstar(tone);
    if (const std::optional<QRgb> exact = findByJ(hueRadians, chroma, y)) {
        return *exact;
    }
    // Too much chroma for sRGB at this tone: hue and tone are kept and the chroma gives way.
    return rgbFromLinrgb(bisectToLimit(y, hueRadians));
}

Hct Hct::fromRgb(QRgb rgb)
{
    const Cam16 cam = cam16FromRgb(rgb);
    Hct hct;
    hct.hue_ = cam.hue;
    hct.chroma_ = cam.chroma;
    hct.tone_ = lstarFromRgb(rgb);
    // Alpha is forced to opaque; the conversions above ignore it.
    hct.rgb_ = rgb | 0xFF000000u;
    return hct;
}

Hct Hct::from(double hue, double chroma, double tone)
{
    // Measures the solved colour again, so the stored values describe the real 8-bit colour. The
    // chroma can be well below the one asked for.
    return fromRgb(solveHct(hue, chroma, tone));
}

// The hue is wrapped here, so callers may pass sums such as 330 + 60, which is stored as 30.
TonalPalette::TonalPalette(double hue, double chroma)
    : hue_{sanitizeDegrees(hue)}, chroma_{chroma}
{
}

// Runs the solver on each call; nothing is cached.
QRgb TonalPalette::tone(double tone) const
{
    return solveHct(hue_, chroma_, tone);
}

// Only the hue of the seed is used. Chroma comes from the fixed palettes and tone from the table
// below, so two seeds of equal hue give the same scheme.
ColorScheme tonalSpotScheme(QRgb seed, bool dark)
{
    const double hue = Hct::fromRgb(seed).hue();
    const TonalPalette primary{hue, 36.0};
    const TonalPalette secondary{hue, 16.0};
    const TonalPalette tertiary{hue + 60.0, 24.0};
    const TonalPalette neutral{hue, 6.0};
    const TonalPalette neutralVariant{hue, 8.0};
    // Independent of the seed, so errors look the same in each scheme.
    const TonalPalette error{25.0, 84.0};

    // Tone of a role: the first value in the light scheme, the second in dark.
    const auto role = [dark](const TonalPalette& palette, double light, double darkTone) {
        return QColor::fromRgb(palette.tone(dark ? darkTone : light));
    };

    ColorScheme s;
    // A colour and its "on" partner are kept far apart in tone so that text stays readable: 40
    // against 100 in light, 80 against 20 in dark, and at least 60 apart for the containers.
    s.primary = role(primary, 40, 80);
    s.onPrimary = role(primary, 100, 20);
    s.primaryContainer = role(primary, 90, 30);
    s.onPrimaryContainer = role(primary, 10, 90);
    s.secondary = role(secondary, 40, 80);
    s.onSecondary = role(secondary, 100, 20);
    s.secondaryContainer = role(secondary, 90, 30);
    s.onSecondaryContainer = role(secondary, 10, 90);
    s.tertiary = role(tertiary, 40, 80);
    s.onTertiary = role(tertiary, 100, 20);
    s.tertiaryContainer = role(tertiary, 90, 30);
    s.onTertiaryContainer = role(tertiary, 10, 90);
    s.error = role(error, 40, 80);
    s.onError = role(error, 100, 20);
    s.errorContainer = role(error, 90, 30);
    s.onErrorContainer = role(error, 10, 90);
    s.background = role(neutral, 98, 6);
    s.onBackground = role(neutral, 10, 90);
    s.surface = role(neutral, 98, 6);
    s.onSurface = role(neutral, 10, 90);
    s.surfaceVariant = role(neutralVariant, 90, 30);
    s.onSurfaceVariant = role(neutralVariant, 30, 80);
    s.outline = role(neutralVariant, 50, 60);
    s.outlineVariant = role(neutralVariant, 80, 30);
    // Tone 0 is black whatever the palette, in both modes.
    s.shadow = role(neutral, 0, 0);
    s.scrim = role(neutral, 0, 0);
    s.inverseSurface = role(neutral, 20, 90);
    s.onInverseSurface = role(neutral, 95, 20);
    // The tones of primary with light and dark exchanged, to match inverseSurface.
    s.inversePrimary = role(primary, 80, 40);
    // Copies a role, so it has to come after primary is set.
    s.surfaceTint = s.primary;
    return s;
}

} // namespace marlowen
