#include "cli/default_size.h"

#include <algorithm>

#include "engine/api/velmora.h"

namespace vlcli {
namespace {

constexpr int kFallbackWidth = 640, kFallbackHeight = 480;
constexpr int kMinSide = 16, kMaxSide = 8192;

int UsableSide(int side) { return std::clamp(side & ~1, kMinSide, kMaxSide); }

}  // namespace

void ChooseDefaultSize(const std::vector<SourceSpec>& sources, int* width, int* height) {
  for (const SourceSpec& source : sources) {
    int w = 0, h = 0;
    if (GetMediaFileXY(source.file.c_str(), &w, &h) == 0 && w > 0 && h > 0) {
      *width = UsableSide(w);
      *height = UsableSide(h);
      return;
    }
  }
  *width = kFallbackWidth;
  *height = kFallbackHeight;
}

}  // namespace vlcli
