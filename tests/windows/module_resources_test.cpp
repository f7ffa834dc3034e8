// What the resource script puts into the module: the twelve pictures, the
// icon group, the name, the manifest and the configuration dialog template.
// The test program carries the same script as orinthal.scr.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <iterator>
#include <vector>

#include "resources/dialog_table.h"
#include "resources/win32_resource_ids.h"
#include "texture/resource_bytes.h"

namespace {

// Reads the file in 64 KiB chunks until fread returns zero; a file that cannot be opened, and an
// empty one, both give an empty vector, which the caller treats as failure.
std::vector<unsigned char> ReadWholeFile(const std::string& path)
{
    std::vector<unsigned char> bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        unsigned char buffer[65536];
        size_t count;
        while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + count);
        std::fclose(file);
    }
    return bytes;
}

// Each id from IMAGES_FIRST_ID to IMAGES_LAST_ID must be found under type "IMAGES" and match its
// file in PICTURE_DIR byte for byte. The names are indexed by id - 119, so id 119 takes files[0]
// and id 130 takes files[11]. The range must therefore start at 119 and span no more than the
// twelve names listed.
TEST(ModuleResources, TheTwelvePicturesAreTheShippedFiles)
{
    const char* files[] = {
        "119-star.gif",
        "120-m31-andromeda.jpg",
        "121-m8-lagoon.jpg",
        "122-m45-pleiades.jpg",
        "123-ic434-horsehead.jpg",
        "124-m17-omega.jpg",
        "125-ngc6960-veil.jpg",
        "126-m33-triangulum.jpg",
        "127-ic2944-running-chicken.jpg",
        "128-ic1396-elephant-trunk.jpg",
        "129-rcw32-vela.jpg",
        "130-ic4628-prawn.jpg",
    };
    for (int id = IMAGES_FIRST_ID; id <= IMAGES_LAST_ID; ++id) {
        SCOPED_TRACE(id);
        const unsigned char* bytes = nullptr;
        size_t size = 0;
        ASSERT_TRUE(FindResourceBytes(id, "IMAGES", &bytes, &size));
        const std::vector<unsigned char> file = ReadWholeFile(std::string(PICTURE_DIR "/") + files[id - 119]);
        ASSERT_FALSE(file.empty());
        // Sizes are compared before memcmp, so the comparison reads no further than either buffer
        // holds.
        ASSERT_EQ(size, file.size());
        EXPECT_EQ(std::memcmp(bytes, file.data(), size), 0);
    }
}

// Ids 118 and 131 lie just outside the picture range, and "PICTURES" pairs a valid id with a wrong
// type.
TEST(ModuleResources, UnknownIdsAndTypesAreNotFound)
{
    // The starting values are non-null so the lookup has something to overwrite; the test checks
    // only what it returns.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>("unchanged");
    size_t size = 42;
    EXPECT_FALSE(FindResourceBytes(131, "IMAGES", &bytes, &size));
    EXPECT_FALSE(FindResourceBytes(118, "IMAGES", &bytes, &size));
    EXPECT_FALSE(FindResourceBytes(119, "PICTURES", &bytes, &size));
    // Only the low 16 bits name the resource.
    EXPECT_TRUE(FindResourceBytes(0x10000 + 119, "IMAGES", &bytes, &size));
}

