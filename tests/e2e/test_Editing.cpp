// The real program edited with the mouse and the keyboard mixed, in an X session of its own,
// against a second instance that is given the same points placed afresh after every step;
// then the drawing copied out and read back with the real clipboard client (xclip), the
// SVG rendered by a real renderer (rsvg-convert), and the text pasted back in.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QXmlStreamReader>

#include "../support/FormDescription.h"
#include "ClipboardCheck.h"
#include "ProgramInstance.h"
#include "XSession.h"

#ifndef CURVATRIX_PROGRAM
#error "CURVATRIX_PROGRAM must name the program under test"
#endif

namespace {

const std::string OutputDir = CURVATRIX_OUTPUT_DIR;

using Instance = ProgramInstance;

using Points = std::vector<QPoint>;

class EditingOnX : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (XSession::SkipRequested("e2e"))
            GTEST_SKIP() << "CURVATRIX_SKIP names e2e";
        ASSERT_EQ(ClipboardCheck::MissingTools({"xclip"}), "")
            << "missing; scripts/setup-deps.sh installs them";
        CURVATRIX_REQUIRE_X_SESSION(Edit.X);
        CURVATRIX_REQUIRE_X_SESSION(Fresh.X);
        for (Instance* i : {&Edit, &Fresh}) {
            ASSERT_TRUE(i->Start(CURVATRIX_PROGRAM)) << "no painted window; the program printed:\n"
                                                     << i->X.ProgramOutput();
        }
        Area = Form.InClientArea("PaintBox1");
        ASSERT_FALSE(Area.isEmpty());
    }

    void Do(Instance& I, const std::string& Commands)
    {
        ASSERT_EQ(I.X.Run("xdotool " + Commands + " && echo done"), "done\n")
            << "xdotool " << Commands;
    }
    std::string To(const Instance& I, QPoint P) const
    {
        const QPoint s = I.Origin + Area.topLeft() + P;
        return MouseMoveTo(s);
    }
    std::string ToButton(const Instance& I, const std::string& Name) const
    {
        const QPoint s = I.Origin + Form.InClientArea(Name).center();
        return MouseMoveTo(s);
    }
    void ClickButton(Instance& I, const std::string& Name)
    {
        Do(I, ToButton(I, Name) + " click 1");
    }
    void Place(Instance& I, const Points& P)
    {
        std::string clicks;
        for (const QPoint& p : P)
            clicks += To(I, p) + " click 1";
        Do(I, clicks);
    }

    QImage Shown(Instance& I, const std::string& Step) const
    {
        const std::string file =
            OutputDir + "/editing-" + std::string(&I == &Edit ? "edit-" : "fresh-") + Step + ".png";
        const QImage shot = I.X.Screenshot(file);
        return shot.isNull() ? shot
                             : shot.copy(QRect(I.Origin + Area.topLeft(), Area.size()))
                                   .convertToFormat(QImage::Format_RGB32);
    }
    // The screen's picture once it has stopped changing.
    QImage Settled(Instance& I, const std::string& Step)
    {
        QImage now, last;
        XSession::WaitUntil([&] {
            now = Shown(I, Step);
            const bool same = !now.isNull() && now == last;
            last = now;
            return same;
        });
        return now;
    }

    // After a step of the edited instance: the fresh one, cleared, places P; the edited
    // one's drawing area must come to show what it shows.
    void ExpectAsPlacedAfresh(const Points& P, const std::string& Step)
    {
        ClickButton(Fresh, "spdBtnClear");
        ClickButton(Fresh, "spdBtnStart");
        Place(Fresh, P);
        const QImage fresh = Settled(Fresh, Step);
        QImage edit;
        const bool same = XSession::WaitUntil([&] { return (edit = Shown(Edit, Step)) == fresh; });
        EXPECT_TRUE(same) << Step << ": not the picture of the same points placed afresh; see "
                          << OutputDir << "/editing-{edit,fresh}-" << Step << ".png";
    }

    // One form of the clipboard through xclip.
    QByteArray Clip(const char* Type)
    {
        return QByteArray::fromStdString(
            Edit.X.Run(std::string("xclip -o -selection clipboard -t ") + Type));
    }

    FormDescription Form;
    Instance Edit, Fresh;
    QRect Area;
};

