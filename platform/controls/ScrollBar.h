#pragma once

#include "platform/WinControl.h"

class QScrollBar;

enum class TScrollBarKind : uint8_t { sbHorizontal, sbVertical };

// A scroll bar whose OnChange fires at every change of Position, thumb tracking
// included, and whose Position always lies in Min..Max. It takes the keyboard focus (Tab
// or a click); the arrow keys, Page Up and Page Down, Home and End move it. While it has the
// focus a dotted frame shows along its trough.
class TScrollBar : public TWinControl
{
public:
    explicit TScrollBar(TComponent* AOwner);

    TScrollBarKind Kind() const { return FKind; }
    void SetKind(TScrollBarKind Value);
    int Min() const { return FMin; }
    void SetMin(int Value);
    int Max() const { return FMax; }
    void SetMax(int Value);
    int Position() const { return FPosition; }
    void SetPosition(int Value);
    int SmallChange() const { return FSmallChange; }
    void SetSmallChange(int Value);
    int LargeChange() const { return FLargeChange; }
    void SetLargeChange(int Value);

    TNotifyEvent OnChange;

    void GetPublished(TPropList& List) override;

private:
    QScrollBar* Bar() const;
    void Sync();
    void Moved(int Value);

    TScrollBarKind FKind = TScrollBarKind::sbHorizontal;
    int FMin = 0;
    int FMax = 100;
    int FPosition = 0;
    int FSmallChange = 1;
    int FLargeChange = 1;
    bool FSyncing = false;
};
