#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/media/bitmap_file.h"
#include "engine/media/video_file.h"
#include "tests/media/media_fixtures.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/test_env.h"

namespace {

using mediatest::BmpShape;
using mediatest::MakeBmp;
using mediatest::WriteTestFile;

std::vector<uint8_t> FramePixels(const vl::VideoFile& vf) {
  return std::vector<uint8_t>(vf.frame, vf.frame + vf.frameFormat->sizeImage);
}

TEST(BitmapReader, PaddedRowsLoadPackedAndTheHeaderIsNormalised) {
  struct Case {
    BmpShape shape;
    const char* what;
  } cases[] = {
      {{3, 2, 24}, "3 pixels wide: 9-byte rows padded to 12"},
      {{5, 3, 24}, "15-byte rows padded to 16"},
      {{4, 4, 24}, "no padding"},
      {{3, 2, 32}, "32-bit"},
      {{8192, 1, 32}, "widest accepted"},
      {{1, 8192, 24}, "tallest accepted"},
      {{4001, 10, 24}, "wider than 4000"},
      {{2, 3, 24, 108}, "V4 header"},
      {{2, 3, 32, 124}, "V5 header"},
      {{2, 2, 24, 40, 0, 70}, "pixels after a gap"},
      {{3, 2, 24, 40, 0, -1, 3}, "last row without its padding"},
  };
  for (const Case& c : cases) {
    std::string path = WriteTestFile("in.bmp", MakeBmp(c.shape));
    vl::VideoFile vf{};
    ASSERT_EQ(vl::VideoFileOpenBitmap(path.c_str(), &vf), 0) << c.what;
    EXPECT_EQ(vf.handler, vl::kHandlerBitmap);
    EXPECT_EQ(vf.open, 1);
    EXPECT_EQ(vf.width, uint32_t(c.shape.width)) << c.what;
    EXPECT_EQ(vf.height, uint32_t(std::abs(c.shape.height))) << c.what;
    EXPECT_EQ(vf.length, 0.0f);
    ASSERT_NE(vf.frameFormat, nullptr);
    EXPECT_EQ(vf.frameFormat->size, 40u) << c.what;
    EXPECT_EQ(vf.frameFormat->bitCount, c.shape.bits);
    EXPECT_EQ(vf.frameFormat->height, int32_t(vf.height)) << c.what;
    EXPECT_EQ(vf.frameFormat->compression, 0u) << c.what;
    EXPECT_EQ(vf.frameFormat->sizeImage, vf.width * vf.height * c.shape.bits / 8u) << c.what;
    EXPECT_EQ(FramePixels(vf), mediatest::PackedPixels(c.shape)) << c.what;
    vl::VideoFileClose(&vf);
    EXPECT_EQ(vf.frame, nullptr);
  }
}

TEST(BitmapReader, RefusesWhatItCannotServe) {
  struct Case {
    BmpShape shape;
    int code;
    const char* what;
  } cases[] = {
      {{8193, 10, 24}, -3, "too wide"},
      {{10, 8193, 24}, -3, "too tall"},
      {{10, -8193, 24}, -3, "too tall, top-down"},
      {{3, 2, 8}, -3, "8-bit"},
      {{3, 2, 16}, -3, "16-bit"},
      {{3, 2, 24, 40, 1}, -3, "RLE compressed"},
      {{0, 2, 24}, -3, "no width"},
      {{3, 2, 24, 12, 0, 60}, -3, "old 12-byte header"},
      {{3, 2, 24, 40, 0, 20}, -3, "pixel offset inside the headers"},
      {{3, 2, 24, 40, 0, 5000, 25}, -3, "pixel offset past the end"},
      {{3, 2, 24, 40, 0, -1, 4}, -6, "last row one byte short"},
      {{3, 2, 24, 40, 0, -1, 12}, -6, "last row missing"},
  };
  for (const Case& c : cases) {
    std::string path = WriteTestFile("bad.bmp", MakeBmp(c.shape));
    vl::VideoFile vf{};
    EXPECT_EQ(vl::VideoFileOpenBitmap(path.c_str(), &vf), c.code) << c.what;
    EXPECT_EQ(vf.open, 0) << c.what;
    EXPECT_EQ(vf.frame, nullptr) << c.what;
    vl::VideoFileClose(&vf);
  }
  vl::VideoFile vf{};
  std::string lowest = MakeBmp({3, 2, 24});
  const int32_t intMin = INT32_MIN;
  std::memcpy(&lowest[22], &intMin, 4);  // a height that has no negation
  EXPECT_EQ(vl::VideoFileOpenBitmap(WriteTestFile("lowest.bmp", lowest).c_str(), &vf), -3);
  std::string headersOnly = WriteTestFile("short.bmp", MakeBmp({3, 2, 24}).substr(0, 50));
  EXPECT_EQ(vl::VideoFileOpenBitmap(headersOnly.c_str(), &vf), -2);
  EXPECT_EQ(vl::VideoFileOpenBitmap((vltest::TestDir() + "/none.bmp").c_str(), &vf), -1);
  EXPECT_EQ(vl::VideoFileOpenBitmap("/dev/zero", &vf), -1);
}

// Every header version, masks or none, top-down or bottom-up: one frame,
// bottom row first, served as a plain 40-byte uncompressed header.
TEST(BitmapReader, EveryHeaderVersionAndRowOrderGivesTheSameFrame) {
  using mediatest::kBgraMasks;
  using mediatest::kBiBitfields;
  const std::array<uint32_t, 4> noAlpha = {kBgraMasks[0], kBgraMasks[1], kBgraMasks[2], 0};
  struct Case {
    uint16_t bits;
    uint32_t headerSize;
    uint32_t compression;
    std::array<uint32_t, 4> masks;
    const char* what;
  } cases[] = {
      {24, 40, 0, {}, "24-bit"},
      {32, 40, 0, {}, "32-bit"},
      {24, 124, 0, {}, "24-bit, V5 header"},
      {32, 40, kBiBitfields, kBgraMasks, "masks after a 40-byte header"},
      {32, 52, kBiBitfields, kBgraMasks, "V2 header"},
      {32, 56, kBiBitfields, kBgraMasks, "V3 header"},
      {32, 56, kBiBitfields, noAlpha, "V3 header, no alpha mask"},
      {32, 108, kBiBitfields, kBgraMasks, "V4 header"},
      {32, 124, kBiBitfields, kBgraMasks, "V5 header"},
      {32, 124, kBiBitfields, noAlpha, "V5 header, no alpha mask"},
  };
  for (const Case& c : cases) {
    for (int32_t height : {3, -3}) {
      SCOPED_TRACE(std::string(c.what) + (height < 0 ? ", top-down" : ", bottom-up"));
      const BmpShape shape{5, height, c.bits, c.headerSize, c.compression, -1, 0, c.masks};
      vl::VideoFile vf{};
      ASSERT_EQ(vl::VideoFileOpenBitmap(WriteTestFile("version.bmp", MakeBmp(shape)).c_str(), &vf), 0);
      EXPECT_EQ(vf.width, 5u);
      EXPECT_EQ(vf.height, 3u);
      EXPECT_EQ(vf.frameFormat->size, 40u);
      EXPECT_EQ(vf.frameFormat->height, 3);
      EXPECT_EQ(vf.frameFormat->compression, 0u);
      EXPECT_EQ(FramePixels(vf), mediatest::PackedPixels({5, 3, c.bits}));
      vl::VideoFileClose(&vf);
    }
  }
}

TEST(BitmapReader, MasksOtherThanPlainBgraAreRefused) {
  using mediatest::kBgraMasks;
  using mediatest::kBiBitfields;
  const std::array<uint32_t, 4> rgba = {0x000000FFu, 0x0000FF00u, 0x00FF0000u, 0xFF000000u};
  const std::array<uint32_t, 4> oddAlpha = {kBgraMasks[0], kBgraMasks[1], kBgraMasks[2], 0x80000000u};
  const std::array<uint32_t, 4> rgb565 = {0xF800u, 0x07E0u, 0x001Fu, 0};
  struct Case {
    BmpShape shape;
    int code;
    const char* what;
  } cases[] = {
      {{3, 2, 32, 40, kBiBitfields, -1, 0, rgba}, -3, "red and blue swapped"},
      {{3, 2, 32, 124, kBiBitfields, -1, 0, oddAlpha}, -3, "one bit of alpha"},
      {{3, 2, 32, 108, kBiBitfields, -1, 0, {}}, -3, "no masks at all"},
      {{3, 2, 16, 40, kBiBitfields, -1, 0, rgb565}, -3, "16-bit 5-6-5"},
      {{3, 2, 24, 40, kBiBitfields, -1, 0, kBgraMasks}, -3, "masks on 24 bits"},
      {{3, 2, 32, 64, kBiBitfields, -1, 0, kBgraMasks}, -3, "64-byte header: not masks"},
      {{3, 2, 32, 40, kBiBitfields, 58, 0, kBgraMasks}, -3, "pixels over the masks"},
      {{3, 2, 32, 40, 6, -1, 0, kBgraMasks}, -3, "alpha bit fields"},
      {{3, -2, 32, 124, kBiBitfields, -1, 5, kBgraMasks}, -6, "top-down, pixels cut short"},
  };
  for (const Case& c : cases) {
    vl::VideoFile vf{};
    EXPECT_EQ(vl::VideoFileOpenBitmap(WriteTestFile("masks.bmp", MakeBmp(c.shape)).c_str(), &vf), c.code)
        << c.what;
    EXPECT_EQ(vf.open, 0) << c.what;
    vl::VideoFileClose(&vf);
  }
  // Masks cut off by the end of the file are headers cut short.
  std::string cut = MakeBmp({3, 2, 32, 40, kBiBitfields, -1, 0, kBgraMasks}).substr(0, 60);
  vl::VideoFile vf{};
  EXPECT_EQ(vl::VideoFileOpenBitmap(WriteTestFile("cutmasks.bmp", cut).c_str(), &vf), -2);
}

VlBitmapInfoHeader FrameHeader(int width, int height, int bits) {
  VlBitmapInfoHeader h{};
  h.size = 40;
  h.width = width;
  h.height = height;
  h.planes = 1;
  h.bitCount = uint16_t(bits);
  h.sizeImage = uint32_t(width * height * bits / 8);
  return h;
}

std::vector<uint8_t> Counting(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t(i * 3 + 1);
  return v;
}

TEST(BmpWriter, WritesPaddedRowsInOrderOrFlipped) {
  const int width = 3, height = 2;
  std::vector<uint8_t> pixels = Counting(width * height * 3);
  VlBitmapInfoHeader h = FrameHeader(width, height, 24);
  std::string path = vltest::TestDir() + "/out.bmp";
  for (int flip : {0, 1}) {
    ASSERT_EQ(vl::WriteBMP2(path.c_str(), &h, pixels.data(), flip), 0);
    std::string file = vltest::ReadFile(path);
    ASSERT_EQ(file.size(), 54u + 2 * 12);
    EXPECT_EQ(file.substr(0, 2), "BM");
    uint32_t fileSize, offset, headerSize, imageSize;
    std::memcpy(&fileSize, &file[2], 4);
    std::memcpy(&offset, &file[10], 4);
    std::memcpy(&headerSize, &file[14], 4);
    std::memcpy(&imageSize, &file[34], 4);
    EXPECT_EQ(fileSize, file.size());
    EXPECT_EQ(offset, 54u);
    EXPECT_EQ(headerSize, 40u);
    EXPECT_EQ(imageSize, 24u);
    for (int row = 0; row < height; ++row) {
      int memoryRow = flip ? height - 1 - row : row;
      std::string expected(reinterpret_cast<const char*>(&pixels[memoryRow * 9]), 9);
      EXPECT_EQ(file.substr(54 + row * 12, 9), expected) << "flip " << flip << " row " << row;
      EXPECT_EQ(file.substr(54 + row * 12 + 9, 3), std::string(3, '\0'));
    }
  }
}

TEST(BmpWriter, SizesComeFromThePictureNotTheCallersFields) {
  // A stale image size and a larger header size in the caller's header do
  // not reach the file: sizes follow width, height and stride.
  const int width = 5, height = 480;
  std::vector<uint8_t> pixels = Counting(width * height * 4);
  VlBitmapInfoHeader h = FrameHeader(width, height, 32);
  h.size = 124;
  h.sizeImage = 7;
  std::string path = vltest::TestDir() + "/sizes.bmp";
  ASSERT_EQ(vl::WriteBMP2(path.c_str(), &h, pixels.data(), 0), 0);
  std::string file = vltest::ReadFile(path);
  EXPECT_EQ(file.size(), 54u + 480 * 5 * 4);
  uint32_t fileSize, headerSize, imageSize;
  std::memcpy(&fileSize, &file[2], 4);
  std::memcpy(&headerSize, &file[14], 4);
  std::memcpy(&imageSize, &file[34], 4);
  EXPECT_EQ(fileSize, file.size());
  EXPECT_EQ(headerSize, 40u);
  EXPECT_EQ(imageSize, 480u * 5 * 4);
}

TEST(BmpWriter, WhatItWritesReadsBackEqual) {
  for (int bits : {24, 32}) {
    const int width = 7, height = 5;
    std::vector<uint8_t> pixels = Counting(width * height * bits / 8);
    VlBitmapInfoHeader h = FrameHeader(width, height, bits);
    std::string path = vltest::TestDir() + "/roundtrip.bmp";
    ASSERT_EQ(vl::WriteBMP2(path.c_str(), &h, pixels.data(), 0), 0);
    vl::VideoFile vf{};
    ASSERT_EQ(vl::VideoFileOpenBitmap(path.c_str(), &vf), 0);
    EXPECT_EQ(FramePixels(vf), pixels) << bits;
    EXPECT_EQ(vf.width, uint32_t(width));
    EXPECT_EQ(vf.height, uint32_t(height));
    vl::VideoFileClose(&vf);
  }
}

TEST(BmpWriter, RefusesBadArgumentsWithAnErrorBox) {
  mediatest::MessageCapture messages;
  std::vector<uint8_t> pixels(64);
  VlBitmapInfoHeader good = FrameHeader(2, 2, 32);
  VlBitmapInfoHeader zero = good;
  zero.sizeImage = 0;
  VlBitmapInfoHeader noRows = good;
  noRows.height = 0;
  VlBitmapInfoHeader topDown = good;
  topDown.height = -2;
  VlBitmapInfoHeader eightBit = good;
  eightBit.bitCount = 8;
  std::string path = vltest::TestDir() + "/refused.bmp";
  EXPECT_EQ(vl::WriteBMP2(path.c_str(), nullptr, pixels.data(), 0), -1);
  EXPECT_EQ(vl::WriteBMP2(path.c_str(), &zero, pixels.data(), 0), -2);
  EXPECT_EQ(vl::WriteBMP2(path.c_str(), &noRows, pixels.data(), 0), -2);
  EXPECT_EQ(vl::WriteBMP2(path.c_str(), &topDown, pixels.data(), 0), -2);
  EXPECT_EQ(vl::WriteBMP2(path.c_str(), &eightBit, pixels.data(), 0), -2);
  EXPECT_EQ(vl::WriteBMP2(path.c_str(), &good, nullptr, 0), -3);
  EXPECT_EQ(vl::WriteBMP2((vltest::TestDir() + "/no/such/dir.bmp").c_str(), &good, pixels.data(), 0), -4);
  struct stat st{};
  EXPECT_NE(stat(path.c_str(), &st), 0);  // no refused call created the file
  ASSERT_EQ(messages.boxes.size(), 7u);
  EXPECT_EQ(messages.boxes[0].second, "Internal error! Null format pointer in WriteBMP2()");
  EXPECT_EQ(messages.boxes[1].second, "Internal error! Zero bitmap size in WriteBMP2()");
  EXPECT_EQ(messages.boxes[5].second, "Internal error! Null bitmap data pointer in WriteBMP2()");
  EXPECT_EQ(messages.boxes[6].first, VL_LOG_ERROR);
  EXPECT_EQ(messages.boxes[6].second.rfind("Unable to create bitmap file '", 0), 0u);
}

TEST(BmpWriter, AFailedWriteIsReportedAndLeavesTheOldFileAsItWas) {
  const std::string path = vltest::TestDir() + "/kept.bmp";
  const std::string old = "an earlier picture";
  vltest::WriteFile(path, old);
  std::vector<uint8_t> pixels(64 * 64 * 4);
  VlBitmapInfoHeader h = FrameHeader(64, 64, 32);
  mediatest::MessageCapture messages;
  {
    vltest::FileSizeLimit limit(4096);  // the new file cannot be written whole
    EXPECT_EQ(vl::WriteBMP2(path.c_str(), &h, pixels.data(), 0), -5);
  }
  EXPECT_EQ(vltest::ReadFile(path), old);
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].second, "Unable to write bitmap file '" + path + "'");
}

TEST(BmpWriter, ADeviceIsNeverWrittenOrReplaced) {
  mediatest::MessageCapture messages;
  std::vector<uint8_t> pixels(64 * 64 * 4);
  VlBitmapInfoHeader h = FrameHeader(64, 64, 32);
  struct stat before {};
  ASSERT_EQ(stat("/dev/full", &before), 0);
  EXPECT_EQ(vl::WriteBMP2("/dev/full", &h, pixels.data(), 0), -4);
  struct stat after {};
  ASSERT_EQ(stat("/dev/full", &after), 0);
  EXPECT_TRUE(S_ISCHR(after.st_mode));
  EXPECT_EQ(after.st_rdev, before.st_rdev);
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].second, "Unable to create bitmap file '/dev/full'");
}

}  // namespace
