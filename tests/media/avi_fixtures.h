// AVI files made at test time for the AVI reader and writer tests: frames
// whose index is coded into the picture, and sound in several shapes.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/media/avi_state.h"
#include "tests/mediaio/fixtures.h"

namespace avitest {

inline constexpr int kW = 64;
inline constexpr int kH = 48;

// Frame i: the left half shows grey 8 + 15 (i mod 16), the right half grey
// 8 + 15 (i div 16), so 256 frames can be told apart through lossy codecs.
inline uint8_t LowGrey(int i) { return uint8_t(8 + 15 * (i % 16)); }
inline uint8_t HighGrey(int i) { return uint8_t(8 + 15 * (i / 16)); }

inline std::vector<uint8_t> IndexPicture(int i) {
  std::vector<uint8_t> px(size_t(kW) * kH * 4);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      uint8_t* p = &px[(size_t(y) * kW + x) * 4];
      p[0] = p[1] = p[2] = x < kW / 2 ? LowGrey(i) : HighGrey(i);
      p[3] = 255;
    }
  return px;
}

// The index shown by a packed 24-bit picture of kW x kH.
inline int IndexOf(const uint8_t* bgr) {
  const uint8_t* row = bgr + size_t(kH / 2) * kW * 3;
  const int low = int(std::lround((row[(kW / 4) * 3 + 1] - 8) / 15.0));
  const int high = int(std::lround((row[(3 * kW / 4) * 3 + 1] - 8) / 15.0));
  return high * 16 + low;
}

// `seconds` of index-coded MPEG-4 video at `fps` (whole) frames a second,
// with 16-bit stereo PCM at 44100 Hz when asked, made by mediaio's writer.
// `picture` makes frame i's top-down BGRA pixels (kW x kH).
inline std::string MakeIndexedAvi(const std::string& name, int seconds, int fps, bool audio,
                                  std::vector<uint8_t> (*picture)(int) = IndexPicture) {
  using namespace vl::mediaio;
  const std::string path = vltest::TestDir() + "/" + name;
  // mediaio's coded-AVI settings (MPEG-4 "XVID" at quantiser 2, 16-bit
  // stereo PCM) at this file's size, rate and sound.
  WriterSettings s = vltest::media::CodedAviSettings(audio);
  s.video.width = kW;
  s.video.height = kH;
  s.video.frameRate = {fps, 1};
  s.video.keyFrameInterval = fps;
  s.audio.sampleRate = 44100;
  Status st;
  auto writer = Writer::Create(path, s, &st);
  EXPECT_TRUE(writer) << st.message;
  if (!writer) return path;
  std::vector<int16_t> pcm(size_t(44100 / fps) * 2);
  int64_t sample = 0;
  for (int i = 0; i < seconds * fps; ++i) {
    std::vector<uint8_t> px = picture(i);
    EXPECT_TRUE(writer->writeVideo(px.data(), kW * 4).ok());
    if (!audio) continue;
    for (size_t k = 0; k < pcm.size(); k += 2, ++sample) {
      pcm[k] = int16_t(sample % 30000);
      pcm[k + 1] = int16_t(-(sample % 30000));
    }
    EXPECT_TRUE(writer->writeAudio(reinterpret_cast<uint8_t*>(pcm.data()), pcm.size() * 2).ok());
  }
  st = writer->finish();
  EXPECT_TRUE(st.ok()) << st.message;
  return path;
}

// An audio-only AVI of a 2 s tone made by the ffmpeg command line with the
// given audio arguments (codec, channels).
inline std::string MakeToneAvi(const std::string& name, std::vector<std::string> audioArgs) {
  const std::string path = vltest::TestDir() + "/" + name;
  std::vector<std::string> args = {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=2"};
  args.insert(args.end(), audioArgs.begin(), audioArgs.end());
  args.push_back(path);
  EXPECT_TRUE(vltest::media::RunFfmpeg(args)) << name;
  return path;
}

// An AVI record opened on a file and closed at the end of the scope.
struct OpenAvi {
  explicit OpenAvi(const std::string& path) { result = vl::AviOpen(&rec, path.c_str(), true); }
  ~OpenAvi() { vl::AviClose(&rec); }
  OpenAvi(const OpenAvi&) = delete;
  OpenAvi& operator=(const OpenAvi&) = delete;
  vl::AviRecord rec{};
  int result = 0;
};

// Where a four-character code first stands in a file, or npos.
inline size_t FindTag(const std::string& bytes, const char* tag, size_t from = 0) {
  return bytes.find(std::string(tag, 4), from);
}

inline uint32_t ReadU32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

inline void WriteU32(std::string* bytes, size_t at, uint32_t v) { std::memcpy(bytes->data() + at, &v, 4); }

}  // namespace avitest
