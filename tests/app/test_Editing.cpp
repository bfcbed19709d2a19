// The program's own logic of editing, without a window: the history of the points, the
// points as text (what Paste accepts, what it refuses and why, random clipboards), and the
// drawing as an SVG document.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <QString>
#include <QXmlStreamReader>

#include "../support/NamedRows.h"
#include "app/DrawingSvg.h"
#include "app/History.h"
#include "app/Main.h"
#include "app/PointsText.h"

namespace {

using TestRows::PrintTo;

// The tests build the points they feed in and the points they expect through this one conversion.
// A mismatch in SameBytes therefore comes from the code under test and not from two ways of
// rounding.
TRealPoint Point(long double X, long double Y)
{
    return {RNUMBER(X), RNUMBER(Y)};
}

// Fills the slots from 0 upwards and counts them as it goes, so {a, b} gives slots 0 and 1 and a
// Count of 2. The slots behind them keep what a new TPointsState holds. The list must fit the
// array, as nothing here checks its length.
TPointsState State(std::initializer_list<TRealPoint> Points)
{
    TPointsState s;
    for (const TRealPoint& p : Points)
        s.Points[static_cast<size_t>(s.Count++)] = p;
    return s;
}

// Compares the stored bytes rather than the values, with no tolerance. Two coordinates that differ
// in their last bit count as different.
bool SameBytes(const TRealPoint& A, const TRealPoint& B)
{
    return A.X.Bytes() == B.X.Bytes() && A.Y.Bytes() == B.Y.Bytes();
}

// ---- The history ------------------------------------------------------------------------

TEST(History, UndoAndRedoWalkTheStepsAndANewStepDropsTheOnesUndone)
{
    // Each state extends the one before by a single step, so every stop of the walk below has its
    // own drawing to compare with.
    const TPointsState empty, one = State({Point(10, 20)}),
                              two = State({Point(10, 20), Point(30, 40)});
    // The state handed to the constructor is where the history begins and is no step itself, hence
    // nothing to undo yet.
    THistory h(empty);
    EXPECT_FALSE(h.CanUndo());
    EXPECT_TRUE(h.Record(TStepKind::Placed, one));
    EXPECT_TRUE(h.Record(TStepKind::Placed, two));
    // Undo and Redo return whether there was a step to take and report its kind through this
    // argument.
    TStepKind kind{};
    ASSERT_TRUE(h.Undo(kind));
    EXPECT_EQ(kind, TStepKind::Placed);
    EXPECT_TRUE(h.Current().SameDrawing(one));
    // The second undo reaches the state the history began with. The third has no step left and
    // must say so instead of moving on.
    ASSERT_TRUE(h.Undo(kind));
    EXPECT_TRUE(h.Current().SameDrawing(empty));
    EXPECT_FALSE(h.Undo(kind));
    // One redo of the two available: the step to the two points is still waiting when the next
    // step is recorded, which is what makes the check of CanRedo below mean something.
    ASSERT_TRUE(h.Redo(kind));
    EXPECT_TRUE(h.Current().SameDrawing(one));
    // A step after an undo: the step undone cannot come back.
    const TPointsState moved = State({Point(11, 20)});
    EXPECT_TRUE(h.Record(TStepKind::Moved, moved));
    EXPECT_FALSE(h.CanRedo());
    // The steps are now empty, one, moved. Going back from the move must land on the single point,
    // and the kind reported must be that of the step taken back.
    ASSERT_TRUE(h.Undo(kind));
    EXPECT_EQ(kind, TStepKind::Moved);
    EXPECT_TRUE(h.Current().SameDrawing(one));
}

TEST(History, WhatLeavesTheDrawingAsItIsIsNoStep)
{
    // The history starts on a drawing with one point, so a state that draws the same point again
    // brings nothing new.
    const TPointsState one = State({Point(10, 20)});
    THistory h(one);
    TPointsState same = one;
    same.Points[5] = Point(99, 99); // a slot past the count: not drawn
    // Record tells through its result whether it took a step. It refuses here because the drawing
    // has the same count and the same counted points, whatever lies in slot 5.
    EXPECT_FALSE(h.Record(TStepKind::Moved, same));
    EXPECT_FALSE(h.CanUndo());
    // A change in the last byte is a change.
    TPointsState nudged = one;
    // 0x1p-36 is 2 to the power of -36, about 1.5e-11. Beside 10, whose highest bit is worth 8, it
    // lies 39 binary places lower, so the sum takes 40 significant bits. A comparison by pixels or
    // with a tolerance would miss it.
    nudged.Points[0].X = RNUMBER(10.0L + 0x1p-36L);
    EXPECT_TRUE(h.Record(TStepKind::Moved, nudged));
}

TEST(History, KeepsTheLastThousandStepsAndGivesBackTheSlotsPastTheCount)
{
    // Begins with an empty drawing, which is the first state to fall out once the limit is passed.
    THistory h(TPointsState{});
    for (int i = 1; i <= 1005; ++i) {
        TPointsState s = State({Point(i, 0)});
        // Slot 30 lies past the Count of 1, so it is not drawn. It carries -i as a mark that shows
        // whether undo restores the whole state or just the drawn points.
        s.Points[30] = Point(-i, 0);
        h.Record(TStepKind::Moved, s);
    }
    // 1005 steps were recorded and 1000 are kept, so the five oldest have been dropped.
    EXPECT_EQ(h.Steps(), 1000u);
    TStepKind kind{};
    int undone = 0;
    // The Undo that fails changes nothing, so Current stays on the oldest state still reachable.
    while (h.Undo(kind))
        ++undone;
    EXPECT_EQ(undone, 1000);
    // From state 1005 back by 1000 steps is state 5, the point (5, 0). The start and the states 1
    // to 4 can no longer be reached.
    EXPECT_TRUE(h.Current().SameDrawing(State({Point(5, 0)}))) << "the oldest step kept";
    EXPECT_TRUE(SameBytes(h.Current().Points[30], Point(-5, 0)));
}

// ---- Points as text ---------------------------------------------------------------------

struct GoodText
{
    const char* Name;
    // A std::string, since one row builds its text at run time.
    std::string Text;
    // The pairs expected, in the order of the lines. They pass through Point before the
    // comparison, so a row states plain numbers.
    std::vector<std::pair<double, double>> Points;
};

// Each row shows one liberty the parser allows: a missing last line feed, a comma with or without
// blanks around it, tabs, blank lines, carriage returns, a leading plus, exponents. -2.25E1 must
// read as -22.5. Both ends of the coordinate range belong to it, and 1e-400, too small for a
// double, reads as zero instead of being refused.
const GoodText GoodTexts[] = {
    {"AsCopyWritesIt", "120 45\n300 60\n-5 7\n", {{120, 45}, {300, 60}, {-5, 7}}},
    {"NoLastLineFeed", "1 2\n3 4", {{1, 2}, {3, 4}}},
    {"Commas", "1,2\n3, 4\n5 ,6", {{1, 2}, {3, 4}, {5, 6}}},
    {"TabsAndSpaces", "\t1\t2 \n  3   4\t", {{1, 2}, {3, 4}}},
    {"BlankLinesAndCarriageReturns", "\r\n1 2\r\n\r\n \t\r\n3 4\r\n\n", {{1, 2}, {3, 4}}},
    {"FractionsAndExponents", "0.5 1e2\n+3 -2.25E1", {{0.5, 100}, {3, -22.5}}},
    {"TheRangeEnds", "-32768 32767", {{-32768, 32767}}},
    {"TooSmallToTellFromZero", "1e-400 0", {{0, 0}}},
    {"ThirtyPoints",
     [] {
         // Thirty lines from "0 0" to "29 58", exactly the number of points allowed. One more is
         // refused, see ThirtyOnePoints below.
         std::string t;
         for (int i = 0; i < 30; ++i)
             t += std::to_string(i) + " " + std::to_string(2 * i) + "\n";
         return t;
     }(),
     [] {
         // The same pairs, built by the same rule as the text: i and twice i.
         std::vector<std::pair<double, double>> p;
         for (int i = 0; i < 30; ++i)
             p.emplace_back(i, 2 * i);
         return p;
     }()},
};

class PasteAccepts : public ::testing::TestWithParam<GoodText>
{};

TEST_P(PasteAccepts, ThePointsInTheirOrder)
{
    // The limit on the number of points is an argument of the parser. The tests pass the one the
    // window uses.
    const TPointsParse r = ParsePointsText(GetParam().Text, MaxCtrlPnts);
    EXPECT_EQ(r.Error, "");
    // Stops here on a wrong count, since the loop indexes both lists with the same i.
    ASSERT_EQ(r.Points.size(), GetParam().Points.size());
    for (size_t i = 0; i < r.Points.size(); ++i) {
        const auto [x, y] = GetParam().Points[i];
        // Reading a number from text must end in the same bytes as converting the number directly,
        // so nothing is lost on the way through the parser.
        EXPECT_TRUE(SameBytes(r.Points[i], Point(x, y))) << "point " << i;
    }
}

// The last argument names the cases. GoogleTest wants these names unique and made of letters,
// digits and underscores, which a new row must keep to.
INSTANTIATE_TEST_SUITE_P(Text, PasteAccepts, ::testing::ValuesIn(GoodTexts), TestRows::CaseName);

struct BadText
{
    const char* Name;
    // Some rows hold zero bytes. They give std::string the length as well, because a plain literal
    // would end at the first zero.
    std::string Text;
    // The whole message is compared, so a change of wording in the parser has to be made here too.
    const char* Error;
};

// Repeats a line N times. The caller supplies the line feed as part of Line.
std::string Lines(int N, const std::string& Line)
{
    std::string t;
    for (int i = 0; i < N; ++i)
        t += Line;
    return t;
}

const BadText BadTexts[] = {
    {"Empty", "", "no points in the text"},
    {"OnlyBlankLines", "\n \t\r\n\n", "no points in the text"},
    {"AWord", "1 2\n3 4\n5 6\nabc\n", "line 4: 'abc' is not two numbers"},
    {"OneNumber", "1 2\n7\n", "line 2: '7' is not two numbers"},
    {"ThreeNumbers", "1 2 3", "line 1: '1 2 3' is not two numbers"},
    {"NoSeparator", "1-2", "line 1: '1-2' is not two numbers"},
    {"TwoCommas", "1,,2", "line 1: '1,,2' is not two numbers"},
    {"TrailingComma", "1,2,", "line 1: '1,2,' is not two numbers"},
    {"NumberRunsIntoLetters", "1 2x", "line 1: '1 2x' is not two numbers"},
    {"HexNumbers", "0x10 2", "line 1: '0x10 2' is not two numbers"},
    {"TwoSigns", "+-1 2", "line 1: '+-1 2' is not two numbers"},
    {"ThirtyOnePoints", Lines(31, "1 2\n"), "31 points: at most 30"},
    {"ThirtyOnePointsAndABadLine", Lines(31, "1 2\n") + "x\n", "line 32: 'x' is not two numbers"},
    {"TooLarge", "40000 1", "line 1: '40000' lies outside -32768 to 32767"},
    {"TooNegative", "1 -32768.5", "line 1: '-32768.5' lies outside -32768 to 32767"},
    {"BeyondADouble", "1e400 1", "line 1: '1e400' lies outside -32768 to 32767"},
    {"NaN", "nan 1", "line 1: 'nan' is not a finite number"},
    {"Infinity", "1 -inf", "line 1: '-inf' is not a finite number"},
    {"Infinity2", "infinity 1", "line 1: 'infinity' is not a finite number"},
    {"AMegabyte", std::string(1 << 20, '1'), "the text is 1048576 bytes: at most 65536"},
    {"BinaryData", std::string("\x89PNG\r\n\x1a\n\0\0", 10), "line 1: '?PNG' is not two numbers"},
    {"ControlCharacters", std::string("\x1a\n\0\0", 4), "line 1: not text (a control character)"},
    {"ANulInALine", std::string("1 2\n3\0 4", 8), "line 2: not text (a control character)"},
    {"NotAscii", "1 2\n\xc3\xa9 3", "line 2: '?? 3' is not two numbers"},
    {"ALongLineQuotedShort", std::string(60, 'a'),
     "line 1: 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa...' is not two numbers"},
};

class PasteRefuses : public ::testing::TestWithParam<BadText>
{};

// Several rows hold more than one fault. The message must be about the first line that fails.
TEST_P(PasteRefuses, NamingTheFirstBadLineAndWhy)
{
    const TPointsParse r = ParsePointsText(GetParam().Text, MaxCtrlPnts);
    EXPECT_EQ(r.Error, GetParam().Error);
    // A refusal gives no points at all, not even those of the good lines before the bad one, so a
    // caller cannot paste half a text.
    EXPECT_TRUE(r.Points.empty());
}

INSTANTIATE_TEST_SUITE_P(Text, PasteRefuses, ::testing::ValuesIn(BadTexts), TestRows::CaseName);

TEST(PointsText, WhatCopyWritesReadsBackToTheSameBytes)
{
    // A fixed seed, so a failing run can be repeated with the same numbers.
    std::mt19937 random(23);
    // The range the parser accepts, from -32768 up to but not including 32767.
    std::uniform_real_distribution<double> coordinate(-32768.0, 32767.0);
    std::vector<TRealPoint> points;
    // Every third Y is rounded down to a whole number, which stays within the range as -32768 is
    // whole. The other Ys are divided by three in long double, so they have long fractions and
    // more digits than a double keeps. Both kinds must survive the trip through text.
    for (int i = 0; i < 30; ++i)
        points.push_back(Point(coordinate(random), i % 3 == 0 ? std::floor(coordinate(random))
                                                              : coordinate(random) / 3.0L));
    // Copy and Paste back to back: the text written must carry enough digits for every coordinate
    // to come back to the same bytes.
    const TPointsParse r = ParsePointsText(FormatPointsText(points), MaxCtrlPnts);
    ASSERT_EQ(r.Error, "");
    ASSERT_EQ(r.Points.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i)
        EXPECT_TRUE(SameBytes(r.Points[i], points[i])) << "point " << i;
    // Fixes the form of the text itself: one space, no decimal point on a whole number, a line
    // feed at the end. A round trip alone would not notice a change of it.
    EXPECT_EQ(FormatPointsText(std::vector<TRealPoint>{Point(120, 45)}), "120 45\n");
}

// Random and malformed clipboards: each is refused with a reason or gives at most thirty
// points inside the range, and none crashes or hangs.
TEST(PointsText, TenThousandRandomClipboards)
{
    std::mt19937 random(20270103);
    const std::string pieces[] = {"1",   "-2",  "3.5",   "1e3",   "nan",    "inf",
                                  ",",   " ",   "\t",    "\n",    "\r",     "+",
                                  "-",   "e",   ".",     "x",     "\0",     "\xff",
                                  "1e9", "0x1", "1 2\n", "40000", "1e-400", "99999999999999999999"};
    // Twenty lines of "12 34", 120 bytes in all: below the limit of thirty points, but above it
    // when the text is doubled.
    const std::string valid = FormatPointsText(std::vector<TRealPoint>(20, Point(12, 34)));
    // The rounds take the three kinds of text in turn, 4000 of each.
    for (int n = 0; n < 12000; ++n) {
        std::string text;
        switch (n % 3) {
        case 0: // bytes at random
            // 0 to 199 bytes, so the empty text comes up too.
            text.resize(random() % 200);
            for (char& c : text)
                c = static_cast<char>(random());
            break;
        case 1: // pieces of numbers and separators
            // Up to 79 pieces. Joined at random they form numbers, near-numbers and separators
            // that bytes at random would hardly ever hit.
            for (int i = static_cast<int>(random() % 80); i > 0; --i)
                text += pieces[random() % std::size(pieces)];
            break;
        default: // a good text with a few bytes changed, cut or repeated
            text = valid;
            // Runs from a number between 0 and 3 down to 0, so one to four bytes are overwritten.
            // The same byte may be hit twice.
            for (int i = static_cast<int>(random() % 4); i >= 0; --i)
                text[random() % text.size()] = static_cast<char>(random());
            // One text in four is cut to 0 to 119 bytes, often in the middle of a line.
            if (random() % 4 == 0)
                text.resize(random() % text.size());
            // One text in eight is doubled. Uncut it then has forty lines, too many points.
            if (random() % 8 == 0)
                text += text;
            break;
        }
        // Adds the round's number to any failure below. With the fixed seed that is enough to find
        // the text again.
        SCOPED_TRACE("clipboard " + std::to_string(n));
        const TPointsParse r = ParsePointsText(text, MaxCtrlPnts);
        if (!r.Error.empty()) {
            ASSERT_TRUE(r.Points.empty());
            continue;
        }
        // No error means at least one point, because a text without any is itself an error.
        ASSERT_GE(r.Points.size(), 1u);
        ASSERT_LE(r.Points.size(), 30u);
        for (const TRealPoint& p : r.Points) {
            // Written as two comparisons that must hold, so a NaN fails as well: any comparison
            // with it is false.
            for (const long double v :
                 {static_cast<long double>(p.X), static_cast<long double>(p.Y)})
                ASSERT_TRUE(v >= MinCoordinate && v <= MaxCoordinate) << static_cast<double>(v);
        }
    }
}

// ---- The drawing as vectors --------------------------------------------------------------

struct Svg
{
    bool WellFormed = false;
    // Kept as the text of the attributes, so the tests also see how the numbers are written.
    QString Width, Height, ViewBox;
    int Lines = 0, Ellipses = 0;
    // The stroke colours of whatever elements have one, in document order. In SVG that is the
    // order of painting, later ones on top.
    std::vector<QString> Strokes;
    // The points of the polylines, read back as doubles.
    std::vector<std::pair<double, double>> Curve;
};

// Walks the document once and keeps what the tests ask about. Malformed text does not throw:
// reading stops and WellFormed stays false.
Svg Read(const std::string& Text)
{
    Svg out;
    QXmlStreamReader xml(QByteArray::fromStdString(Text));
    // atEnd is also true after an error, so the loop ends on broken text too.
    while (!xml.atEnd()) {
        // Start tags alone are counted. Taking the end tags as well would count each element
        // twice.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"svg") {
            out.Width = a.value("width").toString();
            out.Height = a.value("height").toString();
            out.ViewBox = a.value("viewBox").toString();
        } else if (xml.name() == u"line") {
            ++out.Lines;
        } else if (xml.name() == u"ellipse") {
            ++out.Ellipses;
        } else if (xml.name() == u"polyline") {
            // A list such as "1,2 3,4" is split at the spaces into pairs and then at the comma
            // into x and y.
            for (const QString& pair : a.value("points").toString().split(' ')) {
                const QStringList xy = pair.split(',');
                double x = 0, y = 0;
                // value() gives an empty string when a part is missing. The number then stays 0
                // and the comparison with the curve fails, without an index out of range.
                const std::string sx = xy.value(0).toStdString(), sy = xy.value(1).toStdString();
                // from_chars ignores the locale and gives the double nearest to the text, which
                // the exact comparison of the curve relies on.
                std::from_chars(sx.data(), sx.data() + sx.size(), x);
                std::from_chars(sy.data(), sy.data() + sy.size(), y);
                out.Curve.emplace_back(x, y);
            }
        }
        if (a.hasAttribute("stroke"))
            out.Strokes.push_back(a.value("stroke").toString());
    }
    // Covers a document that ends too early as well as one that breaks off at an error.
    out.WellFormed = !xml.hasError();
    return out;
}

