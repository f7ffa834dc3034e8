// The flying text's list calls, recorded on their way to the driver. The
// test program defines these four GL entry points itself, so the renderer's
// calls land here first; each is logged and passed on to the driver's own.
#include <dlfcn.h>

#include <string>
#include <vector>

#include "tests/support/saver_fixture.h"

namespace {

std::vector<std::string> ListCalls;
bool Recording = false;
GLuint ExpectedListBase = 0;  // the font's list base while recording

template <typename Function>
Function Driver(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void Log(std::string call)
{
    if (Recording) {
        ListCalls.push_back(std::move(call));
    }
}

}  // namespace

extern "C" {

void glPushAttrib(GLbitfield mask)
{
    Log(mask == GL_LIST_BIT ? "glPushAttrib(GL_LIST_BIT)" : "glPushAttrib(other)");
    static const auto driver = Driver<void (*)(GLbitfield)>("glPushAttrib");
    driver(mask);
}

void glPopAttrib()
{
    Log("glPopAttrib()");
    static const auto driver = Driver<void (*)()>("glPopAttrib");
    driver();
}

void glListBase(GLuint base)
{
    Log(base == ExpectedListBase ? "glListBase(font)" : "glListBase(other)");
    static const auto driver = Driver<void (*)(GLuint)>("glListBase");
    driver(base);
}

void glCallLists(GLsizei n, GLenum type, const GLvoid* lists)
{
    Log("glCallLists(" + std::to_string(n) + (type == GL_UNSIGNED_BYTE ? ", GL_UNSIGNED_BYTE)" : ", other)"));
    static const auto driver = Driver<void (*)(GLsizei, GLenum, const GLvoid*)>("glCallLists");
    driver(n, type, lists);
}

}  // extern "C"

namespace {

class TextListCalls : public SaverTest {
protected:
    int SurfaceWidth() const override { return 32; }
    int SurfaceHeight() const override { return 32; }
};

// Every text, the empty one included, calls the font's lists in the same
// four steps; only the count differs.
TEST_F(TextListCalls, EveryTextCallsTheListsWithItsLength)
{
    BuildFont();
    ASSERT_NE(Resources().Font.FontListBase, 0u);
    ExpectedListBase = Resources().Font.FontListBase;
    const struct { const char* text; const char* count; } cases[] = {
        { "Orinthal", "glCallLists(8, GL_UNSIGNED_BYTE)" },
        { "%", "glCallLists(1, GL_UNSIGNED_BYTE)" },
        { "", "glCallLists(0, GL_UNSIGNED_BYTE)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ListCalls.clear();
        Recording = true;
        PrintText(c.text);
        Recording = false;
        const std::vector<std::string> expected = {
            "glPushAttrib(GL_LIST_BIT)", "glListBase(font)", c.count, "glPopAttrib()",
        };
        EXPECT_EQ(ListCalls, expected);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    glLoadIdentity();
}

// Without a font (list base 0) the names from 0 on are nobody's: no list is called.
TEST_F(TextListCalls, NoFontCallsNoLists)
{
    ListCalls.clear();
    Recording = true;
    PrintText("Orinthal");
    Recording = false;
    EXPECT_TRUE(ListCalls.empty());
    glLoadIdentity();
}

}  // namespace
