// The floor of a headless start: the same EGL context as the program's
// --snapshot, one 1024 x 1024 RGBA texture uploaded as a picture is, one
// textured quad drawn and presented, then the context taken down. No
// settings, font, decoding, galaxies or PNG: what is left of a one-frame run
// once all of ours is gone. Timed whole, from outside, by scripts/bench.
#include <cstdio>
#include <string>
#include <vector>

#include "gl/frame_surface.h"
#include "gl/gl_api.h"
#include "shell/headless/egl_context.h"

int main()
{
    std::string error;
    HeadlessContext* context = CreateHeadlessContext(320, 240, &error);
    if (context == nullptr) {
        std::fprintf(stderr, "start_floor: %s\n", error.c_str());
        return 1;
    }
    constexpr int Size = 1024;
    std::vector<unsigned char> pixels(static_cast<size_t>(Size) * Size * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<unsigned char>(i * 7);
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, 4, Size, Size, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glBegin(GL_POLYGON);
    glTexCoord2f(0, 0);
    glVertex3f(-1, -1, 0);
    glTexCoord2f(0, 1);
    glVertex3f(-1, 1, 0);
    glTexCoord2f(1, 1);
    glVertex3f(1, 1, 0);
    glTexCoord2f(1, 0);
    glVertex3f(1, -1, 0);
    glEnd();
    glFinish();
    PresentFrame(HeadlessSurface(context));
    DestroyHeadlessContext(context);
    return 0;
}
