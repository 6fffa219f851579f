// Video by time: the frame showing at a time, as packed BGR rows.
#pragma once

#include <memory>
#include <vector>

#include "mediaio/picture_converter.h"
#include "mediaio/stream_decoder.h"

namespace vl::mediaio {

class VideoDecoder {
 public:
  VideoDecoder(std::unique_ptr<StreamDecoder> decoder, double originSeconds, double forwardSeconds,
               Rational frameRate);

  Status frameAt(double seconds, PixelLayout layout, RowOrder order, VideoFrame* out);
  Status pictureAt(double seconds, Picture* out);
  Status frameInto(double seconds, PixelLayout layout, RowOrder order, uint8_t* pixels, int stride,
                   int width, int height);

 private:
  // The next frame into *frame with its time in stream ticks (made up from
  // the frame rate when the file gives none).
  Status decodeNext(FramePtr* frame, int64_t* pts);
  // Decodes on until `current_` is the last frame at or before target,
  // letting the decoder skip frames that cannot show there.
  Status advanceTo(int64_t target);
  // The same, decoding every frame.
  Status advanceOn(int64_t target);
  // Seeks so that decoding from there reaches target; backs off when the
  // demuxer lands after it.
  Status seekTo(int64_t target);
  void forgetFrames();
  // Makes current_ the frame showing at seconds.
  Status moveTo(double seconds);
  // How a decoded frame's levels are read (its tags, else the stream's).
  YuvColour colourOf(const AVFrame* f) const;
  bool noKeyFrameBetween(int64_t from, int64_t target) const;
  // True when current_ is the frame showing at target without a look at
  // the frame after it.
  bool showsAtItsOwnTime(int64_t target) const;
  Status deliver(PixelLayout layout, RowOrder order, VideoFrame* out);
  // current_ converted into rows of its size.
  Status convertCurrent(PixelLayout layout, RowOrder order, uint8_t* pixels, int stride);
  // Frees the converted copy of current_: readers whose pictures go
  // elsewhere keep none.
  void dropConvertedCopy();

  std::unique_ptr<StreamDecoder> decoder_;
  AVRational timeBase_;
  double originSeconds_;
  int64_t forwardTicks_;
  int64_t ticksPerFrame_;  // for frames without a time

  FramePtr current_;
  FramePtr lookahead_;
  int64_t currentPts_ = 0;
  int64_t lookaheadPts_ = 0;
  bool haveCurrent_ = false;
  bool haveLookahead_ = false;
  bool ended_ = false;    // the decoder has no frames after lookahead_/current_
  bool touched_ = false;  // decoding has moved away from the file's start
  int64_t lastPts_ = AV_NOPTS_VALUE;
  bool risingTimes_ = true;  // every frame so far came later than the one before
  bool dropUnreferenced_ = true;  // off while a target is reached again without dropping

  // The converted picture of current_.
  PictureConverter converter_;
  std::vector<uint8_t> pixels_;
  bool convertedValid_ = false;
  PixelLayout convertedLayout_ = PixelLayout::kBGR24;
  RowOrder convertedOrder_ = RowOrder::kBottomUp;
};

}  // namespace vl::mediaio
