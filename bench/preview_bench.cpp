// Real-time preview through the engine's public C API, into a frame sink
// that only counts and a null sound output (VL_AUDIO=null), with 16-bit
// stereo sound at 44.1 kHz. The first input fills the frame; the layout
// says where the others go:
//   standard  one picture-in-picture, 960x540 40 pixels from the top right
//             corner, at 30 % transparency with its name as a title
//   pip4      four pictures-in-picture in the small corner positions at 30 %
//             transparency
//   one       no other input
//
//   vl_preview_bench [--layout L] [--size WxH] [--fps N] [--seconds S] <input.avi>...
//
// The defaults: the standard layout, 1920x1080, 30 fps, 20 s. Inputs
// shorter than the preview are laid end to end on the timeline (as one clip
// after another) so that the scene has material until the end. Prints the
// frames shown and dropped, the frames due, the wall time of the preview,
// and the process's CPU time (all threads) per frame shown.
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "engine/api/velmora.h"

namespace {

constexpr int kQuality = 2;  // as the compositor's scene bench
constexpr int kAudioStereo16 = 4, kSampleRate = 44100;

struct Settings {
  std::string layout = "standard";
  int width = 1920, height = 1080;
  float fps = 30;
  int seconds = 20;
  std::vector<const char*> inputs;
};

// How many inputs beside the background each layout places.
int PicturesOf(const std::string& layout) {
  if (layout == "standard") return 1;
  if (layout == "pip4") return 4;
  if (layout == "one") return 0;
  return -1;
}

bool ParseArguments(int argc, char** argv, Settings* s) {
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--layout") == 0 && hasValue) {
      s->layout = argv[++i];
    } else if (std::strcmp(argv[i], "--size") == 0 && hasValue) {
      if (sscanf(argv[++i], "%dx%d", &s->width, &s->height) != 2) return false;
    } else if (std::strcmp(argv[i], "--fps") == 0 && hasValue) {
      s->fps = float(atof(argv[++i]));
    } else if (std::strcmp(argv[i], "--seconds") == 0 && hasValue) {
      s->seconds = atoi(argv[++i]);
    } else if (argv[i][0] == '-') {
      return false;
    } else {
      s->inputs.push_back(argv[i]);
    }
  }
  return PicturesOf(s->layout) >= 0 && int(s->inputs.size()) == 1 + PicturesOf(s->layout) &&
         s->width >= 16 && s->height >= 16 && s->fps > 0 && s->seconds > 0;
}

// The position's sides in percent of the frame's extent (n - 1), top-down,
// for a rectangle of pixels x1..x2, y1..y2 (inclusive, top-down).
bool MakePosition(const char* name, int x1, int y1, int x2, int y2, int width, int height,
                  int renderOrder) {
  if (AddPosition(name) != 0) return false;
  const int index = GetPositionIndex(name);
  auto pct = [](int pixel, int side) { return float(pixel * 100.0 / (side - 1)); };
  return index >= 0 && SetPositionRect(index, 0, pct(x1, width)) == 0 &&
         SetPositionRect(index, 1, pct(y1, height)) == 0 &&
         SetPositionRect(index, 2, pct(x2, width)) == 0 &&
         SetPositionRect(index, 3, pct(y2, height)) == 0 &&
         SetPositionRenderOrder(index, renderOrder) == 0;
}

// Where the layout puts its pictures, as position indexes (-1: none made).
std::vector<int> PicturePositions(const Settings& s) {
  if (s.layout == "standard") {
    const bool made = MakePosition("PiP", s.width - 960 - 40, 40, s.width - 40 - 1, 40 + 540 - 1,
                                   s.width, s.height, 2);
    return {made ? GetPositionIndex("PiP") : -1};
  }
  std::vector<int> positions;
  if (s.layout == "pip4")
    for (const char* corner : {"Top Left", "Top Right", "Bottom Left", "Bottom Right"})
      positions.push_back(GetPositionIndex((std::string("Small - ") + corner).c_str()));
  return positions;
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

// User and system time of every thread of the process so far.
double CpuSeconds() {
  rusage use;
  getrusage(RUSAGE_SELF, &use);
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
  return seconds(use.ru_utime) + seconds(use.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
  Settings s;
  if (!ParseArguments(argc, argv, &s)) {
    fprintf(stderr,
            "usage: vl_preview_bench [--layout standard|pip4|one] [--size WxH] [--fps N] "
            "[--seconds S] <background.avi> [picture.avi...] (1, 4 or 0 pictures)\n");
    return 2;
  }
  setenv("VL_AUDIO", "null", 1);
  if (InitVL(nullptr) != 0) {
    fprintf(stderr, "the engine did not start\n");
    return 1;
  }
  std::vector<int> lengths;
  for (const char* input : s.inputs) {
    lengths.push_back(GetMediaFileLength(input));
    if (lengths.back() <= 0) {
      fprintf(stderr, "cannot read the length of %s (%d hundredths)\n", input, lengths.back());
      EndVL();
      return 1;
    }
  }

  std::vector<int> positions = PicturePositions(s);
  positions.insert(positions.begin(), GetPositionIndex("_Full"));
  bool built = true;
  for (size_t i = 0; built && i < s.inputs.size(); ++i) {
    const bool background = i == 0;
    built = positions[i] >= 0;
    // Copies of each input, one after the other, until the preview's end.
    for (int k = 0; built && k * lengths[i] < s.seconds * 100; ++k)
      built = AddSceneSource("Input " + std::to_string(i + 1) + "." + std::to_string(k + 1),
                             s.inputs[i], positions[i], float(k * lengths[i]) * 0.01f,
                             background ? 0 : 30, s.layout == "standard" && !background);
  }
  if (!built) {
    fprintf(stderr, "could not build the scene\n");
    EndVL();
    return 1;
  }

  VlFrameSink sink{nullptr, &CountFrame};
  if (SetPreviewArea(&sink, s.width, s.height) != 0) {
    fprintf(stderr, "could not make the preview area\n");
    EndVL();
    return 1;
  }
  char end[32];
  snprintf(end, sizeof end, "%s", GetTimeStringFromValue(float(s.seconds)));
  const double start = Now();
  const double cpuStart = CpuSeconds();
  const int played = PlayPreview("00:00:00.00", end, s.width, s.height, kQuality, s.fps,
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
  const double cpu = CpuSeconds() - cpuStart;
  StopPlayback();
  int shown = 0, dropped = 0, result = -1, sequence = 0;
  GetPreviewFrameCounts(&shown, &dropped);
  GetLastRenderResult(&result, &sequence);
  const int reached = GetPreviewTime();
  EndVL();

  printf("preview %dx%d at %g fps, quality %d, %d s of the %s layout (%zu inputs)\n", s.width,
         s.height, double(s.fps), kQuality, s.seconds, s.layout.c_str(), s.inputs.size());
  printf("shown:   %d\n", shown);
  printf("dropped: %d\n", dropped);
  printf("due:     %d (frames 0 to %d s)\n", int(float(s.seconds) * s.fps) + 1, s.seconds);
  printf("sink:    %d presents (the black start picture included), %d with a picture\n",
         g_presented.load(), g_pictured.load());
  printf("reached: %.2f s, render result %d\n", reached * 0.01, result);
  printf("wall:    %.3f s\n", wall);
  printf("CPU:     %.3f s, %.2f ms per frame shown\n", cpu,
         shown > 0 ? cpu * 1000.0 / shown : 0.0);
  return result == 0 ? 0 : 1;
}
