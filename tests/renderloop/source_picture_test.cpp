// The dialogs' single-source pictures and the frame exports, through the
// exports, on the stand-in media modules (whose calls are logged, so the
// times asked for can be read back) and on real stills.
#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/api/velmora.h"
#include "engine/core/source_records.h"
#include "engine/playback/playback_context.h"
#include "engine/playback/source_frames.h"
#include "engine/script/script_files.h"
#include "tests/media/media_fixtures.h"
#include "tests/renderloop/render_fixture.h"
#include "tests/support/engine_messages.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/fresh_engine.h"
#include "tests/support/test_env.h"

namespace {

using Pixel = std::array<uint8_t, 4>;  // B, G, R, A as the sink gets them
constexpr Pixel kBlack{0x00, 0x00, 0x00, 0xFF};
constexpr Pixel kGaugeGround{0xE0, 0xC0, 0xB0, 0xFF};
constexpr Pixel kStillPixel{0x99, 0x66, 0x33, 0xFF};  // the stills' 0x336699

// A sink that keeps the last picture's bytes and answers as told.
class PictureSink {
 public:
  VlFrameSink sink() { return VlFrameSink{this, &PictureSink::Present}; }
  std::atomic<int> answer{0};
  std::atomic<int> presents{0};
  // Runs inside present(), on the presenting thread.
  std::function<void()> during;

  Pixel at(int x, int y) const {  // y counts from the bottom row
    std::lock_guard lock(mutex_);
    const uint8_t* p = bytes_.data() + (size_t(y) * size_t(width_) + size_t(x)) * 4;
    return Pixel{p[0], p[1], p[2], p[3]};
  }
  bool all(const Pixel& value) const {
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < bytes_.size(); i += 4)
      if (Pixel{bytes_[i], bytes_[i + 1], bytes_[i + 2], bytes_[i + 3]} != value) return false;
    return !bytes_.empty();
  }
  std::vector<uint8_t> bytes() const {
    std::lock_guard lock(mutex_);
    return bytes_;
  }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  static int Present(void* user, const uint8_t* bgra, int w, int h, int stride) {
    auto* self = static_cast<PictureSink*>(user);
    {
      std::lock_guard lock(self->mutex_);
      EXPECT_EQ(stride, w * 4);
      self->bytes_.assign(bgra, bgra + size_t(h) * size_t(stride));
      self->width_ = w;
      self->height_ = h;
    }
    ++self->presents;
    if (self->during) self->during();
    return self->answer;
  }
  mutable std::mutex mutex_;
  std::vector<uint8_t> bytes_;
  int width_ = 0, height_ = 0;
};

int OpenDescriptors() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir)) ++count;
    closedir(dir);
  }
  return count;
}

// The engine started on the stand-in media modules.
class SourcePictures : public rendertest::StartedEngineTest {
 protected:
  static int AddMovie(const char* name, float offset = 0, float start = 0, float end = 356400) {
    EXPECT_EQ(AddSource(name), 0);
    const int index = GetSourceIndex(name);
    EXPECT_EQ(SetSourceFileName(index, mediatest::MovieFile().c_str()), 0);
    SetTime(index, kStart, start);
    SetTime(index, kEnd, end);
    SetTime(index, kOffset, offset);
    return index;
  }
  enum { kStart = 0, kEnd = 1, kOffset = 2 };
  static void SetTime(int index, int which, float seconds) {
    EXPECT_EQ(SetSourceTimeParam(index, which, GetTimeStringFromValue(seconds)), 0);
  }
  // The times the stand-in was asked for frames, in order.
  std::vector<double> FrameTimes() const {
    std::vector<double> out;
    for (const std::string& line : mediatest::Matching(layer_.calls(), "QT GetFrame "))
      out.push_back(std::stod(line.substr(12)));
    return out;
  }

  // A 4 x 4 still (kStillPixel) on the full frame.
  static int AddStill() { return AddFileSource("Still", StillFile(), "_Full"); }
  static std::string StillFile() { return rendertest::SolidBmp("still.bmp", 4, 4, 0x336699); }

  // Made after the engine context, ended after EndVL.
  mediatest::MediaLayer layer_;
};


