// Writes the desktop icon at every size of the icon theme and as SVG:
//
//   makeicons <directory>      curvatrix-16.png ... curvatrix-256.png, curvatrix.svg
#include <fstream>
#include <iostream>
#include <string>

#include "Icons.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: makeicons <directory>\n";
        return 2;
    }
    const std::string dir = argv[1];
    for (int size : Icons::Sizes) {
        const std::string path = dir + "/curvatrix-" + std::to_string(size) + ".png";
        if (!Icons::Render(size).save(QString::fromStdString(path), "PNG")) {
            std::cerr << "cannot write " << path << "\n";
            return 1;
        }
    }
    std::ofstream svg(dir + "/curvatrix.svg", std::ios::binary);
    svg << Icons::Svg();
    return svg ? 0 : 1;
}