TEST(ModuleResources, NameIconAndManifest)
{
    HINSTANCE module = GetModuleHandleA(nullptr);
    char name[64] = {};
    // LoadStringA returns the count of characters copied, so zero means the string is absent or
    // empty.
    ASSERT_GT(LoadStringA(module, IDS_SAVER_NAME, name, sizeof name), 0);
    EXPECT_STREQ(name, "Orinthal v1.00");

    // The icon group: 32, 48 and 64 pixels among 16 to 256, all 32-bit; the
    // small ones bitmaps with alpha (clear corners, a lit middle), 256 a PNG.
    HRSRC group = FindResourceA(module, MAKEINTRESOURCEA(IDI_SAVER_ICON), MAKEINTRESOURCEA(14));  // RT_GROUP_ICON
    ASSERT_NE(group, nullptr);
    const unsigned char* directory = static_cast<const unsigned char*>(LockResource(LoadResource(module, group)));
    ASSERT_NE(directory, nullptr);
    // The group directory opens with a 6-byte header whose entry count is the little-endian word
    // in bytes 4 and 5.
    const int count = directory[4] | (directory[5] << 8);
    std::vector<int> sizes;
    for (int i = 0; i < count; ++i) {
        // Entries are 14 bytes each and follow the header, so entry 2 starts at 6 + 28 = 34. Byte
        // 0 is the width, bytes 6 and 7 the bit count, and bytes 12 and 13 the RT_ICON id.
        const unsigned char* entry = directory + 6 + 14 * i;
        // A width byte can hold at most 255, so 0 stands for 256.
        const int width = entry[0] == 0 ? 256 : entry[0];
        sizes.push_back(width);
        SCOPED_TRACE(testing::Message() << width << " px");
        EXPECT_EQ(entry[6] | (entry[7] << 8), 32);  // bits per pixel
        const int id = entry[12] | (entry[13] << 8);
        HRSRC image = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(3));  // RT_ICON
        ASSERT_NE(image, nullptr);
        const unsigned char* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(module, image)));
        // The 256-pixel image is checked only for the PNG signature; continue skips the alpha
        // checks, which would read PNG data as bitmap rows.
        if (width == 256) {
            EXPECT_EQ(std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8), 0);
            continue;
        }
        // BITMAPINFOHEADER, then BGRA rows bottom-up.
        ASSERT_EQ(bytes[0], 40);
        // The pixels follow the 40-byte header directly; 32-bit images carry no palette.
        const unsigned char* pixels = bytes + 40;
        // Rows are stored bottom-up, so row y from the top is stored row width-1-y, and each pixel
        // is 4 bytes with alpha last. For width 32, alphaAt(0, 0) reads byte 4 * (31 * 32) + 3 =
        // 3971. This assumes square images.
        const auto alphaAt = [&](int x, int y) { return pixels[4 * ((width - 1 - y) * width + x) + 3]; };
        // Both corners must be fully clear and the centre nearly opaque.
        EXPECT_EQ(alphaAt(0, 0), 0);
        EXPECT_EQ(alphaAt(width - 1, width - 1), 0);
        EXPECT_GT(alphaAt(width / 2, width / 2), 200);
    }
    std::sort(sizes.begin(), sizes.end());
    // The six sorted widths must match exactly, so a missing size or a size given twice fails
    // here.
    EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 64, 256}));
    // Each size asked for must load from the group, and each handle is destroyed after the check.
    for (int size : {16, 32, 48, 256}) {
        HANDLE icon = LoadImageA(module, MAKEINTRESOURCEA(IDI_SAVER_ICON), IMAGE_ICON, size, size, 0);
        EXPECT_NE(icon, nullptr) << size;
        DestroyIcon(static_cast<HICON>(icon));
    }
    EXPECT_NE(LoadIconA(module, MAKEINTRESOURCEA(IDI_SAVER_ICON)), nullptr);

    HRSRC manifest = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));  // RT_MANIFEST
    ASSERT_NE(manifest, nullptr);
    const char* text = static_cast<const char*>(LockResource(LoadResource(module, manifest)));
    // The text is bounded by SizeofResource rather than read up to a zero.
    const std::string xml(text, SizeofResource(module, manifest));
    EXPECT_NE(xml.find("PerMonitorV2"), std::string::npos);
    EXPECT_NE(xml.find("Microsoft.Windows.Common-Controls"), std::string::npos);
}

