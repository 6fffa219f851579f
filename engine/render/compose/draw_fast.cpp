// The fast compositor. The same arithmetic as the reference drawer, with
// the per-pixel divisions and mirroring moved into per-call column tables,
// the inner loop chosen once per call for the method and pixel size, tone
// adjustments from a lookup table, bilinear in two passes, and SIMD row
// kernels for the plain copy and the vertical blend.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/media/picture_rows.h"
#include "engine/render/compose/draw_plan.h"
#include "engine/render/compose/pixel_ops.h"
#include "engine/render/compose/simd_rows.h"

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
  std::vector<int32_t> nextColumn;   // the bilinear neighbour
  int columnLo = 0, columnHi = 0;    // the source columns any of them uses
  std::vector<uint16_t> vertical;    // one row's vertical blend, 4 lanes per column
  std::vector<uint8_t> opaque;       // both rows of a column opaque
  std::vector<uint16_t> fraction;    // sx mod 256
  std::vector<int32_t> boxBegin, boxEnd;  // box columns inside the crop
  std::vector<uint8_t> tone;         // brightness, contrast and limit
  std::vector<int> means;            // neighbour means of one source row, 3 per column
  // Rows made from a source handed over as rows: the two last made, which
  // a bilinear draw blends and the next output row may blend again.
  std::vector<uint8_t> madeRows[2];
  int madeRow[2] = {-1, -1};
  int newerSlot = 0;
};

// Row r of the plan's source: its own, or made into one of this thread's
// two row buffers. A returned row stays valid while one other is asked for.
const uint8_t* SourceRow(const DrawPlan& plan, ColumnTables& t, int r) {
  if (!plan.src.rows) return plan.src.rowStart(r);
  for (int slot : {0, 1})
    if (t.madeRow[slot] == r) {
      t.newerSlot = slot;
      return t.madeRows[slot].data();
    }
  const int slot = 1 - t.newerSlot;
  std::vector<uint8_t>& row = t.madeRows[slot];
  if (row.size() < plan.src.stride) row.resize(plan.src.stride);
  plan.src.rows->make(plan.src.rows->owner, r, row.data());
  t.madeRow[slot] = r;
  t.newerSlot = slot;
  return row.data();
}

// Tables only grow, so that jobs of different widths taking turns do not
// clear them again on every call.
template <typename T>
void GrowTo(std::vector<T>& v, size_t n) {
  if (v.size() < n) v.resize(n);
}

ColumnTables& TablesForThisThread() {
  thread_local ColumnTables tables;
  return tables;
}

int PictureToSourceColumn(int64_t pictureCol, const DrawPlan& plan) {
  return static_cast<int>(plan.mirrorX ? plan.src.width - 1 - pictureCol : pictureCol);
}

