// The screen of the X display in DISPLAY, for scripts: the same reading of the screen
// the end-to-end tests make in their own process (XScreen.h), and Qt's image files.
//
//   curvatrix_screen painted NAME [SHOT]  prints the id of the viewable window named NAME
//                                         when the screen shows it painted and saves the
//                                         screen as SHOT; exit 1 before
//   curvatrix_screen shot FILE            saves the screen as FILE (PNG, or PPM for .ppm)
//   curvatrix_screen colours FILE         prints how many colours the image FILE holds
//
// Exit code 0 on success, 1 when the screen or the file cannot be read or written (or the
// window is not painted yet), 2 for a wrong command line.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include <QImage>
#include <QString>

#include "XScreen.h"

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: curvatrix_screen painted NAME [SHOT] | shot FILE | colours FILE\n");
    return 2;
}

std::string DisplayName()
{
    const char* display = std::getenv("DISPLAY");
    return display ? display : "";
}

bool Save(const QImage& Shot, const std::string& File)
{
    if (Shot.isNull() || !Shot.save(QString::fromStdString(File))) {
        std::fprintf(stderr, "curvatrix_screen: could not save the screen as %s\n", File.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "colours" && argc == 3) {
        const QImage image(QString::fromLocal8Bit(argv[2]));
        if (image.isNull())
            return 1;
        std::set<QRgb> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                colours.insert(image.pixel(x, y));
        std::printf("%zu\n", colours.size());
        return 0;
    }
    const TXScreen screen(DisplayName());
    if ((command == "painted" && (argc == 3 || argc == 4)) || (command == "shot" && argc == 3)) {
        if (!screen.Connected()) {
            std::fprintf(stderr, "curvatrix_screen: cannot open the display '%s'\n",
                         DisplayName().c_str());
            return 1;
        }
    } else {
        return Usage();
    }
    if (command == "shot")
        return Save(screen.Grab(), argv[2]) ? 0 : 1;
    const auto window = screen.ViewableWindow(argv[2]);
    if (!window)
        return 1;
    const QImage shot = screen.Grab();
    if (!TXScreen::Painted(shot, window->Rect))
        return 1;
    if (argc == 4 && !Save(shot, argv[3]))
        return 1;
    std::printf("0x%x\n", window->Id);
    return 0;
}
