// The fast compositor. The same arithmetic as the reference drawer, with
// the per-pixel divisions and mirroring moved into per-call column tables,
// the inner loop chosen once per call for the method and pixel size, tone
// adjustments from a lookup table, and SIMD row kernels for the plain copy.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/render/draw_plan.h"
#include "engine/render/pixel_ops.h"
#include "engine/render/simd_rows.h"

namespace vl {
namespace {

// Largest channel value that can reach the tone step: sharpening multiplies
// by at most 6, saturation by at most 2.55.
constexpr int kToneTableSize = 4096;

// Per-destination-column source positions of one call.
struct ColumnTables {
  std::vector<uint32_t> offset;      // byte offset of source column c in a row
  std::vector<uint32_t> nextOffset;  // byte offset of the bilinear neighbour
  std::vector<int32_t> column;       // c itself
  std::vector<uint16_t> fraction;    // sx mod 256
  std::vector<int32_t> boxBegin, boxEnd;  // box columns inside the crop
  std::vector<uint8_t> tone;         // brightness, contrast and limit
};

ColumnTables& TablesForThisThread() {
  thread_local ColumnTables tables;
  return tables;
}

int PictureToSourceColumn(int64_t pictureCol, const DrawPlan& plan) {
  return static_cast<int>(plan.mirrorX ? plan.src.width - 1 - pictureCol : pictureCol);
}

void BuildColumns(const DrawPlan& plan, ColumnTables& t) {
  const uint32_t n = plan.rect.x2 - plan.rect.x1;
  t.offset.resize(n);
  t.nextOffset.resize(n);
  t.column.resize(n);
  t.fraction.resize(n);
  const int w = plan.src.width;
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t sx = plan.xStart + i * plan.stepX;
    const int c = plan.mirrorX ? w - 1 - static_cast<int>(sx >> 8) : static_cast<int>(sx >> 8);
    const int next = plan.mirrorX ? (c > 0 ? c - 1 : c) : (c + 1 < w ? c + 1 : c);
    t.column[i] = c;
    t.offset[i] = static_cast<uint32_t>(c) * plan.src.bpp;
    t.nextOffset[i] = static_cast<uint32_t>(next) * plan.src.bpp;
    t.fraction[i] = static_cast<uint16_t>(sx & 255);
  }
  if (plan.method == kMethodBox) {
    // The box's columns, limited to those whose picture position is inside
    // the crop: one contiguous source range per destination column.
    t.boxBegin.resize(n);
    t.boxEnd.resize(n);
    const int half = plan.boxWidth / 2;
    for (uint32_t i = 0; i < n; ++i) {
      int64_t lo = int64_t{t.column[i]} - half;
      int64_t hi = int64_t{t.column[i]} + plan.boxWidth - half;  // exclusive
      int64_t cropLo = PictureToSourceColumn(plan.crop.x1, plan);
      int64_t cropHi = PictureToSourceColumn(int64_t{plan.crop.x2} - 1, plan);
      if (cropLo > cropHi) std::swap(cropLo, cropHi);
      lo = std::max(lo, cropLo);
      hi = std::min(hi, cropHi + 1);
      t.boxBegin[i] = static_cast<int32_t>(lo);
      t.boxEnd[i] = static_cast<int32_t>(std::max(lo, hi));
    }
  }
}

void BuildToneTable(const PixelAdjust& a, ColumnTables& t) {
  t.tone.resize(kToneTableSize);
  for (int v = 0; v < kToneTableSize; ++v)
    t.tone[v] = static_cast<uint8_t>(ToneChannel(v, a.brightness, a.contrast));
}

// Sample and adjustment of one pixel of the general path.
struct Pixel {
  int b, g, r, u;
};

struct RowContext {
  const DrawPlan* plan;
  const ColumnTables* tables;
  const uint8_t* row;   // source row r
  const uint8_t* next;  // bilinear neighbour row
  int r;
  int fy;
  int64_t boxRowBegin, boxRowEnd;
};

inline bool OpaqueFast(const DrawPlan& plan, const uint8_t* p, bool fourByte) {
  if (fourByte && p[3] < 128) return false;
  return plan.key == nullptr || !IsChromaKeyColor(*plan.key, p[0], p[1], p[2]);
}

template <bool FourByte>
inline bool SampleNearestFast(const RowContext& rc, uint32_t i, Pixel* out) {
  const uint8_t* p = rc.row + rc.tables->offset[i];
  if (!OpaqueFast(*rc.plan, p, FourByte)) return false;
  *out = {p[0], p[1], p[2], 100 - rc.plan->adjust.transparency};
  return true;
}

template <bool FourByte>
inline bool SampleBilinearFast(const RowContext& rc, uint32_t i, Pixel* out) {
  const ColumnTables& t = *rc.tables;
  const int fx = t.fraction[i], fy = rc.fy;
  const uint8_t* px[4] = {rc.row + t.offset[i], rc.row + t.nextOffset[i], rc.next + t.offset[i],
                          rc.next + t.nextOffset[i]};
  const int w[4] = {(255 - fx) * (255 - fy), fx * (255 - fy), (255 - fx) * fy, fx * fy};
  const int factor = 100 - rc.plan->adjust.transparency;
  if (!FourByte && rc.plan->key == nullptr) {
    const int b = w[0] * px[0][0] + w[1] * px[1][0] + w[2] * px[2][0] + w[3] * px[3][0];
    const int g = w[0] * px[0][1] + w[1] * px[1][1] + w[2] * px[2][1] + w[3] * px[3][1];
    const int r = w[0] * px[0][2] + w[1] * px[1][2] + w[2] * px[2][2] + w[3] * px[3][2];
    *out = {b >> 16, g >> 16, r >> 16, factor};
    return true;
  }
  if (FourByte && rc.plan->key == nullptr && px[0][3] >= 128 && px[1][3] >= 128 &&
      px[2][3] >= 128 && px[3][3] >= 128) {
    // All four count: the weights add up to 65,025 and the opacity is fixed.
    const int b = w[0] * px[0][0] + w[1] * px[1][0] + w[2] * px[2][0] + w[3] * px[3][0];
    const int g = w[0] * px[0][1] + w[1] * px[1][1] + w[2] * px[2][1] + w[3] * px[3][1];
    const int r = w[0] * px[0][2] + w[1] * px[1][2] + w[2] * px[2][2] + w[3] * px[3][2];
    constexpr uint32_t kFull = 65025;
    *out = {static_cast<int>(static_cast<uint32_t>(b) / kFull),
            static_cast<int>(static_cast<uint32_t>(g) / kFull),
            static_cast<int>(static_cast<uint32_t>(r) / kFull), factor * 99 / 100};
    return true;
  }
  int weight = 0, b = 0, g = 0, r = 0;
  for (int k = 0; k < 4; ++k) {
    if (w[k] == 0 || !OpaqueFast(*rc.plan, px[k], FourByte)) continue;
    weight += w[k];
    b += w[k] * px[k][0];
    g += w[k] * px[k][1];
    r += w[k] * px[k][2];
  }
  if (weight == 0) return false;
  *out = {b / weight, g / weight, r / weight, factor * ((weight * 100) >> 16) / 100};
  return true;
}

template <bool FourByte>
inline bool SampleBoxFast(const RowContext& rc, uint32_t i, Pixel* out) {
  const DrawPlan& plan = *rc.plan;
  const ColumnTables& t = *rc.tables;
  const int64_t c0 = t.boxBegin[i], c1 = t.boxEnd[i];
  const uint32_t bpp = FourByte ? 4 : 3;
  uint64_t sb = 0, sg = 0, sr = 0;
  int64_t count = 0, rejected = 0;
  for (int64_t row = rc.boxRowBegin; row < rc.boxRowEnd; ++row) {
    const uint8_t* p = plan.src.rowStart(static_cast<int>(row)) + c0 * bpp;
    for (int64_t c = c0; c < c1; ++c, p += bpp) {
      if (!OpaqueFast(plan, p, FourByte)) {
        ++rejected;
        continue;
      }
      ++count;
      sb += p[0];
      sg += p[1];
      sr += p[2];
    }
  }
  if (count == 0) return false;
  int u = 100 - plan.adjust.transparency;
  if (rejected > 0) u = static_cast<int>(count * 100 / (count + rejected)) * u / 100;
  *out = {static_cast<int>(sb / count), static_cast<int>(sg / count),
          static_cast<int>(sr / count), u};
  return true;
}

template <uint32_t Method, bool FourByte>
void DrawGeneral(const DrawPlan& plan, ColumnTables& t) {
  const PixelAdjust& a = plan.adjust;
  const bool sharpen = a.sharpness != 100 && Method != kMethodBox;
  const bool saturate = a.color != 100;
  const bool tone = a.brightness != 100 || a.contrast != 100;
  const bool adjust = sharpen || saturate || tone;
  if (tone) BuildToneTable(a, t);
  const uint32_t n = plan.rect.x2 - plan.rect.x1;
  const int chans = a.chans;

  RowContext rc{&plan, &t, nullptr, nullptr, 0, 0, 0, 0};
  for (uint32_t y = plan.rowBegin; y < plan.rowEnd; ++y) {
    const uint32_t sy = plan.yStart + (y - plan.rect.y1) * plan.stepY;
    const int h = plan.src.height;
    const int r = plan.mirrorY ? h - 1 - static_cast<int>(sy >> 8) : static_cast<int>(sy >> 8);
    const int rNext = plan.mirrorY ? (r > 0 ? r - 1 : r) : (r + 1 < h ? r + 1 : r);
    rc.r = r;
    rc.fy = static_cast<int>(sy & 255);
    rc.row = plan.src.rowStart(r);
    rc.next = plan.src.rowStart(rNext);
    if (Method == kMethodBox) {
      const int half = plan.boxHeight / 2;
      int64_t cropLo = plan.mirrorY ? h - 1 - int64_t{plan.crop.y1} : plan.crop.y1;
      int64_t cropHi = plan.mirrorY ? h - int64_t{plan.crop.y2} : int64_t{plan.crop.y2} - 1;
      if (cropLo > cropHi) std::swap(cropLo, cropHi);
      rc.boxRowBegin = std::max<int64_t>(int64_t{r} - half, cropLo);
      rc.boxRowEnd = std::min<int64_t>(int64_t{r} + plan.boxHeight - half, cropHi + 1);
    }
    uint8_t* d = plan.dstPixel(plan.rect.x1, y);
    for (uint32_t i = 0; i < n; ++i, d += plan.dstBpp) {
      Pixel p;
      bool drawn;
      if constexpr (Method == kMethodBilinear)
        drawn = SampleBilinearFast<FourByte>(rc, i, &p);
      else if constexpr (Method == kMethodBox)
        drawn = SampleBoxFast<FourByte>(rc, i, &p);
      else
        drawn = SampleNearestFast<FourByte>(rc, i, &p);
      if (!drawn) continue;
      if (adjust) {
        if (sharpen) {
          int mean[3];
          NeighbourMean(plan.src, t.column[i], r, mean);
          p.b = SharpenChannel(p.b, mean[0], a.sharpness);
          p.g = SharpenChannel(p.g, mean[1], a.sharpness);
          p.r = SharpenChannel(p.r, mean[2], a.sharpness);
        }
        if (saturate) Saturate(a.color, &p.b, &p.g, &p.r);
        if (tone) {
          p.b = t.tone[p.b];
          p.g = t.tone[p.g];
          p.r = t.tone[p.r];
        } else {
          p.b = std::min(p.b, 255);
          p.g = std::min(p.g, 255);
          p.r = std::min(p.r, 255);
        }
      }
      WritePixel(d, plan.dstBpp, p.b, p.g, p.r, p.u, chans);
    }
  }
}

void DrawPlainCopy(const DrawPlan& plan, ColumnTables& t) {
  const uint32_t n = plan.rect.x2 - plan.rect.x1;
  const bool fourByte = plan.src.bpp == 4;
  const bool contiguous = plan.stepX == 256 && !plan.mirrorX && plan.dstBpp == 4;
  for (uint32_t y = plan.rowBegin; y < plan.rowEnd; ++y) {
    const uint32_t sy = plan.yStart + (y - plan.rect.y1) * plan.stepY;
    const int r = plan.mirrorY ? plan.src.height - 1 - static_cast<int>(sy >> 8)
                               : static_cast<int>(sy >> 8);
    const uint8_t* row = plan.src.rowStart(r);
    uint8_t* d = plan.dstPixel(plan.rect.x1, y);
    if (contiguous) {
      const uint8_t* s = row + t.offset[0];
      if (fourByte)
        CopyRow4To4(s, d, static_cast<int>(n));
      else
        CopyRow3To4(s, d, static_cast<int>(n));
      continue;
    }
    for (uint32_t i = 0; i < n; ++i, d += plan.dstBpp) {
      const uint8_t* p = row + t.offset[i];
      if (fourByte && p[3] == 0) continue;
      d[0] = p[0];
      d[1] = p[1];
      d[2] = p[2];
      if (plan.dstBpp == 4) d[3] = 255;
    }
  }
}

template <bool FourByte>
void DrawGeneralFor(const DrawPlan& plan, ColumnTables& t) {
  switch (plan.method) {
    case kMethodBilinear: DrawGeneral<kMethodBilinear, FourByte>(plan, t); break;
    case kMethodBox: DrawGeneral<kMethodBox, FourByte>(plan, t); break;
    default: DrawGeneral<kMethodNearest, FourByte>(plan, t); break;
  }
}

}  // namespace

void DrawFast(const DrawPlan& plan) {
  if (plan.rowBegin >= plan.rowEnd || plan.rect.x2 <= plan.rect.x1) return;
  ColumnTables& t = TablesForThisThread();
  BuildColumns(plan, t);
  if (plan.fastCopy())
    DrawPlainCopy(plan, t);
  else if (plan.src.bpp == 4)
    DrawGeneralFor<true>(plan, t);
  else
    DrawGeneralFor<false>(plan, t);
}

}  // namespace vl