TEST(SourcePictureTimes, AreHeldWithinTheSourceAndTheFileAndNeverBelowZero) {
  struct Case {
    const char* what;
    float offset, start, end;
    bool absolute;
    float time, length, expected;
  };
  const Case cases[] = {
      {"timeline time through offset and start", 2, 1, 356400, false, 5, 10, 4},
      {"rounded to hundredths", 0, 0, 356400, false, 1.2345f, 10, 1.23f},
      {"before the source starts: its start", 5, 2, 356400, false, 1, 10, 2},
      {"past its end time: just before it", 0, 0, 5, false, 8, 10, 4.99f},
      {"past the file: just before its end", 0, 0, 356400, false, 30, 10, 9.99f},
      {"absolute time ignores the source's times", 5, 2, 3, true, 7.004f, 10, 7},
      {"absolute time past the file", 0, 0, 356400, true, 30, 10, 9.99f},
      {"a file with no length shows time 0", 0, 0, 356400, false, 3, 0, 0},
      {"a negative absolute time", 0, 0, 356400, true, -2, 10, 0},
  };
  for (const Case& c : cases) {
    vl::SourceInfo info{};
    info.offsetTime = c.offset;
    info.startTime = c.start;
    info.endTime = c.end;
    EXPECT_FLOAT_EQ(vl::SourcePictureTime(info, c.absolute, c.time, c.length), c.expected)
        << c.what;
  }
  vl::SourceInfo info{};
  info.startTime = 1;
  info.endTime = 4;
  EXPECT_FLOAT_EQ(vl::ExportSourceTime(info, 9), 3.97f) << "an export past the end";
  EXPECT_FLOAT_EQ(vl::ExportSourceTime(info, -3), 1) << "an export before the start";
  EXPECT_FLOAT_EQ(vl::FilePreviewTime(12, 10), 9.99f);
  EXPECT_FLOAT_EQ(vl::FilePreviewTime(5, 0), 0) << "a file with no length";
}

TEST_F(SourcePictures, EveryExportSaysWhenTheEngineIsNotStarted) {
  const std::string still = StillFile();
  PictureSink picture;
  VlFrameSink sink = picture.sink();
  ASSERT_EQ(DrawFilePreview(still.c_str(), 0, &sink, 4, 4), 0);
  EndVL();
  EXPECT_EQ(RedrawSourceFrame(), -1) << "the engine's end forgets the sink";
  EXPECT_EQ(picture.presents, 1);
  picture.presents = 0;
  const std::string bmp = vltest::TestDir() + "/frame.bmp";
  EXPECT_EQ(DrawSourceFrame(0, 0, 0, &sink, 8, 8, 1, 0, 0, nullptr, nullptr), -99);
  EXPECT_EQ(DrawFilePreview(mediatest::MovieFile().c_str(), 0, &sink, 8, 8), -99);
  EXPECT_EQ(ExportSourceFrame(0, 0, bmp.c_str(), nullptr), -99);
  EXPECT_EQ(ExportPreviewFrame(bmp.c_str()), -99);
  EXPECT_EQ(picture.presents, 0);
  ASSERT_EQ(InitVL(nullptr), 0);
}

TEST_F(SourcePictures, AVideoFrameIsFittedOverBlackAndTheTimeFollowsTheSource) {
  mediatest::Control("QT", "duration=10 width=8 height=4 bpp=24");
  const int movie = AddMovie("Movie", 2, 1);
  PictureSink picture;
  VlFrameSink sink = picture.sink();
  ASSERT_EQ(DrawSourceFrame(movie, 0, 5, &sink, 8, 8, 1, 0, 0, nullptr, nullptr), 0);
  EXPECT_EQ(FrameTimes(), std::vector<double>({4.0}));
  ASSERT_EQ(picture.width(), 8);
  ASSERT_EQ(picture.height(), 8);
  // The 2:1 frame keeps its ratio: black bands above and below it.
  EXPECT_EQ(picture.at(0, 0), kBlack);
  EXPECT_EQ(picture.at(7, 7), kBlack);
  EXPECT_EQ(picture.at(4, 4), (Pixel{10, 20, 30, 0xFF}));
}