TEST(DrawingSvg, IsWellFormedAndHoldsTheCurvesOwnValuesExactly)
{
    // The last point has fractions, so the document cannot pass by writing whole pixels.
    const std::vector<TRealPoint> points = {Point(100, 300), Point(300, 60), Point(500, 300),
                                            Point(250.5L, 200.25L)};
    TRealPoint curve[301];
    ASSERT_TRUE(BezierCurve(points, 4, 300, curve));
    TDrawingView view;
    view.Width = 597;
    view.Height = 411;
    view.Points = points;
    // The view is given the 300 points computed, not the whole array of 301.
    view.Curve = std::span<const TRealPoint>(curve, 300);
    const Svg svg = Read(DrawingSvg(view));
    ASSERT_TRUE(svg.WellFormed);
    EXPECT_EQ(svg.Width, "597");
    EXPECT_EQ(svg.Height, "411");
    EXPECT_EQ(svg.ViewBox, "0 0 597 411");
    // Four points are joined by three lines. The polygon is not closed back to the first point.
    EXPECT_EQ(svg.Lines, 3) << "the polygon";
    EXPECT_EQ(svg.Ellipses, 4) << "the markers";
    ASSERT_EQ(svg.Curve.size(), 300u);
    for (size_t i = 0; i < svg.Curve.size(); ++i) {
        // The number read from the document goes through the same conversion as the curve's own
        // values. Equal bytes mean that the text carried enough digits.
        const TRealPoint read = Point(svg.Curve[i].first, svg.Curve[i].second);
        EXPECT_TRUE(SameBytes(read, curve[i])) << "curve point " << i;
    }
    // Yellow polygon, red rings, the navy curve, in the order drawn.
    ASSERT_EQ(svg.Strokes.size(), 8u);
    // Three lines, four ellipses and one curve make the eight strokes. The first ring comes before
    // the first line, and the curve comes last, over the rest.
    EXPECT_EQ(svg.Strokes[0], "#ff0000");
    EXPECT_EQ(svg.Strokes[1], "#ffff00");
    EXPECT_EQ(svg.Strokes.back(), "#000080");
}

