// The per-pixel adjustment steps and the final write, shared by every drawer
// so that fast and reference paths share one definition of the arithmetic.
#pragma once

#include <cstdint>

#include "engine/render/compose/draw_plan.h"

namespace vl {

// Blur (v < 100) or sharpen (v > 100) one channel against its neighbours' mean.
inline int SharpenChannel(int value, int mean, int v) {
  if (v < 100) return (mean * (100 - v) + value * v) / 100;
  const int plus = value * v, minus = mean * (v - 100);
  return plus > minus ? (plus - minus) / 100 : 0;
}

inline int Luma(int b, int g, int r) { return (587 * g + 299 * r + 114 * b) / 1000; }

inline void Saturate(int k, int* b, int* g, int* r) {
  const int l = Luma(*b, *g, *r);
  int* channels[3] = {b, g, r};
  for (int* ch : channels) {
    if (k < 100) {
      *ch = ((100 - k) * l + *ch * k) / 100;
    } else {
      const int plus = *ch * k, minus = (k - 100) * l;
      *ch = plus > minus ? (plus - minus) / 100 : 0;
    }
  }
}

// Brightness, contrast and the limit to 255 of one channel.
inline int ToneChannel(int value, int brightness, int contrast) {
  if (brightness != 100) value = value * brightness / 100;
  if (contrast != 100) {
    value = (value - 127) * contrast / 100 + 127;
    if (value < 0) value = 0;
  }
  return value > 255 ? 255 : value;
}

// Writes colour (b, g, r, each 0..255) with opacity u (percent) into a
// destination pixel, by the channel bits.
inline void WritePixel(uint8_t* d, uint32_t dstBpp, int b, int g, int r, int u, int chans) {
  if (u >= 99 && (chans & kChanAll) == kChanAll) {
    d[0] = static_cast<uint8_t>(b);
    d[1] = static_cast<uint8_t>(g);
    d[2] = static_cast<uint8_t>(r);
    if (dstBpp == 4) d[3] = 255;
    return;
  }
  if (u <= 0) return;
  if (chans & kChanKeepLuma) {
    const int lb = (chans & kChanBlue) ? 0 : b, lg = (chans & kChanGreen) ? 0 : g,
              lr = (chans & kChanRed) ? 0 : r;
    int l = Luma(lb, lg, lr);
    const int selected = ((chans & kChanRed) ? 1 : 0) + ((chans & kChanGreen) ? 1 : 0) +
                         ((chans & kChanBlue) ? 1 : 0);
    if (selected >= 2) l /= selected;
    auto gain = [l](int v, int divisor) {
      const int out = v + l * 1000 / divisor;
      return out > 255 ? 255 : out;
    };
    if (chans & kChanRed) r = gain(r, 701);
    if (chans & kChanGreen) g = gain(g, 413);
    if (chans & kChanBlue) b = gain(b, 886);
  }
  if (chans & kChanBlue) d[0] = static_cast<uint8_t>((d[0] * (100 - u) + b * u) / 100);
  if (chans & kChanGreen) d[1] = static_cast<uint8_t>((d[1] * (100 - u) + g * u) / 100);
  if (chans & kChanRed) d[2] = static_cast<uint8_t>((d[2] * (100 - u) + r * u) / 100);
  if (dstBpp == 4) d[3] = 255;
}

}  // namespace vl