TEST_F(SourcePictures, ASourceWithNoPictureShowsTheBackgroundAlone) {
  mediatest::Control("QT", "video=0");
  const int audio = AddMovie("Sound");
  ASSERT_EQ(GetMediaFileType(mediatest::MovieFile().c_str()), 8);
  PictureSink picture;
  VlFrameSink sink = picture.sink();
  EXPECT_EQ(DrawSourceFrame(audio, 0, 1, &sink, 6, 4, 1, 0, 0, nullptr, nullptr), 0);
  EXPECT_TRUE(picture.all(kBlack));
  EXPECT_TRUE(FrameTimes().empty()) << "an audio-only file is not asked for frames";
}

TEST_F(SourcePictures, WhereTheDecoderHasNoFrameItStepsBackThreeTimesAtMost) {
  struct Case {
    const char* what;
    const char* control;
    float time;
    std::vector<double> asked;
    bool framed;
  };
  const Case cases[] = {
      {"found on the second step back", "duration=10 bpp=24 lastframe=9.94", 30, {9.99, 9.96, 9.93}, true},
      {"none after three steps", "duration=10 getframe=-99", 30, {9.99, 9.96, 9.93, 9.90}, false},
      {"never below 0", "duration=10 getframe=-99", 0.05f, {0.05, 0.02}, false},
  };
  for (const Case& c : cases) {
    mediatest::Control("QT", c.control);
    NewProject();
    layer_.clearCalls();
    const int movie = AddMovie("Movie");
    PictureSink picture;
    VlFrameSink sink = picture.sink();
    EXPECT_EQ(DrawSourceFrame(movie, 0, c.time, &sink, 8, 4, 1, 0, 0, nullptr, nullptr), 0)
        << c.what;
    const std::vector<double> asked = FrameTimes();
    ASSERT_EQ(asked.size(), c.asked.size()) << c.what;
    for (size_t i = 0; i < asked.size(); ++i) EXPECT_NEAR(asked[i], c.asked[i], 0.001) << c.what;
    EXPECT_EQ(picture.all(kBlack), !c.framed) << c.what;
  }
}

TEST_F(SourcePictures, AReaderErrorIsAFailedDraw) {
  mediatest::Control("QT", "duration=10 getframe=-7");
  const int movie = AddMovie("Movie");
  PictureSink picture;
  VlFrameSink sink = picture.sink();
  EXPECT_EQ(DrawSourceFrame(movie, 0, 1, &sink, 8, 4, 1, 0, 0, nullptr, nullptr), -5);
  EXPECT_EQ(picture.presents, 0);
  EXPECT_EQ(RedrawSourceFrame(), -1) << "a failed draw leaves no picture";
  EXPECT_EQ(DrawFilePreview(mediatest::MovieFile().c_str(), 1, &sink, 8, 4), -3);
}

TEST_F(SourcePictures, BadArgumentsGiveTheirCodes) {
  const int movie = AddMovie("Movie");
  EXPECT_EQ(AddSource("Nothing"), 0);
  const int nothing = GetSourceIndex("Nothing");
  PictureSink picture;
  VlFrameSink sink = picture.sink();
  VlFrameSink noPresent{&picture, nullptr};
  EXPECT_EQ(DrawSourceFrame(movie, 0, 0, nullptr, 8, 8, 1, 0, 0, nullptr, nullptr), -1);
  EXPECT_EQ(DrawSourceFrame(movie, 0, 0, &noPresent, 8, 8, 1, 0, 0, nullptr, nullptr), -1);
  EXPECT_EQ(DrawSourceFrame(99, 0, 0, &sink, 8, 8, 1, 0, 0, nullptr, nullptr), -2);
  EXPECT_EQ(DrawSourceFrame(-1, 0, 0, &sink, 8, 8, 1, 0, 0, nullptr, nullptr), -2);
  EXPECT_EQ(DrawSourceFrame(nothing, 0, 0, &sink, 8, 8, 1, 0, 0, nullptr, nullptr), -4);
  for (auto [w, h] : {std::pair{0, 8}, {8, -1}, {8193, 8}, {8, 8193}}) {
    EXPECT_EQ(DrawSourceFrame(movie, 0, 0, &sink, w, h, 1, 0, 0, nullptr, nullptr), -7);
    EXPECT_EQ(DrawFilePreview(mediatest::MovieFile().c_str(), 0, &sink, w, h), -5);
  }
  EXPECT_EQ(DrawFilePreview(nullptr, 0, &sink, 8, 8), -2);
  EXPECT_EQ(DrawFilePreview((vltest::TestDir() + "/missing.mov").c_str(), 0, &sink, 8, 8), -2);
  EXPECT_EQ(DrawFilePreview(mediatest::MovieFile().c_str(), 0, nullptr, 8, 8), -1);
  EXPECT_EQ(picture.presents, 0);
  const std::string bmp = vltest::TestDir() + "/frame.bmp";
  EXPECT_EQ(ExportSourceFrame(99, 0, bmp.c_str(), nullptr), -1);
  EXPECT_EQ(ExportSourceFrame(nothing, 0, bmp.c_str(), nullptr), -3);
}

