/*
 * Resolves colours that arrive as RGB values, as negative system colour numbers or as names. A
 * name is first turned into a TColor, and a system colour stays negative through that step;
 * ColorToRGB then exchanges it for an entry of the fixed scheme table. ReadColor is the entry
 * point for form descriptions and sends identifiers through the name table and other values
 * through as numbers.
 */
#include "platform/Colors.h"

#include <array>
#include <cstring>

#include "platform/Persistent.h"

namespace {

// The classic desktop colour scheme: grey button faces, white highlights, dark grey
// shadows and disabled text.
constexpr std::array<COLORREF, 21> SysColors = {
    RGB(192, 192, 192), // 0 scroll bar
    RGB(0, 128, 128),   // 1 desktop background
    RGB(0, 0, 128),     // 2 active caption
    RGB(255, 255, 255), // 3 inactive caption
    RGB(255, 255, 255), // 4 menu
    RGB(255, 255, 255), // 5 window
    RGB(0, 0, 0),       // 6 window frame
    RGB(0, 0, 0),       // 7 menu text
    RGB(0, 0, 0),       // 8 window text
    RGB(255, 255, 255), // 9 caption text
    RGB(192, 192, 192), // 10 active border
    RGB(192, 192, 192), // 11 inactive border
    RGB(128, 128, 128), // 12 application work space
    RGB(0, 0, 128),     // 13 highlight
    RGB(255, 255, 255), // 14 highlight text
    RGB(192, 192, 192), // 15 button face
    RGB(128, 128, 128), // 16 button shadow
    RGB(128, 128, 128), // 17 grey text
    RGB(0, 0, 0),       // 18 button text
    RGB(0, 0, 0),       // 19 inactive caption text
    RGB(255, 255, 255), // 20 button highlight
};

// A system colour is listed by its negative number, so a colour read by name still follows the
// scheme table when it is resolved.
struct NamedColor
{
    const char* Name;
    TColor Value;
};

constexpr NamedColor ColorNames[] = {
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clScrollBar", clScrollBar},
    {"clBackground", clBackground},
    {"clActiveCaption", clActiveCaption},
    {"clInactiveCaption", clInactiveCaption},
    {"clMenu", clMenu},
    {"clWindow", clWindow},
    {"clWindowFrame", clWindowFrame},
    {"clMenuText", clMenuText},
    {"clWindowText", clWindowText},
    {"clCaptionText", clCaptionText},
    {"clActiveBorder", clActiveBorder},
    {"clInactiveBorder", clInactiveBorder},
    {"clAppWorkSpace", clAppWorkSpace},
    {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText},
    {"clBtnFace", clBtnFace},
    {"clBtnShadow", clBtnShadow},
    {"clGrayText", clGrayText},
    {"clBtnText", clBtnText},
    {"clInactiveCaptionText", clInactiveCaptionText},
    {"clBtnHighlight", clBtnHighlight},
};

} // namespace

// Index is a position in the scheme table: 15 gives RGB(192, 192, 192). Both -1 and 21 fall
// outside it and give 0, which is also the value of black.
COLORREF GetSysColor(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(SysColors.size()))
        return 0;
    return SysColors[static_cast<size_t>(Index)];
}

TColor ColorToRGB(TColor Color)
{
    // The -1 undoes the offset that lets index 0 have a negative number: clBtnFace is -16, and 16
    // - 1 = 15 is the button face entry; clScrollBar is -1 and gives index 0.
    if (Color < 0)
        return static_cast<TColor>(GetSysColor(-Color - 1));
    return Color;
}

bool IdentToColor(const char* Name, TColor& Color)
{
    for (const auto& c : ColorNames) {
        // The comparison is case-sensitive, so "clred" is not found. Color is written only on a
        // match and keeps its old value when the result is false.
        if (std::strcmp(c.Name, Name) == 0) {
            Color = c.Value;
            return true;
        }
    }
    return false;
}

TColor ReadColor(const TPropValue& Value)
{
    if (Value.ValueKind == TPropValue::Kind::Ident) {
        TColor c;
        if (!IdentToColor(Value.Str.c_str(), c))
            throw EReadError("'" + Value.Str + "' is not a colour");
        return c;
    }
    // A number needs no lookup: a recorded -16 means the same as clBtnFace.
    return Value.AsInt32();
}
