// A decoded picture handed out row by row as packed BGR or BGRA, each row
// converted when it is asked for. A picture drawn scaled down is converted
// only in the rows the scaler samples, straight into a row the drawing
// thread reuses, instead of whole into a picture that is written out to
// memory and read back; and the threads that draw it convert its rows side
// by side.
#pragma once

#include <cstdint>
#include <memory>

#include "mediaio/mediaio.h"

namespace vl::mediaio {

class PackedRows {
 public:
  PackedRows();
  ~PackedRows();
  PackedRows(const PackedRows&) = delete;
  PackedRows& operator=(const PackedRows&) = delete;

  // Holds `picture` (a reference, not a copy) to be read in `layout`, rows
  // counted in `order`: true when it is planar YUV 4:2:0 or 4:2:2 and the
  // processor has the fast row converter. Otherwise false, holding nothing:
  // such pictures are converted whole, which is faster for them.
  bool take(const Picture& picture, PixelLayout layout, RowOrder order);
  void release();
  bool empty() const;

  int width() const;
  int height() const;
  int bytesPerPixel() const;
  // Writes row `index` (0 is the first row in the order given to take) as
  // width() pixels into out. Any number of threads may read rows at once.
  void row(int index, uint8_t* out) const;

 private:
  struct Plan;
  std::unique_ptr<Plan> plan_;
  Picture picture_;
};

}  // namespace vl::mediaio
