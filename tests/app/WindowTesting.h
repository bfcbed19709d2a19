#pragma once

// The main window as the tests build it: the store reset as the program starts with
// it, message boxes answered instead of shown, the window shown with its drawing area
// painted once; mouse input and pixels in the drawing area's own coordinates.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QTest>
#include <QWidget>

#include "../support/TimerTesting.h"
#include "StoreTesting.h"
#include "app/Main.h"
#include "platform/Dialogs.h"
#include "platform/PaintBox.h"
#include "platform/Panel.h"
#include "platform/SpeedButton.h"
#include "platform/Timer.h"

// QTest remembers the buttons it pressed; a test that ends with one down lets it go here.
inline void ReleaseAllButtons()
{
    QWidget spare;
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        QTest::mouseRelease(&spare, b, {}, QPoint(0, 0));
}

class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(TTimer::LiveTimers(), 0) << "a timer outlived an earlier test";
        ASSERT_EQ(TTimer::SystemTimersInUse(), 0);
        ResetStore();
        SetMessageDlgHook([this](const TMessageDlgRequest& R) {
            Dialogs.push_back(R);
            return OnMessageDlg(R);
        });
        Form = std::make_unique<TForm1>(nullptr);
        Form1 = Form.get();
        Form->Show();
        Form->Panel5->Update();
    }
    void TearDown() override
    {
        Form.reset();
        Form1 = nullptr;
        SetMessageDlgHook({});
        ReleaseAllButtons();
        EXPECT_EQ(TTimer::LiveTimers(), 0) << "every timer goes with the window";
    }

    // How the fixture answers a message box, after recording it in Dialogs.
    virtual int OnMessageDlg(const TMessageDlgRequest& /*Request*/) { return mrOk; }

    // The control of that name the window owns.
    TControl* Control(const std::string& Name) const
    {
        for (TComponent* c : Form->Components())
            if (c->Name() == Name)
                return dynamic_cast<TControl*>(c);
        ADD_FAILURE() << "no control " << Name;
        return nullptr;
    }

    // Mouse input at a position of the drawing area.
    QWidget* Area() const { return Form->Panel5->Widget(); }
    static QPoint At(int X, int Y) { return QPoint(X + 1, Y + 1); } // the box lies at (1, 1)
    void Press(int X, int Y, Qt::MouseButton B = Qt::LeftButton) const
    {
        QTest::mousePress(Area(), B, {}, At(X, Y));
    }
    void Release(int X, int Y, Qt::MouseButton B = Qt::LeftButton) const
    {
        QTest::mouseRelease(Area(), B, {}, At(X, Y));
    }
    void Move(int X, int Y) const { QTest::mouseMove(Area(), At(X, Y)); }
    void Place(int X, int Y) const
    {
        Press(X, Y);
        Release(X, Y);
    }
    static void ClickButton(TSpeedButton* B) { QTest::mouseClick(B->Widget(), Qt::LeftButton); }

    // The drawing area's pixels, in its own coordinates.
    QImage Pixels() const
    {
        return Form->Panel5->SurfaceImage().copy(Form->PaintBox1->BoundsRect());
    }
    // Pixels of Colour in Where (the whole image by default).
    static int Count(const QImage& Img, QRgb Colour, QRect Where = QRect())
    {
        if (Where.isNull())
            Where = Img.rect();
        int n = 0;
        for (int y = Where.top(); y <= Where.bottom(); ++y)
            for (int x = Where.left(); x <= Where.right(); ++x)
                n += Img.pixel(x, y) == Colour;
        return n;
    }

    std::unique_ptr<TForm1> Form;
    std::vector<TMessageDlgRequest> Dialogs;
};