// A dialog template, read field by field.
class TemplateReader {
public:
    // start_ stays at the template's first byte so that AlignDword can measure offsets from it,
    // while at_ moves forward with every read. Each read assumes its bytes lie within the
    // template.
    explicit TemplateReader(const unsigned char* at) : start_(at), at_(at) {}
    uint16_t Word()
    {
        // The word is little-endian: bytes 0x34 then 0x12 give 0x1234.
        const uint16_t value = static_cast<uint16_t>(at_[0] | (at_[1] << 8));
        at_ += 2;
        return value;
    }
    uint32_t Dword()
    {
        // The low word is read in its own statement because the order in which operands of one
        // expression are evaluated is unspecified.
        const uint32_t low = Word();
        return low | (static_cast<uint32_t>(Word()) << 16);
    }
    int16_t Short() { return static_cast<int16_t>(Word()); }
    // A string or 0xFFFF and an ordinal; predefined classes come as atoms.
    std::string StringOrOrdinal()
    {
        // 0xFFFF introduces a 16-bit ordinal. Otherwise the first word is already the first unit
        // of a zero-terminated string, and a lone zero gives "".
        const uint16_t first = Word();
        if (first == 0xFFFF) {
            const uint16_t atom = Word();
            // Atoms 0x80 to 0x82 become the predefined class names the test compares against. Any
            // other ordinal comes back as "#" and its decimal value; 0x85, for example, gives
            // "#133".
            switch (atom) {
            case 0x80: return "button";
            case 0x81: return "edit";
            case 0x82: return "static";
            default: break;
            }
            std::string ordinal = "#";
            ordinal += std::to_string(atom);
            return ordinal;
        }
        std::string text;
        // Units at or above 0x80 become '?', so only ASCII text compares exactly.
        for (uint16_t c = first; c != 0; c = Word())
            text += static_cast<char>(c < 0x80 ? c : '?');
        return text;
    }
    void AlignDword()
    {
        // Every control item starts on a 4-byte boundary counted from the template's start, and
        // the padding is skipped unread.
        while ((at_ - start_) % 4 != 0)
            ++at_;
    }
    void Skip(size_t bytes) { at_ += bytes; }

private:
    const unsigned char* start_;
    const unsigned char* at_;
};

