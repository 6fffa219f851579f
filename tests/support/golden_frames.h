// Golden frames: whole pictures kept as FNV-1a checksums in the tests'
// tables. A frame whose checksum differs is written as a BMP for a human
// to look at, and the failure names the checksum it has, so that after an
// intended change of the pictures the new value can be pasted in once the
// written frames have been looked at.
#pragma once

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/media/bitmap_file.h"
#include "tests/support/test_env.h"

namespace vltest {

inline uint64_t Fnv1a64(const uint8_t* bytes, size_t size) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < size; ++i) {
    hash ^= bytes[i];
    hash *= 0x100000001b3ull;
  }
  return hash;
}

inline std::string Hex(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%016" PRIx64, value);
  return text;
}

// A packed, bottom-up frame of 3 or 4 bytes a pixel written as
// <folder>/<name>.bmp beside the test process's own TMPDIR: that folder is
// removed when the tests end, and the frames are there to be looked at
// afterwards. The path written, or "(not written)".
inline std::string WriteFrameForHuman(const uint8_t* bytes, int width, int height,
                                      int bytesPerPixel, const std::string& folder,
                                      const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(TestDir()).parent_path() / folder;
  std::error_code ignored;
  std::filesystem::create_directories(dir, ignored);
  const std::string path = (dir / (name + ".bmp")).string();
  const VlBitmapInfoHeader header = vl::PackedFrameHeader(
      uint32_t(width), uint32_t(height), uint16_t(bytesPerPixel * 8));
  if (vl::WriteBMP2(path.c_str(), &header, bytes, 0) != 0) return "(not written)";
  return path;
}

// Success when the frame's checksum is the golden one; otherwise the frame
// is written out (as above) and the failure says where, with the checksum
// to paste once the picture is right.
inline ::testing::AssertionResult MatchesGolden(const uint8_t* bytes, int width, int height,
                                                int bytesPerPixel, uint64_t golden,
                                                const std::string& folder,
                                                const std::string& name) {
  const uint64_t checksum =
      Fnv1a64(bytes, size_t(width) * size_t(height) * size_t(bytesPerPixel));
  if (checksum == golden) return ::testing::AssertionSuccess();
  const std::string path = WriteFrameForHuman(bytes, width, height, bytesPerPixel, folder, name);
  return ::testing::AssertionFailure() << name << " has checksum " << Hex(checksum) << ", golden "
                                       << Hex(golden) << "; frame written to " << path;
}

}  // namespace vltest
