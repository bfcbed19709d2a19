// Prints digests of the pictures the window draws, one line per picture, so that builds for
// different processors and compilers can be compared; or compares its lines with a file of
// them (--check FILE), exit code 1 when any differs (each differing line is shown).
//
//   picture_digests [--check FILE] [--save FOLDER]
//
// --save writes every picture to FOLDER as a PNG file named after its line, to look at the
// pixels behind a difference.
// A line: "NAME WIDTHxHEIGHT+LEFT+TOP DIGEST", DIGEST an FNV-1a digest of the picture's
// pixels as 32-bit ARGB values, row by row. The pictures: the drawing area after seeded sets
// of points placed with the mouse, at two smoothnesses each; the turning label at every angle;
// the marquee at every scroll position; the ball and the two pictures over a hundred steps.
// Each is read from its parent's retained surface after a repaint, with its place.
//
// Qt runs on its offscreen platform at design scale (120 dpi, a device pixel ratio of 1),
// whatever the environment says. No timer runs: every step is taken here.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QTest>

#include "StoreTesting.h"
#include "app/Main.h"
#include "components/BouncImg.h"
#include "components/Mvball.h"
#include "components/Rot3DLbl.h"
#include "platform/Dialogs.h"
#include "platform/PaintBox.h"
#include "platform/Panel.h"
#include "platform/Random.h"
#include "platform/ScrollBar.h"
#include "platform/SpeedButton.h"
#include "platform/Timer.h"

namespace {

std::uint64_t Digest(const QImage& Image)
{
    std::uint64_t h = 0xcbf29ce484222325;
    for (int y = 0; y < Image.height(); ++y) {
        for (int x = 0; x < Image.width(); ++x) {
            const QRgb p = Image.pixel(x, y);
            for (int shift = 0; shift < 32; shift += 8) {
                h ^= (p >> shift) & 0xffu;
                h *= 0x100000001b3;
            }
        }
    }
    return h;
}

class TPictures
{
public:
    // Control's picture as its parent's surface holds it after a repaint.
    void Add(const std::string& Name, TControl& Control)
    {
        TWinControl* parent = Control.Parent();
        parent->Update();
        const QRect r = Control.BoundsRect();
        const QImage image = parent->SurfaceImage().copy(r);
        if (!Folder.isEmpty()) {
            QString file = QString::fromStdString(Name);
            file.replace('/', '-');
            image.save(Folder + "/" + file + ".png");
        }
        char line[200];
        std::snprintf(line, sizeof line, "%s %dx%d%+d%+d %016llx", Name.c_str(), r.width(),
                      r.height(), r.left(), r.top(),
                      static_cast<unsigned long long>(Digest(image)));
        Lines.emplace_back(line);
    }
    std::vector<std::string> Lines;
    QString Folder;
};

// A point placed with the mouse at a position of the drawing area, which lies at (1, 1) in
// its panel.
void Place(TForm1& Form, int X, int Y)
{
    QWidget* area = Form.Panel5->Widget();
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(X + 1, Y + 1));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(X + 1, Y + 1));
}

void DrawingArea(TForm1& Form, TPictures& Pictures)
{
    const QRect box = Form.PaintBox1->BoundsRect();
    // Seeded sets of 3 to 30 points anywhere in the area; one set is drawn at a time.
    std::uint32_t seed = 20270103;
    auto next = [&seed](int Range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((static_cast<std::uint64_t>(seed >> 8) * Range) >> 24);
    };
    for (int set = 0; set < 12; ++set) {
        QTest::mouseClick(Form.spdBtnClear->Widget(), Qt::LeftButton);
        if (!Form.spdBtnStart->Down())
            QTest::mouseClick(Form.spdBtnStart->Widget(), Qt::LeftButton);
        Form.ScrollBar1->SetPosition(10);
        const int count = set == 0 ? MaxCtrlPnts : 3 + next(MaxCtrlPnts - 2);
        for (int i = 0; i < count; ++i) {
            // One draw per statement: the order of evaluation of arguments is the compiler's.
            const int x = next(box.width());
            const int y = next(box.height());
            Place(Form, x, y);
        }
        for (int smoothness : {10, 300}) {
            Form.ScrollBar1->SetPosition(smoothness);
            Pictures.Add("area/" + std::to_string(set) + "/" + std::to_string(count) + "-points/" +
                             std::to_string(smoothness),
                         *Form.PaintBox1);
        }
    }
}

