// The row kernels of each SIMD level, one function per kernel and level, for
// the RowKernels tables in simd_rows.cpp. Nothing else calls them: callers
// go through a table, so a kernel never runs on a processor without its
// instructions.
#pragma once

#include <cstdint>

namespace vl {

void CopyRow4To4Scalar(const uint8_t* src, uint8_t* dst, int n);
void CopyRow4To4Sse2(const uint8_t* src, uint8_t* dst, int n);
void CopyRow4To4Avx2(const uint8_t* src, uint8_t* dst, int n);

void CopyRow3To4Scalar(const uint8_t* src, uint8_t* dst, int n);
void CopyRow3To4Avx2(const uint8_t* src, uint8_t* dst, int n);

void BlendBytesScalar(const uint8_t* row, const uint8_t* next, int n, int fy, uint16_t* out);
void BlendBytesSse2(const uint8_t* row, const uint8_t* next, int n, int fy, uint16_t* out);
void BlendBytesAvx2(const uint8_t* row, const uint8_t* next, int n, int fy, uint16_t* out);

void BlendPixels3To4Scalar(const uint8_t* row, const uint8_t* next, int n, int fy, uint16_t* out);
void BlendPixels3To4Avx2(const uint8_t* row, const uint8_t* next, int n, int fy, uint16_t* out);

struct HorizontalRow;
void BlendRowHorizontallySse2(const HorizontalRow& row);
void BlendRowHorizontallyAvx2(const HorizontalRow& row);

}  // namespace vl
