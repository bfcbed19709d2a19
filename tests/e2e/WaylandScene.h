#pragma once

// What the compositor says of the program's windows (its scene graph, the program's
// requests on the wire) and what a screenshot shows of them, for the tests on Wayland.
#include <string>
#include <utility>
#include <vector>

#include <QImage>
#include <QRect>
#include <QRegularExpression>
#include <QSize>
#include <QString>

inline QRect Rect(const QRegularExpressionMatch& Match, int First)
{
    const QPoint from(Match.captured(First).toInt(), Match.captured(First + 1).toInt());
    const QPoint to(Match.captured(First + 2).toInt(), Match.captured(First + 3).toInt());
    return QRect(from, to - QPoint(1, 1)); // weston prints the corner past the last pixel
}

// The size a window's requests asked for last ("set_min_size(706, 530)"); empty when it
// asked for none.
inline QSize LastRequest(const std::string& Log, const std::string& Request)
{
    QSize size;
    const QRegularExpression re(QString::fromStdString(Request) + "\\((\\d+), (\\d+)\\)");
    auto it = re.globalMatch(QString::fromStdString(Log));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
    }
    return size;
}

// The tallest solid block of the colour Face exactly Width pixels wide in Area of Shot:
// rows one below the other in which a run of exactly Width pixels of Face starts at the
// same column. Empty when there is none.
inline QRect TallestBlock(const QImage& Shot, const QRect& Area, QRgb Face, int Width)
{
    const QRect area = Area.intersected(Shot.rect());
    auto face = [&](int X, int Y) {
        return area.contains(X, Y) && (Shot.pixel(X, Y) | 0xFF000000u) == Face;
    };
    // Per column, the rows in a stretch so far.
    std::vector<int> stretch(static_cast<size_t>(area.width()), 0);
    QRect tallest;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        std::vector<int> next(stretch.size(), 0);
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!face(x, y) || face(x - 1, y))
                continue;
            int end = x;
            while (face(end, y))
                ++end;
            const size_t i = static_cast<size_t>(x - area.left());
            if (end - x == Width)
                next[i] = stretch[i] + 1;
            if (next[i] > tallest.height())
                tallest = QRect(x, y + 1 - next[i], Width, next[i]);
            x = end;
        }
        stretch = std::move(next);
    }
    return tallest;
}

// Where the compositor shows the top-level window titled Title, and its app_id; an empty
// rectangle when it shows none.
inline QRect ViewOf(const std::string& Scene, const std::string& Title,
                    std::string* AppId = nullptr)
{
    const QRegularExpressionMatch view =
        QRegularExpression("top-level window '" +
                           QRegularExpression::escape(QString::fromStdString(Title)) +
                           "' of ([^,]*),[^\\n]*\\n\\s*position: "
                           "\\((-?\\d+), (-?\\d+)\\) -> \\((-?\\d+), (-?\\d+)\\)")
            .match(QString::fromStdString(Scene));
    if (!view.hasMatch())
        return QRect();
    if (AppId)
        *AppId = view.captured(1).toStdString();
    return Rect(view, 2);
}

// The least and greatest size the window titled Title asked for last, from the program's
// requests: its xdg_toplevel is the one that set that title.
inline std::pair<QSize, QSize> SizeLimits(const std::string& Log, const std::string& Title)
{
    const QRegularExpressionMatch named =
        QRegularExpression("(xdg_toplevel@\\d+)\\.set_title\\(\"" +
                           QRegularExpression::escape(QString::fromStdString(Title)) + "\"\\)")
            .match(QString::fromStdString(Log));
    if (!named.hasMatch())
        return {};
    const std::string toplevel = named.captured(1).toStdString();
    return {LastRequest(Log, toplevel + "\\.set_min_size"),
            LastRequest(Log, toplevel + "\\.set_max_size")};
}

// The output the compositor shows the top-level window titled Title on (its primary one),
// -1 when it shows none.
inline int OutputOf(const std::string& Scene, const std::string& Title)
{
    const QRegularExpressionMatch view =
        QRegularExpression("top-level window '" +
                           QRegularExpression::escape(QString::fromStdString(Title)) +
                           "'[^\\n]*\\n(?:[^\\n]*\\n){0,3}?\\s*outputs: (\\d+) ")
            .match(QString::fromStdString(Scene));
    return view.hasMatch() ? view.captured(1).toInt() : -1;
}

// The first group of Pattern's last match in Log; empty when there is none.
inline QString LastCapture(const QString& Log, const QString& Pattern)
{
    QString found;
    auto it = QRegularExpression(Pattern).globalMatch(Log);
    while (it.hasNext())
        found = it.next().captured(1);
    return found;
}

// The wl_surface the window titled Title was made on (the one its xdg_toplevel was made
// for), from the program's requests; empty when the log does not tell it.
inline QString SurfaceOfWindow(const QString& Log, const std::string& Title)
{
    const QString toplevel =
        LastCapture(Log, "(xdg_toplevel@\\d+)\\.set_title\\(\"" +
                             QRegularExpression::escape(QString::fromStdString(Title)) + "\"\\)");
    if (toplevel.isEmpty())
        return {};
    const QString xdgSurface =
        LastCapture(Log, "(xdg_surface@\\d+)\\.get_toplevel\\(new id " + toplevel + "\\)");
    if (xdgSurface.isEmpty())
        return {};
    return LastCapture(Log, "get_xdg_surface\\(new id " + xdgSurface + ", (wl_surface@\\d+)\\)");
}

// The buffer scale the window titled Title asked for last, from the program's requests
// (its surface is the one its xdg_toplevel was made for); 0 when it asked for none.
inline int LastBufferScale(const std::string& Log, const std::string& Title)
{
    const QString log = QString::fromStdString(Log);
    auto last = [&](const QString& Pattern) { return LastCapture(log, Pattern); };
    const QString surface = SurfaceOfWindow(log, Title);
    if (surface.isEmpty())
        return 0;
    return last(surface + "\\.set_buffer_scale\\((\\d+)\\)").toInt();
}

// The scale of the output the compositor first told the window titled Title it is on, of
// those it has not told it it left (wl_surface.enter and leave): the scale Qt draws the
// window at. 0 when the log tells none.
inline int FirstOutputScale(const std::string& Log, const std::string& Title)
{
    const QString log = QString::fromStdString(Log);
    auto last = [&](const QString& Pattern) { return LastCapture(log, Pattern); };
    const QString surface = SurfaceOfWindow(log, Title);
    if (surface.isEmpty())
        return 0;
    std::vector<QString> on;
    auto it =
        QRegularExpression(surface + "\\.(enter|leave)\\((wl_output@\\d+)\\)").globalMatch(log);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        std::erase(on, m.captured(2));
        if (m.captured(1) == "enter")
            on.push_back(m.captured(2));
    }
    return on.empty() ? 0 : last(on.front() + "\\.scale\\((\\d+)\\)").toInt();
}