void Showcase(TForm1& Form, TPictures& Pictures)
{
    TRotateable3DLabel* turning = Form.Rotateable3DLabel1;
    for (int angle = 0; angle < 360; ++angle) {
        turning->SetAngle(angle);
        Pictures.Add("turning-label/" + std::to_string(angle), *turning);
    }
    TRotateable3DLabel* marquee = Form.Rotateable3DLabel3;
    for (size_t i = 0; i < marquee->Caption().size(); ++i) {
        Pictures.Add("marquee/" + std::to_string(i), *marquee);
        marquee->ScrollCaption(marquee);
    }
    for (int step = 0; step < 100; ++step) {
        Pictures.Add("ball/" + std::to_string(step), *Form.MovingBall1);
        Form.MovingBall1->BounceStep(nullptr);
    }
    for (TBouncingImage* image : {Form.BouncingImage1, Form.BouncingImage2}) {
        for (int step = 0; step < 100; ++step) {
            Pictures.Add(image->Name() + "/" + std::to_string(step), *image);
            image->BounceStep(nullptr);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::string check;
    TPictures pictures;
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 < argc && std::strcmp(argv[i], "--check") == 0) {
            check = argv[i + 1];
        } else if (i + 1 < argc && std::strcmp(argv[i], "--save") == 0) {
            pictures.Folder = QString::fromLocal8Bit(argv[i + 1]);
        } else {
            std::fprintf(stderr, "usage: picture_digests [--check FILE] [--save FOLDER]\n");
            return 2;
        }
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_FONT_DPI", "120");
    qunsetenv("QT_SCALE_FACTOR");
    QApplication app(argc, argv);

    {
        ResetStore();
        RandSeed = 0;
        SetMessageDlgHook([](const TMessageDlgRequest&) { return mrOk; });
        auto form = std::make_unique<TForm1>(nullptr);
        Form1 = form.get();
        // Every animation stands still but for the steps taken here.
        form->Timer1->SetEnabled(false);
        form->MovingBall1->SetContinuous(false);
        form->BouncingImage1->SetContinuous(false);
        form->BouncingImage2->SetContinuous(false);
        form->Rotateable3DLabel1->SetContinuous(false);
        form->Rotateable3DLabel3->SetContinuous(false);
        form->Show();
        DrawingArea(*form, pictures);
        Showcase(*form, pictures);
        Form1 = nullptr;
    }
    SetMessageDlgHook({});

    if (check.empty()) {
        for (const std::string& line : pictures.Lines)
            std::printf("%s\n", line.c_str());
        return 0;
    }
    std::ifstream expected(check);
    if (!expected) {
        std::fprintf(stderr, "picture_digests: cannot read %s\n", check.c_str());
        return 2;
    }
    int differ = 0;
    std::string want;
    for (const std::string& line : pictures.Lines) {
        if (!std::getline(expected, want))
            want.clear();
        if (line != want) {
            std::fprintf(stderr, "picture_digests: differs from %s\n  got      %s\n  expected %s\n",
                         check.c_str(), line.c_str(), want.c_str());
            ++differ;
        }
    }
    if (std::getline(expected, want)) {
        std::fprintf(stderr, "picture_digests: %s holds more pictures: %s\n", check.c_str(),
                     want.c_str());
        ++differ;
    }
    std::printf("%zu pictures, %d differ\n", pictures.Lines.size(), differ);
    return differ ? 1 : 0;
}
