/*
 * Keeps a font's name, height, style and colour, and makes the GDI font for them when Handle is
 * first asked. A setter that really alters a value ends in Changed, which drops the handle, tells
 * OnChange and releases the old font. Streamed properties go through the same setters.
 */
#include "platform/Font.h"

#include <algorithm>
#include <cstring>

TFont::TFont() = default;

TFont::~TFont()
{
    // A device context may still hold the font; it is then freed when the last one lets it go.
    Gdi::ReleaseFont(FHandle);
}

void TFont::SetName(const std::string& Value)
{
    if (Value != FName) {
        FName = Value;
        Changed();
    }
}

void TFont::SetHeight(int Value)
{
    if (Value != FHeight) {
        FHeight = Value;
        Changed();
    }
}

void TFont::SetStyle(TFontStyles Value)
{
    if (Value != FStyle) {
        FStyle = Value;
        Changed();
    }
}

void TFont::SetColor(TColor Value)
{
    if (Value != FColor) {
        FColor = Value;
        Changed();
    }
}

void TFont::Assign(const TFont& Source)
{
    // Equal fonts stop here and keep their handle; otherwise all four values are set before a
    // single notification.
    if (&Source == this || SameAs(Source))
        return;
    FName = Source.FName;
    FHeight = Source.FHeight;
    FStyle = Source.FStyle;
    FColor = Source.FColor;
    Changed();
}

bool TFont::SameAs(const TFont& Other) const
{
    return FName == Other.FName && FHeight == Other.FHeight && FStyle == Other.FStyle &&
           FColor == Other.FColor;
}

LOGFONT TFont::Description() const
{
    LOGFONT lf{};
    lf.lfHeight = static_cast<int16_t>(FHeight);
    lf.lfWeight = FStyle.Has(TFontStyle::fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = FStyle.Has(TFontStyle::fsItalic) ? 1 : 0;
    lf.lfUnderline = FStyle.Has(TFontStyle::fsUnderline) ? 1 : 0;
    lf.lfStrikeOut = FStyle.Has(TFontStyle::fsStrikeOut) ? 1 : 0;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    // lf starts zeroed, so copying at most LF_FACESIZE - 1 bytes keeps the name null-terminated.
    const size_t n = std::min<size_t>(FName.size(), LF_FACESIZE - 1);
    std::memcpy(lf.lfFaceName, FName.data(), n);
    return lf;
}

HFONT TFont::Handle()
{
    // A failed creation leaves FHandle null, so the next call tries again.
    if (!FHandle)
        FHandle = CreateFontIndirect(Description());
    return FHandle;
}

QFont TFont::ToQFont() const
{
    HFONT f = CreateFontIndirect(Description());
    if (!f)
        return QFont();
    // QtFont returns a reference into f, so the copy must be made before DeleteObject frees it.
    QFont q = Gdi::QtFont(f);
    DeleteObject(f);
    return q;
}

void TFont::Changed()
{
    // A canvas holding the old handle lets it go when it hears of the change.
    HFONT old = FHandle;
    // Cleared before OnChange, so a listener that calls Handle gets a font with the new values.
    FHandle = nullptr;
    if (OnChange)
        OnChange(this);
    Gdi::ReleaseFont(old);
}

void TFont::GetPublished(TPropList& List)
{
    List.push_back(
        MakeProp<TFont>("Color", [](TFont& f, const TPropValue& v) { f.SetColor(ReadColor(v)); }));
    List.push_back(
        MakeProp<TFont>("Height", [](TFont& f, const TPropValue& v) { f.SetHeight(v.AsInt16()); }));
    List.push_back(
        MakeProp<TFont>("Name", [](TFont& f, const TPropValue& v) { f.SetName(v.AsString()); }));
    List.push_back(MakeProp<TFont>("Style", [](TFont& f, const TPropValue& v) {
        TFontStyles styles;
        for (const std::string& s : v.AsSet()) {
            if (s == "fsBold")
                styles.Bits |= static_cast<uint8_t>(TFontStyle::fsBold);
            else if (s == "fsItalic")
                styles.Bits |= static_cast<uint8_t>(TFontStyle::fsItalic);
            else if (s == "fsUnderline")
                styles.Bits |= static_cast<uint8_t>(TFontStyle::fsUnderline);
            else if (s == "fsStrikeOut")
                styles.Bits |= static_cast<uint8_t>(TFontStyle::fsStrikeOut);
            else
                throw EReadError("'" + s + "' is not a font style");
        }
        // An unknown name throws before this, leaving the style as it was; fsBold with fsItalic
        // arrives as 1 | 2 = 3.
        f.SetStyle(styles);
    }));
}