// Only the template's class name is lowered, because the names in Kinds are already lower case.
std::string Lowered(std::string text)
{
    // The cast to unsigned char keeps tolower defined for bytes above 127.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// What each kind of row is in the compiled template: its class and styles
// beyond WS_CHILD | WS_VISIBLE.
struct KindInTemplate {
    DialogControlKind kind;
    const char* windowClass;
    DWORD style;
};

// Labels and notices share one style: left-aligned static text that starts a group.
constexpr DWORD Static = SS_LEFT | WS_GROUP;
// Every kind that DialogControlRows uses needs an entry here.
constexpr KindInTemplate Kinds[] = {
    {DialogControlKind::DefaultButton, "button", BS_DEFPUSHBUTTON | WS_TABSTOP},
    {DialogControlKind::Button, "button", BS_PUSHBUTTON | WS_TABSTOP},
    {DialogControlKind::Label, "static", Static},
    {DialogControlKind::Notice, "static", Static},
    {DialogControlKind::Slider, "msctls_trackbar32", WS_TABSTOP},
    {DialogControlKind::TickedSlider, "msctls_trackbar32", WS_TABSTOP | TBS_AUTOTICKS},
    {DialogControlKind::Check, "button", BS_AUTOCHECKBOX | WS_TABSTOP},
    {DialogControlKind::Group, "button", BS_GROUPBOX},
    {DialogControlKind::Edit, "edit", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
};

const KindInTemplate& InTemplate(DialogControlKind kind)
{
    for (const KindInTemplate& k : Kinds)
        if (k.kind == kind)
            return k;
    // ADD_FAILURE records the failure without leaving the test, so the loop goes on, and Kinds[0]
    // gives it a valid reference.
    ADD_FAILURE() << "a kind of row the test does not know";
    return Kinds[0];
}

// The compiled template is the table: every row, in order, with its id,
// text and rectangle, and the dialog's frame as it always was.
TEST(ModuleResources, ConfigurationDialogTemplate)
{
    HINSTANCE module = GetModuleHandleA(nullptr);
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(IDD_CONFIGURE), MAKEINTRESOURCEA(5));  // RT_DIALOG
    ASSERT_NE(resource, nullptr);
    TemplateReader reader(static_cast<const unsigned char*>(LockResource(LoadResource(module, resource))));

    // The header holds, in order, the style, extended style, item count, x, y, width and height,
    // then the menu, class and caption, and because of DS_SETFONT the point size and face name.
    const DWORD style = reader.Dword();
    // An extended template begins with the words 1 and 0xFFFF, which read as a dword would put
    // 0xFFFF in its high half.
    EXPECT_NE(style & 0xFFFF0000, 0xFFFF0000u) << "an extended template";
    EXPECT_EQ(style, DWORD(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_NOFAILCREATE));
    EXPECT_EQ(reader.Dword(), 0u);  // extended style
    const int count = reader.Word();
    EXPECT_EQ(reader.Short(), 0);
    EXPECT_EQ(reader.Short(), 0);
    EXPECT_EQ(reader.Short(), 187);
    EXPECT_EQ(reader.Short(), 215);
    EXPECT_EQ(reader.StringOrOrdinal(), "");  // no menu
    EXPECT_EQ(reader.StringOrOrdinal(), "");  // the standard dialog class
    EXPECT_EQ(reader.StringOrOrdinal(), "Orinthal");
    EXPECT_EQ(reader.Word(), 8);
    EXPECT_EQ(reader.StringOrOrdinal(), "MS Sans Serif");
    EXPECT_EQ(DialogWidth, 187);
    EXPECT_EQ(DialogHeight, 215);
    EXPECT_STREQ(DialogCaption, "Orinthal");

    // The header's count and the table's length must both be 30, so the loop never runs past
    // either.
    ASSERT_EQ(count, 30);
    ASSERT_EQ(count, static_cast<int>(std::size(DialogControlRows)));
    for (int i = 0; i < count; ++i) {
        const DialogControlRow& row = DialogControlRows[i];
        const KindInTemplate& kind = InTemplate(row.Kind);
        SCOPED_TRACE(testing::Message() << "control " << i + 1 << ", " << row.Place);
        // Each item is aligned before its first field; the header ends at an arbitrary offset and
        // so does each item's text.
        reader.AlignDword();
        EXPECT_EQ(reader.Dword(), WS_CHILD | WS_VISIBLE | kind.style);
        EXPECT_EQ(reader.Dword(), 0u);
        EXPECT_EQ(reader.Short(), row.X);
        EXPECT_EQ(reader.Short(), row.Y);
        EXPECT_EQ(reader.Short(), row.Width);
        EXPECT_EQ(reader.Short(), row.Height);
        // Ids are stored as 16-bit words, so the row's id is narrowed before the comparison.
        EXPECT_EQ(reader.Word(), static_cast<uint16_t>(row.Id));
        EXPECT_EQ(Lowered(reader.StringOrOrdinal()), kind.windowClass);
        EXPECT_EQ(reader.StringOrOrdinal(), row.Text);
        // The word just read gives how many bytes of creation data follow; for most controls it is
        // zero.
        reader.Skip(reader.Word());  // creation data
    }
    EXPECT_EQ(DialogOkId, IDOK);
    EXPECT_EQ(DialogCancelId, IDCANCEL);
}

// The ids the dialog's procedure and the probes find the controls by are
// those of the rows at their places.
TEST(ModuleResources, DialogTableIdsAtTheirPlaces)
{
    const struct {
        const char* place;
        int id;
    } expected[] = {
        {"buttons.ok", IDOK},
        {"buttons.cancel", IDCANCEL},
        {"stars.slider", 1012},
        {"background.check", 1019},
        {"text.on", 1020},
        {"text.entry", 1021},
        {"text.x", 1022},
        {"text.y", 1023},
        {"text.z", 1024},
        {"text.frame", 1025},
        {"rotate.slider", 1026},
        {"travel.slider", 1027},
        {"cycle.slider", 1028},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.place);
        // found counts the matches, so a place that is missing or written twice fails.
        int found = 0;
        for (const DialogControlRow& row : DialogControlRows) {
            if (std::strcmp(row.Place, e.place) == 0) {
                ++found;
                EXPECT_EQ(row.Id, e.id);
            }
        }
        EXPECT_EQ(found, 1);
    }
}

