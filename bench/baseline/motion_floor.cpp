// The least a Qt program can spend on the motion Curvatrix shows, in a window of the same
// size (706 x 530): a 72-pixel strip along the bottom in which three child widgets of the
// ball's and the pictures' sizes (11 x 12, 50 x 32, 50 x 32) bounce on 10 ms timers of
// their own and a 35-character marquee with a raised look (two offset copies under the
// text) scrolls one character every 150 ms; and a column on the right whose label turns
// its raised caption by 15 degrees every 100 ms. Plain Qt, painted the plainest way.
//
//   motion_floor                         runs until its window is closed
//   motion_floor SECONDS [WARMUP]        runs that long, then reports as showcase_probe
#include <cstdio>
#include <cstdlib>
#include <random>
#include <utility>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include "bench/probe/Counters.h"

namespace {

constexpr int WindowWidth = 706;
constexpr int WindowHeight = 530;
constexpr int StripWidth = 706;
constexpr int StripHeight = 72;
constexpr int ColumnWidth = 97;
constexpr int ColumnTop = 35;

std::minstd_rand gRandom(1);

int DrawStep()
{
    return static_cast<int>(gRandom() % 10) + 1;
}

// A child widget that changes on a timer of its own and counts the ticks.
class TAnimated : public QWidget
{
public:
    TAnimated(QWidget* Parent, const QRect& Geometry, int Interval) : QWidget(Parent)
    {
        setGeometry(Geometry);
        FTimer.setTimerType(Qt::PreciseTimer);
        FTimer.setInterval(Interval);
        connect(&FTimer, &QTimer::timeout, this, [this] {
            ++FTicks;
            Step();
        });
        FTimer.start();
    }
    uint64_t Ticks() const { return FTicks; }

protected:
    virtual void Step() = 0;

private:
    QTimer FTimer;
    uint64_t FTicks = 0;
};

// A child that moves itself on a 10 ms timer and turns back at the strip's edges.
class TBouncer : public TAnimated
{
public:
    TBouncer(QWidget* Parent, QSize Size, QPoint Start) : TAnimated(Parent, QRect(Start, Size), 10)
    {}

private:
    void Step() override
    {
        QPoint p = pos();
        if (p.x() + FStepX <= 0 || p.x() + width() + FStepX > StripWidth)
            FStepX = FStepX < 0 ? DrawStep() : -DrawStep();
        else
            p.rx() += FStepX;
        if (p.y() + FStepY <= 0 || p.y() + height() + FStepY > StripHeight)
            FStepY = FStepY < 0 ? DrawStep() : -DrawStep();
        else
            p.ry() += FStepY;
        move(p);
    }

    int FStepX = DrawStep();
    int FStepY = DrawStep();
};

class TBall : public TBouncer
{
public:
    using TBouncer::TBouncer;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(Qt::red);
        p.drawEllipse(rect().adjusted(0, 0, -1, -1));
    }
};

class TPicture : public TBouncer
{
public:
    TPicture(QWidget* Parent, QPoint Start, QColor Colour)
        : TBouncer(Parent, QSize(50, 32), Start), FImage(50, 32, QImage::Format_RGB32)
    {
        FImage.fill(Colour);
        QPainter p(&FImage);
        p.setBrush(Qt::white);
        p.drawEllipse(8, 8, 16, 16);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, FImage); }

private:
    QImage FImage;
};

// The raised look of both labels: a grey copy one pixel down and right, a white one one
// pixel up and left, then the text, all three with their background left alone.
void DrawRaised(QPainter& Painter, const QRect& Cell, const QString& Text)
{
    const std::pair<QPoint, QColor> copies[] = {{QPoint(1, 1), QColor(128, 128, 128)},
                                                {QPoint(-1, -1), QColor(255, 255, 255)},
                                                {QPoint(0, 0), QColor(0, 0, 0)}};
    for (const auto& [offset, colour] : copies) {
        Painter.setPen(colour);
        Painter.drawText(Cell.translated(offset), Qt::AlignCenter, Text);
    }
}

QFont LabelFont(bool Italic)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    font.setBold(true);
    font.setItalic(Italic);
    return font;
}