struct ShownCase
{
    const char* Name;
    // How many of the three points in the test the view is given, from the first on.
    int Points;
    bool Markers, Polygon;
    int Lines, Ellipses;
    // Whether the view is given a curve, and so whether one must be found in the document.
    bool Curve;
};

// The lines are one fewer than the points while the polygon shows, and the ellipses equal the
// points while the markers show. Hiding either must leave the other and the curve as they are.
const ShownCase ShownCases[] = {
    {"NoPoints", 0, true, true, 0, 0, false},
    {"TwoPointsNoCurve", 2, true, true, 1, 2, false},
    {"MarkersHidden", 3, false, true, 2, 0, true},
    {"PolygonHidden", 3, true, false, 0, 3, true},
};

class DrawingSvgShows : public ::testing::TestWithParam<ShownCase>
{};

TEST_P(DrawingSvgShows, WhatTheToolbarShows)
{
    const ShownCase& c = GetParam();
    const std::vector<TRealPoint> all = {Point(10, 10), Point(50, 90), Point(90, 10)};
    TRealPoint curve[10];
    TDrawingView view;
    view.Width = 100;
    view.Height = 100;
    // A span over the first points of the list. With 0 it is empty, the case of a window without
    // points.
    view.Points = std::span<const TRealPoint>(all.data(), static_cast<size_t>(c.Points));
    if (c.Curve) {
        // Computed from all three points, which fits because the rows with a curve are those with
        // three points.
        BezierCurve(all, 3, 10, curve);
        view.Curve = curve;
    }
    view.Markers = c.Markers;
    view.Polygon = c.Polygon;
    const Svg svg = Read(DrawingSvg(view));
    ASSERT_TRUE(svg.WellFormed);
    EXPECT_EQ(svg.Lines, c.Lines);
    EXPECT_EQ(svg.Ellipses, c.Ellipses);
    // Without a curve in the view no polyline points may appear at all.
    EXPECT_EQ(svg.Curve.size(), c.Curve ? 10u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Toolbar, DrawingSvgShows, ::testing::ValuesIn(ShownCases),
                         TestRows::CaseName);

} // namespace
