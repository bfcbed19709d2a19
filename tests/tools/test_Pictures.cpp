// The committed pictures: each is what the generator makes today, has the file layout
// the program expects, and looks as intended; and the form description carries exactly
// these files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <QImage>

#include "Pictures.h"
#include "platform/Bitmap.h"
#include "platform/FormReader.h"

#include "../support/NamedRows.h"

namespace {

using TestRows::PrintTo;

const std::string SourceDir = CURVATRIX_SOURCE_DIR;

std::vector<uint8_t> ReadBytes(const std::string& Path)
{
    std::ifstream in(Path, std::ios::binary);
    // A file that cannot be opened gives an empty vector and no error, so a test must check the
    // size before it reads bytes at fixed places.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> Committed(const std::string& Name)
{
    return ReadBytes(SourceDir + "/app/pictures/" + Name);
}

// Low byte first, as BMP files store numbers: the bytes B6 0A give 0x0AB6, which is 2742. At + 1
// must lie inside F, since nothing here checks it.
uint32_t Le16(const std::vector<uint8_t>& F, size_t At)
{
    return F[At] | (F[At + 1] << 8);
}
uint32_t Le32(const std::vector<uint8_t>& F, size_t At)
{
    return Le16(F, At) | (Le16(F, At + 2) << 16);
}
uint32_t Be32(const std::vector<uint8_t>& F, size_t At)
{
    // High byte first, as PNG files store numbers. The casts come before the shifts because a byte
    // is promoted to a signed int, where a value of 0x80 or more shifted by 24 would not fit.
    return (uint32_t(F[At]) << 24) | (uint32_t(F[At + 1]) << 16) | (uint32_t(F[At + 2]) << 8) |
           F[At + 3];
}

// The picture as the program reads it.
QImage Decoded(const std::vector<uint8_t>& File)
{
    TBitmap bitmap;
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failed load is recorded
    // and the caller still gets an image. Callers that go on to read pixels check its size first
    // or compare its colours.
    EXPECT_TRUE(bitmap.LoadFromBmpFile(File));
    return bitmap.Image();
}

std::set<QRgb> ColoursUsed(const QImage& Image)
{
    // The alpha byte is forced to 255, so pixels that differ in alpha alone count as one colour
    // and the results compare equal to values made by qRgb.
    std::set<QRgb> used;
    for (int y = 0; y < Image.height(); ++y) {
        for (int x = 0; x < Image.width(); ++x)
            used.insert(Image.pixel(x, y) | 0xFF000000u);
    }
    return used;
}

bool IsPureWhite(QRgb C)
{
    return qRed(C) == 255 && qGreen(C) == 255 && qBlue(C) == 255;
}
bool IsReddish(QRgb C)
{
    // Takes dark and bright reds but no pinks: (254, 0, 0) passes, while (255, 128, 128) fails on
    // its green and blue.
    return qRed(C) >= 150 && qGreen(C) <= 60 && qBlue(C) <= 60;
}

// --- Every committed picture can be remade ----------------------------------------------

struct Generated
{
    const char* Name;
    const char* File;
    std::function<std::vector<uint8_t>()> Make;
    // Compared by their bytes, or, when the file is written by Qt's image writer (whose
    // bytes may change from one Qt to the next), by the pixels of this format.
    const char* DecodedAs = nullptr;
};

QImage DecodedPixels(const std::vector<uint8_t>& File, const char* Format)
{
    // Both files of a comparison go through the same conversion, so the result depends on pixel
    // values and not on how the reader stored them. A file that does not load adds a failure and
    // comes back as a null image.
    QImage image;
    EXPECT_TRUE(image.loadFromData(File.data(), int(File.size()), Format));
    return image.convertToFormat(QImage::Format_ARGB32);
}

class CommittedPicture : public testing::TestWithParam<Generated>
{};

TEST_P(CommittedPicture, IsWhatTheGeneratorMakes)
{
    const std::vector<uint8_t> file = Committed(GetParam().File);
    ASSERT_FALSE(file.empty()) << GetParam().File << " is missing";
    const std::vector<uint8_t> made = GetParam().Make();
    if (const char* format = GetParam().DecodedAs) {
        const QImage committed = DecodedPixels(file, format);
        ASSERT_FALSE(committed.isNull());
        EXPECT_EQ(committed, DecodedPixels(made, format))
            << GetParam().File << " shows other pixels; run makepictures";
    } else {
        // The vectors are compared inside EXPECT_TRUE so that a failure prints the message alone
        // and not the bytes of both files.
        EXPECT_TRUE(file == made) << GetParam().File << " differs; run makepictures";
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, CommittedPicture,
                         testing::Values(Generated{"Exit", "exit.bmp", Pictures::ExitGlyph},
                                         Generated{"Flag1", "flag1.bmp", Pictures::Flag1},
                                         Generated{"Flag2", "flag2.bmp", Pictures::Flag2},
                                         Generated{"Icon", "icon.bmp", Pictures::AppIcon},
                                         Generated{"IconPng", "icon.png", Pictures::AppIconPng,
                                                   "PNG"}),
                         TestRows::CaseName);

// --- The two flags: layout and colours --------------------------------------------------

struct Flag
{
    const char* Name;
    const char* File;
    // The number of different colours in the picture, and also of the palette indices its pixels
    // use.
    size_t Colours;
};

class FlagPicture : public testing::TestWithParam<Flag>
{};

TEST_P(FlagPicture, IsAnUncompressed8BitFileWithAFullPalette)
{
    const std::vector<uint8_t> f = Committed(GetParam().File);
    // 14 bytes of file header, 40 of info header and 256 palette entries of 4 bytes make 1078; 32
    // rows of 52 bytes add 1664, together 2742. This is an ASSERT because the reads below use
    // fixed offsets.
    ASSERT_EQ(f.size(), 2742u);
    EXPECT_EQ(f[0], 'B');
    EXPECT_EQ(f[1], 'M');
    EXPECT_EQ(Le32(f, 2), 2742u);         // file size
    EXPECT_EQ(Le32(f, 10), 1078u);        // pixels follow the 256 palette entries
    EXPECT_EQ(Le32(f, 14), 40u);          // header size
    EXPECT_EQ(Le32(f, 18), 50u);          // width
    EXPECT_EQ(Le32(f, 22), 32u);          // height, rows bottom-up
    EXPECT_EQ(Le16(f, 26), 1u);           // planes
    EXPECT_EQ(Le16(f, 28), 8u);           // bits per pixel
    EXPECT_EQ(Le32(f, 30), 0u);           // uncompressed
    // The field may say 0 or 256 for a full palette, and the remainder accepts both.
    EXPECT_EQ(Le32(f, 46) % 256, 0u);     // colours in the palette: 0 means all 256
    EXPECT_EQ(f.size() - 1078, 52u * 32); // rows padded to four bytes
}

TEST_P(FlagPicture, UsesItsColoursEachFromOnePaletteEntry)
{
    const std::vector<uint8_t> f = Committed(GetParam().File);
    ASSERT_EQ(f.size(), 2742u);
    // Rows start 52 bytes apart but x stops at 50, so the two padding bytes of a row are not taken
    // for pixels. The bottom-up row order does not matter to a set.
    std::set<uint8_t> indices;
    for (size_t row = 0; row < 32; ++row) {
        for (size_t x = 0; x < 50; ++x)
            indices.insert(f[1078 + row * 52 + x]);
    }
    const std::set<QRgb> colours = ColoursUsed(Decoded(f));
    EXPECT_EQ(colours.size(), GetParam().Colours);
    // Each index has one colour, so there can be no fewer indices than colours. More indices than
    // colours would mean that two entries in use hold the same colour.
    EXPECT_EQ(indices.size(), GetParam().Colours) << "two used palette entries are alike";
}

INSTANTIATE_TEST_SUITE_P(Pictures, FlagPicture,
                         testing::Values(Flag{"Flag1", "flag1.bmp", 2},
                                         Flag{"Flag2", "flag2.bmp", 29}),
                         TestRows::CaseName);

// --- The two flags: what they show ------------------------------------------------------

TEST(Flag1, IsWhiteCrescentAndStarOnRedLeftOfTheCentre)
{
    const QImage img = Decoded(Committed("flag1.bmp"));
    ASSERT_EQ(img.size(), QSize(50, 32));
    const QRgb red = qRgb(254, 0, 0), white = qRgb(255, 255, 255);
    EXPECT_EQ(ColoursUsed(img), (std::set<QRgb>{red, white}));
    for (const QPoint corner : {QPoint(0, 0), QPoint(49, 0), QPoint(0, 31), QPoint(49, 31)})
        EXPECT_EQ(img.pixel(corner) | 0xFF000000u, red) << corner.x() << "," << corner.y();
    // The limit of 34 in the loop names a stray pixel by its place, but the counts after it are
    // stricter: white at x = 30 passes the limit and still fails whiteRight, so all white must
    // stay in columns 0 to 24.
    int whiteLeft = 0, whiteRight = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 50; ++x) {
            if ((img.pixel(x, y) | 0xFF000000u) != white)
                continue;
            (x < 25 ? whiteLeft : whiteRight) += 1;
            EXPECT_LT(x, 34) << "white in the right third at " << x << "," << y;
        }
    }
    EXPECT_GT(whiteLeft, 60);
    EXPECT_EQ(whiteRight, 0);
}

TEST(Flag2, IsRedBandsAndEmblemOnWhite)
{
    const QImage img = Decoded(Committed("flag2.bmp"));
    ASSERT_EQ(img.size(), QSize(50, 32));
    for (const int y : {0, 1, 30, 31}) {
        for (int x = 0; x < 50; ++x)
            EXPECT_TRUE(IsReddish(img.pixel(x, y))) << "band pixel " << x << "," << y;
    }
    // The middle is 14 rows by 6 columns, 84 pixels. The test multiplies instead of dividing, so
    // nothing is rounded: middleWhite * 4 must exceed 252, which takes at least 64 white pixels.
    int middle = 0, middleWhite = 0, emblemRed = 0;
    for (int y = 9; y < 23; ++y) {
        for (int x = 0; x < 50; ++x) {
            const QRgb c = img.pixel(x, y);
            if (x >= 22 && x < 28) {
                ++middle;
                middleWhite += IsPureWhite(c);
            }
            if (x < 25 && IsReddish(c))
                ++emblemRed;
        }
    }
    EXPECT_GT(middleWhite * 4, middle * 3) << "the middle between the bands is mostly white";
    EXPECT_GT(emblemRed, 40) << "crescent and star between the bands";
    for (const QRgb c : ColoursUsed(img)) { // white, creams, pinks and reds: red leads
        // Equality has to pass, because white has the same value in all three channels.
        EXPECT_GE(qRed(c), qGreen(c));
        EXPECT_GE(qRed(c), qBlue(c));
    }
}

// --- The form description carries the files --------------------------------------------

const TFormObject* FindObject(const TFormObject& Root, const std::string& Name)
{
    // The search is depth first and starts with Root itself. The result points into Root's tree,
    // so Root must outlive it; nullptr means that no object has the name.
    if (Root.Name == Name)
        return &Root;
    for (const TFormObject& child : Root.Children) {
        if (const TFormObject* found = FindObject(child, Name))
            return found;
    }
    return nullptr;
}

struct Block
{
    const char* Object;
    // The property's path with its parts joined by dots, matched against the whole joined path.
    const char* Property;
    const char* ClassName; // empty: the block holds the bitmap's data alone
    const char* File;
};

// Block has no Name member, so the constrained TestRows::PrintTo does not apply to it and it needs
// its own overload.
void PrintTo(const Block& B, std::ostream* Out)
{
    *Out << B.Object << " " << B.Property;
}

class FormBlock : public testing::TestWithParam<Block>
{};

TEST_P(FormBlock, HoldsTheCommittedFile)
{
    const std::string dfm = SourceDir + "/app/Main.dfm";
    const std::vector<uint8_t> text = ReadBytes(dfm);
    const TFormObject root = ParseFormDescription(
        std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), dfm);
    const TFormObject* object = FindObject(root, GetParam().Object);
    ASSERT_NE(object, nullptr);