TEST_F(SourcePictures, AStillShowsAtTimeZero) {
  const std::string still = StillFile();
  const int index = AddStill();
  PictureSink picture;
  VlFrameSink sink = picture.sink();
  ASSERT_EQ(DrawSourceFrame(index, 0, 0, &sink, 4, 4, 1, 0, 0, nullptr, nullptr), 0);
  EXPECT_TRUE(picture.all(kStillPixel));
  ASSERT_EQ(DrawFilePreview(still.c_str(), 0, &sink, 4, 4), 0);
  EXPECT_TRUE(picture.all(kStillPixel));
}

TEST_F(SourcePictures, TheMirroringAskedForIsApplied) {
  // All black but the last pixel in memory: the bottom-right one of the
  // top-down frame.
  mediatest::Control("QT", "duration=10 width=8 height=4 bpp=24 lastpixel=1 scale=-1");
  const int movie = AddMovie("Movie");
  PictureSink picture;
  VlFrameSink sink = picture.sink();
  struct Case {
    int mirroring;
    float rotation;
    int x, y;  // where the pixel shows, y from the bottom
  };
  for (const Case& c : {Case{0, 0, 7, 0}, Case{1, 0, 0, 0}, Case{2, 0, 7, 3}, Case{3, 0, 0, 3}}) {
    ASSERT_EQ(DrawSourceFrame(movie, 0, 1, &sink, 8, 4, 1, c.mirroring, c.rotation, nullptr,
                              nullptr),
              0);
    EXPECT_EQ(picture.at(c.x, c.y), (Pixel{0, 0, 0x40, 0xFF})) << "mirroring " << c.mirroring;
  }
}

TEST_F(SourcePictures, AQuickTimeFrameIsUprightInThePictureAndTheBitmapFile) {
  mediatest::Control("QT", "duration=10 width=8 height=4 bpp=24 lastpixel=1 scale=-1");
  const int movie = AddMovie("Movie");
  PictureSink picture;
  VlFrameSink sink = picture.sink();
  ASSERT_EQ(DrawSourceFrame(movie, 0, 1, &sink, 8, 4, 1, 0, 0, nullptr, nullptr), 0);
  EXPECT_EQ(picture.at(7, 0), (Pixel{0, 0, 0x40, 0xFF})) << "bottom right";
  EXPECT_EQ(picture.at(7, 3), kBlack);

  const std::string bmp = vltest::TestDir() + "/upright.bmp";
  ASSERT_EQ(ExportSourceFrame(movie, 1, bmp.c_str(), nullptr), 0);
  const std::string file = vltest::ReadFile(bmp);
  ASSERT_EQ(file.size(), 54u + 8 * 4 * 3);  // the frame as delivered: 24-bit
  // BMP rows are stored bottom row first: the pixel ends the first row.
  EXPECT_EQ(uint8_t(file[54 + 7 * 3 + 2]), 0x40);
  EXPECT_EQ(uint8_t(file[54 + 3 * 24 + 7 * 3 + 2]), 0);
}

