// What the media tests share: the stand-in backend modules, a scripted AVI
// reader, captured messages and run-log lines, and BMP files made in code.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/api/velmora.h"
#include "engine/core/engine_info.h"
#include "engine/media/avi_port.h"
#include "engine/media/backend_loader.h"
#include "engine/media/video_file.h"
#include "tests/support/engine_messages.h"
#include "tests/support/test_env.h"

namespace mediatest {

// Sets the stand-in backend `tag` ("WM9", "QT" or "DS") to answer as `text`
// says (see test_backend.c). Cleared by the next MediaLayer's end.
inline void Control(const char* tag, const std::string& text) {
  setenv((std::string("VLTEST_") + tag).c_str(), text.c_str(), 1);
}

inline void ClearControls() {
  for (const char* tag : {"WM9", "QT", "DS"}) unsetenv((std::string("VLTEST_") + tag).c_str());
}

// Which build of each module the plugin folder holds: "complete",
// "incomplete" (one function missing) or null for none.
struct Modules {
  const char* wm = "complete";
  const char* qt = "complete";
  const char* ds = "complete";
};

// The media layer started on a plugin folder made of the chosen modules,
// and ended again (unloading them) at the end of the scope.
class MediaLayer {
 public:
  explicit MediaLayer(Modules modules = {}) {
    dir_ = vltest::MakeTempSubdir("plugins");
    Link(modules.wm, "VLWM9.so");
    Link(modules.qt, "VLQT.so");
    Link(modules.ds, "VLDS.so");
    callLog_ = dir_ + "/calls.txt";
    setenv("VL_PLUGIN_DIR", dir_.c_str(), 1);
    setenv("VLTEST_CALLS", callLog_.c_str(), 1);
    vl::VideoFileInit();
  }
  ~MediaLayer() {
    while (vl::MediaInitCount() > 0) vl::VideoFileEnd();
    unsetenv("VL_PLUGIN_DIR");
    unsetenv("VLTEST_CALLS");
    ClearControls();
  }
  MediaLayer(const MediaLayer&) = delete;
  MediaLayer& operator=(const MediaLayer&) = delete;

  std::vector<std::string> calls() const { return vltest::ReadLines(callLog_); }
  void clearCalls() const { unlink(callLog_.c_str()); }
  const std::string& dir() const { return dir_; }

 private:
  void Link(const char* variant, const char* file) {
    if (!variant) return;
    std::string target = std::string(VL_TEST_PLUGIN_ROOT) + "/" + variant + "/" + file;
    if (symlink(target.c_str(), (dir_ + "/" + file).c_str()) != 0) std::abort();
  }
  std::string dir_;
  std::string callLog_;
};

// Lines of `calls` that begin with `prefix`.
inline std::vector<std::string> Matching(const std::vector<std::string>& calls,
                                         const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& line : calls)
    if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
  return out;
}

using vltest::MessageCapture;

using vltest::LogTail;

// An AVI reader that answers as a test tells it.
struct ScriptedAvi {
  int open = 0;
  bool video = true;
  bool audio = true;
  int getFrame = 0;
  bool noPixels = false;
  int getAudio = 0;
  uint32_t audioBytes = 400;
  int create = 0;
  int putFrame = 0;
  int putAudio = 0;
  std::string failureReason;
  int opens = 0, closes = 0, frames = 0, audioCalls = 0, streams = 0;
  std::vector<std::string> writes;
};

inline ScriptedAvi g_avi;

