// Which colour matrix and levels a YUV picture uses. Decoded pictures are
// read as their tags say; pictures we write carry tags that say what the
// converter did, both taken from one decision so that they cannot disagree.
#pragma once

#include <cstdint>

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace vl::mediaio {

// The YUV <-> RGB matrices we convert with.
enum class ColourMatrix { kBt601, kBt709, kBt2020, kSmpte240m };

struct YuvColour {
  ColourMatrix matrix = ColourMatrix::kBt601;
  bool fullRange = false;  // 0-255 levels rather than studio levels (16-235, 16-240)
  bool operator==(const YuvColour&) const = default;
};

// A picture's or a stream's colour tags as FFmpeg reports them.
struct ColourTags {
  AVColorSpace space = AVCOL_SPC_UNSPECIFIED;
  AVColorRange range = AVCOL_RANGE_UNSPECIFIED;
};

// The matrix of pictures that carry no tag, and of the pictures we compose:
// BT.601 below 720 rows, BT.709 from 720.
ColourMatrix MatrixForHeight(int height);

// How to read a decoded YUV picture of `height` rows in `format`. Each tag
// comes from the picture, else from the stream. The BT.601 family (SMPTE
// 170M, BT.470BG, FCC), BT.709, BT.2020 (constant luminance approximated by
// its non-constant twin) and SMPTE 240M are followed; any other matrix tag,
// or none, falls back to the height rule. The yuvj formats are full range
// whatever the tags; other pictures are studio range unless tagged full.
YuvColour ColourOfPicture(ColourTags picture, ColourTags stream, AVPixelFormat format, int height);

// What a writer does with colour for pictures of `height` rows encoded in
// `format`: the matrix and levels its converter uses for YUV, and the four
// tags that describe them. RGB formats carry no matrix (tagged RGB, full
// range) but still name primaries and transfer.
struct OutputColour {
  YuvColour yuv;
  AVColorSpace space;
  AVColorRange range;
  AVColorPrimaries primaries;
  AVColorTransferCharacteristic transfer;
};
OutputColour ColourForOutput(AVPixelFormat format, int height);

// The luma weights of a matrix's red, green and blue (they sum to 1).
struct LumaWeights {
  double kr, kg, kb;
};
LumaWeights LumaWeightsOf(ColourMatrix matrix);

// value x 2^fractionBits, rounded: the fixed-point factors of the converters.
int32_t FixedPoint(double value, int fractionBits);

// The swscale colour space (SWS_CS_*) of a matrix.
int SwsColourSpace(ColourMatrix matrix);

}  // namespace vl::mediaio
