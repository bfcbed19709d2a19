#pragma once

#include "platform/Bitmap.h"
#include "platform/WinControl.h"

class QToolButton;

// A toolbar button. With a GroupIndex other than 0 it stays down: a click flips Down
// first, then runs OnClick; putting it down pulls the other buttons of its group on
// the same parent up; with AllowAllUp a down button can be clicked up. Setting Down
// from code fires no OnClick.
class TSpeedButton : public TWinControl
{
public:
    explicit TSpeedButton(TComponent* AOwner);

    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value);
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool Value);
    bool Down() const { return FDown; }
    void SetDown(bool Value);
    TBitmap* Glyph() { return &FGlyph; }

    // A click as the user makes it.
    void Click() override;

    void GetPublished(TPropList& List) override;

protected:
    void TextChanged() override;

private:
    QToolButton* Button() const;
    void UpdateExclusive();
    void ShowState();
    void GlyphChanged();

    int FGroupIndex = 0;
    bool FAllowAllUp = false;
    bool FDown = false;
    TBitmap FGlyph;
};