void BuildColumns(const DrawPlan& plan, ColumnTables& t) {
  const uint32_t n = plan.rect.x2 - plan.rect.x1;
  GrowTo(t.offset, n);
  GrowTo(t.nextOffset, n);
  GrowTo(t.column, n);
  GrowTo(t.nextColumn, n);
  GrowTo(t.fraction, n);
  const int w = plan.src.width;
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t sx = plan.xStart + i * plan.stepX;
    const int c = plan.mirrorX ? w - 1 - static_cast<int>(sx >> 8) : static_cast<int>(sx >> 8);
    const int next = plan.mirrorX ? (c > 0 ? c - 1 : c) : (c + 1 < w ? c + 1 : c);
    t.column[i] = c;
    t.nextColumn[i] = next;
    t.offset[i] = static_cast<uint32_t>(c) * plan.src.bpp;
    t.nextOffset[i] = static_cast<uint32_t>(next) * plan.src.bpp;
    t.fraction[i] = static_cast<uint16_t>(sx & 255);
  }
  const auto [loC, hiC] = std::minmax_element(t.column.begin(), t.column.begin() + n);
  const auto [loN, hiN] = std::minmax_element(t.nextColumn.begin(), t.nextColumn.begin() + n);
  t.columnLo = std::min(*loC, *loN);
  t.columnHi = std::max(*hiC, *hiN);
  if (plan.method == kMethodBox) {
    // The box's columns, limited to those whose picture position is inside
    // the crop: one contiguous source range per destination column.
    GrowTo(t.boxBegin, n);
    GrowTo(t.boxEnd, n);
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
  GrowTo(t.tone, kToneTableSize);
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

// The adjustment steps and the write of one sampled pixel, with the steps
// that are off skipped.
class PixelFinisher {
 public:
  PixelFinisher(const DrawPlan& plan, ColumnTables& t, bool box)
      : plan_(plan), t_(t), a_(plan.adjust) {
    sharpen_ = a_.sharpness != 100 && !box;
    saturate_ = a_.color != 100;
    tone_ = a_.brightness != 100 || a_.contrast != 100;
    adjust_ = sharpen_ || saturate_ || tone_;
    if (tone_) BuildToneTable(a_, t_);
  }

  // No adjustment and all three channels: the write is a plain store when
  // the opacity is full.
  bool plain() const { return !adjust_ && (a_.chans & kChanAll) == kChanAll; }

  // Sharpening needs the neighbour means around source row r: made once
  // per source row for every column the job reads.
  void prepareRow(int r) {
    if (!sharpen_ || r == meansRow_) return;
    meansRow_ = r;
    const int lo = t_.columnLo, count = t_.columnHi - t_.columnLo + 1;
    GrowTo(t_.means, static_cast<size_t>(count) * 3);
    const uint32_t n = plan_.rect.x2 - plan_.rect.x1;
    if (static_cast<uint32_t>(count) <= n) {
      for (int k = 0; k < count; ++k) NeighbourMean(plan_.src, lo + k, r, &t_.means[k * 3]);
    } else {  // a reduction: only the columns sampled
      for (uint32_t i = 0; i < n; ++i) {
        const int k = t_.column[i] - lo;
        NeighbourMean(plan_.src, lo + k, r, &t_.means[k * 3]);
      }
    }
  }

  inline void operator()(Pixel p, uint32_t i, uint8_t* d) const {
    if (adjust_) {
      if (sharpen_) {
        const int* mean = &t_.means[(t_.column[i] - t_.columnLo) * 3];
        p.b = SharpenChannel(p.b, mean[0], a_.sharpness);
        p.g = SharpenChannel(p.g, mean[1], a_.sharpness);
        p.r = SharpenChannel(p.r, mean[2], a_.sharpness);
      }
      if (saturate_) Saturate(a_.color, &p.b, &p.g, &p.r);
      if (tone_) {
        p.b = t_.tone[p.b];
        p.g = t_.tone[p.g];
        p.r = t_.tone[p.r];
      } else {
        p.b = std::min(p.b, 255);
        p.g = std::min(p.g, 255);
        p.r = std::min(p.r, 255);
      }
    }
    WritePixel(d, plan_.dstBpp, p.b, p.g, p.r, p.u, a_.chans);
  }

 private:
  const DrawPlan& plan_;
  ColumnTables& t_;
  const PixelAdjust& a_;
  bool sharpen_, saturate_, tone_, adjust_;
  int meansRow_ = -1;
};

struct SourceRows {
  int r, rNext, fy;
};

SourceRows RowsFor(const DrawPlan& plan, uint32_t y) {
  const uint32_t sy = plan.yStart + (y - plan.rect.y1) * plan.stepY;
  const int h = plan.src.height;
  const int r = plan.mirrorY ? h - 1 - static_cast<int>(sy >> 8) : static_cast<int>(sy >> 8);
  const int rNext = plan.mirrorY ? (r > 0 ? r - 1 : r) : (r + 1 < h ? r + 1 : r);
  return {r, rNext, static_cast<int>(sy & 255)};
}

template <uint32_t Method, bool FourByte>
void DrawGeneral(const DrawPlan& plan, ColumnTables& t) {
  PixelFinisher finish(plan, t, Method == kMethodBox);
  const uint32_t n = plan.rect.x2 - plan.rect.x1;
  const int h = plan.src.height;
  RowContext rc{&plan, &t, nullptr, nullptr, 0, 0, 0, 0};
  for (uint32_t y = plan.rowBegin; y < plan.rowEnd; ++y) {
    const SourceRows rows = RowsFor(plan, y);
    const int r = rows.r;
    finish.prepareRow(r);
    rc.r = r;
    rc.fy = rows.fy;
    rc.row = SourceRow(plan, t, r);
    // Only bilinear samples the row above; made rows are not made for nothing.
    rc.next = Method == kMethodBilinear ? SourceRow(plan, t, rows.rNext) : rc.row;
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
      if (drawn) finish(p, i, d);
    }
  }
}

