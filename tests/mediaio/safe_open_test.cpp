#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>

#include "tests/mediaio/fixtures.h"

namespace vltest::media {
namespace {

class SafeOpenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { avi_ = new std::string(MakeCodedAvi("good.avi")); }
  static void TearDownTestSuite() { delete avi_; }
  static std::string* avi_;
};
std::string* SafeOpenTest::avi_ = nullptr;

Status OpenStatus(const std::string& path, std::vector<std::string> formats) {
  Status st;
  auto r = Reader::Open(path, Formats(std::move(formats)), &st);
  EXPECT_FALSE(r) << path;
  EXPECT_FALSE(st.message.empty()) << path;
  return st;
}

// Nothing but a regular file is opened; a pipe or device would block or
// never end.
TEST_F(SafeOpenTest, OnlyRegularFilesOpen) {
  const std::string fifo = TestDir() + "/pipe.avi";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string toDevice = TestDir() + "/zero.avi";
  ASSERT_EQ(symlink("/dev/zero", toDevice.c_str()), 0);
  const std::string toGood = TestDir() + "/link.avi";
  ASSERT_EQ(symlink(avi_->c_str(), toGood.c_str()), 0);
  const std::string folder = MakeTempSubdir("folder.avi");

  const struct {
    std::string path;
    Code code;
  } refused[] = {
      {fifo, Code::kRefused},
      {toDevice, Code::kRefused},
      {folder, Code::kRefused},
      {"/dev/zero", Code::kRefused},
      {TestDir() + "/missing.avi", Code::kIoError},
      {"", Code::kInvalidArgument},
      {std::string("good.avi\0x", 10), Code::kInvalidArgument},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(OpenStatus(c.path, {"avi"}).code, c.code) << c.path;
  }
  Status st;
  EXPECT_TRUE(Reader::Open(toGood, Formats({"avi"}), &st))
      << st.message;  // a link to a file is fine
}

// The name is always a local path, never a URL or another protocol.
TEST_F(SafeOpenTest, NamesAreLocalPaths) {
  const std::string cwd = TestDir();
  ASSERT_EQ(chdir(cwd.c_str()), 0);
  for (const char* name :
       {"http://localhost/good.avi", "file:good.avi", "subfile,,start,0,end,0,,:good.avi", "pipe:0",
        "concat:good.avi|good.avi"}) {
    EXPECT_EQ(OpenStatus(name, {"avi"}).code, Code::kIoError) << name;
  }
}

// Playlists and scripts that open further files or URLs are refused: by
// the format list, and always for the formats that do it.
TEST_F(SafeOpenTest, PlaylistsAndScriptsAreRefused) {
  const std::string playlist = TestDir() + "/list.m3u8";
  WriteFile(playlist,
            "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2,\ngood.avi\n#EXTINF:2,\nfile:///etc/"
            "passwd\n#EXT-X-ENDLIST\n");
  const std::string script = TestDir() + "/list.ffconcat";
  WriteFile(script, "ffconcat version 1.0\nfile '" + *avi_ + "'\nfile '/etc/passwd'\n");
  const std::string disguised = TestDir() + "/playlist.avi";
  WriteFile(disguised, ReadFile(playlist));

  const struct {
    std::string path;
    std::vector<std::string> formats;
    Code code;
  } cases[] = {
      {playlist, {"hls"}, Code::kRefused},
      {script, {"concat"}, Code::kRefused},
      {playlist, {"avi", "mov", "mpegts", "matroska"}, Code::kUnsupported},
      {script, {"avi", "mov", "mpegts", "matroska"}, Code::kUnsupported},
      {disguised, {"avi"}, Code::kUnsupported},
      {*avi_, {}, Code::kInvalidArgument},
      {*avi_, {"avi,hls"}, Code::kInvalidArgument},  // one name per entry
      {*avi_, {"mov"}, Code::kUnsupported},          // not a format this caller takes
  };
  for (const auto& c : cases) {
    Status st = OpenStatus(c.path, c.formats);
    EXPECT_EQ(st.code, c.code) << c.path << ": " << st.message;
  }
}

TEST_F(SafeOpenTest, OversizedPicturesAreRefused) {
  const std::string path = TestDir() + "/huge.png";
  ASSERT_TRUE(
      RunFfmpeg({"-f", "lavfi", "-i", "color=c=red:s=8200x8:d=0.04", "-frames:v", "1", path}));
  Status st;
  EXPECT_FALSE(Reader::Open(path, Formats({"png_pipe", "image2"}), &st));
  EXPECT_NE(st.message.find("8200x8"), std::string::npos) << st.message;

  // A still of a fitting size opens as one frame.
  const std::string small = TestDir() + "/small.png";
  ASSERT_TRUE(
      RunFfmpeg({"-f", "lavfi", "-i", "color=c=red:s=32x16:d=0.04", "-frames:v", "1", small}));
  auto r = Reader::Open(small, Formats({"png_pipe", "image2"}), &st);
  ASSERT_TRUE(r) << st.message;
  VideoFrame f;
  ASSERT_TRUE(r->frameAt(0, PixelLayout::kBGRA, RowOrder::kTopDown, &f).ok());
  EXPECT_EQ(f.width, 32);
  EXPECT_NEAR(f.pixels[2], 255, 3);  // red
  EXPECT_NEAR(f.pixels[0], 0, 3);
  EXPECT_TRUE(r->frameAt(3.0, PixelLayout::kBGRA, RowOrder::kTopDown, &f).ok());
}

// Writes truncated and scrambled copies of `good` as <prefix>N.<ext>, opens
// each and asks for frames and audio. Whatever opens must answer every
// request with a picture of the right extent or a message (ASan checks the
// reads). Returns how many copies opened.
int ExerciseDamagedCopies(const std::string& good, const std::string& prefix,
                          const std::vector<std::string>& formats) {
  std::vector<std::string> damaged;
  for (size_t cut : {size_t{0}, size_t{11}, size_t{200}, size_t{1000}, good.size() / 3,
                     good.size() / 2, good.size() - 300, good.size() - 1}) {
    damaged.push_back(good.substr(0, cut));
  }
  std::mt19937 gen(7);
  for (int seed = 0; seed < 8; ++seed) {
    std::string bad = good;
    const size_t from = seed < 2 ? 0 : good.size() / 8 * (seed - 1);  // headers too
    for (int i = 0; i < 24; ++i) {
      bad[from + gen() % std::min<size_t>(2048, good.size() - from)] = static_cast<char>(gen());
    }
    damaged.push_back(bad);
  }
  int opened = 0;
  for (size_t i = 0; i < damaged.size(); ++i) {
    const std::string path = prefix + std::to_string(i);
    WriteFile(path, damaged[i]);
    Status st;
    auto r = Reader::Open(path, Formats(formats), &st);
    if (!r) {
      EXPECT_FALSE(st.message.empty()) << path;
      continue;
    }
    ++opened;
    for (double t : {0.0, 1.5, 0.3, 1.99, 0.0}) {
      VideoFrame f;
      st = r->frameAt(t, PixelLayout::kBGR24, RowOrder::kBottomUp, &f);
      if (st.ok()) {
        EXPECT_EQ(f.width, kWidth) << path;
        EXPECT_EQ(f.height, kHeight) << path;
        EXPECT_EQ(f.stride, kWidth * 3) << path;
        volatile uint8_t ends = f.pixels[0] ^ f.pixels[f.stride * f.height - 1];
        (void)ends;
      } else {
        EXPECT_FALSE(st.message.empty()) << path;
      }
    }
    const int blockAlign = std::max(1, r->audioFormat().blockAlign());
    std::vector<uint8_t> pcm(static_cast<size_t>(blockAlign) * 4000);
    for (int64_t first : {int64_t{0}, int64_t{9000}, int64_t{100}}) {
      int64_t got = -1;
      st = r->readAudio(first, 4000, pcm.data(), &got);
      EXPECT_TRUE(got >= 0 && got <= 4000) << path;
      if (!st.ok()) {
        EXPECT_FALSE(st.message.empty()) << path;
      }
    }
  }
  return opened;
}

TEST_F(SafeOpenTest, DamagedAvisFailCleanly) {
  const std::string good = ReadFile(*avi_);
  ASSERT_GT(good.size(), 4000u);
  const std::string prefix = TestDir() + "/damaged-avi";
  EXPECT_GT(ExerciseDamagedCopies(good, prefix, {"avi"}), 4);
  // The second half of a file lost: what is left still plays from the start.
  Status st;
  auto half = Reader::Open(prefix + "5", Formats({"avi"}), &st);
  ASSERT_TRUE(half) << st.message;
  VideoFrame f;
  ASSERT_TRUE(half->frameAt(0.2, PixelLayout::kBGR24, RowOrder::kBottomUp, &f).ok());
  EXPECT_EQ(FrameIndexOf(f, PixelLayout::kBGR24, RowOrder::kBottomUp), 5);
}

TEST_F(SafeOpenTest, DamagedMp4AndTransportStreamsFailCleanly) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> formats;
  } cases[] = {
      {"good.mp4", {"-c:v", "libx264", "-g", "12", "-c:a", "aac"}, {"mov"}},
      {"good.ts", {"-c:v", "mpeg2video", "-g", "12", "-c:a", "mp2"}, {"mpegts"}},
  };
  for (const auto& c : cases) {
    const std::string path = TestDir() + "/" + c.name;
    std::vector<std::string> args = {"-i", *avi_};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(path);
    ASSERT_TRUE(RunFfmpeg(args)) << c.name;
    const std::string good = ReadFile(path);
    ASSERT_GT(good.size(), 4000u) << c.name;
    EXPECT_GT(ExerciseDamagedCopies(good, path + ".damaged", c.formats), 0) << c.name;
  }
}

}  // namespace
}  // namespace vltest::media
