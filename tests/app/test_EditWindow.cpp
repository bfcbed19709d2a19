// Editing in the window: undo and redo, deleting a point, copying the drawing out and
// pasting points in, by keys and by the drawing area's accessible actions, against the
// picture the same points give when placed afresh.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeySequence>
#include <QMimeData>
#include <QTest>
#include <QXmlStreamReader>

#include "../support/NamedRows.h"
#include "WindowTesting.h"
#include "app/Main.h"
#include "platform/Accessible.h"
#include "platform/Label.h"
#include "platform/PaintBox.h"

namespace {

using TestRows::PrintTo;

// What the window shows of the points: their bytes, the count and the picture.
struct Shown
{
    // Each point is the six bytes of X followed by the six of Y, so a comparison is exact and does
    // not forgive a rounding difference.
    std::vector<std::array<uint8_t, 12>> Points;
    std::string Count;
    QImage Picture;
    // QImage compares by pixel content, so pictures taken from different windows can be equal.
    bool operator==(const Shown&) const = default;
};

// The picture is not printed: when only the pixels differ, both sides of a failure message read
// the same.
void PrintTo(const Shown& S, std::ostream* Os)
{
    *Os << S.Points.size() << " points, count \"" << S.Count << "\"";
}

using Pts = std::vector<std::pair<int, int>>;

// Tests edit the window, take an Observe of it and compare that with Fresh, which places the
// expected points by mouse in a new window. Fresh destroys the window under test along with its
// history, so whatever is still needed from it must be observed first.
class EditWindow : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        Activate();
    }
    // Key input goes to the application's focus widget, which is null while no window is active,
    // so a newly shown window has to be activated before Keys is used.
    void Activate() const { QApplication::setActiveWindow(Form->Widget()); }
    void Rebuild()
    {
        // The old form goes first: assigning the new one directly would build it while the old one
        // was still alive and both shared the global points. The message box hook and Dialogs are
        // left as they were.
        Form.reset();
        ResetStore();
        Form = std::make_unique<TForm1>(nullptr);
        Form1 = Form.get();
        Form->Show();
        Form->Panel5->Update();
        Activate();
    }
    static void Keys(const char* Sequence)
    {
        QTest::keySequence(QApplication::focusWidget(), QKeySequence(QString(Sequence)));
    }
    void FocusArea() const
    {
        // Tab is pressed up to three times, stopping as soon as the drawing area has the focus, so
        // it does nothing when the focus is already there.
        for (int i = 0; i < 3 && !Form->PaintBox1->Focused(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(Form->PaintBox1->Focused());
    }
    void PlaceAll(const Pts& P) const
    {
        for (const auto& [x, y] : P)
            Place(x, y);
    }
    void Drag(QPoint From, QPoint To) const
    {
        // The button toggles, so clicking it while it is down would end drag mode; it is left down
        // afterwards.
        if (!Form->spdBtnDrag->Down())
            ClickButton(Form->spdBtnDrag);
        Press(From.x(), From.y());
        // A stop halfway gives the drag two moves, for example (260, 330) to (270, 290) to (280,
        // 250), and together they must still count as one step.
        Move((From.x() + To.x()) / 2, (From.y() + To.y()) / 2);
        Move(To.x(), To.y());
        Release(To.x(), To.y());
    }
    Shown Observe() const
    {
        Shown s;
        for (int i = 0; i < NumOfPnts; ++i) {
            std::array<uint8_t, 12> b{};
            const auto x = CtrlPnts[i].X.Bytes(), y = CtrlPnts[i].Y.Bytes();
            std::copy(x.begin(), x.end(), b.begin());
            std::copy(y.begin(), y.end(), b.begin() + 6);
            s.Points.push_back(b);
        }
        s.Count = Form->lblNumOfPnts->Caption();
        // As the screen shows it once the event loop has run: the count's label repainted.
        Form->Panel5->Update();
        s.Picture = Pixels();
        return s;
    }
    // The same points placed with the mouse in a fresh window.
    Shown Fresh(const Pts& P)
    {
        Rebuild();
        PlaceAll(P);
        return Observe();
    }
    // What the clipboard holds in each form.
    static QByteArray Clip(const char* Type)
    {
        const QMimeData* d = QGuiApplication::clipboard()->mimeData();
        // An empty clipboard and a missing format both give an empty array.
        return d ? d->data(Type) : QByteArray();
    }
    static void PutText(const std::string& Text)
    {
        QGuiApplication::clipboard()->setText(QString::fromStdString(Text));
    }
};

// ---- Undo, redo and delete against the same points placed afresh -------------------------

TEST_F(EditWindow, EachStepUndoneAndRedoneShowsWhatTheSamePointsPlacedAfreshShow)
{
    const Pts six = {{60, 300}, {150, 80}, {260, 330}, {350, 90}, {450, 320}, {530, 120}};
    struct Step
    {
        const char* Name;
        Pts Points;
        Shown Got;
    };
    std::vector<Step> steps;
    // The state is observed at once and only stored with its expected points. The comparison waits
    // for the loop at the end, because Fresh would discard the history that the following undo and
    // redo keys need.
    auto took = [&](const char* Name, Pts P) { steps.push_back({Name, std::move(P), Observe()}); };

    PlaceAll(six);
    took("six placed", six);
    Pts dragged = six;
    dragged[2] = {280, 250};
    Drag(QPoint(260, 330), QPoint(280, 250));
    took("one dragged", dragged);
    Pts deleted = dragged;
    deleted.erase(deleted.begin() + 3);
    Form->PaintBox1->SetKeyCursor(QPoint(352, 93)); // within the pick tolerance of point 4
    FocusArea();
    Keys("Delete");
    took("one deleted", deleted);
    Keys("Ctrl+Z");
    took("delete undone", dragged);
    Keys("Ctrl+Z");
    took("drag undone", six);
    // The third undo in a row: the delete and the drag are already back, so this one takes away
    // the last placement and leaves five points.
    Keys("Ctrl+Z");
    took("sixth point undone", Pts(six.begin(), six.end() - 1));
    Keys("Ctrl+Shift+Z");
    took("sixth point redone", six);
    Keys("Ctrl+Y");
    took("drag redone", dragged);

    for (Step& s : steps) {
        SCOPED_TRACE(s.Name);
        EXPECT_EQ(s.Got, Fresh(s.Points));
    }
}

TEST_F(EditWindow, ClearIsAStepOnlyWithPointsAndUndoingItGivesThemBack)
{
    const Pts two = {{100, 100}, {200, 150}};
    PlaceAll(two);
    const Shown before = Observe();
    ClickButton(Form->spdBtnClear);
    ClickButton(Form->spdBtnClear); // nothing left to clear: no step
    // Two placements and one clear. Had the second click counted as well, there would be four
    // steps and the single undo below would only return to the empty drawing.
    EXPECT_EQ(Form->History().Steps(), 3u);
    Keys("Ctrl+Z");
    EXPECT_EQ(Observe(), before);
    EXPECT_EQ(Fresh(two), before);
}

struct DeleteCase
{
    const char* Name;
    const char* Key;
    QPoint Cursor;
    bool FocusInArea;
    int Deleted; // the point deleted (from 0), or -1
};

// The tolerance is 4 pixels on each axis, not a distance: (204, 196) is 4 off both ways from (200,
// 200) and hits, while (205, 200) is nearer in a straight line but 5 off in x and misses. (300,
// 100) is within reach of both the third and the fourth point, and the lower index is deleted.
const DeleteCase DeleteCases[] = {
    {"DeleteOnAPoint", "Delete", QPoint(204, 196), true, 1},
    {"BackspaceOnAPoint", "Backspace", QPoint(196, 204), true, 1},
    {"TheEarlierOfTwo", "Delete", QPoint(300, 100), true, 2},
    {"FivePixelsAwayIsNotNear", "Delete", QPoint(205, 200), true, -1},
    {"NothingNear", "Delete", QPoint(50, 350), true, -1},
    {"TheBarHasTheFocus", "Delete", QPoint(200, 200), false, -1},
};

class DeleteKey : public EditWindow, public ::testing::WithParamInterface<DeleteCase>
{};

TEST_P(DeleteKey, RemovesThePointUnderTheCursorAndThoseAfterMoveUp)
{
    const DeleteCase& c = GetParam();
    Pts points = {{100, 100}, {200, 200}, {300, 100}, {302, 102}};
    PlaceAll(points);
    // Counted after the placements, so the checks below see only what the key added.
    const size_t steps = Form->History().Steps();
    Form->PaintBox1->SetKeyCursor(c.Cursor);
    if (c.FocusInArea)
        FocusArea();
    Keys(c.Key);
    if (c.Deleted >= 0) {
        points.erase(points.begin() + c.Deleted);
        EXPECT_EQ(Form->History().Steps(), steps + 1);
    } else {
        EXPECT_EQ(Form->History().Steps(), steps);
    }
    const Shown got = Observe();
    // For a miss the points are unchanged, so the same comparison shows that all four are still
    // there.
    EXPECT_EQ(got, Fresh(points));
}

INSTANTIATE_TEST_SUITE_P(Keys, DeleteKey, ::testing::ValuesIn(DeleteCases), TestRows::CaseName);

TEST_F(EditWindow, KeysDoNothingWhileTheMouseHoldsAPointAndTheWholeDragIsOneStep)
{
    PlaceAll({{100, 300}, {300, 60}, {500, 300}});
    const Shown placed = Observe();
    Keys("Ctrl+C");
    // Kept for the check at the end that copying works when no point is held; the clipboard is
    // overwritten in between.
    const QByteArray copied = Clip("text/plain");
    ClickButton(Form->spdBtnDrag);
    Press(300, 60);
    Move(320, 80);
    Move(340, 100);
    const Shown held = Observe();
    // Different text of valid points, so both failures would show: a paste would replace the
    // drawing, and a copy would overwrite this text.
    PutText("1 2\n3 4\n5 6\n");
    Form->PaintBox1->SetKeyCursor(QPoint(340, 100));
    for (const char* k : {"Ctrl+Z", "Ctrl+Y", "Ctrl+V", "Ctrl+C"})
        Keys(k);
    FocusArea();
    Keys("Delete");
    EXPECT_EQ(Observe(), held);
    EXPECT_EQ(Clip("text/plain"), "1 2\n3 4\n5 6\n") << "nothing copied";
    EXPECT_TRUE(Dialogs.empty());
    Release(340, 100);
    // One undo has to go from (340, 100) straight back to (300, 60), past the position of the move
    // between them.
    Keys("Ctrl+Z");
    EXPECT_EQ(Observe(), placed) << "the drag undone as one step";
    EXPECT_EQ(copied, "100 300\n300 60\n500 300\n");
}

TEST_F(EditWindow, AClearDuringADragKeepsTheDragAsAStepOfItsOwn)
{
    PlaceAll({{100, 300}, {300, 60}, {500, 300}});
    const Shown placed = Observe();
    ClickButton(Form->spdBtnDrag);
    Press(300, 60);
    Move(340, 100);
    const Shown dragged = Observe();
    // Clears the drawing while the mouse button is still down; the release that follows must not
    // change the drawing or add a step.
    Keys("Alt+C");
    Release(340, 100);
    // The first undo takes back only the clear and shows the point where it was dragged to; the
    // second takes back the drag. The unfinished drag therefore has to be recorded before the
    // clear.
    Keys("Ctrl+Z");
    EXPECT_EQ(Observe(), dragged);
    Keys("Ctrl+Z");
    EXPECT_EQ(Observe(), placed);
}

// ---- Copy ---------------------------------------------------------------------------------

TEST_F(EditWindow, CopyOffersThePictureWithoutTheCursorTheVectorsAndThePoints)
{
    PlaceAll({{100, 300}, {300, 60}, {500, 300}, {250, 200}});
    FocusArea(); // the cursor and focus frame show over the picture
    Form->PaintBox1->SetKeyCursor(QPoint(300, 62));
    Keys("Ctrl+C");
    const QMimeData* d = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(d, nullptr);
    // The list is compared in order, so the order in which the formats are offered matters too.
    EXPECT_EQ(d->formats(), QStringList({"image/png", "image/svg+xml", "text/plain"}));
    EXPECT_EQ(d->text(), "100 300\n300 60\n500 300\n250 200\n");
    QImage png;
    ASSERT_TRUE(png.loadFromData(Clip("image/png"), "PNG"));
    const QImage surface = Form->Panel5->SurfaceImage();
    const qreal ratio = surface.devicePixelRatio();
    const QRect box = Form->PaintBox1->BoundsRect();
    // The box in device pixels, rounded outwards so that partly covered pixels are included.
    // QRect's right and bottom are inclusive, hence adding 1 before scaling and subtracting it
    // after: at ratio 1.25 a right edge of 9 gives 12.5, rounded up to 13, so the last pixel is
    // 12.
    const QRect device(
        QPoint(qFloor(box.left() * ratio), qFloor(box.top() * ratio)),
        QPoint(qCeil((box.right() + 1) * ratio) - 1, qCeil((box.bottom() + 1) * ratio) - 1));
    EXPECT_EQ(png.size(), device.size());
    // Both sides are brought to one format because the PNG loader chooses its own.
    EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32),
              surface.copy(device).convertToFormat(QImage::Format_RGB32));
    QXmlStreamReader xml(Clip("image/svg+xml"));
    int polylines = 0;
    // Reading through to the end also checks that the whole document is well formed, which
    // hasError reports below.
    while (!xml.atEnd())
        polylines += xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"polyline";
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(polylines, 1);
}