// The controls stand where they always stood, for the mouse and the eye:
// the order of the rows is the reading order, the places are the template's.
TEST(ModuleResources, DialogControlsKeepTheirPlaces)
{
    // The coordinates are in dialog units, as in the template.
    const struct {
        const char* place;
        int x, y, width, height;
    } expected[] = {
        {"buttons.ok", 130, 5, 50, 14},        {"header.subtitle", 10, 20, 122, 8}, {"header.maker", 10, 30, 76, 10},
        {"stars.caption", 13, 138, 47, 8},     {"header.title", 10, 5, 98, 8},     {"buttons.cancel", 130, 25, 50, 14},
        {"stars.slider", 61, 132, 112, 20},    {"header.version", 90, 30, 21, 8},  {"stars.low", 67, 153, 17, 8},
        {"stars.high", 149, 153, 20, 8},       {"background.check", 13, 60, 55, 10}, {"text.frame", 10, 161, 165, 47},
        {"text.on", 13, 174, 41, 10},          {"text.entry", 59, 172, 112, 14},   {"text.x", 13, 191, 49, 10},
        {"text.y", 66, 191, 49, 10},           {"text.z", 119, 191, 49, 10},       {"rotate.slider", 7, 97, 84, 15},
        {"rotate.caption", 14, 86, 69, 8},     {"rotate.low", 14, 114, 25, 8},     {"rotate.high", 69, 114, 20, 8},
        {"header.credits", 7, 43, 125, 8},     {"travel.caption", 101, 86, 72, 8}, {"travel.slider", 94, 98, 79, 15},
        {"cycle.caption", 73, 61, 18, 8},      {"cycle.slider", 94, 58, 79, 15},   {"travel.low", 101, 114, 25, 8},
        {"travel.high", 152, 114, 20, 8},      {"cycle.low", 101, 74, 18, 8},      {"cycle.high", 147, 74, 17, 8},
    };
    // Equal counts, together with finding each distinct place, leave no row unchecked.
    ASSERT_EQ(std::size(expected), std::size(DialogControlRows));
    for (const auto& e : expected) {
        SCOPED_TRACE(e.place);
        const DialogControlRow* found = nullptr;
        for (const DialogControlRow& row : DialogControlRows) {
            if (std::strcmp(row.Place, e.place) == 0)
                found = &row;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->X, e.x);
        EXPECT_EQ(found->Y, e.y);
        EXPECT_EQ(found->Width, e.width);
        EXPECT_EQ(found->Height, e.height);
    }
    // A screen reader names a slider by the text just before it.
    for (std::size_t i = 0; i < std::size(DialogControlRows); ++i) {
        const DialogControlRow& row = DialogControlRows[i];
        if (row.Kind != DialogControlKind::Slider && row.Kind != DialogControlKind::TickedSlider)
            continue;
        SCOPED_TRACE(row.Place);
        // A slider in the first row has no row before it, and i - 1 would wrap around.
        ASSERT_GT(i, 0u);
        // The section is Place up to its first dot, or all of Place when it has no dot.
        const std::string section = std::string(row.Place).substr(0, std::strcspn(row.Place, "."));
        EXPECT_EQ(std::string(DialogControlRows[i - 1].Place), section + ".caption");
    }
}

}  // namespace
