// Small real files for the main window logic's tests, made at test time
// below the process's own folder (TMPDIR, set by the test main): a short
// MP4 from the ffmpeg command line, BMP stills and text files.
#pragma once

#include <stdlib.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <string>

#include "tests/support/ffmpeg_cli.h"

namespace vlmaintest {

// A new folder below the process's own.
inline QString FreshFolder(const char* name) {
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + name + "-XXXXXX";
  if (!mkdtemp(pattern.data())) return {};
  return QString::fromStdString(pattern);
}

inline bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A movie of the given length in whole seconds: 64 x 48, 10 frames a
// second, MPEG-4 video in an MP4 file.
inline bool MakeMovie(const QString& path, int seconds) {
  return vltest::RunFfmpeg({"-f", "lavfi", "-i",
                            "color=c=red:s=64x48:r=10:d=" + std::to_string(seconds), "-c:v",
                            "mpeg4", "-q:v", "5", path.toStdString()});
}

// A 24-bit BMP of one colour, rows bottom-up and padded to 4 bytes.
inline QByteArray SolidBmp(int width, int height, uint32_t rgb) {
  const int stride = (width * 3 + 3) / 4 * 4;
  QByteArray file(54 + stride * height, '\0');
  auto put32 = [&](int at, uint32_t value) {
    for (int i = 0; i < 4; ++i) file[at + i] = char(value >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, uint32_t(file.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, uint32_t(width));
  put32(22, uint32_t(height));
  file[26] = 1;
  file[28] = 24;
  put32(34, uint32_t(stride * height));
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column) {
      const int at = 54 + row * stride + column * 3;
      file[at] = char(rgb & 0xFF);
      file[at + 1] = char((rgb >> 8) & 0xFF);
      file[at + 2] = char((rgb >> 16) & 0xFF);
    }
  return file;
}

}  // namespace vlmaintest