// ---- Paste --------------------------------------------------------------------------------

TEST_F(EditWindow, PasteReplacesTheDrawingAsOneStep)
{
    PlaceAll({{100, 300}, {300, 60}});
    const Shown before = Observe();
    // Mixes the accepted forms: a comma with a space, a tab, a plain space, a blank line that is
    // skipped and a line ending in CR LF. Four points result.
    PutText("50, 60\n\n150\t160\r\n250 360\n320 40\n");
    Keys("Ctrl+V");
    EXPECT_TRUE(Dialogs.empty());
    const Shown pasted = Observe();
    EXPECT_EQ(pasted, Fresh({{50, 60}, {150, 160}, {250, 360}, {320, 40}}));
    // Fresh has replaced the window that held the paste in its history, so the same start and
    // paste are repeated here before undo and redo are tried.
    Rebuild();
    PlaceAll({{100, 300}, {300, 60}});
    PutText("50, 60\n\n150\t160\r\n250 360\n320 40\n");
    Keys("Ctrl+V");
    Keys("Ctrl+Z");
    EXPECT_EQ(Observe(), before);
    Keys("Ctrl+Y");
    EXPECT_EQ(Observe(), pasted);
}

// Put is a plain function pointer, so the lambdas in the table cannot capture anything.
struct BadClipboard
{
    const char* Name;
    void (*Put)();
    const char* Message;
};

