// Frames that are one AVI source's picture unchanged go to an AVI output as
// the source file holds them; a frame with anything drawn over it, or with
// the picture changed, is drawn as before. Either way every frame shows the
// source frame of its time. A clip drawn whole and unchanged under other
// layers is converted straight into the frame they are drawn on.
#include <algorithm>
#include <vector>

#include "engine/media/picture_rows.h"
#include "engine/playback/render_loop.h"
#include "engine/playback/source_render_state.h"
#include "engine/render/compose/compositor.h"
#include "engine/render/compose/frame_ops.h"
#include "tests/media/avi_fixtures.h"
#include "tests/renderloop/render_fixture.h"

namespace {

// The engine's own AVI reader serves the clips: the stand-in backends open
// nothing.
class AviSourceRenderTest : public rendertest::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    mediatest::Control("QT", "open=-3");
    mediatest::Control("DS", "open=-3");
  }
};

// Frame i of a clip whose colours change across, down and in time, so that
// rows or frames out of place show.
std::vector<uint8_t> Ramps(int i) {
  std::vector<uint8_t> px(size_t(avitest::kW) * avitest::kH * 4, 255);
  for (int y = 0; y < avitest::kH; ++y)
    for (int x = 0; x < avitest::kW; ++x) {
      uint8_t* p = &px[(size_t(y) * avitest::kW + size_t(x)) * 4];
      p[0] = uint8_t(x * 4);
      p[1] = uint8_t(y * 5);
      p[2] = uint8_t(i * 20 + x);
    }
  return px;
}

std::string ClipSource(const std::string& file, const std::string& extra) {
  return "Source[Clip].FileName = " + file +
         "\nSource[Clip].OutputPosition = 0, 0, 100, 100\nSource[Clip].RenderOrder = 1\n" + extra;
}

