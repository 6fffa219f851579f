#include "hook/screen_pixel.h"

namespace vl::hook {
namespace {

// Bits a pixel of this depth takes in a Z-format image.
int BitsPerPixel(const xcb_setup_t* setup, uint8_t depth) {
  const xcb_format_t* formats = xcb_setup_pixmap_formats(setup);
  const int count = xcb_setup_pixmap_formats_length(setup);
  for (int i = 0; i < count; ++i)
    if (formats[i].depth == depth) return formats[i].bits_per_pixel;
  return 0;
}

}  // namespace

std::optional<uint32_t> FirstPixelValue(const uint8_t* data, int length, int bitsPerPixel,
                                        int byteOrder) {
  if (bitsPerPixel % 8 != 0 || bitsPerPixel < 8 || bitsPerPixel > 32) return std::nullopt;
  const int bytes = bitsPerPixel / 8;
  if (!data || length < bytes) return std::nullopt;
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) {
    const int shift = byteOrder == XCB_IMAGE_ORDER_LSB_FIRST ? 8 * i : 8 * (bytes - 1 - i);
    value |= uint32_t(data[i]) << shift;
  }
  return value;
}

std::optional<int> ReadScreenColour(const XConnection& x, int px, int py) {
  if (!x.usable()) return std::nullopt;
  const xcb_screen_t& screen = x.screen();
  if (px < 0 || py < 0 || px >= screen.width_in_pixels || py >= screen.height_in_pixels)
    return std::nullopt;
  xcb_connection_t* c = x.get();
  XReply<xcb_get_image_reply_t> image(xcb_get_image_reply(
      c,
      xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen.root, int16_t(px), int16_t(py), 1, 1, ~0u),
      nullptr));
  if (!image) return std::nullopt;
  const xcb_setup_t* setup = xcb_get_setup(c);
  std::optional<uint32_t> pixel =
      FirstPixelValue(xcb_get_image_data(image.get()), xcb_get_image_data_length(image.get()),
                      BitsPerPixel(setup, image->depth), setup->image_byte_order);
  if (!pixel) return std::nullopt;
  // Bits above the depth are padding, which the colour map would refuse.
  if (image->depth < 32) *pixel &= (uint32_t(1) << image->depth) - 1;
  // The colour map turns the value into red, green and blue for every kind
  // of visual, true colour or indexed, whatever its masks.
  XReply<xcb_query_colors_reply_t> colours(
      xcb_query_colors_reply(c, xcb_query_colors(c, screen.default_colormap, 1, &*pixel), nullptr));
  if (!colours || xcb_query_colors_colors_length(colours.get()) < 1) return std::nullopt;
  const xcb_rgb_t& rgb = xcb_query_colors_colors(colours.get())[0];
  return int(rgb.red >> 8) | int(rgb.green >> 8) << 8 | int(rgb.blue >> 8) << 16;
}

std::optional<int> ReadScreenColour(int x, int y) {
  XConnection connection = XConnection::Open(nullptr);
  return ReadScreenColour(connection, x, y);
}

}  // namespace vl::hook
