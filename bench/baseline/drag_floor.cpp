// The least a Qt program can spend on a drag move of Curvatrix's picture: a 597 x 411
// area that, at each mouse motion while the left button is down on its point, moves
// that point and paints at once: clears the area, draws the 29 polygon lines and the 30
// markers as the window draws them, then the 299-segment curve from points computed
// once at start. Plain Qt, painted the plainest way. Measured as drag_probe measures the
// window (bench/drag_cost.sh).
//
//   drag_floor        prints "ready X Y", reports when the drag's button is released,
//                     and ends
#include <array>
#include <cstdlib>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include "bench/probe/Counters.h"
#include "bench/probe/DragPicture.h"
#include "bench/probe/DragRun.h"

namespace {

using Probe::DragPointCount;
using Probe::DragSmoothness;

class TDragArea : public QWidget
{
public:
    TDragArea(Probe::TDragRun& Run, Probe::TPaintCounter& Paints) : FRun(Run), FPaints(Paints)
    {
        setFixedSize(597, 411);
        setAttribute(Qt::WA_OpaquePaintEvent);
        for (int k = 0; k < DragPointCount; ++k)
            FCtrl[k] = QPointF(Probe::DragControlPoint(k));
        // The curve of the points as placed, by de Casteljau's scheme in double.
        for (int j = 0; j < DragSmoothness; ++j) {
            std::array<QPointF, DragPointCount> p = FCtrl;
            const double t = static_cast<double>(j) / (DragSmoothness - 1);
            for (int n = DragPointCount - 1; n > 0; --n)
                for (int i = 0; i < n; ++i)
                    p[i] = p[i] * (1 - t) + p[i + 1] * t;
            FCurve[j] = p[0].toPoint();
        }
        for (int k = 0; k < DragPointCount; ++k)
            FPoints[k] = FCtrl[k].toPoint();
    }

protected:
    void mousePressEvent(QMouseEvent* Event) override
    {
        const QPoint d = Event->position().toPoint() - FPoints[Probe::DraggedPoint];
        if (Event->button() == Qt::LeftButton && std::abs(d.x()) < 5 && std::abs(d.y()) < 5) {
            FDragging = true;
            FRun.Pressed(FPaints);
        }
    }
    void mouseMoveEvent(QMouseEvent* Event) override
    {
        if (!FDragging)
            return;
        FPoints[Probe::DraggedPoint] = Event->position().toPoint();
        repaint();
        FRun.Moved();
    }
    void mouseReleaseEvent(QMouseEvent*) override
    {
        FDragging = false;
        FRun.Released();
        if (FRun.Done())
            close();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QColor face = palette().color(QPalette::Button);
        p.fillRect(rect(), face);
        p.setBrush(face);
        for (int i = 0; i < DragPointCount; ++i) {
            if (i > 0) {
                p.setPen(Qt::yellow);
                p.drawLine(FPoints[i - 1], FPoints[i]);
            }
            p.setPen(Qt::red);
            p.drawEllipse(QRect(FPoints[i] - QPoint(2, 2), QSize(4, 4)));
        }
        p.setPen(QColor(0, 0, 128));
        p.drawPolyline(FCurve.data(), DragSmoothness);
    }

private:
    Probe::TDragRun& FRun;
    Probe::TPaintCounter& FPaints;
    std::array<QPointF, DragPointCount> FCtrl;
    std::array<QPoint, DragPointCount> FPoints;
    std::array<QPoint, DragSmoothness> FCurve;
    bool FDragging = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Probe::TPaintCounter paints;
    qApp->installEventFilter(&paints);
    Probe::TDragRun run;
    TDragArea area(run, paints);
    area.setWindowTitle(QStringLiteral("drag_floor"));
    area.move(253, 145);
    area.show();
    QTimer::singleShot(500, qApp, [&] {
        run.Ready(area.mapToGlobal(Probe::DragControlPoint(Probe::DraggedPoint)), paints);
    });
    QApplication::exec();
    qApp->removeEventFilter(&paints);
    run.Print("drag_floor", paints);
    return 0;
}
