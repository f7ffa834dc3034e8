#include "render/screen_boxes.h"

#include <cmath>

#include "galaxy/galaxy_shapes.h"
#include "render/frame_steps.h"
#include "render/view.h"

static_assert(MaxSkyBoxes >= PlacedGalaxies + 1);

namespace {

// Whole pixels added around every box, far beyond the rounding of GL's
// single-precision transforms and of the rasteriser's fixed-point vertices.
constexpr int MarginPixels = 2;
// Relative slack on sizes and depths worked out here in double precision
// against GL's single precision.
constexpr double Slack = 1e-5;

struct Matrix3 {
    double m[3][3];
};

Matrix3 Identity()
{
    return { { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } } };
}

Matrix3 Multiply(const Matrix3& a, const Matrix3& b)
{
    Matrix3 r{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
        }
    }
    return r;
}

// glRotatef about one of the axes (0: x, 1: y, 2: z).
Matrix3 AxisRotation(float degrees, int axis)
{
    const double a = static_cast<double>(degrees) * Pi / 180;
    const double c = std::cos(a);
    const double s = std::sin(a);
    Matrix3 r = Identity();
    const int p = (axis + 1) % 3;
    const int q = (axis + 2) % 3;
    r.m[p][p] = c;
    r.m[p][q] = -s;
    r.m[q][p] = s;
    r.m[q][q] = c;
    return r;
}

// What is seen in front of the eye, as x / depth and y / depth (depth = -z),
// and whether anything reached the near plane or could not be bounded.
struct EyeBounds {
    double MinU = HUGE_VAL, MaxU = -HUGE_VAL, MinV = HUGE_VAL, MaxV = -HUGE_VAL;
    bool Unbounded = false;
};

// Takes in every point of the eye-space box [x0, x1] x [y0, y1] at depths d0 to d1.
void AddEyeBox(EyeBounds& b, double x0, double x1, double y0, double y1, double d0, double d1)
{
    if (!(d0 > ViewNear * (1 + Slack)) || !std::isfinite(d1) || !std::isfinite(x0 + x1 + y0 + y1)) {
        b.Unbounded = true;
        return;
    }
    // x / d is largest at the nearest depth for x >= 0, at the farthest for x < 0.
    b.MaxU = std::fmax(b.MaxU, x1 >= 0 ? x1 / d0 : x1 / d1);
    b.MinU = std::fmin(b.MinU, x0 >= 0 ? x0 / d1 : x0 / d0);
    b.MaxV = std::fmax(b.MaxV, y1 >= 0 ? y1 / d0 : y1 / d1);
    b.MinV = std::fmin(b.MinV, y0 >= 0 ? y0 / d1 : y0 / d0);
}

DamageRect WholeArea(const MonitorArea& area)
{
    return { area.X, area.Y, area.X + (area.Width > 0 ? area.Width : 0), area.Y + (area.Height > 0 ? area.Height : 0) };
}

// The pixels of area the eye-space bounds can reach under the view's projection.
DamageRect WindowBox(const EyeBounds& b, const MonitorArea& area)
{
    const DamageRect whole = WholeArea(area);
    if (b.Unbounded) {
        return whole;
    }
    if (!(b.MinU <= b.MaxU && b.MinV <= b.MaxV)) {
        return { whole.X0, whole.Y0, whole.X0, whole.Y0 };
    }
    const double aspect = ViewAspectRatio(area.Width, area.Height);
    const double cotangent = 1 / std::tan(ViewFieldOfView(aspect) * 0.5 * Pi / 180);
    const double halfWidth = area.Width * 0.5;
    const double halfHeight = area.Height * 0.5;
    const double sx = cotangent / aspect * halfWidth;
    const double sy = cotangent * halfHeight;
    const double cx = area.X + halfWidth;
    const double cy = area.Y + halfHeight;
    const auto clamp = [](double v, int lo, int hi) {
        return v < lo ? lo : (v > hi ? hi : static_cast<int>(v));
    };
    DamageRect r;
    r.X0 = clamp(std::floor(cx + sx * b.MinU) - MarginPixels, whole.X0, whole.X1);
    r.X1 = clamp(std::ceil(cx + sx * b.MaxU) + MarginPixels, whole.X0, whole.X1);
    r.Y0 = clamp(std::floor(cy + sy * b.MinV) - MarginPixels, whole.Y0, whole.Y1);
    r.Y1 = clamp(std::ceil(cy + sy * b.MaxV) + MarginPixels, whole.Y0, whole.Y1);
    return r;
}

