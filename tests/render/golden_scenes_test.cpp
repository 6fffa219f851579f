// Whole composed scenes kept as frame checksums, so that a change in the
// compositor's arithmetic cannot slip through unnoticed even when the
// reference and the fast drawer change alike. Each scene is drawn by the
// reference drawer and by the fast drawer at every SIMD level the processor
// has; all of them must give the one checksum in the table. A frame that
// differs is written as a BMP for a human to look at.
//
// After an intended change of the pictures, look at the written BMPs and
// paste the printed checksums into kGoldenScenes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/render/compose/compositor.h"
#include "engine/render/text/fonts.h"
#include "engine/render/compose/simd_rows.h"
#include "engine/render/text/source_title.h"
#include "engine/render/text/text_bitmap.h"
#include "tests/render/frames.h"
#include "tests/support/fresh_engine.h"
#include "tests/support/golden_frames.h"

namespace {

using vltest::Frame;

// ---------------------------------------------------------------------------
// Synthetic pictures: integer patterns with edges, gradients and fine detail,
// so that every resampling method and adjustment leaves its own trace.

// A circuit seen from the stands, 4-byte and opaque: sky, grass, a grey road
// with red and white kerbs, and a chequered finish line.
const Frame& TrackPicture() {
  static const Frame picture = [] {
    Frame f(128, 72, 4);
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x) {
        if (y >= 48) {  // sky, lighter towards the horizon
          const int up = y - 48;
          f.set(x, y, uint8_t(255 - up * 3), uint8_t(200 - up * 4), uint8_t(120 - up * 4));
        } else if (y >= 20 && y < 36) {  // road, with a finish line
          const bool finish = x >= 90 && x < 98;
          const bool black = finish && ((x / 2 + y / 2) % 2 == 0);
          const uint8_t grey = uint8_t(finish ? (black ? 20 : 240) : 90 + (x * 7 + y * 3) % 17);
          f.set(x, y, grey, grey, grey);
        } else if ((y >= 36 && y < 39) || (y >= 17 && y < 20)) {  // kerbs
          if ((x / 6) % 2 == 0)
            f.set(x, y, 30, 30, 220);
          else
            f.set(x, y, 235, 235, 235);
        } else {  // grass, mown in stripes
          const uint8_t g = uint8_t(110 + ((x + y) / 8 % 2) * 40 + y);
          f.set(x, y, 40, g, 50);
        }
      }
    return f;
  }();
  return picture;
}

// A view from the cockpit, 3-byte: rings around the centre and a grid, with
// a padded row stride like camera frames have.
const Frame& OnboardPicture() {
  static const Frame picture = [] {
    Frame f(96, 54, 3, 96 * 3 + 4);
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x) {
        const int dx = x - 48, dy = y - 20;
        const int ring = (dx * dx + dy * dy) / 90;
        const bool grid = x % 12 == 0 || y % 9 == 0;
        f.set(x, y, uint8_t(grid ? 250 : 60 + ring * 9 % 150), uint8_t(ring % 2 ? 180 : 80),
              uint8_t(grid ? 250 : 200 - x));
      }
    return f;
  }();
  return picture;
}

// The colour the green screen is lit in, red first.
constexpr uint8_t kScreenRed = 30, kScreenGreen = 200, kScreenBlue = 40;

// A driver's helmet in front of an unevenly lit green screen, 4-byte.
const Frame& GreenScreenPicture() {
  static const Frame picture = [] {
    Frame f(64, 64, 4);
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x) {
        const int dx = x - 32, dy = y - 28;
        if (dx * dx + dy * dy <= 20 * 20) {  // the helmet: yellow with a blue visor
          if (dy > 0 && dy < 8 && dx > -16)
            f.set(x, y, 160, 60, 20);
          else
            f.set(x, y, 20, uint8_t(200 + dy), 240);
        } else {
          f.set(x, y, uint8_t(kScreenBlue + x % 5), uint8_t(kScreenGreen - 10 + (x + y) % 21),
                uint8_t(kScreenRed + y % 4));
        }
      }
    return f;
  }();
  return picture;
}

// A round car-number badge, 4-byte: opaque in the middle, alpha fading over
// its rim (across the 128 threshold), and alpha 0 outside.
const Frame& BadgePicture() {
  static const Frame picture = [] {
    Frame f(48, 48, 4);
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x) {
        const int dx = 2 * x - 47, dy = 2 * y - 47;
        const int d2 = dx * dx + dy * dy;  // four times the squared distance
        const int alpha = d2 <= 1600 ? 255 : d2 >= 2304 ? 0 : 255 - (d2 - 1600) * 255 / 704;
        const bool stripe = (x > 18 && x < 24) || (y > 21 && y < 26);
        f.set(x, y, uint8_t(stripe ? 250 : 30), uint8_t(stripe ? 250 : 40 + x * 3),
              uint8_t(stripe ? 250 : 200), uint8_t(alpha));
      }
    return f;
  }();
  return picture;
}

