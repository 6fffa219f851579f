// The pixel value in the bytes the X server sends for one pixel. The test
// screens use the machine's own byte order; the other order is checked here.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "hook/screen_pixel.h"

namespace {

TEST(PixelValue, ReadsEachPixelSizeInEitherByteOrder) {
  constexpr int kLsb = XCB_IMAGE_ORDER_LSB_FIRST, kMsb = XCB_IMAGE_ORDER_MSB_FIRST;
  struct Case {
    int bitsPerPixel;
    int order;
    std::vector<uint8_t> bytes;
    std::optional<uint32_t> value;
  } cases[] = {
      {32, kLsb, {0x56, 0x34, 0x12, 0x00}, 0x123456},
      {32, kMsb, {0x00, 0x12, 0x34, 0x56}, 0x123456},
      {32, kMsb, {0x89, 0x12, 0x34, 0x56}, 0x89123456},
      {24, kLsb, {0x56, 0x34, 0x12, 0xEE}, 0x123456},  // a row's padding is not the pixel's
      {24, kMsb, {0x12, 0x34, 0x56, 0xEE}, 0x123456},
      {16, kLsb, {0x1F, 0xF8}, 0xF81F},
      {16, kMsb, {0xF8, 0x1F}, 0xF81F},
      {8, kLsb, {0xA5, 0x00, 0x00, 0x00}, 0xA5},
      {8, kMsb, {0xA5, 0x00, 0x00, 0x00}, 0xA5},
      {32, kLsb, {0x56, 0x34, 0x12}, std::nullopt},  // too few bytes
      {16, kLsb, {}, std::nullopt},
      {1, kLsb, {0x80}, std::nullopt},  // sizes that are not whole bytes
      {4, kLsb, {0xF0}, std::nullopt},
      {12, kLsb, {0xFF, 0x0F}, std::nullopt},
      {40, kLsb, {1, 2, 3, 4, 5}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bitsPerPixel << " bits, order " << c.order);
    EXPECT_EQ(
        vl::hook::FirstPixelValue(c.bytes.data(), int(c.bytes.size()), c.bitsPerPixel, c.order),
        c.value);
  }
}

}  // namespace
