// Remakes the program's pictures: writes each bitmap file (and the icon as a PNG file for
// the desktop) into app/pictures and replaces its data block in the form description
// app/Main.dfm.
//
//   makepictures <repository root>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "Pictures.h"

namespace {

bool WriteFile(const std::string& Path, const std::vector<uint8_t>& Bytes)
{
    std::ofstream out(Path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
    return bool(out);
}

// Replaces the block that follows "Key = " (up to the closing brace) in the object
// named Object with Data.
bool ReplaceBlock(std::string& Text, const std::string& Object, const std::string& Key,
                  const std::string& Data)
{
    const size_t object = Text.find("object " + Object + ":");
    if (object == std::string::npos)
        return false;
    const std::string marker = Key + " = {";
    const size_t at = Text.find(marker, object);
    if (at == std::string::npos)
        return false;
    const size_t open = at + marker.size() - 1;
    const size_t close = Text.find('}', open);
    if (close == std::string::npos)
        return false;
    Text.replace(open, close - open + 1, Data);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: makepictures <repository root>\n";
        return 2;
    }
    const std::string root = argv[1];
    struct Item
    {
        const char* File;
        std::vector<uint8_t> Bytes;
        const char* Object; // owner of the block in the form description, or nullptr
        const char* Key;
        const char* ClassName;
        const char* Indent;
    };
    const Item items[] = {
        {"exit.bmp", Pictures::ExitGlyph(), "spdBtnExit", "Glyph.Data", "", "        "},
        {"flag1.bmp", Pictures::Flag1(), "BouncingImage1", "Picture.Data", "TBitmap", "        "},
        {"flag2.bmp", Pictures::Flag2(), "BouncingImage2", "Picture.Data", "TBitmap", "        "},
        {"icon.bmp", Pictures::AppIcon(), nullptr, nullptr, "", ""},
        {"icon.png", Pictures::AppIconPng(), nullptr, nullptr, "", ""},
    };
    const std::string dfmPath = root + "/app/Main.dfm";
    std::ifstream in(dfmPath, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string dfm = buffer.str();
    for (const Item& item : items) {
        if (!WriteFile(root + "/app/pictures/" + item.File, item.Bytes)) {
            std::cerr << "cannot write " << item.File << "\n";
            return 1;
        }
        if (item.Object &&
            !ReplaceBlock(dfm, item.Object, item.Key,
                          Pictures::FormData(item.Bytes, item.ClassName, item.Indent))) {
            std::cerr << "no block " << item.Key << " in " << dfmPath << "\n";
            return 1;
        }
    }
    std::ofstream out(dfmPath, std::ios::binary);
    out << dfm;
    return out ? 0 : 1;
}