// An aerial shot of the paddock, 4-byte and large (over 320 wide, which
// lowers the method some qualities choose): fine diagonal stripes that
// nearest, bilinear and box sampling alias differently.
const Frame& AerialPicture() {
  static const Frame picture = [] {
    Frame f(480, 270, 4);
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x) {
        const bool stripe = (x + 2 * y) % 7 < 3;
        const bool roof = (x / 40 + y / 30) % 3 == 0;
        f.set(x, y, uint8_t(stripe ? 230 : x / 2), uint8_t(roof ? 220 : y * 255 / 270),
              uint8_t(stripe ? 40 : 255 - x / 2));
      }
    return f;
  }();
  return picture;
}

// ---------------------------------------------------------------------------
// Composing: one output frame, drawn layer by layer with one drawer.

constexpr int kFrameWidth = 160, kFrameHeight = 90;

class Composer {
 public:
  Composer(vl::Drawer drawer, int bytesPerPixel)
      : drawer_(drawer), frame_(kFrameWidth, kFrameHeight, bytesPerPixel) {
    // A dusk-blue backdrop, so that fades and keyed pixels show what is under them.
    for (int y = 0; y < frame_.height; ++y)
      for (int x = 0; x < frame_.width; ++x)
        frame_.set(x, y, uint8_t(90 + y), uint8_t(30 + x / 4), uint8_t(20 + (x + y) % 9));
  }

  // A job copying all of src into columns x1..x2 and rows y1..y2 (inclusive;
  // row 0 is the bottom line), at neutral settings.
  vl::CopyVideoJob Job(const Frame& src, uint32_t x1, uint32_t y1, uint32_t x2, uint32_t y2) {
    vl::CopyVideoJob job = vltest::WholeFrameJob(src, frame_);
    job.DstX1 = x1;
    job.DstY1 = y1;
    job.DstX2 = x2;
    job.DstY2 = y2;
    return job;
  }
  vl::CopyVideoJob FullFrameJob(const Frame& src) { return vltest::WholeFrameJob(src, frame_); }

  void Draw(vl::CopyVideoJob job, int quality, float overscan = 0) {
    EXPECT_EQ(vl::CopyVideoFrameWith(drawer_, &job, overscan, quality, -1), 0);
  }
  // The job's picture with a title over its rectangle.
  void DrawTitled(const vl::CopyVideoJob& job, int quality, const char* title, int where,
                  uint32_t colour) {
    Draw(job, quality);
    vl::TextBitmap bitmap;
    ASSERT_EQ(vl::MakeTextBitmap(0, 1, title, false, &bitmap, nullptr, nullptr, 0), 0);
    vl::TitleStyle style;
    style.showTitle = where;
    style.colour = colour;
    EXPECT_EQ(vl::DrawSourceTitle(&bitmap, style, &job), 0);
  }
  void Caption(int x, int row, const char* text, int size, uint32_t colour, int alignment) {
    EXPECT_EQ(vl::DrawTextOnFrame(frame_.bytes.data(), frame_.width, frame_.height, frame_.bpp, x,
                                  row, text, size, colour, alignment, 0),
              0);
  }

  const Frame& frame() const { return frame_; }

 private:
  vl::Drawer drawer_;
  Frame frame_;
};

// Colour references for titles: red in the low byte.
constexpr uint32_t kWhite = 0xFFFFFF, kYellow = 0x00FFFF;

// The track enlarged to fill the frame, and two pictures shrunk into
// insets: the aerial's middle (under 320 wide) about threefold, and the
// whole aerial (over) about tenfold. Together they reach nearest, bilinear
// and box at each quality; no step is a whole number of pixels, so that
// bilinear never degenerates into nearest.
template <int Quality>
void ScaledAtQuality(Composer& c) {
  c.Draw(c.FullFrameJob(TrackPicture()), Quality);
  vl::CopyVideoJob middle = c.Job(AerialPicture(), 4, 4, 107, 65);
  middle.CropX1 = 90;
  middle.CropX2 = 389;
  middle.CropY1 = 45;
  middle.CropY2 = 224;
  c.Draw(middle, Quality);
  c.Draw(c.Job(AerialPicture(), 108, 30, 157, 58), Quality);
}

// A wide picture in three tall rectangles, fitted centred, to the start and
// to the end; a square one in a wide rectangle; and a picture in a safe zone.
void KeepRatio(Composer& c) {
  for (uint8_t mode = 1; mode <= 3; ++mode) {
    const uint32_t x1 = 4 + (mode - 1) * 40u;
    vl::CopyVideoJob job = c.Job(OnboardPicture(), x1, 4, x1 + 35, 85);
    job.KeepRatio = mode;
    c.Draw(job, 2);
  }
  vl::CopyVideoJob square = c.Job(BadgePicture(), 110, 58, 157, 85);
  square.KeepRatio = 1;
  c.Draw(square, 0);
  vl::CopyVideoJob safe = c.Job(TrackPicture(), 124, 4, 157, 45);
  c.Draw(safe, 2, 10.0f);
}

