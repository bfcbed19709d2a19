#pragma once

#include <QWidget>

class TWinControl;

// The Qt widget of a windowed control that draws itself: shows the control's retained
// surface and passes mouse input and hint requests on to the control, which decides
// where they go.
class TSurfaceWidget : public QWidget
{
public:
    explicit TSurfaceWidget(TWinControl& Control);

    TWinControl* Control() const { return &FControl; }

protected:
    bool event(QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

private:
    TWinControl& FControl;
};
