/* Loaded into the saver with LD_PRELOAD: every GL and GLU call the program
 * makes (the tessellator's aside, which draws nothing) is written to
 * $GL_CALL_LOG with its arguments, then passed on to the driver. Vertex,
 * normal and texture-coordinate calls are folded into one line per run of
 * them (count and hash); pixel and list-name arrays are hashed. A call made
 * on any thread but the program's first is marked. Two runs that make the
 * same calls with the same data write the same log. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <GL/gl.h>
#include <GL/glu.h>

/* The log stream, opened by the first logged or geometry call; when GL_CALL_LOG is unset or cannot
   be opened for writing, lines go to stderr instead. */
static FILE* out;
/* Running hash and count of the vertex, normal and texture-coordinate calls made since the last
   line was written; FlushGeometry turns them into one line and resets both. */
static uint64_t geometryHash;
static unsigned long geometryCount;

/* Folds each byte into the hash in turn, xor then multiply, wrapping as unsigned arithmetic does,
   so the same bytes in the same order always give the same value; a size of zero returns the hash
   unchanged without reading data, which is why callers pass 0 with a null pointer and get 0 back. */
static uint64_t Hash(uint64_t hash, const void* data, size_t size)
{
    const unsigned char* byte = data;
    for (size_t i = 0; i < size; ++i) {
        hash = (hash ^ byte[i]) * 1099511628211ull;
    }
    return hash;
}

/* Runs its body once: after the first call out is never null again, because a missing or
   unopenable log path falls back to stderr. */
static void Open(void)
{
    if (out == NULL) {
        const char* path = getenv("GL_CALL_LOG");
        out = path != NULL ? fopen(path, "w") : NULL;
        if (out == NULL) {
            out = stderr;
        }
        /* Seeds the geometry hash with the same value FlushGeometry resets it to, so the first run
           of geometry hashes just as every later run does. */
        geometryHash = 14695981039346656037ull;
    }
}

/* Writes the pending geometry run as one line of count and hash, then starts a new run; with a
   count of zero it writes nothing, so two logged calls in a row leave no empty geometry line
   between them. */
static void FlushGeometry(void)
{
    if (geometryCount != 0) {
        fprintf(out, "  geometry %lu %016llx\n", geometryCount, (unsigned long long)geometryHash);
        geometryCount = 0;
        geometryHash = 14695981039346656037ull;
    }
}

/* Flushing before the call's own line keeps the log in call order: vertices sent between glBegin
   and glEnd appear as one geometry line just before the glEnd line. */
static void Log(const char* format, ...)
{
    Open();
    FlushGeometry();
    /* On Linux the main thread's id equals the process id, so only a call from any other thread
       gets the mark in front of its line. */
    if (syscall(SYS_gettid) != getpid()) {
        fputs("OFF-MAIN-THREAD ", out);
    }
    va_list arguments;
    va_start(arguments, format);
    vfprintf(out, format, arguments);
    va_end(arguments);
    fputc('\n', out);
}

/* Adds one call to the running geometry hash instead of writing a line. A call off the main thread
   first closes the run so far and gets a marked line naming the call, and then starts the next
   run. */
static void Geometry(const char* name, const void* data, size_t size)
{
    Open();
    if (syscall(SYS_gettid) != getpid()) {
        FlushGeometry();
        fprintf(out, "OFF-MAIN-THREAD %s\n", name);
    }
    /* Only the first eight bytes of the name are hashed: they tell vertex, normal and
       texture-coordinate calls apart, so glVertex3d and glVertex3dv with equal values hash alike,
       while float and double forms differ by data size, 12 bytes against 24. */
    geometryHash = Hash(Hash(geometryHash, name, 8), data, size);
    ++geometryCount;
}

