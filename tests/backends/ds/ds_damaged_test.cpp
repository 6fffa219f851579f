// Files that are damaged, cut short or not what they claim: the module
// answers with codes and never reads outside what it holds (the suite runs
// under AddressSanitizer).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "backends/contract/vl_backend.h"
#include "tests/backends/ds/ds_media.h"

namespace dstest {
namespace {

using DsDamagedFile = DsModuleTest;

struct Damage {
  const char* name;
  std::function<void(std::vector<uint8_t>&)> apply;
};

// Fills bytes [from, to) of the file (clamped to it) with `value`.
void Fill(std::vector<uint8_t>& bytes, size_t from, size_t to, uint8_t value) {
  for (size_t i = from; i < std::min(to, bytes.size()); ++i) bytes[i] = value;
}

TEST_F(DsDamagedFile, FailsOrReadsWithinBounds) {
  const std::vector<uint8_t> good = ReadBytes(VideoWithAudio());
  ASSERT_GT(good.size(), 20000u);
  const std::string text(good.begin(), good.end());
  const size_t movi = text.find("movi");
  const size_t idx1 = text.rfind("idx1");
  ASSERT_NE(movi, std::string::npos);
  ASSERT_NE(idx1, std::string::npos);
  const Damage damages[] = {
      {"cut inside the headers", [](auto& b) { b.resize(200); }},
      {"cut half way", [](auto& b) { b.resize(b.size() / 2); }},
      {"cut just before the index", [&](auto& b) { b.resize(idx1); }},
      {"headers overwritten", [](auto& b) { Fill(b, 24, 400, 0xFF); }},
      {"stream headers zeroed", [&](auto& b) { Fill(b, 100, movi, 0); }},
      {"index scrambled", [&](auto& b) { for (size_t i = idx1 + 8; i < b.size(); ++i) b[i] = uint8_t(i * 131); }},
      {"data scrambled", [&](auto& b) { for (size_t i = movi + 200; i < idx1; i += 7) b[i] ^= 0x5A; }},
      {"riff header only", [](auto& b) { b.resize(12); }},
      {"empty", [](auto& b) { b.clear(); }},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    std::vector<uint8_t> bytes = good;
    damage.apply(bytes);
    const std::string path = backendtest::ClipPath(std::string("damaged-") +
                                                    std::to_string(&damage - damages) + ".avi");
    WriteBytes(path, bytes);
    for (bool audioOnly : {false, true}) {
      DSstruct rec = FreshRecord(audioOnly);
      const int opened = DsOpen(path.c_str(), &rec);
      if (opened != 0) {
        EXPECT_LT(opened, 0);
        EXPECT_EQ(rec.internal, nullptr);
        EXPECT_EQ(DsClose(&rec), 0);
        continue;
      }
      EXPECT_TRUE(rec.hasVideo == 1 || rec.hasAudio == 1);
      for (float t = 0; t <= rec.duration + 0.1f && t < 10; t += 0.12f) {
        const int frame = DsGetFrame(&rec, t);
        EXPECT_TRUE(frame == 0 || frame == -99 || frame == -3) << frame << " at " << t;
        if (frame == 0) {
          // The whole picture is readable (a copy checked by ASan).
          const std::vector<uint8_t> copy(rec.frame, rec.frame + rec.frameHeader.sizeImage);
          EXPECT_EQ(copy.size(), size_t(rec.frameHeader.width) * rec.frameHeader.height * 3);
        }
        const int audio = DsGetAudio(&rec, t, 0.12f);
        EXPECT_TRUE(audio == 0 || audio == -99 || audio == -4) << audio << " at " << t;
        if (audio == 0 && rec.audioBytes > 0) {
          const std::vector<uint8_t> copy(rec.audio, rec.audio + rec.audioBytes);
          EXPECT_LE(rec.audioBytes, uint32_t(0.13 * rec.audioFormat.avgBytesPerSec));
          EXPECT_EQ(rec.audioBytes % rec.audioFormat.blockAlign, 0u);
        } else if (audio != 0) {
          EXPECT_EQ(rec.audioBytes, 0u);
        }
      }
      EXPECT_EQ(DsClose(&rec), 0);
      EXPECT_EQ(rec.internal, nullptr);
    }
  }
}

}  // namespace
}  // namespace dstest