    const std::vector<uint8_t> file = Committed(GetParam().File);
    // Builds the block byte by byte: for a named class one length byte and the name, then the
    // file's size in four bytes, then the file. For flag1.bmp that is 07, "TBitmap", B6 0A 00 00
    // and 2742 bytes of picture, 2754 in all.
    std::vector<uint8_t> expected;
    const std::string cls = GetParam().ClassName;
    if (!cls.empty()) {
        expected.push_back(uint8_t(cls.size()));
        expected.insert(expected.end(), cls.begin(), cls.end());
    }
    // Writes the size lowest byte first; each cast keeps only the low eight bits of the shifted
    // value.
    for (int shift = 0; shift < 32; shift += 8)
        expected.push_back(uint8_t(file.size() >> shift));
    expected.insert(expected.end(), file.begin(), file.end());

    const std::string dotted = GetParam().Property;
    int found = 0;
    for (const TFormObject::Property& p : object->Properties) {
        // Joins the parts again, so that {"Picture", "Data"} becomes "Picture.Data".
        std::string path;
        for (const std::string& part : p.Path)
            path += (path.empty() ? "" : ".") + part;
        if (path != dotted)
            continue;
        ++found;
        EXPECT_TRUE(p.Value.AsBinary() == expected) << dotted << " of " << GetParam().Object;
    }
    // Without this count a missing property would pass, since the loop would compare nothing; it
    // also rejects a property that is given twice.
    EXPECT_EQ(found, 1);
}