TEST_F(AviSourceRenderTest, UnchangedSourceFramesGoToTheFileAsTheyAre) {
  const std::string clip = avitest::MakeIndexedAvi("clip.avi", 2, 10, false);
  const std::string grey = rendertest::SolidBmp("corner.bmp", 8, 8, 0x808080);
  struct Case {
    const char* what;
    std::string lines;
    int width, height;
    bool unchanged;
    bool readsAsTheClip;  // the picture's middle row still tells the frame's index
  };
  const Case cases[] = {
      {"alone at its own size", "", avitest::kW, avitest::kH, true, true},
      {"with its title", "Source[Clip].Title = Lap 1\nSource[Clip].ShowTitle = 1\n", avitest::kW,
       avitest::kH, false, true},
      {"see-through", "Source[Clip].Transparency = 30\n", avitest::kW, avitest::kH, false, false},
      {"mirrored", "Source[Clip].Mirroring = 1\n", avitest::kW, avitest::kH, false, false},
      {"scaled", "", avitest::kW * 2, avitest::kH * 2, false, false},
      {"under a picture-in-picture",
       "Source[Pip].FileName = " + grey +
           "\nSource[Pip].OutputPosition = 0, 0, 25, 25\nSource[Pip].RenderOrder = 2\n",
       avitest::kW, avitest::kH, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Script(ClipSource(clip, c.lines) + "@00:00:00.00\n");
    Settings(c.width, c.height, 10);
    const std::string out = vltest::TestDir() + "/unchanged.avi";
    ASSERT_EQ(vl::RenderLoop(out.c_str(), vl::kOutputAvi, 0, 356400, 2000, 0, false),
              vl::kRenderOk);
    const vl::RenderFrameCounts counts = vl::LastRenderFrameCounts();
    EXPECT_EQ(counts.shown, 20);
    EXPECT_EQ(counts.unchanged, c.unchanged ? 20 : 0);
    if (!c.readsAsTheClip) continue;

    vl::VideoFile back{};
    ASSERT_EQ(vl::VideoFileOpen(&back, out.c_str(), true), 0);
    ASSERT_EQ(back.handler, vl::kHandlerAvi);
    ASSERT_EQ(back.width, uint32_t(avitest::kW));
    EXPECT_EQ(back.avi.frameCount, 20u);
    for (int i = 0; i < 20; ++i) {
      ASSERT_EQ(vl::VideoFileGetFrame(&back, (i + 0.5f) / 10), 0) << i;
      EXPECT_EQ(avitest::IndexOf(back.frame), i);
    }
    vl::VideoFileClose(&back);
  }
}

// A file that fills up while frames pass unconverted fails the render, as
// it does when they are drawn.
TEST_F(AviSourceRenderTest, APassedFrameThatCannotBeWrittenFailsTheRender) {
  const std::string clip = avitest::MakeIndexedAvi("full-clip.avi", 2, 10, false);
  Script(ClipSource(clip, "") + "@00:00:00.00\n");
  Settings(avitest::kW, avitest::kH, 10);
  const std::string out = vltest::TestDir() + "/full.avi";
  int result = 0;
  {
    rendertest::FileSizeLimit limit(4096);  // the header fits, the frames do not
    EXPECT_EQ(vl::RenderLoop(out.c_str(), vl::kOutputAvi, 0, 356400, 2000, 0, false),
              vl::kRenderFrameWriteFailed);
    vl::LastRenderResult(&result, nullptr);
  }
  EXPECT_EQ(result, vl::kRenderFrameWriteFailed);
  EXPECT_GT(vl::LastRenderFrameCounts().unchanged, 0);  // the frames did take the unconverted path
}

// A clip that fills the frame unchanged is converted by its reader straight
// into the frame it is drawn on (the preview shows every frame drawn): the
// frame holds exactly the clip's own pixels, and what is drawn over it (a
// picture-in-picture, a title) still lands on top.
TEST_F(AviSourceRenderTest, AnUnchangedBottomLayerShowsTheClipsOwnPixels) {
  const std::string clip = avitest::MakeIndexedAvi("bottom.avi", 1, 10, false, Ramps);
  const uint32_t kPipColour = 0x3060C0;
  const std::string pip = rendertest::SolidBmp("pip.bmp", 8, 8, kPipColour);
  struct Case {
    const char* what;
    std::string lines;
    bool pipOnTop;
  };
  const Case cases[] = {
      {"alone", "", false},
      {"under a picture-in-picture",
       "Source[Pip].FileName = " + pip +
           "\nSource[Pip].OutputPosition = 0, 0, 25, 25\nSource[Pip].RenderOrder = 2\n",
       true},
  };
  vl::VideoFile reference{};
  ASSERT_EQ(vl::VideoFileOpen(&reference, clip.c_str(), true), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Script(ClipSource(clip, c.lines) + "@00:00:00.00\n");
    Settings(avitest::kW, avitest::kH, 10);
    rendertest::FrameCapture capture;
    VlFrameSink sink = capture.sink();
    ASSERT_EQ(vl::PreviewStart(&sink, avitest::kW, avitest::kH), 0);
    ASSERT_EQ(RenderToFile(), vl::kRenderOk);
    vl::PreviewEnd();
    const auto frames = capture.frames();
    ASSERT_EQ(frames.size(), 11u);  // the black start picture, then 1 s at 10 fps
    for (size_t k = 1; k < frames.size(); ++k) {
      const float t = (float(k) - 0.5f) / 10;
      ASSERT_EQ(vl::VideoFileGetFrame(&reference, t), 0);
      // "0, 0, 25, 25" spans a quarter of the extent (n - 1), rounded:
      // columns 0..16 and the top rows, 35..47 bottom-up.
      for (int y = 0; y < avitest::kH; ++y)
        for (int x = 0; x < avitest::kW; ++x) {
          const uint8_t* p = reference.frame + (size_t(y) * avitest::kW + size_t(x)) * 3;
          const bool underPip = c.pipOnTop && x <= 16 && y >= 35;
          const uint32_t want =
              underPip ? kPipColour : uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
          ASSERT_EQ(frames[k][size_t(y) * avitest::kW + size_t(x)], want)
              << "frame " << k << " x " << x << " y " << y;
        }
    }
  }
  vl::VideoFileClose(&reference);
}

// The handle's rows made when read: the rows a fetch gives, the last frame
// held up to the clip's end and nothing past it; and the handle no longer
// points at a fetched picture.
TEST_F(AviSourceRenderTest, AClipHandsItsPictureOverAsRowsLikeAFetch) {
  const std::string clip = avitest::MakeIndexedAvi("rows.avi", 1, 10, false, Ramps);
  vl::VideoFile vf{};
  ASSERT_EQ(vl::VideoFileOpen(&vf, clip.c_str(), true), 0);
  ASSERT_EQ(vf.handler, vl::kHandlerAvi);
  const size_t rowBytes = size_t(avitest::kW) * 3;
  for (const float t : {0.05f, 0.55f, 1.0f}) {
    SCOPED_TRACE(t);
    ASSERT_EQ(vl::VideoFileGetFrame(&vf, t), 0);
    const std::vector<uint8_t> fetched(vf.frame, vf.frame + rowBytes * avitest::kH);
    vl::PictureRows rows;
    ASSERT_EQ(vl::VideoFileFrameRows(&vf, t, &rows), 0);
    EXPECT_EQ(vf.frame, nullptr);
    ASSERT_TRUE(rows.valid());
    ASSERT_EQ(rows.width, avitest::kW);
    ASSERT_EQ(rows.height, avitest::kH);
    ASSERT_EQ(rows.bytesPerPixel, 3u);
    std::vector<uint8_t> row(rowBytes);
    for (int r = 0; r < avitest::kH; ++r) {
      rows.make(rows.owner, r, row.data());
      ASSERT_TRUE(std::equal(row.begin(), row.end(), fetched.begin() + long(r * rowBytes)))
          << "row " << r;
    }
  }
  vl::PictureRows rows;
  EXPECT_NE(vl::VideoFileFrameRows(&vf, 1.5f, &rows), 0);
  EXPECT_FALSE(rows.valid());
  EXPECT_EQ(vl::VideoFileGetFrame(&vf, 0.25f), 0);  // fetching goes on as before
  EXPECT_NE(vf.frame, nullptr);
  vl::VideoFileClose(&vf);
}

// A clip scaled into its place is drawn from rows its reader makes as the
// workers read them: every frame is what the compositor draws from the
// whole picture a fetch gives, scaled by nearest pixel and by bilinear
// blending.
TEST_F(AviSourceRenderTest, AScaledClipDrawnFromRowsIsTheWholePictureDrawn) {
  const std::string clip = avitest::MakeIndexedAvi("scaled.avi", 1, 10, false, Ramps);
  vl::VideoFile reference{};
  ASSERT_EQ(vl::VideoFileOpen(&reference, clip.c_str(), true), 0);
  const int w = avitest::kW * 2 - 6, h = avitest::kH * 2 - 2;
  for (const int quality : {0, 2}) {
    SCOPED_TRACE(quality);
    Script("Source[Clip].FileName = " + clip +
           "\nSource[Clip].OutputPosition = 5, 10, 80, 70\nSource[Clip].Transparency = 30"
           "\nSource[Clip].RenderOrder = 1\n@00:00:00.00\n");
    vl::RenderSettings settings;
    settings.width = w;
    settings.height = h;
    settings.fps = 10;
    settings.quality = quality;
    settings.sampleRate = 44100;
    vl::SetRenderSettings(settings);
    rendertest::FrameCapture capture;
    VlFrameSink sink = capture.sink();
    ASSERT_EQ(vl::PreviewStart(&sink, w, h), 0);
    ASSERT_EQ(RenderToFile(), vl::kRenderOk);
    vl::PreviewEnd();
    const auto frames = capture.frames();
    ASSERT_EQ(frames.size(), 11u);  // the black start picture, then 1 s at 10 fps
    vl::CopyVideoJob job = vl::SourceRender(0)->job;
    ASSERT_TRUE(vl::JobDrawsFromRows(job));
    for (size_t k = 1; k < frames.size(); ++k) {
      ASSERT_EQ(vl::VideoFileGetFrame(&reference, (float(k) - 0.5f) / 10), 0);
      std::vector<uint8_t> expected(size_t(w) * h * 4, 0);
      vl::ClearFrameBitmap(expected.size(), expected.data(), 4);
      job.SrcBits = reference.frame;
      job.SrcRows = nullptr;
      job.DstBits = expected.data();
      ASSERT_EQ(vl::CopyVideoFrame(&job, 0, quality, -1), 0);
      for (size_t i = 0; i < size_t(w) * h; ++i) {
        const uint8_t* p = &expected[i * 4];
        const uint32_t want = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
        ASSERT_EQ(frames[k][i], want) << "frame " << k << " pixel " << i;
      }
    }
  }
  vl::VideoFileClose(&reference);
}

// The handle's straight conversion: the frame a fetch gives, as BGRA with
// alpha 255, the last frame held up to the clip's end and nothing past it;
// a size that is not the picture's is refused with nothing written; and the
// handle no longer points at a fetched picture it let go of.
TEST_F(AviSourceRenderTest, AClipConvertsStraightIntoRowsLikeAFetch) {
  const std::string clip = avitest::MakeIndexedAvi("straight.avi", 1, 10, false);
  vl::VideoFile vf{};
  ASSERT_EQ(vl::VideoFileOpen(&vf, clip.c_str(), true), 0);
  ASSERT_EQ(vf.handler, vl::kHandlerAvi);
  const size_t pixels = size_t(avitest::kW) * avitest::kH;
  for (const float t : {0.05f, 0.55f, 1.0f}) {
    SCOPED_TRACE(t);
    ASSERT_EQ(vl::VideoFileGetFrame(&vf, t), 0);
    const std::vector<uint8_t> fetched(vf.frame, vf.frame + pixels * 3);
    std::vector<uint8_t> rows(pixels * 4, 0);
    ASSERT_EQ(vl::VideoFileFrameInto(&vf, t, rows.data(), avitest::kW, avitest::kH), 0);
    EXPECT_EQ(vf.frame, nullptr);
    for (size_t i = 0; i < pixels; ++i) {
      const uint8_t want[4] = {fetched[i * 3], fetched[i * 3 + 1], fetched[i * 3 + 2], 255};
      ASSERT_TRUE(std::equal(want, want + 4, rows.begin() + long(i) * 4)) << "pixel " << i;
    }
  }
  std::vector<uint8_t> rows(pixels * 4, 0xA5);
  EXPECT_NE(vl::VideoFileFrameInto(&vf, 1.5f, rows.data(), avitest::kW, avitest::kH), 0);
  EXPECT_NE(vl::VideoFileFrameInto(&vf, 0.5f, rows.data(), avitest::kW / 2, avitest::kH * 2), 0);
  EXPECT_TRUE(std::all_of(rows.begin(), rows.end(), [](uint8_t b) { return b == 0xA5; }));
  vl::VideoFileClose(&vf);
}

}  // namespace
