/*
 * Exchanges data with the system clipboard through Qt. CopyDrawing takes a control's pixels at
 * once and wraps them with the SVG and the text in a TDrawingData, which answers later requests by
 * type. Read goes the other way and sums up what is there now in a TContent.
 */
#include "platform/Clipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "platform/GraphicControl.h"

namespace {

const QString PngType = QStringLiteral("image/png");
const QString SvgType = QStringLiteral("image/svg+xml");
const QString TextType = QStringLiteral("text/plain");

// The three forms of one drawing; the picture becomes a PNG only when asked for.
class TDrawingData : public QMimeData
{
public:
    TDrawingData(QImage Pixels, const std::string& Svg, const std::string& Text)
        : FPixels(std::move(Pixels)), FSvg(QByteArray::fromStdString(Svg))
    {
        setText(QString::fromStdString(Text));
    }

    // QMimeData's own list would name only the text, the one form stored in the base class.
    QStringList formats() const override { return {PngType, SvgType, TextType}; }
    bool hasFormat(const QString& Type) const override { return formats().contains(Type); }

protected:
    QVariant retrieveData(const QString& Type, QMetaType Kind) const override
    {
        if (Type == PngType) {
            // An empty FPng means not encoded yet; later requests reuse the bytes.
            if (FPng.isEmpty()) {
                QBuffer buffer(&FPng);
                buffer.open(QIODevice::WriteOnly);
                FPixels.save(&buffer, "PNG");
            }
            return FPng;
        }
        if (Type == SvgType)
            return FSvg;
        // The text comes from the base class, where the constructor's setText put it.
        return QMimeData::retrieveData(Type, Kind);
    }

private:
    QImage FPixels;
    QByteArray FSvg;
    mutable QByteArray FPng;
};

} // namespace

namespace Clipboard {

void CopyDrawing(TGraphicControl& Control, const std::string& Svg, const std::string& Text)
{
    QImage pixels = Control.ShownPixels();
    // A PNG of the device pixels: no ratio of its own.
    pixels.setDevicePixelRatio(1.0);
    // The clipboard takes ownership of the object, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(new TDrawingData(std::move(pixels), Svg, Text));
}

TContent Read()
{
    TContent out;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // No data leaves the defaults: Empty true, no text and no image.
    if (!data)
        return out;
    out.Empty = data->formats().isEmpty();
    out.HasImage = data->hasImage();
    if (data->hasText()) {
        out.HasText = true;
        out.Text = data->text().toStdString();
    }
    return out;
}

} // namespace Clipboard
