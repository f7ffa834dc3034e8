#include "text3d/win32_shaped_text.h"

#include <usp10.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "text3d/line_order.h"
#include "text3d/win32_glyph_outline.h"
#include "util/utf8_text.h"

namespace {

// Every font is made one em high in logical units: GDI's outlines and
// Uniscribe's advances then come in units of that em.
constexpr int EmHeight = 2048;
// A small height, for asking a face which characters it has.
constexpr int ProbeHeight = 12;

// The text's font in a face: bold, height units high, every character set.
HFONT MakeFont(const wchar_t* face, int height)
{
    return CreateFontW(-height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                       CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

struct Face {
    std::wstring Name;
    HFONT Font = nullptr;  // one em high, made when the face is first shaped
    std::vector<WCRANGE> Ranges;  // the characters of the basic plane it has
    bool RangesRead = false;
    SCRIPT_CACHE Cache = nullptr;
    WORD DefaultGlyph = 0;  // Uniscribe's glyph for a character the face lacks
    bool PropertiesRead = false;
};

// A run's glyphs as Uniscribe shaped them.
struct Glyphs {
    std::vector<WORD> Ids;
    std::vector<WORD> Clusters;
    std::vector<SCRIPT_VISATTR> Attributes;
};

// The text's face and, made when first needed, the installed faces after
// it; each with its Uniscribe cache. The device context gets its font back.
class FaceSet {
public:
    FaceSet(HDC dc, const wchar_t* primary) : dc_(dc), previous_(GetCurrentObject(dc, OBJ_FONT))
    {
        Add(primary);
    }
    ~FaceSet()
    {
        SelectObject(dc_, previous_);
        for (const std::unique_ptr<Face>& face : faces_) {
            ScriptFreeCache(&face->Cache);
            if (face->Font != nullptr) {
                DeleteObject(face->Font);
            }
        }
    }
    FaceSet(const FaceSet&) = delete;
    FaceSet& operator=(const FaceSet&) = delete;

    Face& At(std::size_t i) { return *faces_[i]; }

    // Shapes the characters in face; S_OK and the glyphs, or Uniscribe's error.
    HRESULT Shape(Face& face, const wchar_t* chars, int count, SCRIPT_ANALYSIS& analysis, Glyphs& out)
    {
        if (face.Font == nullptr) {
            face.Font = MakeFont(face.Name.c_str(), EmHeight);
            if (face.Font == nullptr) {
                return E_FAIL;
            }
        }
        SelectObject(dc_, face.Font);
        int capacity = count * 3 / 2 + 16;
        for (int attempt = 0; attempt < 4; ++attempt, capacity *= 2) {
            out.Ids.resize(static_cast<std::size_t>(capacity));
            out.Attributes.resize(static_cast<std::size_t>(capacity));
            out.Clusters.resize(static_cast<std::size_t>(count));
            int made = 0;
            const HRESULT result = ScriptShape(dc_, &face.Cache, chars, count, capacity, &analysis, out.Ids.data(),
                                               out.Clusters.data(), out.Attributes.data(), &made);
            if (result == E_OUTOFMEMORY) {
                continue;
            }
            if (SUCCEEDED(result)) {
                out.Ids.resize(static_cast<std::size_t>(made));
                out.Attributes.resize(static_cast<std::size_t>(made));
            }
            return result;
        }
        return E_OUTOFMEMORY;
    }

    // Whether face has a glyph of its own for the character (one UTF-16
    // unit, or a surrogate pair). For the basic plane the face's table of
    // characters, read once from a small font, answers: much quicker than
    // asking GDI character by character, or shaping. A pair is shaped.
    bool Covers(Face& face, const wchar_t* chars, int count, SCRIPT_ANALYSIS analysis)
    {
        if (count == 1) {
            if (!face.RangesRead) {
                face.RangesRead = true;
                ReadRanges(face);
            }
            const wchar_t c = chars[0];
            for (const WCRANGE& range : face.Ranges) {
                if (c >= range.wcLow && c - range.wcLow < range.cGlyphs) {
                    return true;
                }
            }
            return false;
        }
        Glyphs glyphs;
        if (Shape(face, chars, count, analysis, glyphs) != S_OK) {
            return false;
        }
        if (!face.PropertiesRead) {
            face.PropertiesRead = true;  // of the font Shape has just selected
            SCRIPT_FONTPROPERTIES properties{};
            properties.cBytes = sizeof properties;
            if (ScriptGetFontProperties(dc_, &face.Cache, &properties) == S_OK) {
                face.DefaultGlyph = properties.wgDefault;
            }
        }
        for (WORD id : glyphs.Ids) {
            if (id == face.DefaultGlyph || id == 0 || id == 0xFFFF) {
                return false;
            }
        }
        return true;
    }

    // The first face that covers the characters: the text's own, else an
    // installed one; the text's own when none does.
    std::size_t FaceFor(const wchar_t* chars, int count, const SCRIPT_ANALYSIS& analysis)
    {
        if (Covers(*faces_[0], chars, count, analysis)) {
            return 0;
        }
        if (!enumerated_) {
            enumerated_ = true;
            for (const std::wstring& name : InstalledOutlineFaces(dc_)) {
                if (name != faces_[0]->Name) {
                    Add(name.c_str());
                }
            }
        }
        for (std::size_t i = 1; i < faces_.size(); ++i) {
            if (Covers(*faces_[i], chars, count, analysis)) {
                return i;
            }
        }
        return 0;
    }

private:
    void ReadRanges(Face& face)
    {
        HFONT probe = MakeFont(face.Name.c_str(), ProbeHeight);
        if (probe == nullptr) {
            return;
        }
        SelectObject(dc_, probe);
        const DWORD size = GetFontUnicodeRanges(dc_, nullptr);
        if (size >= sizeof(GLYPHSET)) {
            std::vector<unsigned char> buffer(size);
            auto* set = reinterpret_cast<GLYPHSET*>(buffer.data());
            if (GetFontUnicodeRanges(dc_, set) == size) {
                const DWORD ranges = std::min<DWORD>(set->cRanges, (size - offsetof(GLYPHSET, ranges)) / sizeof(WCRANGE));
                face.Ranges.assign(set->ranges, set->ranges + ranges);
            }
        }
        SelectObject(dc_, previous_);
        DeleteObject(probe);
    }

    void Add(const wchar_t* name)
    {
        auto face = std::make_unique<Face>();
        face->Name = name;
        faces_.push_back(std::move(face));
    }

    HDC dc_;
    HGDIOBJ previous_;
    std::vector<std::unique_ptr<Face>> faces_;
    bool enumerated_ = false;
};

int CALLBACK CollectFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM faces)
{
    // Outline faces only, and not their vertical twins ("@MS Gothic").
    if ((type & TRUETYPE_FONTTYPE) != 0 && font->lfFaceName[0] != L'@') {
        reinterpret_cast<std::vector<std::wstring>*>(faces)->push_back(font->lfFaceName);
    }
    return 1;
}

std::string Narrow(const std::wstring& wide)
{
    std::string out;
    for (wchar_t c : wide) {
        AppendUtf8(out, static_cast<char32_t>(c));
    }
    return out;
}

// The text as UTF-16, with where each character begins (one more entry: the end).
std::wstring Utf16(const std::u32string& text, std::vector<int>& starts)
{
    std::wstring wide;
    starts.clear();
    for (char32_t c : text) {
        starts.push_back(static_cast<int>(wide.size()));
        if (c >= 0x10000 && c <= 0x10FFFF) {
            wide += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
            wide += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            wide += (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF ? L'\xFFFD' : static_cast<wchar_t>(c);
        }
    }
    starts.push_back(static_cast<int>(wide.size()));
    return wide;
}

// The text composed (Unicode's form C), as NormalizeString makes it: a
// letter written with a combining accent becomes the one accented letter
// where Unicode has it, so that the face draws its own é rather than an e
// with a mark that Uniscribe may leave where it stands. The text as it was
// when the system cannot compose it.
std::u32string Composed(const std::u32string& text)
{
    std::vector<int> starts;
    const std::wstring wide = Utf16(text, starts);
    const int length = static_cast<int>(wide.size());
    int capacity = NormalizeString(NormalizationC, wide.data(), length, nullptr, 0);
    for (int attempt = 0; attempt < 4 && capacity > 0; ++attempt) {
        std::wstring composed(static_cast<std::size_t>(capacity), L'\0');
        const int made = NormalizeString(NormalizationC, wide.data(), length, composed.data(), capacity);
        if (made > 0) {
            composed.resize(static_cast<std::size_t>(made));
            std::u32string out;
            for (std::size_t i = 0; i < composed.size(); ++i) {
                const wchar_t c = composed[i];
                if (c >= 0xD800 && c <= 0xDBFF && i + 1 < composed.size() && composed[i + 1] >= 0xDC00 &&
                    composed[i + 1] <= 0xDFFF) {
                    out += static_cast<char32_t>(0x10000 + ((c - 0xD800) << 10) + (composed[i + 1] - 0xDC00));
                    ++i;
                } else {
                    out += static_cast<char32_t>(c);
                }
            }
            return out;
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
            break;
        }
        capacity = -made;  // the estimate it gives with the failure
    }
    return text;
}

std::vector<SCRIPT_ITEM> Itemize(const std::wstring& wide)
{
    int capacity = static_cast<int>(wide.size()) + 4;
    for (int attempt = 0; attempt < 4; ++attempt, capacity *= 2) {
        std::vector<SCRIPT_ITEM> items(static_cast<std::size_t>(capacity) + 1);
        int count = 0;
        const HRESULT result =
            ScriptItemize(wide.data(), static_cast<int>(wide.size()), capacity, nullptr, nullptr, items.data(), &count);
        if (result == E_OUTOFMEMORY) {
            continue;
        }
        if (FAILED(result)) {
            break;
        }
        items.resize(static_cast<std::size_t>(count) + 1);  // the last marks the end
        return items;
    }
    return {};
}

// A stretch of one script item, one face and one level.
struct Run : LineRun {
    std::size_t Item = 0;
    std::size_t Face = 0;
};

}  // namespace

std::vector<std::wstring> InstalledOutlineFaces(HDC dc)
{
    std::vector<std::wstring> faces;
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(dc, &wanted, CollectFace, reinterpret_cast<LPARAM>(&faces), 0);
    std::vector<std::wstring> unique;
    for (const std::wstring& face : faces) {
        bool seen = false;
        for (const std::wstring& other : unique) {
            seen = seen || other == face;
        }
        if (!seen) {
            unique.push_back(face);
        }
    }
    return unique;
}

bool ShapeLine(HDC dc, const wchar_t* face, std::string_view utf8, ShapedLine& line)
{
    line = ShapedLine{};
    const std::u32string text = Composed(DecodeUtf8Text(utf8));
    if (text.empty() || dc == nullptr) {
        return false;
    }
    std::vector<int> starts;
    const std::wstring wide = Utf16(text, starts);
    const std::vector<SCRIPT_ITEM> items = Itemize(wide);
    if (items.size() < 2) {
        return false;
    }
    const std::vector<unsigned char> levels = ResolveLineLevels(text);
    FaceSet faces(dc, face);

    // Each character's script item and face. A mark stays in its letter's
    // face, shaped with it, where that face has it; else it is found a face
    // as a letter would be, rather than drawn as the missing glyph.
    std::vector<std::size_t> itemOf(text.size());
    std::vector<std::size_t> faceOf(text.size(), 0);
    std::map<char32_t, std::size_t> known;
    for (std::size_t item = 0, i = 0; item + 1 < items.size(); ++item) {
        for (; i < text.size() && starts[i] < items[item + 1].iCharPos; ++i) {
            itemOf[i] = item;
            if (i > 0 && itemOf[i - 1] == item && BidiClassOf(text[i]) == BidiClass::NSM &&
                faces.Covers(faces.At(faceOf[i - 1]), wide.data() + starts[i], starts[i + 1] - starts[i],
                             items[item].a)) {
                faceOf[i] = faceOf[i - 1];
                continue;
            }
            const auto found = known.find(text[i]);
            if (found != known.end()) {
                faceOf[i] = found->second;
                continue;
            }
            faceOf[i] = faces.FaceFor(wide.data() + starts[i], starts[i + 1] - starts[i], items[item].a);
            known.emplace(text[i], faceOf[i]);
        }
    }

    std::vector<Run> runs;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!runs.empty() && runs.back().Item == itemOf[i] && runs.back().Face == faceOf[i] &&
            runs.back().Level == levels[i]) {
            ++runs.back().Length;
            continue;
        }
        Run run;
        run.Start = i;
        run.Length = 1;
        run.Level = levels[i];
        run.Item = itemOf[i];
        run.Face = faceOf[i];
        runs.push_back(run);
    }
    OrderRunsVisually(runs);