// The caption turned by 15 degrees every 100 ms, as the window's turning label is.
class TTurningLabel : public TAnimated
{
public:
    explicit TTurningLabel(QWidget* Parent) : TAnimated(Parent, QRect(0, 14, 89, 89), 100)
    {
        setFont(LabelFont(true));
    }

protected:
    void Step() override
    {
        FAngle = (FAngle + 15) % 360;
        update();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.translate(width() * 0.5, height() * 0.5);
        p.rotate(-FAngle);
        DrawRaised(p, QRect(-44, -8, 89, 16), QStringLiteral("Bezier Demo"));
    }

private:
    int FAngle = 222;
};

// The marquee: a square centred on the strip, most of it clipped away, whose text moves
// one character from its front to its end every 150 ms.
const QString MarqueeText = QStringLiteral("rom \"Zentoria\"  Curvatrix Demo f   ");

QRect MarqueeSquare()
{
    const int side = QFontMetrics(LabelFont(false)).horizontalAdvance(MarqueeText);
    return {StripWidth / 2 - side / 2, StripHeight / 2 - side / 2, side, side};
}

class TMarquee : public TAnimated
{
public:
    explicit TMarquee(QWidget* Parent) : TAnimated(Parent, MarqueeSquare(), 150)
    {
        setFont(LabelFont(false));
    }

protected:
    void Step() override
    {
        FText = FText.mid(1) + FText.front();
        update();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        DrawRaised(p, rect(), FText);
    }

private:
    QString FText = MarqueeText;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget form;
    form.setWindowTitle(QStringLiteral("motion_floor"));
    form.setFixedSize(WindowWidth, WindowHeight);
    QWidget strip(&form);
    strip.setGeometry(0, WindowHeight - StripHeight, StripWidth, StripHeight);
    strip.setAutoFillBackground(true);
    QWidget column(&form);
    column.setGeometry(WindowWidth - ColumnWidth, ColumnTop, ColumnWidth,
                       WindowHeight - StripHeight - ColumnTop);
    column.setAutoFillBackground(true);
    TBall ball(&strip, QSize(11, 12), QPoint(87, 43));
    TMarquee marquee(&strip);
    TPicture picture1(&strip, QPoint(481, 10), QColor(254, 0, 0));
    TPicture picture2(&strip, QPoint(533, 20), QColor(255, 240, 220));
    TTurningLabel label(&column);
    form.show();
    if (argc < 2)
        return QApplication::exec();

    const double seconds = std::atof(argv[1]);
    const double warmup = argc > 2 ? std::atof(argv[2]) : 2.0;
    Probe::TPaintCounter paints;
    qApp->installEventFilter(&paints);
    Probe::TWindow window;
    uint64_t ticksAtStart = 0;
    auto allTicks = [&] {
        return ball.Ticks() + picture1.Ticks() + picture2.Ticks() + label.Ticks() + marquee.Ticks();
    };
    QTimer::singleShot(static_cast<int>(warmup * 1000), Qt::PreciseTimer, qApp, [&] {
        ticksAtStart = allTicks();
        window.Start(paints);
    });
    QTimer::singleShot(static_cast<int>((warmup + seconds) * 1000), Qt::PreciseTimer, qApp, [&] {
        window.Stop();
        qApp->removeEventFilter(&paints);
        QApplication::quit();
    });
    QApplication::exec();

    const double wall = window.Wall();
    const uint64_t ticks = allTicks() - ticksAtStart;
    std::printf("motion_floor: %.1f s after %.1f s of warm-up\n", wall, warmup);
    std::printf("  ticks %.2f/s of all timers\n", static_cast<double>(ticks) / wall);
    std::printf("  cpu/wall %.4f\n", window.CpuShare());
    std::printf("  allocations %.1f/s, %.2f per tick of all timers\n",
                static_cast<double>(window.Allocations()) / wall,
                ticks ? static_cast<double>(window.Allocations()) / static_cast<double>(ticks)
                      : 0.0);
    Probe::PrintPaints(paints, wall);
    return 0;
}
