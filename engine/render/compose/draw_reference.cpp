// The plain compositor: every pixel computed on its own, exactly as the
// arithmetic is defined. The fast drawer is checked against it.
#include <cstdint>

#include "engine/render/compose/draw_plan.h"
#include "engine/render/compose/pixel_ops.h"

namespace vl {
namespace {

struct Sample {
  int b, g, r, u;
};

bool Opaque(const DrawPlan& plan, const uint8_t* p) {
  if (plan.src.bpp == 4 && p[3] < 128) return false;
  return plan.key == nullptr || !IsChromaKeyColor(*plan.key, p[0], p[1], p[2]);
}

bool SampleNearest(const DrawPlan& plan, int c, int r, Sample* out) {
  const uint8_t* p = plan.src.pixel(c, r);
  if (!Opaque(plan, p)) return false;
  *out = {p[0], p[1], p[2], 100 - plan.adjust.transparency};
  return true;
}

// The picture's next column (or row) after c: to the right in the source,
// or to the left when the picture is mirrored; the edge repeats itself.
int NextAlong(int c, bool mirrored, int size) {
  if (mirrored) return c > 0 ? c - 1 : c;
  return c + 1 < size ? c + 1 : c;
}

bool SampleBilinear(const DrawPlan& plan, int c, int r, int fx, int fy, Sample* out) {
  const int c2 = NextAlong(c, plan.mirrorX, plan.src.width);
  const int r2 = NextAlong(r, plan.mirrorY, plan.src.height);
  const uint8_t* px[4] = {plan.src.pixel(c, r), plan.src.pixel(c2, r), plan.src.pixel(c, r2),
                          plan.src.pixel(c2, r2)};
  const int w[4] = {(255 - fx) * (255 - fy), fx * (255 - fy), (255 - fx) * fy, fx * fy};
  const int transparencyFactor = 100 - plan.adjust.transparency;
  if (plan.src.bpp != 4 && plan.key == nullptr) {
    int sum[3] = {0, 0, 0};
    for (int i = 0; i < 4; ++i)
      for (int k = 0; k < 3; ++k) sum[k] += w[i] * px[i][k];
    *out = {sum[0] >> 16, sum[1] >> 16, sum[2] >> 16, transparencyFactor};
    return true;
  }
  int64_t sum[3] = {0, 0, 0};
  int64_t weight = 0;
  for (int i = 0; i < 4; ++i) {
    if (!Opaque(plan, px[i])) continue;
    weight += w[i];
    for (int k = 0; k < 3; ++k) sum[k] += int64_t{w[i]} * px[i][k];
  }
  if (weight == 0) return false;
  const int u = transparencyFactor * static_cast<int>((weight * 100) >> 16) / 100;
  *out = {static_cast<int>(sum[0] / weight), static_cast<int>(sum[1] / weight),
          static_cast<int>(sum[2] / weight), u};
  return true;
}

bool SampleBox(const DrawPlan& plan, int c, int r, Sample* out) {
  const int bw = plan.boxWidth, bh = plan.boxHeight;
  int64_t sum[3] = {0, 0, 0};
  int64_t count = 0, rejected = 0;
  for (int dy = -(bh / 2); dy <= bh - bh / 2 - 1; ++dy) {
    const int64_t row = int64_t{r} + dy;
    const int64_t pictureRow = plan.mirrorY ? plan.src.height - 1 - row : row;
    if (pictureRow < plan.crop.y1 || pictureRow >= plan.crop.y2) continue;
    for (int dx = -(bw / 2); dx <= bw - bw / 2 - 1; ++dx) {
      const int64_t col = int64_t{c} + dx;
      const int64_t pictureCol = plan.mirrorX ? plan.src.width - 1 - col : col;
      if (pictureCol < plan.crop.x1 || pictureCol >= plan.crop.x2) continue;
      const uint8_t* p = plan.src.pixel(static_cast<int>(col), static_cast<int>(row));
      if (!Opaque(plan, p)) {
        ++rejected;
        continue;
      }
      ++count;
      for (int k = 0; k < 3; ++k) sum[k] += p[k];
    }
  }
  if (count == 0) return false;
  int u = 100 - plan.adjust.transparency;
  if (rejected > 0) u = static_cast<int>(count * 100 / (count + rejected)) * u / 100;
  *out = {static_cast<int>(sum[0] / count), static_cast<int>(sum[1] / count),
          static_cast<int>(sum[2] / count), u};
  return true;
}

void AdjustSample(const DrawPlan& plan, int c, int r, Sample* s) {
  const PixelAdjust& a = plan.adjust;
  if (a.sharpness != 100 && plan.method != kMethodBox) {
    int mean[3];
    NeighbourMean(plan.src, c, r, mean);
    s->b = SharpenChannel(s->b, mean[0], a.sharpness);
    s->g = SharpenChannel(s->g, mean[1], a.sharpness);
    s->r = SharpenChannel(s->r, mean[2], a.sharpness);
  }
  if (a.color != 100) Saturate(a.color, &s->b, &s->g, &s->r);
  s->b = ToneChannel(s->b, a.brightness, a.contrast);
  s->g = ToneChannel(s->g, a.brightness, a.contrast);
  s->r = ToneChannel(s->r, a.brightness, a.contrast);
}

void CopyPixel(const DrawPlan& plan, const uint8_t* p, uint8_t* d) {
  if (plan.src.bpp == 4 && p[3] == 0) return;
  d[0] = p[0];
  d[1] = p[1];
  d[2] = p[2];
  if (plan.dstBpp == 4) d[3] = 255;
}

}  // namespace

void DrawReference(const DrawPlan& plan) {
  const bool fast = plan.fastCopy();
  for (uint32_t y = plan.rowBegin; y < plan.rowEnd; ++y) {
    const uint32_t sy = plan.yStart + (y - plan.rect.y1) * plan.stepY;
    const int r = plan.mirrorY ? plan.src.height - 1 - static_cast<int>(sy >> 8)
                               : static_cast<int>(sy >> 8);
    const int fy = static_cast<int>(sy & 255);
    for (uint32_t x = plan.rect.x1; x < plan.rect.x2; ++x) {
      const uint32_t sx = plan.xStart + (x - plan.rect.x1) * plan.stepX;
      const int c = plan.mirrorX ? plan.src.width - 1 - static_cast<int>(sx >> 8)
                                 : static_cast<int>(sx >> 8);
      uint8_t* d = plan.dstPixel(x, y);
      if (fast) {
        CopyPixel(plan, plan.src.pixel(c, r), d);
        continue;
      }
      Sample s;
      bool drawn = false;
      switch (plan.method) {
        case kMethodBilinear:
          drawn = SampleBilinear(plan, c, r, static_cast<int>(sx & 255), fy, &s);
          break;
        case kMethodBox: drawn = SampleBox(plan, c, r, &s); break;
        default: drawn = SampleNearest(plan, c, r, &s); break;
      }
      if (!drawn) continue;
      AdjustSample(plan, c, r, &s);
      WritePixel(d, plan.dstBpp, s.b, s.g, s.r, s.u, plan.adjust.chans);
    }
  }
}

}  // namespace vl