/* The driver's own entry point of the same name (the type argument documents it). */
#define NEXT(name, type) \
    static __typeof__(&name) next_##name; \
    if (next_##name == NULL) next_##name = (__typeof__(&name))dlsym(RTLD_NEXT, #name)

/* Counts one byte per component whatever the type argument says: RGBA 4, RGB 3, any other format
   1, so a 64 by 32 RGB image gives 64*32*3 = 6144 bytes to hash. */
static size_t PixelBytes(GLsizei width, GLsizei height, GLenum format)
{
    const size_t components = format == GL_RGBA ? 4 : format == GL_RGB ? 3 : 1;
    return (size_t)width * (size_t)height * components;
}

/* Each wrapper writes its line first and then forwards; NEXT looks the driver's function up with
   dlsym the first time and keeps it in a static pointer for later calls. */
void glBegin(GLenum mode) { Log("glBegin(%#x)", mode); NEXT(glBegin, void (*)(GLenum)); next_glBegin(mode); }
void glEnd(void) { Log("glEnd()"); NEXT(glEnd, void (*)(void)); next_glEnd(); }
void glBindTexture(GLenum target, GLuint name) { Log("glBindTexture(%#x, %u)", target, name); NEXT(glBindTexture, void (*)(GLenum, GLuint)); next_glBindTexture(target, name); }
void glBlendFunc(GLenum s, GLenum d) { Log("glBlendFunc(%#x, %#x)", s, d); NEXT(glBlendFunc, void (*)(GLenum, GLenum)); next_glBlendFunc(s, d); }
void glCallLists(GLsizei n, GLenum type, const GLvoid* lists)
{
    /* Only unsigned-byte name arrays with n above zero are hashed, n bytes of them; any other type
       or count hashes zero bytes and logs 0. */
    Log("glCallLists(%d, %#x, %016llx)", n, type,
        (unsigned long long)Hash(0, lists, type == GL_UNSIGNED_BYTE && n > 0 ? (size_t)n : 0));
    NEXT(glCallLists, void (*)(GLsizei, GLenum, const GLvoid*)); next_glCallLists(n, type, lists);
}
void glClear(GLbitfield mask) { Log("glClear(%#x)", mask); NEXT(glClear, void (*)(GLbitfield)); next_glClear(mask); }
void glClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) { Log("glClearColor(%a, %a, %a, %a)", r, g, b, a); NEXT(glClearColor, void (*)(GLclampf, GLclampf, GLclampf, GLclampf)); next_glClearColor(r, g, b, a); }
void glClearDepth(GLclampd d) { Log("glClearDepth(%a)", d); NEXT(glClearDepth, void (*)(GLclampd)); next_glClearDepth(d); }
void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { Log("glColor4f(%a, %a, %a, %a)", r, g, b, a); NEXT(glColor4f, void (*)(GLfloat, GLfloat, GLfloat, GLfloat)); next_glColor4f(r, g, b, a); }
void glColor4fv(const GLfloat* v) { Log("glColor4fv(%a, %a, %a, %a)", v[0], v[1], v[2], v[3]); NEXT(glColor4fv, void (*)(const GLfloat*)); next_glColor4fv(v); }
void glDeleteLists(GLuint list, GLsizei range) { Log("glDeleteLists(%u, %d)", list, range); NEXT(glDeleteLists, void (*)(GLuint, GLsizei)); next_glDeleteLists(list, range); }
void glDepthFunc(GLenum f) { Log("glDepthFunc(%#x)", f); NEXT(glDepthFunc, void (*)(GLenum)); next_glDepthFunc(f); }
void glDisable(GLenum c) { Log("glDisable(%#x)", c); NEXT(glDisable, void (*)(GLenum)); next_glDisable(c); }
void glEnable(GLenum c) { Log("glEnable(%#x)", c); NEXT(glEnable, void (*)(GLenum)); next_glEnable(c); }
void glNewList(GLuint list, GLenum mode) { Log("glNewList(%u, %#x)", list, mode); NEXT(glNewList, void (*)(GLuint, GLenum)); next_glNewList(list, mode); }
void glEndList(void) { Log("glEndList()"); NEXT(glEndList, void (*)(void)); next_glEndList(); }
void glFinish(void) { Log("glFinish()"); NEXT(glFinish, void (*)(void)); next_glFinish(); }
void glFlush(void) { Log("glFlush()"); NEXT(glFlush, void (*)(void)); next_glFlush(); }
/* Forwards before logging so the line can show the base the driver returned. */
GLuint glGenLists(GLsizei range)
{
    NEXT(glGenLists, GLuint (*)(GLsizei));
    const GLuint base = next_glGenLists(range);
    Log("glGenLists(%d) = %u", range, base);
    return base;
}
void glGenTextures(GLsizei n, GLuint* names)
{
    NEXT(glGenTextures, void (*)(GLsizei, GLuint*));
    next_glGenTextures(n, names);
    /* Logs only the first generated name; with n of zero or less it logs 0 and does not read
       names. */
    Log("glGenTextures(%d) = %u", n, n > 0 ? names[0] : 0);
}
void glDeleteTextures(GLsizei n, const GLuint* names)
{
    /* One line per name, all written before the driver call; n of zero or less writes none. */
    for (GLsizei i = 0; i < n; ++i) {
        Log("glDeleteTextures(%u)", names[i]);
    }
    NEXT(glDeleteTextures, void (*)(GLsizei, const GLuint*));
    next_glDeleteTextures(n, names);
}
void glGetFloatv(GLenum pname, GLfloat* v) { Log("glGetFloatv(%#x)", pname); NEXT(glGetFloatv, void (*)(GLenum, GLfloat*)); next_glGetFloatv(pname, v); }
/* Logged after the driver fills v, showing its first value only. */
void glGetIntegerv(GLenum pname, GLint* v)
{
    NEXT(glGetIntegerv, void (*)(GLenum, GLint*));
    next_glGetIntegerv(pname, v);
    Log("glGetIntegerv(%#x) = %d", pname, v[0]);
}
void glHint(GLenum t, GLenum m) { Log("glHint(%#x, %#x)", t, m); NEXT(glHint, void (*)(GLenum, GLenum)); next_glHint(t, m); }
void glListBase(GLuint base) { Log("glListBase(%u)", base); NEXT(glListBase, void (*)(GLuint)); next_glListBase(base); }
void glLoadIdentity(void) { Log("glLoadIdentity()"); NEXT(glLoadIdentity, void (*)(void)); next_glLoadIdentity(); }
void glMaterialfv(GLenum face, GLenum pname, const GLfloat* v) { Log("glMaterialfv(%#x, %#x, %a, %a, %a, %a)", face, pname, v[0], v[1], v[2], v[3]); NEXT(glMaterialfv, void (*)(GLenum, GLenum, const GLfloat*)); next_glMaterialfv(face, pname, v); }
void glMatrixMode(GLenum m) { Log("glMatrixMode(%#x)", m); NEXT(glMatrixMode, void (*)(GLenum)); next_glMatrixMode(m); }
void glPixelStorei(GLenum p, GLint v) { Log("glPixelStorei(%#x, %d)", p, v); NEXT(glPixelStorei, void (*)(GLenum, GLint)); next_glPixelStorei(p, v); }
void glPopAttrib(void) { Log("glPopAttrib()"); NEXT(glPopAttrib, void (*)(void)); next_glPopAttrib(); }
void glPushAttrib(GLbitfield m) { Log("glPushAttrib(%#x)", m); NEXT(glPushAttrib, void (*)(GLbitfield)); next_glPushAttrib(m); }
/* Logs the arguments only: the pixels have not been read yet when the line is written. */
void glReadPixels(GLint x, GLint y, GLsizei w, GLsizei h, GLenum f, GLenum t, GLvoid* p) { Log("glReadPixels(%d, %d, %d, %d, %#x, %#x)", x, y, w, h, f, t); NEXT(glReadPixels, void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, GLvoid*)); next_glReadPixels(x, y, w, h, f, t, p); }
void glRotatef(GLfloat a, GLfloat x, GLfloat y, GLfloat z) { Log("glRotatef(%a, %a, %a, %a)", a, x, y, z); NEXT(glRotatef, void (*)(GLfloat, GLfloat, GLfloat, GLfloat)); next_glRotatef(a, x, y, z); }
void glShadeModel(GLenum m) { Log("glShadeModel(%#x)", m); NEXT(glShadeModel, void (*)(GLenum)); next_glShadeModel(m); }
void glTexImage2D(GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border, GLenum format,
                  GLenum type, const GLvoid* pixels)
{
    /* A null pixel pointer hashes zero bytes and logs 0, so an image given no data still logs a
       steady value. */
    Log("glTexImage2D(%#x, %d, %d, %d, %d, %d, %#x, %#x, %016llx)", target, level, internal, w, h, border, format,
        type, (unsigned long long)Hash(0, pixels, pixels != NULL ? PixelBytes(w, h, format) : 0));
    NEXT(glTexImage2D, void (*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const GLvoid*));
    next_glTexImage2D(target, level, internal, w, h, border, format, type, pixels);
}
void glTexParameteri(GLenum t, GLenum p, GLint v) { Log("glTexParameteri(%#x, %#x, %d)", t, p, v); NEXT(glTexParameteri, void (*)(GLenum, GLenum, GLint)); next_glTexParameteri(t, p, v); }
void glTranslatef(GLfloat x, GLfloat y, GLfloat z) { Log("glTranslatef(%a, %a, %a)", x, y, z); NEXT(glTranslatef, void (*)(GLfloat, GLfloat, GLfloat)); next_glTranslatef(x, y, z); }
void glViewport(GLint x, GLint y, GLsizei w, GLsizei h) { Log("glViewport(%d, %d, %d, %d)", x, y, w, h); NEXT(glViewport, void (*)(GLint, GLint, GLsizei, GLsizei)); next_glViewport(x, y, w, h); }

