// The desktop icon: painted from its vector shapes at each size of the icon theme (not
// scaled from one picture), and the same shapes as SVG.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <QImage>
#include <QXmlStreamReader>

#include "Icons.h"

namespace {

class IconSize : public ::testing::TestWithParam<int>
{};

TEST_P(IconSize, IsPaintedAtItsSizeWithSmoothEdgesOnATransparentGround)
{
    const int size = GetParam();
    const QImage icon = Icons::Render(size);
    ASSERT_EQ(icon.size(), QSize(size, size));
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << "the corner outside the rounded tile";
    EXPECT_EQ(qAlpha(icon.pixel(size / 2, size - size / 8)), 255) << "the tile";
    // Edges antialiased at this size: pixels partly covered by the tile's corner.
    int partial = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int a = qAlpha(icon.pixel(x, y));
            partial += a > 0 && a < 255;
        }
    }
    EXPECT_GT(partial, size / 4);
}

INSTANTIATE_TEST_SUITE_P(Theme, IconSize, ::testing::ValuesIn(Icons::Sizes),
                         [](const auto& Info) { return std::to_string(Info.param) + "px"; });

TEST(Icon, TheLargeSizesAreNotEnlargedSmallOnes)
{
    // A picture enlarged from 32 pixels repeats each pixel in 8 x 8 blocks; the painted
    // 256-pixel icon has edges finer than that.
    const QImage icon = Icons::Render(256);
    int mixedBlocks = 0;
    for (int by = 0; by < 256; by += 8) {
        for (int bx = 0; bx < 256; bx += 8) {
            const QRgb first = icon.pixel(bx, by);
            bool mixed = false;
            for (int y = by; y < by + 8 && !mixed; ++y)
                for (int x = bx; x < bx + 8 && !mixed; ++x)
                    mixed = icon.pixel(x, y) != first;
            mixedBlocks += mixed;
        }
    }
    EXPECT_GT(mixedBlocks, 100);
}

TEST(Icon, TheSvgHoldsTheSameShapesInTheSameColours)
{
    const std::string svg = Icons::Svg();
    QXmlStreamReader xml(QByteArray::fromStdString(svg));
    ASSERT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.name(), QStringLiteral("svg"));
    EXPECT_EQ(xml.attributes().value("viewBox"), QStringLiteral("0 0 256 256"));
    int shapes = 0;
    std::set<QRgb> colours;
    while (xml.readNextStartElement()) {
        ++shapes;
        for (const char* attribute : {"fill", "stroke"}) {
            const QString value = xml.attributes().value(attribute).toString();
            if (value != QStringLiteral("none") && !value.isEmpty())
                colours.insert(QColor(value).rgb());
        }
        xml.skipCurrentElement();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(shapes, Icons::ShapeCount());
    // Every colour of the SVG shows in the painted icon.
    const QImage icon = Icons::Render(256);
    for (QRgb c : colours) {
        bool found = false;
        for (int y = 0; y < 256 && !found; ++y)
            for (int x = 0; x < 256 && !found; ++x)
                found = (icon.pixel(x, y) | 0xFF000000u) == c;
        EXPECT_TRUE(found) << std::hex << c;
    }
    EXPECT_EQ(colours.size(), 5u) << "tile and marker inside, tile edge, polygon, curve, rings";
}

} // namespace
