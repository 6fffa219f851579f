// Choosing a file for a source adjusts its defaults by what the media layer
// finds in the file.
#include <gtest/gtest.h>

#include <string>

#include "engine/api/velmora.h"
#include "tests/media/media_fixtures.h"
#include "tests/support/fresh_engine.h"

namespace {

using namespace mediatest;

// The engine started on top of a media layer whose stand-in backends answer
// as the test told them.
class StartedEngine {
 public:
  StartedEngine() { started_ = InitVL(nullptr) == 0; }
  ~StartedEngine() { EndVL(); }
  bool started() const { return started_; }

 private:
  bool started_;
};

class SourceFileKind : public vltest::FreshEngineTest {
 protected:
  // A fresh source given path; returns its index.
  int SourceWithFile(const std::string& path) {
    int index = AddSource(("cam " + std::to_string(++made_)).c_str());
    EXPECT_GE(index, 0);
    EXPECT_EQ(SetSourceFileName(index, path.c_str()), 0);
    EXPECT_STREQ(GetSourceFileName(index), path.c_str());
    return index;
  }

 private:
  int made_ = 0;
};

TEST_F(SourceFileKind, BitmapsKeepTheirRatio) {
  MediaLayer noBackends(Modules{nullptr, nullptr, nullptr});
  StartedEngine engine;
  ASSERT_TRUE(engine.started());
  BmpShape shape;
  shape.width = 4;
  shape.height = 2;
  shape.bits = 24;
  std::string bitmap = WriteTestFile("still.bmp", MakeBmp(shape));
  int still = SourceWithFile(bitmap);
  EXPECT_EQ(GetSourceParam(still, VL_PARAM_KEEP_RATIO), 1);
}

TEST_F(SourceFileKind, PicturesKeepTheirRatioAndSoundGoesToTheAudioPosition) {
  struct Case {
    const char* qt;
    int keepRatio;
    bool audioOnly;
  } cases[] = {
      {"duration=5 width=64 height=48", 0, false},  // a movie: defaults stay
      {"duration=3 video=0", 0, true},              // sound only
      {"duration=0", 1, false},                     // a picture
  };
  for (const Case& c : cases) {
    Control("QT", c.qt);
    MediaLayer layer;
    StartedEngine engine;
    ASSERT_TRUE(engine.started());
    int index = SourceWithFile(MovieFile());
    EXPECT_EQ(GetSourceParam(index, VL_PARAM_KEEP_RATIO), c.keepRatio) << c.qt;
    EXPECT_EQ(GetSourceParam(index, VL_PARAM_OUTPUT_POSITION) == GetPositionIndex("_Audio Only"),
              c.audioOnly)
        << c.qt;
  }
}

TEST_F(SourceFileKind, AnUnreadableFileChangesNothing) {
  MediaLayer layer;
  StartedEngine engine;
  ASSERT_TRUE(engine.started());
  int index = SourceWithFile(vltest::TestDir() + "/missing.mov");
  EXPECT_EQ(GetSourceParam(index, VL_PARAM_KEEP_RATIO), 0);
}

}  // namespace