/* Geometry calls go through Geometry rather than Log, so they extend the current run instead of
   ending it; the scalar forms pack their arguments into a local array so they hash the same bytes
   as the array forms. */
void glVertex3d(GLdouble x, GLdouble y, GLdouble z) { const GLdouble v[3] = {x, y, z}; Geometry("glVertex3d", v, sizeof v); NEXT(glVertex3d, void (*)(GLdouble, GLdouble, GLdouble)); next_glVertex3d(x, y, z); }
void glVertex3dv(const GLdouble* v) { Geometry("glVertex3dv", v, 3 * sizeof *v); NEXT(glVertex3dv, void (*)(const GLdouble*)); next_glVertex3dv(v); }
void glVertex3f(GLfloat x, GLfloat y, GLfloat z) { const GLfloat v[3] = {x, y, z}; Geometry("glVertex3f", v, sizeof v); NEXT(glVertex3f, void (*)(GLfloat, GLfloat, GLfloat)); next_glVertex3f(x, y, z); }
void glNormal3d(GLdouble x, GLdouble y, GLdouble z) { const GLdouble v[3] = {x, y, z}; Geometry("glNormal3d", v, sizeof v); NEXT(glNormal3d, void (*)(GLdouble, GLdouble, GLdouble)); next_glNormal3d(x, y, z); }
void glNormal3f(GLfloat x, GLfloat y, GLfloat z) { const GLfloat v[3] = {x, y, z}; Geometry("glNormal3f", v, sizeof v); NEXT(glNormal3f, void (*)(GLfloat, GLfloat, GLfloat)); next_glNormal3f(x, y, z); }
void glTexCoord2f(GLfloat s, GLfloat t) { const GLfloat v[2] = {s, t}; Geometry("glTexCoord2f", v, sizeof v); NEXT(glTexCoord2f, void (*)(GLfloat, GLfloat)); next_glTexCoord2f(s, t); }

/* GLU calls are logged and passed on like the GL ones, each forwarded to the next definition after
   this library in load order. */
void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) { Log("gluPerspective(%a, %a, %a, %a)", fovy, aspect, zNear, zFar); NEXT(gluPerspective, void (*)(GLdouble, GLdouble, GLdouble, GLdouble)); next_gluPerspective(fovy, aspect, zNear, zFar); }
/* Returns the driver's result unchanged; the source image is hashed just as for glTexImage2D. */
GLint gluBuild2DMipmaps(GLenum target, GLint components, GLsizei w, GLsizei h, GLenum format, GLenum type, const void* data)
{
    Log("gluBuild2DMipmaps(%#x, %d, %d, %d, %#x, %#x, %016llx)", target, components, w, h, format, type,
        (unsigned long long)Hash(0, data, data != NULL ? PixelBytes(w, h, format) : 0));
    NEXT(gluBuild2DMipmaps, GLint (*)(GLenum, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*));
    return next_gluBuild2DMipmaps(target, components, w, h, format, type, data);
}