namespace detail {
inline int Open(vl::AviRecord* rec, const char*, bool) {
  ++g_avi.opens;
  *rec = vl::AviRecord{};
  if (g_avi.open != 0) return g_avi.open;
  rec->hasVideo = g_avi.video;
  rec->hasAudio = g_avi.audio;
  rec->length = 12.5f;
  rec->frameHeader = VlBitmapInfoHeader{40, 6, 2, 1, 24, 0, 36, 0, 0, 0, 0};
  rec->audioFormat.formatTag = VL_PCM_FORMAT_TAG;
  rec->audioFormat.channels = 1;
  rec->internal = std::calloc(1, 36 + 4096);
  return 0;
}
inline int Begin(vl::AviRecord*, float, float) { return ++g_avi.streams, 0; }
inline int GetFrame(vl::AviRecord* rec, float) {
  ++g_avi.frames;
  rec->frame = nullptr;
  if (!rec->hasVideo) return -99;
  if (g_avi.getFrame != 0 || g_avi.noPixels) return g_avi.getFrame;
  rec->frame = static_cast<uint8_t*>(rec->internal);
  return 0;
}
inline int GetAudio(vl::AviRecord* rec, float, float) {
  ++g_avi.audioCalls;
  rec->audio = nullptr;
  if (!rec->hasAudio) return -99;
  if (g_avi.getAudio != 0) return g_avi.getAudio;
  rec->audio = static_cast<uint8_t*>(rec->internal) + 36;
  rec->audioBytes = g_avi.audioBytes;
  return 0;
}
inline int Create(vl::AviRecord* rec, const char* path) {
  g_avi.writes.push_back(std::string("create ") + path);
  if (g_avi.create != 0) return g_avi.create;
  rec->writer = 1;
  rec->internal = std::calloc(1, 16);
  return 0;
}
inline int PutFrame(vl::AviRecord*, int n, uint32_t bytes) {
  g_avi.writes.push_back("frame " + std::to_string(n) + " " + std::to_string(bytes));
  return g_avi.putFrame;
}
inline int PutAudio(vl::AviRecord* rec, int n) {
  g_avi.writes.push_back("audio " + std::to_string(n) + " " + std::to_string(rec->audioBytes));
  return g_avi.putAudio;
}
inline int Close(vl::AviRecord* rec) {
  ++g_avi.closes;
  std::free(rec->internal);
  rec->internal = nullptr;
  return 0;
}
inline const char* ErrorName(int) { return "scripted failure"; }
inline const char* FailureReason(const vl::AviRecord*) { return g_avi.failureReason.c_str(); }
// The scripted reader has no decoded pictures to pass on: every frame is drawn.
inline const vl::AviOperations kOps = {Open,     Begin,    GetFrame,  GetAudio,      Create,
                                       PutFrame, PutAudio, Close,     ErrorName,     FailureReason,
                                       nullptr, nullptr, nullptr};
}  // namespace detail

// Puts the scripted reader in place for a scope.
class ScriptedAviScope {
 public:
  ScriptedAviScope() {
    g_avi = ScriptedAvi{};
    vl::SetAviOperations(&detail::kOps);
  }
  ~ScriptedAviScope() { vl::SetAviOperations(nullptr); }
  ScriptedAviScope(const ScriptedAviScope&) = delete;
  ScriptedAviScope& operator=(const ScriptedAviScope&) = delete;
};

// A BMP file made in code. Pixel byte b of picture row r (counted from the
// bottom), column c is PixelByte(r, c, b); a negative height stores the same
// picture top row first.
struct BmpShape {
  int32_t width = 3;
  int32_t height = 2;
  uint16_t bits = 24;
  uint32_t headerSize = 40;
  uint32_t compression = 0;
  int64_t pixelOffset = -1;  // -1: right after the headers (and masks)
  size_t cutBytes = 0;       // bytes removed from the end
  // Red, green, blue and alpha masks, written with compression 3: inside
  // headers of 52 bytes and more, after a 40-byte one (red to blue only).
  std::array<uint32_t, 4> masks{};
};

inline constexpr uint32_t kBiBitfields = 3;
inline constexpr std::array<uint32_t, 4> kBgraMasks = {0x00FF0000u, 0x0000FF00u, 0x000000FFu,
                                                       0xFF000000u};

inline uint8_t PixelByte(int row, int column, int byte) {
  return uint8_t(row * 37 + column * 5 + byte + 1);
}

