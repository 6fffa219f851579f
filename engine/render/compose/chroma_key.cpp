#include "engine/render/compose/chroma_key.h"

namespace vl {

ChromaKey SetChromaKey(uint8_t red, uint8_t green, uint8_t blue, uint8_t colorRange,
                       uint8_t brightnessRange) {
  ChromaKey key;
  key.y = 299 * red + 587 * green + 114 * blue;
  key.cb = 500 * blue - 331 * green - 169 * red + 128000;
  key.cr = 500 * red - 419 * green - 81 * blue + 128000;
  key.tolY = brightnessRange * 1000;
  key.tolC = colorRange * 1000;
  return key;
}

}  // namespace vl
