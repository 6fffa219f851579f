// Real-time preview of the standard scene through the engine's public C
// API: a full-frame background, a 1920x1080 source shown as a 960x540
// picture-in-picture at 30 % transparency (40 pixels from the top right
// corner) with its name as a title, played at 1920x1080, 30 fps, with
// 16-bit stereo sound at 44.1 kHz, into a frame sink that only counts and
// a null sound output (VL_AUDIO=null).
//
//   vl_preview_bench <background.avi> <pip.avi> [seconds]
//
// seconds defaults to 20. Inputs shorter than that are laid end to end on
// the timeline (as one clip after another) so that the scene has material
// until the end. Prints the frames shown and dropped, the frames due, and
// the wall time of the preview.
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <atomic>
#include <string>

#include "engine/api/velmora.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr float kFps = 30;
constexpr int kQuality = 2;  // as the compositor's scene bench
constexpr int kAudioStereo16 = 4, kSampleRate = 44100;

// The position's sides in percent of the frame's extent (n - 1), top-down,
// for a rectangle of pixels x1..x2, y1..y2 (inclusive, top-down).
bool MakePosition(const char* name, int x1, int y1, int x2, int y2, int renderOrder) {
  if (AddPosition(name) != 0) return false;
  const int index = GetPositionIndex(name);
  auto pct = [](int pixel, int side) { return float(pixel * 100.0 / (side - 1)); };
  return index >= 0 && SetPositionRect(index, 0, pct(x1, kWidth)) == 0 &&
         SetPositionRect(index, 1, pct(y1, kHeight)) == 0 &&
         SetPositionRect(index, 2, pct(x2, kWidth)) == 0 &&
         SetPositionRect(index, 3, pct(y2, kHeight)) == 0 &&
         SetPositionRenderOrder(index, renderOrder) == 0;
}

// One source of the scene, appearing on the timeline at offset seconds.
bool AddSceneSource(const std::string& name, const char* path, int position, float offset,
                    int transparency, int showTitle) {
  if (AddSource(name.c_str()) != 0) return false;
  const int index = GetSourceIndex(name.c_str());
  // The time text lives in a buffer the setter may reuse: take a copy.
  const std::string offsetText = GetTimeStringFromValue(offset);
  return index >= 0 && SetSourceFileName(index, path) == 0 &&
         SetSourceParam(index, VL_PARAM_OUTPUT_POSITION, position) == 0 &&
         SetSourceParam(index, VL_PARAM_TRANSPARENCY, transparency) == 0 &&
         SetSourceParam(index, VL_PARAM_SHOW_TITLE, showTitle) == 0 &&
         SetSourceTimeParam(index, 2, offsetText.c_str()) == 0;
}

// A frame sink that only counts what it is given, and how many of those
// frames show a picture: a scene whose inputs failed to open would play
// black, cheaply, and drop nothing.
std::atomic<int> g_presented{0};
std::atomic<int> g_pictured{0};
int CountFrame(void*, const uint8_t* bgra, int width, int height, int stride) {
  g_presented.fetch_add(1, std::memory_order_relaxed);
  const uint8_t* p = bgra + size_t(height / 2) * size_t(stride) + size_t(width / 4) * 4;
  if (p[0] | p[1] | p[2]) g_pictured.fetch_add(1, std::memory_order_relaxed);
  return 0;
}

double Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    fprintf(stderr, "usage: vl_preview_bench <background.avi> <pip.avi> [seconds]\n");
    return 2;
  }
  const char* background = argv[1];
  const char* pip = argv[2];
  const int seconds = argc > 3 ? atoi(argv[3]) : 20;
  if (seconds <= 0) {
    fprintf(stderr, "seconds must be above 0\n");
    return 2;
  }
  setenv("VL_AUDIO", "null", 1);
  if (InitVL(nullptr) != 0) {
    fprintf(stderr, "the engine did not start\n");
    return 1;
  }
  const int bgLength = GetMediaFileLength(background);
  const int pipLength = GetMediaFileLength(pip);
  if (bgLength <= 0 || pipLength <= 0) {
    fprintf(stderr, "cannot read the inputs' lengths (%d, %d hundredths)\n", bgLength, pipLength);
    EndVL();
    return 1;
  }

  const int full = GetPositionIndex("_Full");
  bool built = full >= 0 && MakePosition("PiP", kWidth - 960 - 40, 40, kWidth - 40 - 1, 40 + 540 - 1, 2);
  const int pipPosition = GetPositionIndex("PiP");
  // Copies of each input, one after the other, until the preview's end.
  for (int k = 0; built && k * bgLength < seconds * 100; ++k)
    built = AddSceneSource("Background " + std::to_string(k + 1), background, full,
                           float(k * bgLength) * 0.01f, 0, 0);
  for (int k = 0; built && k * pipLength < seconds * 100; ++k)
    built = AddSceneSource("Onboard " + std::to_string(k + 1), pip, pipPosition,
                           float(k * pipLength) * 0.01f, 30, 1);
  if (!built) {
    fprintf(stderr, "could not build the scene\n");
    EndVL();
    return 1;
  }

  VlFrameSink sink{nullptr, &CountFrame};
  if (SetPreviewArea(&sink, kWidth, kHeight) != 0) {
    fprintf(stderr, "could not make the preview area\n");
    EndVL();
    return 1;
  }
  char end[32];
  snprintf(end, sizeof end, "%s", GetTimeStringFromValue(float(seconds)));
  const double start = Now();
  const int played = PlayPreview("00:00:00.00", end, kWidth, kHeight, kQuality, kFps,
                                 kAudioStereo16, kSampleRate, 0);
  if (played != 0) {
    fprintf(stderr, "PlayPreview answered %d\n", played);
    EndVL();
    return 1;
  }
  while (IsPreviewPlaying()) {
    const timespec pause{0, 20'000'000};
    nanosleep(&pause, nullptr);
  }
  const double wall = Now() - start;
  StopPlayback();
  int shown = 0, dropped = 0, result = -1, sequence = 0;
  GetPreviewFrameCounts(&shown, &dropped);
  GetLastRenderResult(&result, &sequence);
  const int reached = GetPreviewTime();
  EndVL();

  printf("preview %dx%d at %.0f fps, quality %d, %d s of the standard scene\n", kWidth, kHeight,
         double(kFps), kQuality, seconds);
  printf("shown:   %d\n", shown);
  printf("dropped: %d\n", dropped);
  printf("due:     %d (frames 0 to %d s)\n", int(seconds * kFps) + 1, seconds);
  printf("sink:    %d presents (the black start picture included), %d with a picture\n",
         g_presented.load(), g_pictured.load());
  printf("reached: %.2f s, render result %d\n", reached * 0.01, result);
  printf("wall:    %.3f s\n", wall);
  return result == 0 ? 0 : 1;
}
