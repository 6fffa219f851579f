// The leaderboard's frame drawing on ten shown positions with ranks, names
// and flashing arrows, over a few thousand frames of a 30 fps timeline:
//   vl_leader_bench [frames]            us per frame: texts kept, standings
//                                       new every frame, the reference
//   vl_leader_bench picture FILE [font] [seconds]
//                                       one frame as raw BGRA, 200 x 200,
//                                       rows top-down (for ffmpeg -f rawvideo)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/leader_options.h"
#include "engine/leaderboard/leader_source.h"
#include "engine/render/overlay/leader_reference.h"
#include "engine/render/overlay/leader_render.h"
#include "engine/render/text/fonts.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const kDrivers[] = {
    "Ayrton Moreau", "Kimi Lindqvist",       "J. Okonkwo", "Luca Bianchi-Ferro",
    "Sam O'Neill",   "Maximilian Gutierrez", "Ana Sousa",  "Tomasz Wisniewski",
    "Lee Ji-ho",     "Alexander Montgomery", "R. Patel",   "Noor Haddad"};

template <size_t N>
void SetText(char (&field)[N], const std::string& text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// Twelve drivers, ten shown, ranks on, three who just gained a place.
std::unique_ptr<vl::LeaderData> Board() {
  auto data = std::make_unique<vl::LeaderData>();
  vl::LeaderResetOpts(&data->options);
  data->frame.assign(vl::kLeaderPictureBytes, 0);
  vl::LeaderOptions& o = data->options;
  o.ShowRank = 1;
  o.BackColor = 0x302010;
  for (int m = 0; m < 12; ++m) {
    SetText(o.Name[m], kDrivers[m]);
    SetText(o.Num[m], std::to_string((m * 37) % 99 + 1));
    o.CarColor[m] = m % 3 == 0 ? 0x2020E0 : m % 3 == 1 ? 0xE0E0E0 : 0xE08020;
    o.NumColor[m] = m % 3 == 1 ? 0x000000 : 0xFFFFFF;
  }
  o.IconOpt[1] = o.IconOpt[4] = o.IconOpt[8] = 1;
  return data;
}

// Moves the last shown driver to the top: every shown position changes.
void Rotate(vl::LeaderOptions& o) {
  for (int m = 9; m > 0; --m) {
    std::swap(o.Name[m], o.Name[m - 1]);
    std::swap(o.Num[m], o.Num[m - 1]);
  }
}

template <typename Draw, typename Between>
double MicrosPerFrame(vl::LeaderData& data, int frames, Draw draw, Between between) {
  double best = 1e30;
  for (int run = 0; run < 3; ++run) {
    const auto start = Clock::now();
    for (int i = 0; i < frames; ++i) {
      between(data);
      if (draw(data, float(i) / 30.0f) != 0) std::abort();
    }
    best = std::min(
        best, std::chrono::duration<double, std::micro>(Clock::now() - start).count() / frames);
  }
  return best;
}

int Report(int frames) {
  auto data = Board();
  auto nothing = [](vl::LeaderData&) {};
  auto newStandings = [](vl::LeaderData& d) {
    Rotate(d.options);
    d.check = true;
  };
  const double kept = MicrosPerFrame(*data, frames, vl::LeaderDraw, nothing);
  const double rebuilt = MicrosPerFrame(*data, frames, vl::LeaderDraw, newStandings);
  const double reference =
      MicrosPerFrame(*data, std::max(frames / 10, 1), vl::LeaderDrawReference, nothing);
  std::printf("leaderboard, 10 positions with ranks and names, %d frames (best of 3):\n", frames);
  std::printf("  texts kept:                 %8.1f us per frame\n", kept);
  std::printf("  new standings every frame:  %8.1f us per frame\n", rebuilt);
  std::printf("  reference drawing:          %8.1f us per frame\n", reference);
  return 0;
}

int Picture(const char* path, int font, float seconds) {
  auto data = Board();
  data->font = uint8_t(font);
  if (vl::LeaderDraw(*data, 0.0f) != 0 || vl::LeaderDraw(*data, seconds) != 0) return 1;
  FILE* out = std::fopen(path, "wb");
  if (!out) return 1;
  const bool written =
      std::fwrite(data->frame.data(), 1, data->frame.size(), out) == data->frame.size();
  return std::fclose(out) == 0 && written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  vl::SetupFonts();
  if (argc > 1 && std::strcmp(argv[1], "picture") == 0) {
    if (argc < 3) return 2;
    return Picture(argv[2], argc > 3 ? std::atoi(argv[3]) : 0,
                   argc > 4 ? float(std::atof(argv[4])) : 0.1f);
  }
  if (argc > 1 && argv[1][0] == '-') {
    std::fprintf(stderr, "usage: %s [frames] | picture FILE [font] [seconds]\n", argv[0]);
    return 2;
  }
  const int frames = argc > 1 ? std::max(std::atoi(argv[1]), 1) : 5000;
  return Report(frames);
}
