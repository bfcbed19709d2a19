#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QFont>
#include <QPoint>
#include <QSize>

#include "platform/Colors.h"

// The small part of the Windows GDI the program uses: font objects described by a
// LOGFONT and selected into a device context, and the text colour of a device context.

inline constexpr int LF_FACESIZE = 32;
inline constexpr int16_t FW_NORMAL = 400;
inline constexpr int16_t FW_BOLD = 700;
inline constexpr uint8_t OUT_DEFAULT_PRECIS = 0;
inline constexpr uint8_t OUT_TT_ONLY_PRECIS = 7;

// The 50-byte font description of the 16-bit GDI.
#pragma pack(push, 1)
struct LOGFONT
{
    int16_t lfHeight;
    int16_t lfWidth;
    int16_t lfEscapement; // tenths of a degree, counter-clockwise
    int16_t lfOrientation;
    int16_t lfWeight;
    uint8_t lfItalic;
    uint8_t lfUnderline;
    uint8_t lfStrikeOut;
    uint8_t lfCharSet;
    uint8_t lfOutPrecision;
    uint8_t lfClipPrecision;
    uint8_t lfQuality;
    uint8_t lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};
#pragma pack(pop)
static_assert(sizeof(LOGFONT) == 50);

struct TGdiFont;
using HFONT = TGdiFont*;
struct TDeviceContext;
using HDC = TDeviceContext*;

// Watches what is done on a device context; tests use it to record drawing.
class TGdiTrace
{
public:
    virtual ~TGdiTrace() = default;
    virtual void OnSelectFont(HFONT) {}
    virtual void OnSetTextColor(COLORREF) {}
    virtual void OnTextOut(int /*X*/, int /*Y*/, const std::string& /*Text*/,
                           const LOGFONT& /*Font*/, COLORREF /*TextColor*/, bool /*Opaque*/,
                           COLORREF /*BkColor*/)
    {}
    virtual void OnPolygon(const std::vector<QPoint>& /*Points*/, COLORREF /*Pen*/, bool /*Filled*/,
                           COLORREF /*Brush*/)
    {}
    virtual void OnEllipse(int, int, int, int, COLORREF /*Pen*/, bool /*Filled*/,
                           COLORREF /*Brush*/)
    {}
    virtual void OnLine(QPoint /*From*/, QPoint /*To*/, COLORREF /*Pen*/) {}
};

// Measures text for a device context; tests replace the font's own metrics with it.
class TTextMeasurer
{
public:
    virtual ~TTextMeasurer() = default;
    virtual QSize Measure(const LOGFONT& Font, const std::string& Text) = 0;
};

// State of a device context: the selected font and the text colour. Drawing
// itself goes through the canvas that owns the context.
struct TDeviceContext
{
    HFONT Font = nullptr;
    COLORREF TextColor = 0;
    TGdiTrace* Trace = nullptr;
    TTextMeasurer* Measurer = nullptr;
};

// GetObject for a font: copies up to Size bytes of its LOGFONT; returns the bytes copied.
int GetObject(HFONT Font, int Size, void* Buffer);
// A new font from a description; nullptr when the system cannot create one.
HFONT CreateFontIndirect(const LOGFONT& Font);
// Selects Font into Dc and returns the font selected before; nullptr arguments do nothing.
HFONT SelectObject(HDC Dc, HFONT Font);
// Deletes a font that no device context has selected; false otherwise.
bool DeleteObject(HFONT Font);
// Sets the colour of the text that follows and returns the previous one.
COLORREF SetTextColor(HDC Dc, COLORREF Color);

namespace Gdi {

// Font objects alive now: a paint must leave this as it found it.
int LiveFontCount();
// Makes CreateFontIndirect fail (the system out of font resources), for tests.
void SetFontCreationFails(bool Fails);

const LOGFONT& Description(HFONT Font);
// The Qt font that draws Font, unturned.
const QFont& QtFont(HFONT Font);
// The escapement of Font in degrees, counter-clockwise.
double EscapementDegrees(HFONT Font);

// Maps a face name onto an installed face with the same metrics where one is known
// ("Arial" to Liberation Sans, "MS Sans Serif" likewise).
QString FamilyForFace(const std::string& Face);

// Deletes Font now, or as soon as the last device context selecting it lets it go.
void ReleaseFont(HFONT Font);
// Takes the font out of Dc (as selecting a stock font would).
void DeselectFont(HDC Dc);

// Width and height of Text in the font selected into Dc, along the text's own axes.
QSize TextExtent(HDC Dc, const std::string& Text);

} // namespace Gdi
