#pragma once

#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/WinControl.h"

class QObject;
class QToolButton;

// A toolbar button. With a GroupIndex other than 0 it stays down: a click flips Down
// first, then runs OnClick; putting it down pulls the other buttons of its group on
// the same parent up; with AllowAllUp a down button can be clicked up. Setting Down
// from code fires no OnClick.
//
// The button never takes the keyboard focus. A mouse click, one of its shortcut keys and
// assistive technology's action all run Click, the one path a click takes.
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

    // Adds a key that clicks the button while its window is the active one and the
    // button is shown and enabled, written as "Alt+S" or "Ctrl+Q".
    void AddShortCut(const std::string& Keys);
    // The shortcut keys in the order added, in that form.
    const std::vector<std::string>& ShortCuts() const { return FShortCuts; }

    // The button a widget shows, or nullptr when Object is no speed button's widget.
    static TSpeedButton* OfWidget(QObject* Object);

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
    std::vector<std::string> FShortCuts;
};
