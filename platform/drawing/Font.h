#pragma once

#include <functional>
#include <string>

#include "platform/Colors.h"
#include "platform/Gdi.h"
#include "platform/Persistent.h"

enum class TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// A set of font styles.
struct TFontStyles
{
    uint8_t Bits = 0;

    constexpr TFontStyles() = default;
    constexpr TFontStyles(std::initializer_list<TFontStyle> Styles)
    {
        for (TFontStyle s : Styles)
            Bits |= static_cast<uint8_t>(s);
    }
    constexpr bool Has(TFontStyle S) const { return (Bits & static_cast<uint8_t>(S)) != 0; }
    friend constexpr bool operator==(TFontStyles, TFontStyles) = default;
};

// A font as controls and canvases hold it. A negative Height is the character height
// in pixels, a positive one the cell height. The GDI font behind Handle is created
// on demand and follows every change.
class TFont : public TPersistent
{
public:
    TFont();
    ~TFont() override;

    const std::string& Name() const { return FName; }
    void SetName(const std::string& Value);
    int Height() const { return FHeight; }
    void SetHeight(int Value);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);

    void Assign(const TFont& Source);
    bool SameAs(const TFont& Other) const;

    HFONT Handle();
    LOGFONT Description() const;
    QFont ToQFont() const;

    std::function<void(TFont*)> OnChange;

    void GetPublished(TPropList& List) override;

private:
    void Changed();

    std::string FName = "System";
    int FHeight = -16;
    TFontStyles FStyle;
    TColor FColor = clWindowText;
    HFONT FHandle = nullptr;
};