// Lines are counted from 1, and a bad fourth line rejects the three good ones before it as well.
// 31 points is one over the limit. Empty text, a picture and a cleared clipboard each have their
// own message.
const BadClipboard BadClipboards[] = {
    {"ABadLine", [] { QGuiApplication::clipboard()->setText("1 2\n3 4\n5 6\nabc\n"); },
     "Cannot paste: line 4: 'abc' is not two numbers."},
    {"ThirtyOnePoints",
     [] { QGuiApplication::clipboard()->setText(QString("7 8\n").repeated(31)); },
     "Cannot paste: 31 points: at most 30."},
    {"EmptyText", [] { QGuiApplication::clipboard()->setText(""); },
     "Cannot paste: no points in the text."},
    {"APicture",
     [] {
         QImage img(8, 8, QImage::Format_RGB32);
         img.fill(Qt::red);
         QGuiApplication::clipboard()->setImage(img);
     },
     "Cannot paste: the clipboard holds a picture, not points."},
    {"NothingAtAll", [] { QGuiApplication::clipboard()->clear(); },
     "Cannot paste: the clipboard holds no text."},
};

class PasteBad : public EditWindow, public ::testing::WithParamInterface<BadClipboard>
{};

TEST_P(PasteBad, ChangesNothingAndTheWarningSaysWhy)
{
    PlaceAll({{100, 300}, {300, 60}, {500, 300}});
    const Shown before = Observe();
    const size_t steps = Form->History().Steps();
    GetParam().Put();
    Keys("Ctrl+V");
    EXPECT_EQ(Observe(), before);
    EXPECT_EQ(Form->History().Steps(), steps);
    // The three placements can still be undone, and the refused paste has left nothing to redo.
    EXPECT_TRUE(Form->History().CanUndo() && !Form->History().CanRedo());
    // Fatal because Dialogs[0] is read next. The fixture's hook records the box and answers it, so
    // the test does not wait for a user.
    ASSERT_EQ(Dialogs.size(), 1u);
    EXPECT_EQ(Dialogs[0].Message, GetParam().Message);
    EXPECT_EQ(Dialogs[0].Caption, "Warning");
    EXPECT_EQ(Dialogs[0].Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(Dialogs[0].Buttons, mbOK);
}

INSTANTIATE_TEST_SUITE_P(Clipboard, PasteBad, ::testing::ValuesIn(BadClipboards),
                         TestRows::CaseName);

// ---- For screen readers -------------------------------------------------------------------

TEST_F(EditWindow, TheAreaOffersTheEditsAsActionsAndAnnouncesEachStepOnce)
{
    QObject* object = Form->PaintBox1->AccessibleObject();
    QAccessibleInterface* area = QAccessible::queryAccessibleInterface(object);
    ASSERT_NE(area, nullptr);
    QAccessibleActionInterface* actions = area->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->actionNames(),
              QStringList({"Undo", "Redo", "Copy", "Paste", "Delete point"}));
    EXPECT_EQ(actions->keyBindingsForAction("Undo"),
              QStringList(QKeySequence("Ctrl+Z").toString(QKeySequence::NativeText)));

    std::vector<QString> told;
    // The value is read while the event is being sent, so the area must have set its new text
    // before it sends ValueChanged. The lambda refers to locals of this test, so the trace is
    // removed before they go out of scope.
    Accessibility::SetEventTrace([&](const QObject* Object, QAccessible::Event Type) {
        if (Object == object && Type == QAccessible::ValueChanged)
            told.push_back(area->text(QAccessible::Value));
    });
    // The trace is already on here, yet the expected list starts with the deletion: points placed
    // by mouse must not be announced.
    PlaceAll({{100, 300}, {300, 60}, {500, 300}});
    Form->PaintBox1->SetKeyCursor(QPoint(500, 300));
    actions->doAction("Delete point");
    actions->doAction("Undo");
    actions->doAction("Redo");
    actions->doAction("Undo");
    actions->doAction("Undo");
    Accessibility::SetEventTrace({});
    EXPECT_EQ(told,
              (std::vector<QString>{"Point 3 deleted", "Undo: point deleted", "Redo: point deleted",
                                    "Undo: point deleted", "Undo: point placed"}));
    // Three placed, one deleted, restored, deleted again and restored; the last undo then removes
    // the third placement.
    EXPECT_EQ(NumOfPnts, 2);
}

} // namespace