TEST_F(EditingOnX, EachStepShowsTheSamePointsPlacedAfreshAndTheClipboardTakesTheDrawingOut)
{
    const int w = Area.width(), h = Area.height();
    const Points six = {{w / 8, h * 3 / 4}, {w / 4, h / 4},         {w * 3 / 8, h * 4 / 5},
                        {w / 2, h / 5},     {w * 5 / 8, h * 3 / 4}, {w * 7 / 8, h / 3}};
    Place(Edit, six);
    ExpectAsPlacedAfresh(six, "placed");

    // A drag with the mouse: the third point 30 pixels up and right.
    Points dragged = six;
    dragged[2] += QPoint(30, -30);
    ClickButton(Edit, "spdBtnDrag");
    Do(Edit, To(Edit, six[2]) + " mousedown 1" + To(Edit, six[2] + QPoint(15, -15)) +
                 To(Edit, dragged[2]) + " mouseup 1");
    ExpectAsPlacedAfresh(dragged, "dragged");

    // The fourth deleted from the keyboard: a click on it (Drag is down, nothing moves) puts
    // the keyboard's cursor there, Tab gives the drawing area the focus, Delete deletes,
    // Shift+Tab takes the focus and the cursor off the area again.
    Points deleted = dragged;
    deleted.erase(deleted.begin() + 3);
    Do(Edit, To(Edit, six[3]) + " click 1 key Tab Delete shift+Tab");
    ExpectAsPlacedAfresh(deleted, "deleted");

    const struct
    {
        const char* Keys;
        Points Shows;
        const char* Step;
    } walk[] = {
        {"ctrl+z", dragged, "undo-delete"},
        {"ctrl+z", six, "undo-drag"},
        {"ctrl+z", Points(six.begin(), six.end() - 1), "undo-sixth"},
        {"ctrl+shift+z", six, "redo-sixth"},
        {"ctrl+y", dragged, "redo-drag"},
    };
    for (const auto& s : walk) {
        Do(Edit, std::string("key ") + s.Keys);
        ExpectAsPlacedAfresh(s.Shows, s.Step);
    }
    const QImage before = Settled(Edit, "before-copy");

    // Copy: one entry, three forms, read by xclip.
    Do(Edit, "key ctrl+c");
    QByteArray targets;
    ASSERT_TRUE(XSession::WaitUntil([&] {
        targets = Clip("TARGETS");
        return targets.contains("image/png");
    })) << "the clipboard offers: "
        << targets.toStdString();
    EXPECT_TRUE(targets.contains("image/svg+xml")) << targets.toStdString();
    EXPECT_TRUE(targets.contains("text/plain")) << targets.toStdString();

    const QByteArray text = Clip("text/plain");
    std::string expected;
    for (const QPoint& p : dragged)
        expected += std::to_string(p.x()) + " " + std::to_string(p.y()) + "\n";
    EXPECT_EQ(text.toStdString(), expected);

    QImage png;
    ASSERT_TRUE(png.loadFromData(Clip("image/png"), "PNG")) << "no PNG";
    png.save(QString::fromStdString(OutputDir + "/editing-copied.png"));
    EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), before)
        << "the PNG is not the drawing area as the screen shows it; see " << OutputDir
        << "/editing-copied.png";

    const QByteArray svg = Clip("image/svg+xml");
    const std::string svgFile = OutputDir + "/editing-copied.svg";
    {
        QFile f(QString::fromStdString(svgFile));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(svg);
    }
    EXPECT_EQ(ClipboardCheck::XmlError(svg), "");
    const QImage raster = ClipboardCheck::Render(svgFile);
    ASSERT_FALSE(raster.isNull()) << "rsvg-convert could not render " << svgFile;
    EXPECT_EQ(raster.size(), png.size());
    // The labels are the area's own text, which the SVG leaves out.
    const QRect labels = Form.InClientArea("Label1")
                             .united(Form.InClientArea("lblNumOfPnts"))
                             .adjusted(-4, -4, 60, 4)
                             .translated(-Area.topLeft());
    EXPECT_EQ(ClipboardCheck::InkApart(png, raster, labels), "") << "see " << svgFile;

    // Clear, then the text put back on the clipboard by xclip and pasted: the same screen.
    ClickButton(Edit, "spdBtnClear");
    ASSERT_TRUE(XSession::WaitUntil([&] { return Shown(Edit, "cleared") != before; }));
    QProcess put;
    put.setProcessEnvironment([&] {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", QString::fromStdString(Edit.X.Display()));
        return env;
    }());
    put.start("xclip", {"-i", "-selection", "clipboard", "-t", "text/plain"});
    put.write(text);
    put.closeWriteChannel();
    ASSERT_TRUE(put.waitForFinished(XSession::Timeout));
    ASSERT_TRUE(XSession::WaitUntil([&] {
        return Clip("TARGETS").contains("text/plain") && !Clip("TARGETS").contains("image/png");
    }));
    Do(Edit, "key ctrl+v");
    EXPECT_TRUE(XSession::WaitUntil([&] { return Shown(Edit, "pasted") == before; }))
        << "the pasted points do not give the screen before the clear; see " << OutputDir
        << "/editing-edit-pasted.png";
}

} // namespace
