#include "platform/Gdi.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>

struct TGdiFont
{
    LOGFONT Log;
    QFont Font;
    int SelectedIn = 0;         // number of device contexts holding it
    bool DeletePending = false; // delete once no context holds it
};

namespace {

int gLiveFonts = 0;
bool gCreationFails = false;

std::string FaceOf(const LOGFONT& Log)
{
    return std::string(Log.lfFaceName, strnlen(Log.lfFaceName, LF_FACESIZE));
}

QFont MakeQFont(const LOGFONT& Log)
{
    QFont font(Gdi::FamilyForFace(FaceOf(Log)));
    const int height = Log.lfHeight;
    if (height < 0) {
        font.setPixelSize(-height); // character height: the em size in pixels
    } else if (height > 0) {
        // Cell height: find the em size whose ascent + descent gives it.
        QFont probe = font;
        probe.setPixelSize(100);
        const QFontMetrics fm(probe);
        const int cell = std::max(1, fm.ascent() + fm.descent());
        font.setPixelSize(std::max(1, height * 100 / cell));
    } else {
        font.setPixelSize(16);
    }
    font.setWeight(static_cast<QFont::Weight>(
        std::clamp<int>(Log.lfWeight == 0 ? FW_NORMAL : Log.lfWeight, 1, 1000)));
    font.setItalic(Log.lfItalic != 0);
    font.setUnderline(Log.lfUnderline != 0);
    font.setStrikeOut(Log.lfStrikeOut != 0);
    font.setKerning(false);
    return font;
}

// The one place a font is freed: once it is to be deleted and no device context holds it.
bool FreeIfLetGo(HFONT Font)
{
    if (!Font->DeletePending || Font->SelectedIn > 0)
        return false;
    delete Font;
    --gLiveFonts;
    return true;
}

} // namespace

int GetObject(HFONT Font, int Size, void* Buffer)
{
    if (!Font || !Buffer || Size <= 0)
        return 0;
    const int n = std::min<int>(Size, sizeof(LOGFONT));
    std::memcpy(Buffer, &Font->Log, static_cast<size_t>(n));
    return n;
}

HFONT CreateFontIndirect(const LOGFONT& Font)
{
    if (gCreationFails)
        return nullptr;
    auto* f = new TGdiFont{Font, MakeQFont(Font), 0, false};
    ++gLiveFonts;
    return f;
}

HFONT SelectObject(HDC Dc, HFONT Font)
{
    if (!Dc || !Font)
        return nullptr;
    HFONT previous = Dc->Font;
    ++Font->SelectedIn;
    Dc->Font = Font;
    if (previous) {
        --previous->SelectedIn;
        if (FreeIfLetGo(previous))
            previous = nullptr;
    }
    if (Dc->Trace)
        Dc->Trace->OnSelectFont(Font);
    return previous;
}

bool DeleteObject(HFONT Font)
{
    if (!Font || Font->SelectedIn > 0)
        return false;
    Font->DeletePending = true;
    return FreeIfLetGo(Font);
}

COLORREF SetTextColor(HDC Dc, COLORREF Color)
{
    if (!Dc)
        return 0;
    const COLORREF previous = Dc->TextColor;
    Dc->TextColor = Color & 0x00FFFFFF;
    if (Dc->Trace)
        Dc->Trace->OnSetTextColor(Dc->TextColor);
    return previous;
}

namespace Gdi {

QString ResolveFamily(const std::string& Face);

void ReleaseFont(HFONT Font)
{
    if (!Font)
        return;
    Font->DeletePending = true;
    FreeIfLetGo(Font);
}

void DeselectFont(HDC Dc)
{
    if (!Dc || !Dc->Font)
        return;
    HFONT f = Dc->Font;
    Dc->Font = nullptr;
    --f->SelectedIn;
    FreeIfLetGo(f);
}

int LiveFontCount()
{
    return gLiveFonts;
}

void SetFontCreationFails(bool Fails)
{
    gCreationFails = Fails;
}

const LOGFONT& Description(HFONT Font)
{
    return Font->Log;
}

const QFont& QtFont(HFONT Font)
{
    return Font->Font;
}

double EscapementDegrees(HFONT Font)
{
    return Font ? Font->Log.lfEscapement / 10.0 : 0.0;
}

QString FamilyForFace(const std::string& Face)
{
    // Asking the font database is slow (it resolves aliases through fontconfig), and
    // every paint of a turned label creates a font: remember the answers.
    static std::map<std::string, QString> known;
    if (auto it = known.find(Face); it != known.end())
        return it->second;
    QString family = ResolveFamily(Face);
    if (qGuiApp)
        known.emplace(Face, family);
    return family;
}

QString ResolveFamily(const std::string& Face)
{
    QString face = QString::fromLatin1(Face.c_str());
    struct Substitute
    {
        const char* Face;
        const char* Family;
    };
    // Faces of the classic desktop and installed faces with the same metrics.
    static constexpr Substitute substitutes[] = {
        {"Arial", "Liberation Sans"},     {"MS Sans Serif", "Liberation Sans"},
        {"Helvetica", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"},
        {"MS Serif", "Liberation Serif"}, {"Courier New", "Liberation Mono"},
    };
    if (qGuiApp && QFontDatabase::hasFamily(face))
        return face;
    for (const auto& s : substitutes) {
        if (face.compare(QLatin1String(s.Face), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(s.Family);
    }
    return face;
}

QSize TextExtent(HDC Dc, const std::string& Text)
{
    if (!Dc || !Dc->Font)
        return {0, 0};
    if (Dc->Measurer)
        return Dc->Measurer->Measure(Dc->Font->Log, Text);
    // Labels measure the same captions in the same fonts at every paint, and shaping
    // text is the dearest part of painting one: remember recent answers. The escapement
    // does not change extents along the text's own axes.
    static std::unordered_map<std::string, QSize> known;
    LOGFONT key = Dc->Font->Log;
    key.lfEscapement = 0;
    key.lfOrientation = 0;
    std::string id(reinterpret_cast<const char*>(&key), sizeof key);
    id += Text;
    if (auto it = known.find(id); it != known.end())
        return it->second;
    const QFontMetrics fm(Dc->Font->Font);
    const QSize extent(
        fm.horizontalAdvance(QString::fromLatin1(Text.data(), static_cast<int>(Text.size()))),
        fm.ascent() + fm.descent());
    if (known.size() >= 512)
        known.clear();
    known.emplace(std::move(id), extent);
    return extent;
}

} // namespace Gdi
