// Audio by time: chunks join exactly, requests elsewhere reposition and are
// still right, audio that starts late is preceded by silence, and frames
// fetched in between disturb none of it.
#include <algorithm>
#include <cstring>
#include <vector>

#include "tests/backends/wm9/wm9_support.h"

namespace {

using wm9test::Diagnostics;
using wm9test::NotesSince;

constexpr int kRate = 44100;
constexpr int kBlock = 4;  // 16-bit stereo

class Wm9Audio : public wm9test::Module {
 protected:
  static std::vector<uint8_t> Fetch(WM9struct& rec, float start, float duration) {
    EXPECT_EQ(WM9GetAudio(&rec, start, duration), 0) << start;
    if (!rec.audio) return {};
    return std::vector<uint8_t>(rec.audio, rec.audio + rec.audioBytes);
  }
  // Bytes [first, first + count) samples of a reference.
  static std::vector<uint8_t> Slice(const std::vector<uint8_t>& all, int64_t first, int64_t count) {
    return std::vector<uint8_t>(all.begin() + first * kBlock, all.begin() + (first + count) * kBlock);
  }
};

TEST_F(Wm9Audio, ChunksJoinIntoWhatOneLongRequestGives) {
  const std::string path = wm9test::AsfClip("audio-chunks.wmv", 75, "25", true);
  WM9struct rec{};
  ASSERT_EQ(WM9Open(path.c_str(), &rec), 0) << Diagnostics();
  ASSERT_EQ(rec.audioFormat.samplesPerSec, uint32_t(kRate));
  ASSERT_EQ(rec.audioFormat.blockAlign, kBlock);
  const std::vector<uint8_t> whole = Fetch(rec, 0, 2.0f);
  ASSERT_EQ(whole.size(), size_t(2 * kRate * kBlock));
  for (float chunkRate : {25.0f, 30.0f, 50.0f}) {
    SCOPED_TRACE(chunkRate);
    WM9Seek(&rec, 0);
    std::vector<uint8_t> joined;
    const std::string before = Diagnostics();
    for (int n = 0; joined.size() < whole.size(); ++n) {
      const std::vector<uint8_t> chunk = Fetch(rec, float(n) / chunkRate, 1.0f / chunkRate);
      ASSERT_FALSE(chunk.empty());
      joined.insert(joined.end(), chunk.begin(), chunk.end());
    }
    EXPECT_EQ(NotesSince(before).find("Audio Seek"), std::string::npos) << NotesSince(before);
    joined.resize(whole.size());
    EXPECT_TRUE(joined == whole);
  }
  WM9Close(&rec);
}

TEST_F(Wm9Audio, RequestsElsewhereRepositionAndAreStillRight) {
  const std::string path = wm9test::AsfClip("audio-jumps.wmv", 75, "25", true);
  WM9struct rec{};
  ASSERT_EQ(WM9Open(path.c_str(), &rec), 0) << Diagnostics();
  const std::vector<uint8_t> whole = Fetch(rec, 0, 2.5f);
  const struct {
    float start;
    const char* note;
  } cases[] = {
      {0.40f, ""},  // where the chunks before it ended
      {0.46f, ": Audio Seek (Skip forward) to 0.46"},
      {0.50f, ""},
      {0.52f, "Audio Seek (SetRange) to 0.520"},  // 20 ms before the last end
      {0.555f, ""},                               // 5 ms before: read again, not repositioned
      {2.00f, "Audio Seek (SetRange) to 2.000"},  // more than a second ahead
      {0.10f, "Audio Seek (SetRange) to 0.100"},
  };
  WM9Seek(&rec, 0);
  for (int n = 0; n < 10; ++n) Fetch(rec, float(n) * 0.04f, 0.04f);
  for (const auto& c : cases) {
    const std::string before = Diagnostics();
    const std::vector<uint8_t> got = Fetch(rec, c.start, 0.04f);
    const int64_t first = int64_t(double(c.start) * kRate + 0.5);
    ASSERT_EQ(got.size(), size_t(0.04 * kRate) * kBlock) << c.start;
    EXPECT_TRUE(got == Slice(whole, first, int64_t(0.04 * kRate))) << c.start;
    const std::string notes = NotesSince(before);
    if (*c.note) {
      EXPECT_NE(notes.find(c.note), std::string::npos) << c.start << ": " << notes;
    } else {
      EXPECT_EQ(notes.find("Audio Seek"), std::string::npos) << c.start << ": " << notes;
    }
  }
  WM9Close(&rec);
}

TEST_F(Wm9Audio, LateAudioIsPrecededBySilence) {
  const std::string path = wm9test::AsfClip("audio-late.wmv", 50, "25", true, "0.5");
  WM9struct rec{};
  ASSERT_EQ(WM9Open(path.c_str(), &rec), 0) << Diagnostics();
  const std::vector<uint8_t> head = Fetch(rec, 0, 1.0f);
  ASSERT_EQ(head.size(), size_t(kRate * kBlock));
  // The sine starts just under half a second in (the encoder's start-up
  // takes a little of the offset); nothing of it is moved earlier.
  const size_t silent = size_t(0.4 * kRate) * kBlock;
  EXPECT_TRUE(std::all_of(head.begin(), head.begin() + long(silent), [](uint8_t b) { return b == 0; }));
  EXPECT_FALSE(std::all_of(head.begin() + long(size_t(0.6 * kRate) * kBlock), head.end(),
                           [](uint8_t b) { return b == 0; }));
  // And the sound there is what a request from there gives.
  const std::vector<uint8_t> later = Fetch(rec, 0.6f, 0.2f);
  EXPECT_TRUE(later == Slice(head, int64_t(0.6f * kRate + 0.5f), int64_t(later.size() / kBlock)));
  WM9Close(&rec);
}

TEST_F(Wm9Audio, FramesBetweenChunksChangeNothing) {
  const std::string path = wm9test::AsfClip("audio-frames.wmv", 50, "25", true);
  WM9struct rec{};
  ASSERT_EQ(WM9Open(path.c_str(), &rec), 0) << Diagnostics();
  const std::vector<uint8_t> whole = Fetch(rec, 0, 1.6f);
  // The frames this file shows at those times, fetched alone. (The video
  // of this file starts a little late, after the encoder's start-up.)
  std::vector<int> alone(40);
  for (int frame = 0; frame < 40; ++frame) {
    ASSERT_EQ(WM9GetFrame(&rec, float(frame / 25.0)), 0);
    alone[size_t(frame)] = wm9test::FrameNumber(rec);
    EXPECT_GE(alone[size_t(frame)], 0);
  }
  WM9Seek(&rec, 0);
  WM9SetPlaybackRate(&rec, 25);
  std::vector<uint8_t> joined;
  // Frames jump about (backwards too) while audio goes on in order.
  for (int n = 0; n < 40; ++n) {
    const int frame = (n * 17) % 40;
    ASSERT_EQ(WM9GetFrame(&rec, float(frame / 25.0)), 0);
    EXPECT_EQ(wm9test::FrameNumber(rec), alone[size_t(frame)]);
    const std::vector<uint8_t> chunk = Fetch(rec, float(n) / 25.0f, 0.04f);
    joined.insert(joined.end(), chunk.begin(), chunk.end());
  }
  EXPECT_TRUE(joined == whole);
  WM9Close(&rec);
}

TEST_F(Wm9Audio, NothingToDeliver) {
  const std::string path = wm9test::WmaClip("audio-nothing.wma", 1.0);
  WM9struct rec{};
  ASSERT_EQ(WM9Open(path.c_str(), &rec), 0) << Diagnostics();
  const struct {
    float start, duration;
  } cases[] = {{rec.duration, 0.04f}, {rec.duration + 1, 0.04f}, {0.5f, 0}, {0.5f, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(WM9GetAudio(&rec, c.start, c.duration), -99) << c.start << " " << c.duration;
    EXPECT_EQ(rec.audioBytes, 0u);
  }
  // The end cuts a request short.
  ASSERT_EQ(WM9GetAudio(&rec, rec.duration - 0.02f, 1.0f), 0);
  EXPECT_LE(rec.audioBytes, uint32_t(0.021 * kRate) * kBlock);
  WM9Close(&rec);
  EXPECT_EQ(WM9GetAudio(&rec, 0, 0.04f), -1);
}

}  // namespace
