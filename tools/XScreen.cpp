/*
 * Reads an X server over one xcb connection that the constructor opens and the destructor closes.
 * The connection and the root window are stored together only once both are known, so a null
 * connection stands for every failed start, and the grab and the window search test it first.
 * Requests are sent and awaited one at a time, and a missing reply becomes a null image or a
 * skipped window. The painted test needs no server: it works on an image grabbed earlier.
 */
#include "XScreen.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include <xcb/xcb.h>
#include <xcb/xproto.h>

namespace {

// xcb's replies are malloc'ed and freed by the caller.
template <class T> using TReply = std::unique_ptr<T, decltype(&std::free)>;
// Takes ownership of a reply; a null one, which xcb returns on failure, stays null, so callers
// test the result before use.
template <class T> TReply<T> Reply(T* Value)
{
    return TReply<T>(Value, &std::free);
}

} // namespace

TXScreen::TXScreen(const std::string& Display)
{
    int number = 0;
    // xcb_connect returns an object even when it fails, so the error path must disconnect it too.
    xcb_connection_t* c = xcb_connect(Display.c_str(), &number);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Steps to the screen number given in the display name: for ":57.1" number is 1 and one step
    // is made. If the screens run out first, rem is 0 and the connection is dropped.
    for (; it.rem > 0 && number > 0; --number)
        xcb_screen_next(&it);
    if (it.rem == 0) {
        xcb_disconnect(c);
        return;
    }
    FConnection = c;
    FRoot = it.data->root;
}

TXScreen::~TXScreen()
{
    if (FConnection)
        xcb_disconnect(FConnection);
}

QImage TXScreen::Grab() const
{
    if (!FConnection)
        return QImage();
    const auto geometry =
        Reply(xcb_get_geometry_reply(FConnection, xcb_get_geometry(FConnection, FRoot), nullptr));
    if (!geometry)
        return QImage();
    const int width = geometry->width, height = geometry->height;
    const auto image =
        Reply(xcb_get_image_reply(FConnection,
                                  xcb_get_image(FConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, FRoot, 0, 0,
                                                geometry->width, geometry->height, ~0U),
                                  nullptr));
    if (!image)
        return QImage();
    // Each pixel in 32 bits, 0x00RRGGBB in the server's byte order: what Qt's RGB32 holds
    // once the unused byte is opaque, on a server that sends the low byte first.
    const xcb_setup_t* setup = xcb_get_setup(FConnection);
    // Depth counts the meaningful bits and bits_per_pixel the stored ones: depth 24 is commonly
    // stored in 32 bits.
    int bits = 0;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem > 0; xcb_format_next(&f))
        if (f.data->depth == image->depth)
            bits = f.data->bits_per_pixel;
    const int length = xcb_get_image_data_length(image.get());
    // These checks keep the division by height and the row copies below within bounds.
    if (bits != 32 || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || height == 0 ||
        length < width * height * 4)
        return QImage();
    const uint8_t* data = xcb_get_image_data(image.get());
    // Bytes per row: 8294400 bytes over 1080 rows give 7680, which is 1920 pixels of 4 bytes.
    const int stride = length / height;
    QImage shot(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(shot.scanLine(y));
        std::memcpy(row, data + static_cast<ptrdiff_t>(y) * stride, size_t(width) * 4);
        for (int x = 0; x < width; ++x)
            row[x] |= 0xff000000U;
    }
    return shot;
}

std::optional<TXScreen::TWindow> TXScreen::ViewableWindow(const std::string& Name) const
{
    if (!FConnection)
        return std::nullopt;
    return Search(FRoot, Name);
}

std::optional<TXScreen::TWindow> TXScreen::Search(uint32_t Window, const std::string& Name) const
{
    const auto name =
        Reply(xcb_get_property_reply(FConnection,
                                     xcb_get_property(FConnection, 0, Window, XCB_ATOM_WM_NAME,
                                                      XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
                                     nullptr));
    // The property is read up to 1024 four-byte units, so a name longer than 4096 bytes arrives
    // cut and cannot match.
    if (name && name->format == 8 &&
        std::string(static_cast<const char*>(xcb_get_property_value(name.get())),
                    size_t(xcb_get_property_value_length(name.get()))) == Name) {
        const auto attributes = Reply(xcb_get_window_attributes_reply(
            FConnection, xcb_get_window_attributes(FConnection, Window), nullptr));
        const auto geometry = Reply(
            xcb_get_geometry_reply(FConnection, xcb_get_geometry(FConnection, Window), nullptr));
        const auto origin = Reply(xcb_translate_coordinates_reply(
            FConnection, xcb_translate_coordinates(FConnection, Window, FRoot, 0, 0), nullptr));
        // A window that matches but is not viewable does not end the search; its children are
        // still tried.
        if (attributes && geometry && origin && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            return TWindow{Window,
                           QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height)};
    }
    const auto tree =
        Reply(xcb_query_tree_reply(FConnection, xcb_query_tree(FConnection, Window), nullptr));
    // A window can vanish during the search; its branch is then passed over and the caller goes on
    // with the next sibling.
    if (!tree)
        return std::nullopt;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        if (auto found = Search(children[i], Name))
            return found;
    return std::nullopt;
}

bool TXScreen::Painted(const QImage& Screen, const QRect& Part)
{
    // Clipping keeps pixel() inside the image; a null image or a window wholly off the screen
    // leaves nothing and counts as unpainted.
    const QRect shown = Part & Screen.rect();
    if (shown.isEmpty())
        return false;
    const QRgb first = Screen.pixel(shown.topLeft());
    for (int y = shown.top(); y <= shown.bottom(); ++y)
        for (int x = shown.left(); x <= shown.right(); ++x)
            if (Screen.pixel(x, y) != first)
                return true;
    return false;
}
