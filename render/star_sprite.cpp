#include "render/star_sprite.h"

#include "gl/gl_api.h"

void BeginStarSprites(unsigned int starTexture)
{
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, starTexture);
}

void EndStarSprites()
{
    glDisable(GL_TEXTURE_2D);
}

namespace {

// A rim vertex: the star's centre plus h times a corner offset, each
// coordinate summed in double and handed over in single precision.
inline void RimVertex(const StarRecord& star, float h, const float corner[3])
{
    glVertex3f(static_cast<float>(h * corner[0] + star.X),
               static_cast<float>(h * corner[1] + star.Y),
               static_cast<float>(h * corner[2] + star.Z));
}

// The fan's rim, counter-clockwise as the viewer sees it, back to the first
// corner to close it.
struct RimPoint {
    float (SpriteCorners::*Corner)[3];
    float S, T;
};
constexpr RimPoint Rim[] = {
    { &SpriteCorners::CornerUpperLeft, 0, 1 },
    { &SpriteCorners::CornerLowerLeft, 0, 0 },
    { &SpriteCorners::CornerLowerRight, 1, 0 },
    { &SpriteCorners::CornerUpperRight, 1, 1 },
    { &SpriteCorners::CornerUpperLeft, 0, 1 },
};

}  // namespace

void DrawStarSprite(const StarRecord& star, const SpriteCorners& corners)
{
    const float h = static_cast<float>(star.Size * 0.2f);
    const float red = static_cast<float>(star.Red);

    glBegin(GL_TRIANGLE_FAN);
    glColor4f(red, static_cast<float>(star.Green), static_cast<float>(star.Blue), 1);
    glTexCoord2f(0.5f, 0.5f);
    const double centre[3] = { star.X, star.Y, star.Z };
    glVertex3dv(centre);

    // The rim keeps the star's red with no green, blue or alpha: with additive
    // blending the green and blue fade faster than the red, giving the fringe.
    // GL would carry the colour over from one rim vertex to the next; it is
    // sent again before each one all the same, so that the saver's call
    // stream (which recordings of its frames compare) stays as it has been.
    for (const RimPoint& point : Rim) {
        glColor4f(red, 0, 0, 0);
        glTexCoord2f(point.S, point.T);
        RimVertex(star, h, corners.*point.Corner);
    }
    glEnd();
}
