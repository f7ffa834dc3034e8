#include "render/view.h"

#include <cmath>

#include "galaxy/galaxy_shapes.h"
#include "gl/gl_api.h"

namespace {

// The field of view, top to bottom, of a view at least as wide as the
// narrowest shape the flight paths and the text are composed for.
constexpr double FieldOfViewDegrees = 60;
constexpr double NarrowestComposedAspect = 4.0 / 3.0;

}  // namespace

double TallViewScale(double aspectRatio)
{
    return aspectRatio < NarrowestComposedAspect ? NarrowestComposedAspect / aspectRatio : 1;
}

double ViewFieldOfView(double aspectRatio)
{
    // A view narrower than the composition (a portrait monitor) widens its
    // vertical field instead of losing the sides: it sees as far left and
    // right as one at the narrowest composed shape does, and more above
    // and below.
    const double scale = TallViewScale(aspectRatio);
    double fieldOfView = FieldOfViewDegrees;
    if (scale > 1) {
        const double halfAngle = FieldOfViewDegrees * 0.5 * Pi / 180;
        fieldOfView = 2 * std::atan(std::tan(halfAngle) * scale) * 180 / Pi;
    }
    return fieldOfView;
}

double ViewAspectRatio(int width, int height)
{
    const int aspectWidth = width > 0 ? width : 1;
    const int aspectHeight = height > 0 ? height : 1;
    return static_cast<double>(aspectWidth) / static_cast<double>(aspectHeight);
}

double SetViewArea(int x, int y, int width, int height)
{
    glViewport(x, y, width > 0 ? width : 0, height > 0 ? height : 0);
    const double aspect = ViewAspectRatio(width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(ViewFieldOfView(aspect), aspect, ViewNear, ViewFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    return aspect;
}