// A galaxy's stars as PlaceGalaxy and the star sprite draw them.
EyeBounds GalaxyBounds(const Sky& sky, int galaxy, float timeScale)
{
    EyeBounds b;
    const Galaxy& stars = sky.Galaxies.Galaxies[galaxy];
    const int slot = galaxy < PlacedGalaxies ? galaxy : PlacedGalaxies - 1;
    double offset[3];
    FlightOffset(galaxy, sky.FlightPhase[slot], timeScale, offset);
    const double t[3] = { static_cast<float>(offset[0]), static_cast<float>(offset[1]),
                          -20.0 + static_cast<float>(offset[2]) };
    const float a = sky.GalaxySpin[slot];
    const Matrix3 r = Multiply(Multiply(AxisRotation(a, 0), AxisRotation(a, 1)), AxisRotation(a, 2));

    // The sprite's corners are the screen's right and up, read back from the
    // rotation's rows, so in the eye's frame they lie along its x and y
    // axes; how far each reaches along x, y and z, per unit of half size.
    double reach[3] = { 0, 0, 0 };
    for (int corner = 0; corner < 4; ++corner) {
        const double sr = (corner & 1) ? 1 : -1;
        const double su = (corner & 2) ? 1 : -1;
        for (int i = 0; i < 3; ++i) {
            double e = 0;
            for (int k = 0; k < 3; ++k) {
                e += r.m[i][k] * (sr * static_cast<float>(r.m[0][k]) + su * static_cast<float>(r.m[1][k]));
            }
            reach[i] = std::fmax(reach[i], std::fabs(e));
        }
    }
    for (double& v : reach) {
        v = v * (1 + Slack) + Slack;
    }

    for (int j = 0; j < stars.StarCount; ++j) {
        const StarRecord& s = stars.Stars[j];
        const double x = t[0] + r.m[0][0] * s.X + r.m[0][1] * s.Y + r.m[0][2] * s.Z;
        const double y = t[1] + r.m[1][0] * s.X + r.m[1][1] * s.Y + r.m[1][2] * s.Z;
        const double depth = -(t[2] + r.m[2][0] * s.X + r.m[2][1] * s.Y + r.m[2][2] * s.Z);
        const double h = std::fabs(s.Size * 0.2f);
        const double dz = h * reach[2] + std::fabs(depth) * Slack;
        AddEyeBox(b, x - h * reach[0], x + h * reach[0], y - h * reach[1], y + h * reach[1], depth - dz, depth + dz);
    }
    return b;
}

// The text as DrawTextStep places and spins it and PrintFlyingText centres it.
EyeBounds TextBounds(const Sky& sky, const OutlineFont& font, const SaverSettings& settings, float timeScale)
{
    EyeBounds b;
    const StoredText text(settings);
    double box[4];
    if (!FlyingTextExtent(font, text.Bytes, box)) {
        b.Unbounded = true;
        return b;
    }
    if (box[0] > box[2]) {
        return b;
    }
    double offset[3];
    TextOffset(sky.TextPhase, timeScale, offset);
    const double t[3] = { static_cast<float>(offset[0]), static_cast<float>(offset[1]),
                          -10.0 + static_cast<float>(offset[2]) };
    Matrix3 r = Identity();
    const int flags[3] = { settings.RotateX, settings.RotateY, settings.RotateZ };
    for (int axis = 0; axis < 3; ++axis) {
        if (flags[axis]) {
            r = Multiply(r, AxisRotation(sky.TextSpin, axis));
        }
    }
    double lo[3] = { HUGE_VAL, HUGE_VAL, HUGE_VAL };
    double hi[3] = { -HUGE_VAL, -HUGE_VAL, -HUGE_VAL };
    for (int corner = 0; corner < 8; ++corner) {
        const double p[3] = { box[(corner & 1) ? 2 : 0], box[(corner & 2) ? 3 : 1],
                              (corner & 4) ? 0.0 : -static_cast<double>(ExtrusionDepth) };
        for (int i = 0; i < 3; ++i) {
            const double e = t[i] + r.m[i][0] * p[0] + r.m[i][1] * p[1] + r.m[i][2] * p[2];
            lo[i] = std::fmin(lo[i], e);
            hi[i] = std::fmax(hi[i], e);
        }
    }
    const double size = std::fmax(std::fmax(hi[0] - lo[0], hi[1] - lo[1]), hi[2] - lo[2]);
    const double pad = (size + std::fabs(t[0]) + std::fabs(t[1]) + std::fabs(t[2])) * Slack;
    AddEyeBox(b, lo[0] - pad, hi[0] + pad, lo[1] - pad, hi[1] + pad, -hi[2] - pad, -lo[2] + pad);
    return b;
}

void AddBox(SkyBoxes& boxes, const DamageRect& box)
{
    if (RectPixels(box) > 0 && boxes.Count < MaxSkyBoxes) {
        boxes.Boxes[boxes.Count++] = box;
    }
}

}  // namespace

SkyBoxes SkyScreenBoxes(const Sky& sky, const MonitorArea& area, const OutlineFont& font,
                        const SaverSettings& settings, float timeScale)
{
    SkyBoxes boxes;
    if (settings.TextOn) {
        AddBox(boxes, WindowBox(TextBounds(sky, font, settings, timeScale), area));
    }
    const GalaxySet& galaxies = sky.Galaxies;
    if (galaxies.Galaxies == nullptr) {
        return boxes;
    }
    const int count = galaxies.GalaxyCount < PlacedGalaxies ? galaxies.GalaxyCount : PlacedGalaxies;
    for (int g = 0; g < count; ++g) {
        const Galaxy& galaxy = galaxies.Galaxies[g];
        if (galaxy.Stars != nullptr && galaxy.StarCount > 0) {
            AddBox(boxes, WindowBox(GalaxyBounds(sky, g, timeScale), area));
        }
    }
    return boxes;
}