TEST_F(SourcePictures, ASinkThatRefusesAPictureIsToldApart) {
  mediatest::Control("QT", "duration=10 width=8 height=4 bpp=24");
  const int movie = AddMovie("Movie");
  PictureSink picture;
  VlFrameSink sink = picture.sink();
  ASSERT_EQ(DrawSourceFrame(movie, 0, 1, &sink, 8, 4, 1, 0, 0, nullptr, nullptr), 0);
  EXPECT_EQ(RedrawSourceFrame(), 0);
  EXPECT_EQ(picture.presents, 2);
  picture.answer = -1;
  EXPECT_EQ(RedrawSourceFrame(), -3) << "the redraw's refusal";
  EXPECT_EQ(DrawSourceFrame(movie, 0, 1, &sink, 8, 4, 1, 0, 0, nullptr, nullptr), -9);
  picture.answer = 0;
  EXPECT_EQ(RedrawSourceFrame(), -1) << "the refused picture was released";
  EXPECT_EQ(DrawFilePreview(mediatest::MovieFile().c_str(), 1, &sink, 8, 4), 0);
  picture.answer = -1;
  EXPECT_EQ(DrawFilePreview(mediatest::MovieFile().c_str(), 1, &sink, 8, 4), -7);
}

TEST_F(SourcePictures, ASecondDrawDuringADrawReturnsAtOnce) {
  mediatest::Control("QT", "duration=10 width=8 height=4 bpp=24");
  const int movie = AddMovie("Movie");
  PictureSink first, second;
  VlFrameSink firstSink = first.sink(), secondSink = second.sink();
  std::atomic<int> firstResult{1};
  std::thread drawing;
  {
    // The first draw waits for the open-file table, which this test holds.
    vl::ScriptFilesLock table;
    drawing = std::thread([&] {
      firstResult = DrawSourceFrame(movie, 0, 1, &firstSink, 8, 4, 1, 0, 0, nullptr, nullptr);
    });
    const vl::SourcePicture& state = vl::PlaybackCtx().sourcePicture;
    for (int i = 0; i < 5000 && state.busy != vl::SourcePicture::kDrawing; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(state.busy, vl::SourcePicture::kDrawing);
    EXPECT_EQ(DrawSourceFrame(movie, 0, 2, &secondSink, 8, 4, 1, 0, 0, nullptr, nullptr), 0);
    EXPECT_EQ(DrawFilePreview(mediatest::MovieFile().c_str(), 2, &secondSink, 8, 4), 0);
    EXPECT_EQ(firstResult, 1) << "the first draw is still waiting";
  }
  drawing.join();
  EXPECT_EQ(firstResult, 0);
  EXPECT_EQ(first.presents, 1);
  EXPECT_EQ(second.presents, 0) << "the draws made meanwhile were dropped";
}

TEST_F(SourcePictures, ASinkThatDrawsAgainFromItsPresentIsNotDeadlocked) {
  mediatest::Control("QT", "duration=10 width=8 height=4 bpp=24");
  const int movie = AddMovie("Movie");
  PictureSink picture;
  VlFrameSink sink = picture.sink();
  std::vector<int> inner;
  picture.during = [&] {
    inner.push_back(RedrawSourceFrame());
    inner.push_back(DrawSourceFrame(movie, 0, 2, &sink, 8, 4, 1, 0, 0, nullptr, nullptr));
  };
  EXPECT_EQ(DrawSourceFrame(movie, 0, 1, &sink, 8, 4, 1, 0, 0, nullptr, nullptr), 0);
  EXPECT_EQ(inner, std::vector<int>({0, 0}));
  EXPECT_EQ(picture.presents, 1);
  picture.during = nullptr;
  EXPECT_EQ(RedrawSourceFrame(), 0) << "the picture survived";
}

TEST_F(SourcePictures, FilePreviewsLeaveNoDescriptorOpen) {
  const std::string still = StillFile();
  PictureSink picture;
  VlFrameSink sink = picture.sink();
  ASSERT_EQ(DrawFilePreview(still.c_str(), 0, &sink, 4, 4), 0);  // the table keeps it open
  ASSERT_EQ(DrawFilePreview(mediatest::MovieFile().c_str(), 0, &sink, 4, 4), 0);
  const int before = OpenDescriptors();
  const std::string missing = vltest::TestDir() + "/missing.bmp";
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(DrawFilePreview(still.c_str(), float(i), &sink, 4, 4), 0);
    EXPECT_EQ(DrawFilePreview(mediatest::MovieFile().c_str(), float(i) / 4, &sink, 4, 4), 0);
    EXPECT_EQ(DrawFilePreview(missing.c_str(), 0, &sink, 4, 4), -2);
  }
  EXPECT_EQ(OpenDescriptors(), before);
  // While a render owns the table, each preview opens and closes its own.
  vl::SetRenderRunning(true);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(DrawFilePreview(still.c_str(), 0, &sink, 4, 4), 0);
  vl::SetRenderRunning(false);
  EXPECT_EQ(OpenDescriptors(), before);
  EXPECT_TRUE(picture.all(kStillPixel));
}

