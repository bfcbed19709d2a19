#pragma once

#include <initializer_list>
#include <string_view>

#include "platform/GraphicControl.h"

enum class TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };

// A line of text. While AutoSize holds the label sizes itself to its caption in its
// font; an opaque label fills its rectangle with its colour first.
class TCustomLabel : public TGraphicControl
{
public:
    explicit TCustomLabel(TComponent* AOwner);

    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool Value);

    void Paint() override;
    void Loaded() override;
    TAccessibleRole AccessibleRole() const override { return TAccessibleRole::StaticText; }

    static TPropInfo PropAlignment();
    static TPropInfo PropAutoSize();
    static TPropInfo PropShowAccelChar();
    static TPropInfo PropTransparent();
    // The properties a label publishes after TControl's, in the order it publishes them
    // (Align, Alignment, AutoSize, Caption, Color, ... Visible, WordWrap; the mouse events
    // are the class's own choice), but for those named in Without.
    static void PublishLabelProperties(TPropList& List,
                                       std::initializer_list<std::string_view> Without = {});

protected:
    void TextChanged() override;
    void FontChanged() override;
    // Sizes the label to its caption while AutoSize holds.
    void AdjustBounds();
    // The caption as shown: with ShowAccelChar a single "&" marks the next character.
    std::string DisplayText() const;

private:
    bool FAutoSize = true;
    bool FTransparent = false;
    TAlignment FAlignment = TAlignment::taLeftJustify;
    bool FShowAccelChar = true;
};

class TLabel : public TCustomLabel
{
public:
    explicit TLabel(TComponent* AOwner) : TCustomLabel(AOwner) {}
    void GetPublished(TPropList& List) override;
};