// The tests are named after their objects, as Block has no Name for CaseName. GoogleTest needs
// these names to be unique, so a second block of the same object would need another naming rule.
INSTANTIATE_TEST_SUITE_P(
    Pictures, FormBlock,
    testing::Values(Block{"BouncingImage1", "Picture.Data", "TBitmap", "flag1.bmp"},
                    Block{"BouncingImage2", "Picture.Data", "TBitmap", "flag2.bmp"},
                    Block{"spdBtnExit", "Glyph.Data", "", "exit.bmp"}),
    [](const auto& Info) { return std::string(Info.param.Object); });

// --- The EXIT glyph ---------------------------------------------------------------------

TEST(ExitGlyph, IsBlackOnWhiteWithAWhiteTransparentCorner)
{
    TBitmap glyph;
    ASSERT_TRUE(glyph.LoadFromBmpFile(Committed("exit.bmp")));
    EXPECT_EQ(glyph.Width(), 20);
    EXPECT_EQ(glyph.Height(), 20);
    EXPECT_EQ(ColoursUsed(glyph.Image()), (std::set<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)}));
    EXPECT_EQ(glyph.TransparentColor(), clWhite);
}

// --- The icon, as a bitmap for the window and as a PNG file for the desktop -------------

TEST(AppIcon, IsA16ColourBitmapOf32By32)
{
    const std::vector<uint8_t> f = Committed("icon.bmp");
    // The two headers take 14 + 40 bytes, which covers every field read below.
    ASSERT_GE(f.size(), 54u);
    EXPECT_EQ(Le32(f, 18), 32u); // width
    EXPECT_EQ(Le32(f, 22), 32u); // height
    EXPECT_EQ(Le16(f, 28), 4u);  // bits per pixel
    EXPECT_EQ(Le32(f, 30), 0u);  // uncompressed
    EXPECT_EQ(Decoded(f).size(), QSize(32, 32));
}