TEST_F(SourcePictures, ADrawWhileARenderOwnsTheFilesUsesAHandleOfItsOwn) {
  mediatest::Control("QT", "duration=10 width=8 height=4 bpp=24");
  const int movie = AddMovie("Movie");
  PictureSink picture;
  VlFrameSink sink = picture.sink();
  layer_.clearCalls();
  vl::SetRenderRunning(true);
  EXPECT_EQ(DrawSourceFrame(movie, 0, 1, &sink, 8, 4, 1, 0, 0, nullptr, nullptr), 0);
  const std::string bmp = vltest::TestDir() + "/own.bmp";
  EXPECT_EQ(ExportSourceFrame(movie, 1, bmp.c_str(), nullptr), 0);
  vl::SetRenderRunning(false);
  EXPECT_EQ(picture.at(4, 2), (Pixel{10, 20, 30, 0xFF}));
  EXPECT_EQ(mediatest::Matching(layer_.calls(), "QT Open").size(), 2u);
  EXPECT_EQ(mediatest::Matching(layer_.calls(), "QT Close").size(), 2u)
      << "every handle of its own was closed again";
}

TEST_F(SourcePictures, AFailedExportSaysSoAndKeepsTheOldFile) {
  mediatest::Control("QT", "duration=10 width=8 height=4 bpp=24");
  const int movie = AddMovie("Movie");
  vltest::LogTail log;
  mediatest::MessageCapture boxes;
  const std::string noFolder = vltest::TestDir() + "/no/such/folder/frame.bmp";
  EXPECT_EQ(ExportSourceFrame(movie, 1, noFolder.c_str(), nullptr), -5);
  EXPECT_EQ(ExportSourceFrame(movie, 1, "/dev/full", nullptr), -5);
  EXPECT_TRUE(log.has("WriteBMP2(/dev/full) failed in ExportVideoFrame(). Result: -4"));
  const std::string kept = vltest::TestDir() + "/kept.bmp";
  vltest::WriteFile(kept, "the earlier snapshot");
  {
    vltest::FileSizeLimit limit(64);
    EXPECT_EQ(ExportSourceFrame(movie, 1, kept.c_str(), nullptr), -5);
  }
  EXPECT_EQ(vltest::ReadFile(kept), "the earlier snapshot");
  EXPECT_FALSE(boxes.boxes.empty()) << "the writer tells the user";
  EXPECT_EQ(ExportSourceFrame(movie, 1, kept.c_str(), nullptr), 0);
  EXPECT_EQ(vltest::ReadFile(kept).size(), 54u + 8 * 4 * 3);
}

TEST_F(SourcePictures, ThePreviewFrameIsExportedOnceThereIsAPreviewArea) {
  const std::string bmp = vltest::TestDir() + "/preview.bmp";
  EXPECT_EQ(ExportPreviewFrame(bmp.c_str()), -99);
  AddStill();
  rendertest::FrameCapture capture;
  VlFrameSink sink = capture.sink();
  ASSERT_EQ(SetPreviewArea(&sink, 4, 4), 0);
  ASSERT_EQ(PlayPreview("00:00:00.00", "", 4, 4, 0, 25, 0, 44100, 0), 0);
  ASSERT_EQ(ExportPreviewFrame(bmp.c_str()), 0);
  const std::string file = vltest::ReadFile(bmp);
  ASSERT_EQ(file.size(), 54u + 4 * 4 * 4);
  for (size_t at = 54; at < file.size(); at += 4)
    ASSERT_EQ(std::string(file, at, 3), std::string("\x99\x66\x33", 3)) << "byte " << at;
}

