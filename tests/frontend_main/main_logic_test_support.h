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

#include "tests/frontend/qt_test_files.h"
#include "tests/support/bmp_bytes.h"
#include "tests/support/ffmpeg_cli.h"

namespace vlmaintest {

using vlqttest::FreshFolder;
using vlqttest::WriteFile;

// A movie of the given length in whole seconds: 64 x 48, 10 frames a
// second, MPEG-4 video in an MP4 file.
inline bool MakeMovie(const QString& path, int seconds) {
  return vltest::RunFfmpeg({"-f", "lavfi", "-i",
                            "color=c=red:s=64x48:r=10:d=" + std::to_string(seconds), "-c:v",
                            "mpeg4", "-q:v", "5", path.toStdString()});
}

// A 24-bit BMP of one colour (0xRRGGBB).
inline QByteArray SolidBmp(int width, int height, uint32_t rgb) {
  return QByteArray::fromStdString(vltest::SolidBmpBytes(width, height, rgb));
}

}  // namespace vlmaintest
