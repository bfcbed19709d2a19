#pragma once

#include <cstdint>

#include <QColor>

// Colours are 32-bit values laid out 0x00BBGGRR; negative values name system colours,
// which ColorToRGB resolves.
using TColor = int32_t;
using COLORREF = uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;

// System colours: -(index + 1) for the system colour index.
inline constexpr TColor clScrollBar = -1;
inline constexpr TColor clBackground = -2;
inline constexpr TColor clActiveCaption = -3;
inline constexpr TColor clInactiveCaption = -4;
inline constexpr TColor clMenu = -5;
inline constexpr TColor clWindow = -6;
inline constexpr TColor clWindowFrame = -7;
inline constexpr TColor clMenuText = -8;
inline constexpr TColor clWindowText = -9;
inline constexpr TColor clCaptionText = -10;
inline constexpr TColor clActiveBorder = -11;
inline constexpr TColor clInactiveBorder = -12;
inline constexpr TColor clAppWorkSpace = -13;
inline constexpr TColor clHighlight = -14;
inline constexpr TColor clHighlightText = -15;
inline constexpr TColor clBtnFace = -16;
inline constexpr TColor clBtnShadow = -17;
inline constexpr TColor clGrayText = -18;
inline constexpr TColor clBtnText = -19;
inline constexpr TColor clInactiveCaptionText = -20;
inline constexpr TColor clBtnHighlight = -21;

inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;

// The RGB value of a system colour index (0..20); 0 for an unknown index.
COLORREF GetSysColor(int Index);

// A negative colour is a system colour and yields GetSysColor(-Value - 1);
// any other value is returned unchanged.
TColor ColorToRGB(TColor Color);

// Looks a colour name up ("clRed", "clBtnFace"); false when the name is unknown.
bool IdentToColor(const char* Name, TColor& Color);

struct TPropValue;
// A colour as a form description records it: a colour name or a number. Raises
// EReadError "'Name' is not a colour" for an unknown name.
TColor ReadColor(const TPropValue& Value);

inline constexpr COLORREF RGB(int R, int G, int B)
{
    return static_cast<COLORREF>((R & 0xFF) | ((G & 0xFF) << 8) | ((B & 0xFF) << 16));
}

inline QColor ToQColor(COLORREF Rgb)
{
    return QColor(Rgb & 0xFF, (Rgb >> 8) & 0xFF, (Rgb >> 16) & 0xFF);
}

inline QColor ToQColor(TColor Color) = delete; // resolve system colours first: ColorToRGB

inline QColor ColorToQColor(TColor Color)
{
    return ToQColor(static_cast<COLORREF>(ColorToRGB(Color)));
}