inline std::string MakeBmp(const BmpShape& shape) {
  const int bytesPerPixel = shape.bits / 8;
  const size_t rowBytes = size_t(shape.width > 0 ? shape.width : 0) * bytesPerPixel;
  const size_t stride = (rowBytes + 3) / 4 * 4;
  const size_t rows = size_t(shape.height > 0 ? shape.height : -int64_t(shape.height));
  const bool masksAfterHeader = shape.compression == kBiBitfields && shape.headerSize == 40;
  const uint32_t headersEnd = 14 + shape.headerSize + (masksAfterHeader ? 12 : 0);
  const uint32_t offset = shape.pixelOffset >= 0 ? uint32_t(shape.pixelOffset) : headersEnd;
  std::string file(std::max<size_t>(offset, headersEnd) + stride * rows, '\0');
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = char(v >> (8 * i));
  };
  auto put16 = [&](size_t at, uint16_t v) {
    file[at] = char(v);
    file[at + 1] = char(v >> 8);
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, uint32_t(file.size()));
  put32(10, offset);
  put32(14, shape.headerSize);
  put32(18, uint32_t(shape.width));
  put32(22, uint32_t(shape.height));
  put16(26, 1);
  put16(28, shape.bits);
  put32(30, shape.compression);
  put32(34, uint32_t(stride * rows));
  if (shape.compression == kBiBitfields)
    for (size_t i = 0; i < (masksAfterHeader ? 3u : 4u) && 54 + 4 * i < headersEnd; ++i)
      put32(54 + 4 * i, shape.masks[i]);
  if (offset >= headersEnd) {
    for (size_t r = 0; r < rows; ++r) {
      const int pictureRow = int(shape.height < 0 ? rows - 1 - r : r);
      for (size_t c = 0; c < rowBytes; ++c)
        file[offset + r * stride + c] =
            char(PixelByte(pictureRow, int(c / bytesPerPixel), int(c % bytesPerPixel)));
    }
  }
  file.resize(file.size() - std::min(shape.cutBytes, file.size()));
  return file;
}

// The packed pixels of MakeBmp's picture, bottom row first.
inline std::vector<uint8_t> PackedPixels(const BmpShape& shape) {
  std::vector<uint8_t> out;
  for (int64_t r = 0; r < std::abs(int64_t(shape.height)); ++r)
    for (int c = 0; c < shape.width; ++c)
      for (int b = 0; b < shape.bits / 8; ++b) out.push_back(PixelByte(int(r), c, b));
  return out;
}

// A file of `size` bytes (sparse past its first 32) that detection takes
// for the kind its first bytes name.
inline std::string SparseFile(const std::string& name, const std::string& head, uint64_t size) {
  std::string path = vltest::TestDir() + "/" + name;
  std::string start = head;
  start.resize(32, ' ');
  vltest::WriteFile(path, start);
  if (truncate(path.c_str(), off_t(size)) != 0) std::abort();
  return path;
}

inline std::string AviFile(uint64_t size = 4096) {
  return SparseFile("clip.avi", std::string("RIFF\0\0\0\0AVI LIST", 16), size);
}
inline std::string MovieFile() { return SparseFile("clip.mov", std::string("\0\0\0\x14" "ftypqt  ", 12), 64); }
inline std::string UnknownFile() { return SparseFile("clip.mkv", "\x1A\x45\xDF\xA3", 64); }

// The backend calls that opened something, without their paths.
inline std::vector<std::string> Opens(const std::vector<std::string>& calls) {
  std::vector<std::string> out;
  for (const std::string& line : calls) {
    size_t at = line.find(" Open");
    if (at == std::string::npos) continue;
    size_t end = line.find(' ', at + 1);
    if (line.compare(at + 5, 11, " audio-only") == 0) end = at + 16;
    out.push_back(line.substr(0, end));
  }
  return out;
}

inline std::string WriteTestFile(const std::string& name, const std::string& content) {
  std::string path = vltest::TestDir() + "/" + name;
  vltest::WriteFile(path, content);
  return path;
}

}  // namespace mediatest
