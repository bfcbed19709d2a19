// Prints the format and size of an image file as Qt's image reader sees them, "png 48x48",
// without decoding its pixels; exit code 1 when Qt cannot read it. For the scripts that
// check installed pictures (scripts/check-install.sh).
#include <cstdio>

#include <QGuiApplication>
#include <QImageReader>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: curvatrix_image_size FILE\n");
        return 2;
    }
    QImageReader reader(QString::fromLocal8Bit(argv[1]));
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(reader.errorString()));
        return 1;
    }
    std::printf("%s %dx%d\n", reader.format().constData(), size.width(), size.height());
    return 0;
}