// Bilinear without a chroma key, in two passes per destination row: the two
// source rows blended vertically once per source column (16-bit, exact:
// 255 x 255 fits), then each destination pixel blended horizontally. By
// distributivity the sums are exactly the four-weight sums of one pass.
template <bool FourByte>
void DrawBilinearSeparable(const DrawPlan& plan, ColumnTables& t) {
  PixelFinisher finish(plan, t, false);
  const uint32_t n = plan.rect.x2 - plan.rect.x1;
  const int lo = t.columnLo, count = t.columnHi - t.columnLo + 1;
  GrowTo(t.vertical, static_cast<size_t>(count) * 4 + 16);
  GrowTo(t.opaque, static_cast<size_t>(count));
  const int factor = 100 - plan.adjust.transparency;
  const int fullOpacity = factor * 99 / 100;
  // Nothing to adjust and every pixel fully written: store the colour.
  const int blendU = FourByte ? fullOpacity : factor;
  const bool plain = finish.plain() && blendU >= 99;
  // Nothing to adjust, all channels, part opacity: a blend with a fixed u
  // (keep-luminosity adds nothing when no channel is dropped).
  const bool blendAll = finish.plain() && blendU > 0 && blendU < 99;
  const int keep = 100 - blendU;
  const bool simdRows =
      (plain || blendAll) && plan.dstBpp == 4 && ActiveSimdLevel() != SimdLevel::Scalar;
  RowContext rc{&plan, &t, nullptr, nullptr, 0, 0, 0, 0};
  for (uint32_t y = plan.rowBegin; y < plan.rowEnd; ++y) {
    const SourceRows rows = RowsFor(plan, y);
    finish.prepareRow(rows.r);
    rc.r = rows.r;
    rc.fy = rows.fy;
    rc.row = SourceRow(plan, t, rows.r);
    rc.next = SourceRow(plan, t, rows.rNext);
    const uint32_t bpp = FourByte ? 4 : 3;
    BlendRowsVertically(rc.row + static_cast<size_t>(lo) * bpp,
                        rc.next + static_cast<size_t>(lo) * bpp, bpp, count, rows.fy,
                        t.vertical.data(), FourByte ? t.opaque.data() : nullptr);
    const uint16_t* vert = t.vertical.data();
    const uint8_t* opaque = t.opaque.data();
    // Local copies: the byte stores below may alias anything, so the
    // compiler would otherwise reload every table pointer per pixel.
    const int32_t* column = t.column.data();
    const int32_t* nextColumn = t.nextColumn.data();
    const uint16_t* fraction = t.fraction.data();
    const uint32_t dstBpp = plan.dstBpp;
    uint8_t* d = plan.dstPixel(plan.rect.x1, y);
    if (simdRows) {
      ActiveRowKernels().blendRowHorizontally({vert, column, nextColumn, lo, fraction,
                                FourByte ? opaque : nullptr, static_cast<int>(n), FourByte,
                                blendU, d});
      // Left: the pixels touching a transparent column, drawn one by one.
      if (FourByte) {
        for (uint32_t i = 0; i < n; ++i, d += dstBpp) {
          if (opaque[column[i] - lo] & opaque[nextColumn[i] - lo]) continue;
          Pixel p;
          if (SampleBilinearFast<true>(rc, i, &p)) finish(p, i, d);
        }
      }
      continue;
    }
    for (uint32_t i = 0; i < n; ++i, d += dstBpp) {
      const int c0 = column[i] - lo, c1 = nextColumn[i] - lo;
      Pixel p;
      if (FourByte && !(opaque[c0] & opaque[c1])) {
        if (!SampleBilinearFast<true>(rc, i, &p)) continue;
        finish(p, i, d);
        continue;
      }
      const uint32_t fx = fraction[i], gx = 255 - fx;
      const uint16_t* v0 = vert + c0 * 4;
      const uint16_t* v1 = vert + c1 * 4;
      const uint32_t b = gx * v0[0] + fx * v1[0];
      const uint32_t g = gx * v0[1] + fx * v1[1];
      const uint32_t r = gx * v0[2] + fx * v1[2];
      if (FourByte) {
        constexpr uint32_t kFull = 65025;
        p = {static_cast<int>(b / kFull), static_cast<int>(g / kFull),
             static_cast<int>(r / kFull), fullOpacity};
      } else {
        p = {static_cast<int>(b >> 16), static_cast<int>(g >> 16), static_cast<int>(r >> 16),
             factor};
      }
      if (plain) {
        d[0] = static_cast<uint8_t>(p.b);
        d[1] = static_cast<uint8_t>(p.g);
        d[2] = static_cast<uint8_t>(p.r);
        if (dstBpp == 4) d[3] = 255;
        continue;
      }
      if (blendAll) {  // the same arithmetic as WritePixel, with u fixed
        d[0] = static_cast<uint8_t>((d[0] * keep + p.b * blendU) / 100);
        d[1] = static_cast<uint8_t>((d[1] * keep + p.g * blendU) / 100);
        d[2] = static_cast<uint8_t>((d[2] * keep + p.r * blendU) / 100);
        if (dstBpp == 4) d[3] = 255;
        continue;
      }
      finish(p, i, d);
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
    const uint8_t* row = SourceRow(plan, t, r);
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
    case kMethodBilinear:
      if (plan.key == nullptr)
        DrawBilinearSeparable<FourByte>(plan, t);
      else
        DrawGeneral<kMethodBilinear, FourByte>(plan, t);
      break;
    case kMethodBox: DrawGeneral<kMethodBox, FourByte>(plan, t); break;
    default: DrawGeneral<kMethodNearest, FourByte>(plan, t); break;
  }
}

}  // namespace

void DrawFast(const DrawPlan& plan) {
  if (plan.rowBegin >= plan.rowEnd || plan.rect.x2 <= plan.rect.x1) return;
  ColumnTables& t = TablesForThisThread();
  t.madeRow[0] = t.madeRow[1] = -1;  // rows made for another picture
  BuildColumns(plan, t);
  if (plan.fastCopy())
    DrawPlainCopy(plan, t);
  else if (plan.src.bpp == 4)
    DrawGeneralFor<true>(plan, t);
  else
    DrawGeneralFor<false>(plan, t);
}

}  // namespace vl
