// A zero-filled byte buffer whose pages the system supplies only when they
// are first written. A large render buffer that a render never draws into
// (every frame passed to the output as its source holds it) then costs no
// memory at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace vl {

class ZeroedBuffer {
 public:
  // Frees what it held and holds `bytes` zero bytes; false, holding
  // nothing, when they cannot be had.
  bool allocate(size_t bytes) {
    release();
    // calloc hands out fresh pages without writing them, where memset (or a
    // zero-filled vector) would touch every page at once.
    bytes_.reset(static_cast<uint8_t*>(std::calloc(bytes ? bytes : 1, 1)));
    if (!bytes_) return false;
    size_ = bytes;
    return true;
  }
  void release() {
    bytes_.reset();
    size_ = 0;
  }
  uint8_t* data() { return bytes_.get(); }
  const uint8_t* data() const { return bytes_.get(); }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

 private:
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t, Free> bytes_;
  size_t size_ = 0;
};

}  // namespace vl