// The helmet keyed out of its green screen over the track: enlarged with
// bilinear and mirrored with box at tolerances that take the whole screen,
// and at 1:1 (the nearest path) at tolerances so tight that the screen's
// uneven light leaves part of it, so that any change in the key's
// arithmetic moves pixels across the edge.
void ChromaKey(Composer& c) {
  c.Draw(c.FullFrameJob(TrackPicture()), 2);
  auto keyed = [&](uint32_t x1, uint32_t y1, uint32_t side, uint8_t colourRange,
                   uint8_t brightnessRange) {
    vl::CopyVideoJob job = c.Job(GreenScreenPicture(), x1, y1, x1 + side - 1, y1 + side - 1);
    job.ChromaEnabled = 1;
    job.ChromaRGB[0] = kScreenRed;
    job.ChromaRGB[1] = kScreenGreen;
    job.ChromaRGB[2] = kScreenBlue;
    job.ChromaColorRange = colourRange;
    job.ChromaBrightnessRange = brightnessRange;
    return job;
  };
  c.Draw(keyed(2, 2, 64, 3, 4), 0);
  c.Draw(keyed(70, 4, 84, 25, 40), 2);
  vl::CopyVideoJob mirrored = keyed(120, 50, 38, 25, 40);
  mirrored.Mirroring = 1;
  c.Draw(mirrored, 4);
}

// Turned pictures: the badge at 30 degrees, the onboard view tilted the
// other way with bilinear, and the track upside down.
void Rotation(Composer& c) {
  vl::CopyVideoJob track = c.FullFrameJob(TrackPicture());
  track.RotateAngle = 180.0f;
  c.Draw(track, 0);
  vl::CopyVideoJob badge = c.Job(BadgePicture(), 8, 8, 71, 71);
  badge.RotateAngle = 30.0f;
  c.Draw(badge, 0);
  vl::CopyVideoJob onboard = c.Job(OnboardPicture(), 80, 20, 155, 70);
  onboard.RotateAngle = -15.5f;
  c.Draw(onboard, 2);
}

// Source titles at the top and bottom of their pictures, and captions in
// the three alignments and sizes.
void Titles(Composer& c) {
  c.DrawTitled(c.Job(OnboardPicture(), 4, 30, 79, 75), 2, "Car 7", vl::kTitleTop, kYellow);
  c.DrawTitled(c.Job(TrackPicture(), 84, 30, 155, 75), 0, "Turn 1", vl::kTitleBottom, kWhite);
  c.Caption(kFrameWidth / 2, 2, "LAP 12/30", 2, kWhite, vl::kAlignCentre);
  c.Caption(2, 76, "P1", 1, kYellow, vl::kAlignLeft);
  c.Caption(kFrameWidth - 2, 72, "+1.234", 0, 0x4080FF, vl::kAlignRight);
}

// Fades: the same pictures at four transparencies over the track, the
// badge at 1:1 (the plain copy when opaque) and the onboard view enlarged
// with bilinear.
void Fades(Composer& c) {
  c.Draw(c.FullFrameJob(TrackPicture()), 0);
  const uint8_t transparencies[] = {0, 25, 50, 75};
  for (int k = 0; k < 4; ++k) {
    const uint32_t x = 4 + uint32_t(k) * 39;
    vl::CopyVideoJob badge = c.Job(BadgePicture(), x, 42, x + 47, 89);
    badge.Transparency = transparencies[k];
    c.Draw(badge, 0);
    vl::CopyVideoJob onboard = c.Job(OnboardPicture(), x, 2, x + 35, 38);
    onboard.Transparency = transparencies[k];
    c.Draw(onboard, 2);
  }
}

// Picture adjustments, each in its own inset: brightness, contrast,
// saturation, one channel keeping luminosity, sharpening, and a crop
// mirrored both ways.
void Adjustments(Composer& c) {
  struct Inset {
    uint8_t brightness, contrast, colour, chans, sharpness, mirroring;
  };
  const Inset insets[] = {
      {150, 100, 100, 7, 100, 0}, {100, 40, 100, 7, 100, 0}, {100, 100, 0, 7, 100, 0},
      {100, 100, 100, 1 | 8, 100, 0}, {100, 100, 100, 7, 220, 0}, {80, 130, 160, 6, 60, 3},
  };
  for (int k = 0; k < 6; ++k) {
    const uint32_t x = 4 + uint32_t(k % 3) * 52, y = 4 + uint32_t(k / 3) * 43;
    vl::CopyVideoJob job = c.Job(k % 2 ? OnboardPicture() : TrackPicture(), x, y, x + 47, y + 38);
    job.Brightness = insets[k].brightness;
    job.Contrast = insets[k].contrast;
    job.Color = insets[k].colour;
    job.ColorChans = insets[k].chans;
    job.Sharpness = insets[k].sharpness;
    job.Mirroring = insets[k].mirroring;
    if (insets[k].mirroring) {
      job.CropX1 = 20;
      job.CropX2 = 80;
      job.CropY1 = 5;
      job.CropY2 = 45;
    }
    c.Draw(job, k % 3 == 0 ? 0 : 2);
  }
}