    // Each glyph's solid is read once, however often the line uses it.
    std::map<std::pair<std::size_t, WORD>, PreparedGlyph> solids;
    const double scale = 1.0 / EmHeight;
    double pen = 0;
    // Where each character's first glyph went; the marks drawn from another
    // face than their letter's, placed over it once the letter is placed.
    std::vector<std::size_t> glyphOf(text.size(), SIZE_MAX);
    struct ForeignMarks {
        std::size_t Letter, First, Count;  // the letter's character; the marks' glyphs
    };
    std::vector<ForeignMarks> foreign;
    for (const Run& run : runs) {
        Face& runFace = faces.At(run.Face);
        const wchar_t* chars = wide.data() + starts[run.Start];
        const int count = starts[run.Start + run.Length] - starts[run.Start];
        SCRIPT_ANALYSIS analysis = items[run.Item].a;
        analysis.fRTL = run.RightToLeft() ? 1 : 0;
        analysis.fLayoutRTL = analysis.fRTL;
        analysis.fLogicalOrder = 0;  // glyphs left to right
        analysis.s.uBidiLevel = run.Level;
        Glyphs glyphs;
        HRESULT result = faces.Shape(runFace, chars, count, analysis, glyphs);
        if (result == USP_E_SCRIPT_NOT_IN_FONT) {
            analysis.eScript = SCRIPT_UNDEFINED;  // the face's own glyphs, unshaped
            result = faces.Shape(runFace, chars, count, analysis, glyphs);
        }
        if (result != S_OK || glyphs.Ids.empty()) {
            continue;
        }
        std::vector<int> advances(glyphs.Ids.size());
        std::vector<GOFFSET> offsets(glyphs.Ids.size());
        ABC extent{};
        if (ScriptPlace(dc, &runFace.Cache, glyphs.Ids.data(), static_cast<int>(glyphs.Ids.size()),
                        glyphs.Attributes.data(), &analysis, advances.data(), offsets.data(), &extent) != S_OK) {
            continue;
        }
        // Marks alone in their run, in another face than their letter's: that
        // face's positioning knows nothing of the letter, so they take no
        // room and are set over it.
        bool marksOnly = run.Start > 0 && itemOf[run.Start - 1] == run.Item && faceOf[run.Start - 1] != run.Face;
        for (std::size_t i = run.Start; i < run.Start + run.Length; ++i) {
            marksOnly = marksOnly && BidiClassOf(text[i]) == BidiClass::NSM;
        }
        const std::size_t first = line.Glyphs.size();
        for (std::size_t i = run.Start; i < run.Start + run.Length; ++i) {
            const std::size_t k = glyphs.Clusters[static_cast<std::size_t>(starts[i] - starts[run.Start])];
            glyphOf[i] = first + std::min<std::size_t>(k, glyphs.Ids.size() - 1);
        }
        if (marksOnly) {
            foreign.push_back({run.Start - 1, first, glyphs.Ids.size()});
        }
        const std::string faceName = Narrow(runFace.Name);
        for (std::size_t k = 0; k < glyphs.Ids.size(); ++k) {
            const WORD id = glyphs.Ids[k];
            auto solid = solids.find({run.Face, id});
            if (solid == solids.end()) {
                solid = solids.emplace(std::make_pair(run.Face, id), PreparedGlyph{}).first;
                PrepareGlyph(dc, id, EmHeight, solid->second);
            }
            ShapedGlyph glyph;
            glyph.FaceFile = faceName;
            glyph.GlyphId = id;
            glyph.X = pen + offsets[k].du * scale;
            glyph.Y = offsets[k].dv * scale;
            glyph.Glyph = solid->second;
            pen += marksOnly ? 0 : advances[k] * scale;
            line.Glyphs.push_back(std::move(glyph));
        }
    }
    for (const ForeignMarks& marks : foreign) {
        if (glyphOf[marks.Letter] == SIZE_MAX) {
            continue;
        }
        const ShapedGlyph& letter = line.Glyphs[glyphOf[marks.Letter]];
        for (std::size_t k = marks.First; k < marks.First + marks.Count; ++k) {
            CentreOver(line.Glyphs[k], letter);
        }
    }
    line.Width = pen;
    return true;
}
