/* Loaded into the saver with LD_PRELOAD: for every frame that draws the
 * background plate, one line "frame NS UPLOAD" in $CHANGE_PROBE_LOG, where NS
 * is the frame's glFinish on CLOCK_MONOTONIC and UPLOAD numbers the picture
 * the plate showed (each level-0 upload of a texture gets a new number, so a
 * name given out again is told apart). A new picture on the plate is a new
 * number; how far apart they come is read from the times. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <GL/gl.h>
#include <GL/glu.h>

#define NEXT(name)                         \
    static __typeof__(&name) next_##name; \
    if (next_##name == NULL) next_##name = (__typeof__(&name))dlsym(RTLD_NEXT, #name)

enum { MostNames = 4096 };

static FILE* out;
static GLuint bound;
static unsigned long uploads;
static unsigned long upload[MostNames];
static int inFrame;
static long plate = -1;

static void Uploaded(void)
{
    if (bound < MostNames) {
        upload[bound] = ++uploads;
    }
}

void glClear(GLbitfield mask)
{
    NEXT(glClear);
    inFrame = 1;
    plate = -1;
    next_glClear(mask);
}

void glBindTexture(GLenum target, GLuint name)
{
    NEXT(glBindTexture);
    if (target == GL_TEXTURE_2D) {
        bound = name;
        /* The plate is the first texture a frame binds. */
        if (inFrame && plate < 0 && name != 0 && name < MostNames) {
            plate = (long)upload[name];
        }
    }
    next_glBindTexture(target, name);
}

void glTexImage2D(GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border, GLenum format,
                  GLenum type, const GLvoid* pixels)
{
    NEXT(glTexImage2D);
    if (target == GL_TEXTURE_2D && level == 0) {
        Uploaded();
    }
    next_glTexImage2D(target, level, internal, w, h, border, format, type, pixels);
}

GLint gluBuild2DMipmaps(GLenum target, GLint components, GLint w, GLint h, GLenum format, GLenum type,
                        const void* data)
{
    NEXT(gluBuild2DMipmaps);
    const GLint result = next_gluBuild2DMipmaps(target, components, w, h, format, type, data);
    if (target == GL_TEXTURE_2D) {
        Uploaded();
    }
    return result;
}

void glFinish(void)
{
    NEXT(glFinish);
    next_glFinish();
    if (!inFrame || plate < 0) {
        return;
    }
    inFrame = 0;
    if (out == NULL) {
        const char* path = getenv("CHANGE_PROBE_LOG");
        out = path != NULL ? fopen(path, "w") : NULL;
        if (out == NULL) {
            return;
        }
        setvbuf(out, NULL, _IOLBF, 0);
    }
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    fprintf(out, "frame %lld %ld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec, plate);
}