TEST_F(SourcePictures, ADrawStopsARunningPreviewFirst) {
  const int index = AddStill();
  rendertest::FrameCapture capture;
  VlFrameSink previewSink = capture.sink();
  ASSERT_EQ(SetPreviewArea(&previewSink, 8, 8), 0);
  PictureSink picture;
  VlFrameSink sink = picture.sink();
  // Redraws keep coming from another thread while draws replace the picture.
  std::atomic<bool> done{false};
  std::thread redraws([&] {
    while (!done) RedrawSourceFrame();
  });
  for (int round = 0; round < 5; ++round) {
    ASSERT_EQ(PlayPreview("00:00:00.00", "00:10:00.00", 8, 8, 0, 25, 0, 44100, 0), 0);
    EXPECT_EQ(DrawSourceFrame(index, 0, 0, &sink, 4, 4, 1, 0, 0, nullptr, nullptr), 0);
    EXPECT_EQ(IsPreviewPlaying(), 0);
  }
  done = true;
  redraws.join();
  EXPECT_TRUE(picture.all(kStillPixel));
}

// A leaderboard with one driver's row, on a background of backColor.
VlLeaderOptions OneDriverBoard(uint32_t backColor) {
  VlLeaderOptions o{};
  o.Size = sizeof o;
  o.Rows = 1;
  o.DisplayStart = 1;
  o.DisplayCount = 1;
  o.BackColor = backColor;
  std::strcpy(o.Name[0], "Driver");
  o.CarColor[0] = 0x00FF00;
  return o;
}

TEST_F(SourcePictures, AGaugeSourceShowsTheRecordBeingEditedOverLightBlueGrey) {
  EXPECT_EQ(AddSource("Board"), 0);
  const int board = GetSourceIndex("Board");
  ASSERT_EQ(SetSourceFileName(board, "*LB*"), 0);
  PictureSink picture;
  VlFrameSink sink = picture.sink();
  // An empty, transparent board draws nothing: the background alone.
  VlLeaderOptions empty{};
  empty.Size = sizeof empty;
  empty.BackColor = 0xFFFFFFFF;
  ASSERT_EQ(SetSourceRecord(board, VL_PARAM_LEADER, &empty, sizeof empty), 0);
  ASSERT_EQ(DrawSourceFrame(board, 0, 0, &sink, 12, 12, 1, 0, 0, nullptr, nullptr), 0);
  EXPECT_TRUE(picture.all(kGaugeGround));

  const VlLeaderOptions saved = OneDriverBoard(0xFFFFFFFF);
  const VlLeaderOptions edited = OneDriverBoard(0x0000FF);  // red, in the low byte
  ASSERT_EQ(SetSourceRecord(board, VL_PARAM_LEADER, &saved, sizeof saved), 0);
  ASSERT_EQ(DrawSourceFrame(board, 0, 0, &sink, 64, 64, 1, 0, 0, nullptr, nullptr), 0);
  const std::vector<uint8_t> savedPicture = picture.bytes();
  EXPECT_EQ(picture.at(63, 0), kGaugeGround);
  ASSERT_EQ(DrawSourceFrame(board, 0, 0, &sink, 64, 64, 1, 0, 0, &edited, nullptr), 0);
  EXPECT_NE(picture.bytes(), savedPicture) << "the record being edited is drawn";
  // Without one the source's own record shows again, not the edited one
  // that the shared handle was given last.
  ASSERT_EQ(DrawSourceFrame(board, 0, 0, &sink, 64, 64, 1, 0, 0, nullptr, nullptr), 0);
  EXPECT_EQ(picture.bytes(), savedPicture);
}

}  // namespace