TEST(AppIcon, PngIsAPalettedFileOfFourCriticalChunks)
{
    const std::vector<uint8_t> f = Committed("icon.png");
    const std::vector<uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_GT(f.size(), signature.size());
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), f.begin()));
    std::vector<std::string> chunks; // the critical ones; ancillary ones start in lower case
    size_t at = signature.size();
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so it takes 12 +
    // length bytes. IHDR at 8 with 13 data bytes puts the next chunk at 33. The condition still
    // admits an IEND without data that ends exactly at the end of the file.
    while (at + 12 <= f.size()) {
        const uint32_t length = Be32(f, at);
        chunks.emplace_back(f.begin() + std::ptrdiff_t(at) + 4, f.begin() + std::ptrdiff_t(at) + 8);
        if (std::islower(static_cast<unsigned char>(chunks.back()[0]))) {
            chunks.pop_back();
            // A skipped chunk must still move the position on, or the loop would read the same
            // chunk for ever.
            at += 12 + length;
            continue;
        }
        if (chunks.back() == "IHDR") {
            ASSERT_EQ(length, 13u);
            // The chunk's data starts 8 bytes after its beginning, behind the length and the type.
            EXPECT_EQ(Be32(f, at + 8), 32u);  // width
            EXPECT_EQ(Be32(f, at + 12), 32u); // height
            EXPECT_EQ(f[at + 16], 8u);        // bits per index
            EXPECT_EQ(f[at + 17], 3u);        // palette indices
            EXPECT_EQ(f[at + 20], 0u);        // not interlaced
        }
        if (chunks.back() == "PLTE") {
            // Sixteen palette entries of three bytes each, for red, green and blue.
            EXPECT_EQ(length, 16u * 3);
        }
        at += 12 + length;
    }
    // Also fails when a chunk claims more data than the file has, because the position then ends
    // up past the end.
    EXPECT_EQ(at, f.size()) << "bytes after the last chunk";
    EXPECT_EQ(chunks, (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}));
}

TEST(AppIcon, PngShowsTheBitmapsPixels)
{
    const QImage bitmap = Decoded(Committed("icon.bmp"));
    const std::vector<uint8_t> f = Committed("icon.png");
    QImage png; // the PNG reader checks every chunk's CRC and the image data's checksum
    ASSERT_TRUE(png.loadFromData(f.data(), int(f.size()), "PNG"));
    ASSERT_EQ(png.size(), QSize(32, 32));
    // Alpha is masked out on both sides, so only the colours have to agree.
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x)
            EXPECT_EQ(png.pixel(x, y) | 0xFF000000u, bitmap.pixel(x, y) | 0xFF000000u)
                << x << "," << y;
    }
    EXPECT_EQ(ColoursUsed(png).size(), ColoursUsed(bitmap).size());
}

} // namespace
