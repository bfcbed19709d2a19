#pragma once

#include <QWidget>

class TControl;
class TWinControl;

// The Qt widget of a windowed control that draws itself: shows the control's retained
// surface and routes mouse input and hint requests to the control and its graphic
// children.
class TSurfaceWidget : public QWidget
{
public:
    explicit TSurfaceWidget(QWidget* Parent);

    TWinControl* Control() const { return FControl; }
    void SetControl(TWinControl* Control) { FControl = Control; }

protected:
    bool event(QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    TControl* Target(QPoint Pos) const;
    void Press(QMouseEvent* Event, bool Double);

    TWinControl* FControl = nullptr;
};