// A 3-byte output frame, which takes the 3-byte destination paths: the
// aerial shrunk with box, a faded and titled inset, a badge with alpha at
// 1:1, and a caption.
void ThreeByteFrame(Composer& c) {
  c.Draw(c.FullFrameJob(AerialPicture()), 4);
  vl::CopyVideoJob onboard = c.Job(OnboardPicture(), 10, 10, 89, 54);
  onboard.Transparency = 30;
  c.DrawTitled(onboard, 2, "Onboard", vl::kTitleBottom, kWhite);
  vl::CopyVideoJob badge = c.Job(BadgePicture(), 100, 30, 147, 77);
  c.Draw(badge, 0);
  c.Caption(kFrameWidth / 2, 72, "Paddock", 0, kYellow, vl::kAlignCentre);
}

struct GoldenScene {
  const char* name;
  int bytesPerPixel;
  void (*compose)(Composer&);
  uint64_t checksum;  // FNV-1a 64 of the frame's bytes
};

// Test names and messages show the scene by its name.
void PrintTo(const GoldenScene& scene, std::ostream* out) { *out << scene.name; }

const GoldenScene kGoldenScenes[] = {
    {"ScaledAtQuality0", 4, ScaledAtQuality<0>, 0x51999e3acc802f9a},
    {"ScaledAtQuality1", 4, ScaledAtQuality<1>, 0x6c41f7bde4af388f},
    {"ScaledAtQuality2", 4, ScaledAtQuality<2>, 0x78bbb7386e65ef9d},
    {"ScaledAtQuality3", 4, ScaledAtQuality<3>, 0x668d7225bf4ff560},
    {"ScaledAtQuality4", 4, ScaledAtQuality<4>, 0x69e79a776376af0d},
    {"KeepRatio", 4, KeepRatio, 0x0994e608dc8fe23c},
    {"ChromaKey", 4, ChromaKey, 0x0b98458c1b283ecf},
    {"Rotation", 4, Rotation, 0xb195463ab636df20},
    {"Titles", 4, Titles, 0xe378eec244a42f83},
    {"Fades", 4, Fades, 0x246006586f7bcb7c},
    {"Adjustments", 4, Adjustments, 0xd2211b26de58b38c},
    {"ThreeByteFrame", 3, ThreeByteFrame, 0x21a3adaa8b02a2c8},
};

class GoldenSceneTest : public vltest::NewProjectTest,
                        public ::testing::WithParamInterface<GoldenScene> {
 protected:

  Frame Render(vl::Drawer drawer) {
    const GoldenScene& scene = GetParam();
    Composer composer(drawer, scene.bytesPerPixel);
    scene.compose(composer);
    return composer.frame();
  }
  // Fails, with the frame written out, when the frame is not the golden one.
  void ExpectGolden(const Frame& frame, const std::string& drawnBy) {
    const GoldenScene& scene = GetParam();
    EXPECT_TRUE(vltest::MatchesGolden(frame.bytes.data(), frame.width, frame.height, frame.bpp,
                                      scene.checksum, "golden-scenes",
                                      std::string(scene.name) + "-" + drawnBy));
  }
};

TEST_P(GoldenSceneTest, EveryDrawerGivesTheGoldenFrame) {
  const Frame reference = Render(vl::Drawer::Reference);
  ExpectGolden(reference, "reference");
  for (vl::SimdLevel level : vl::kSimdLevels) {
    if (level > vl::DetectSimdLevel()) continue;
    vl::ForceSimdLevel(level);
    const Frame fast = Render(vl::Drawer::Fast);
    // The drawers agree whatever the golden value says.
    EXPECT_EQ(vltest::Fnv1a64(fast.bytes.data(), fast.bytes.size()),
              vltest::Fnv1a64(reference.bytes.data(), reference.bytes.size()))
        << "SIMD level " << int(level);
    ExpectGolden(fast, "fast-simd" + std::to_string(int(level)));
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, GoldenSceneTest, ::testing::ValuesIn(kGoldenScenes),
                         [](const ::testing::TestParamInfo<GoldenScene>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
