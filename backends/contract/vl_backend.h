/*
 * The calling contract between the engine library and its three media
 * backend modules, VLWM9 (Windows Media), VLQT (QuickTime) and VLDS
 * (DirectShow).
 *
 * Every backend offers the same functions under its own prefix, each working
 * on a stream record that the engine owns (inside its media handles) and the
 * backend fills. The engine binds the functions by their exported names when
 * the media layer starts.
 *
 * Ownership: the engine allocates the record and never frees what it points
 * to; the backend never frees the record. Everything behind `internal`, and
 * the input frame and audio buffers, belong to the backend. The output frame
 * and audio chunk belong to the engine.
 *
 * Results: 0 success; -1 missing record, path or private state; -99 nothing
 * there (no frame or audio at this time, end of stream, no compatible
 * stream); -100 not supported by this backend; -999 writer not available;
 * 2196 to 2199 the previous Windows Media write failed; other negatives are
 * backend-specific.
 *
 * Close answers for the file it completes: 0, or for an output record the
 * negative code of the last write that failed or of the trailer that
 * could not be written, so that no render reports a file as made that was
 * not. Closing an input record, or a cleared one, gives 0.
 *
 * GetDiagnostics copies the module's last diagnostic messages, oldest
 * first, one per line, into out (size bytes, NUL-ended) and returns the
 * whole text's length. It is for tests; the engine does not bind it.
 *
 * Paths are UTF-8. The "W" forms exist for the contract's sake and take
 * UTF-8 as well; the engine never binds them.
 */
#ifndef VELMORA_BACKEND_CONTRACT_H
#define VELMORA_BACKEND_CONTRACT_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VL_BACKEND_API __attribute__((visibility("default")))

/* Format of a frame's pixels: uncompressed RGB (compression 0), 24 or 32
 * bits per pixel, positive height for bottom-up rows. 40 bytes. */
typedef struct VlBitmapInfoHeader {
  uint32_t size;        /* 40 */
  int32_t width;
  int32_t height;
  uint16_t planes;      /* 1 */
  uint16_t bitCount;    /* 24 or 32 */
  uint32_t compression; /* 0: uncompressed RGB */
  uint32_t sizeImage;   /* bytes of pixels */
  int32_t xPelsPerMeter;
  int32_t yPelsPerMeter;
  uint32_t clrUsed;
  uint32_t clrImportant;
} VlBitmapInfoHeader;

/* Audio format; always PCM (format tag 1) across the contract. 18 bytes,
 * packed as it is stored in files. */
#pragma pack(push, 2)
typedef struct VlWaveFormat {
  uint16_t formatTag;
  uint16_t channels;
  uint32_t samplesPerSec;
  uint32_t avgBytesPerSec;
  uint16_t blockAlign;
  uint16_t bitsPerSample;
  uint16_t extraSize;
} VlWaveFormat;
#pragma pack(pop)

enum { VL_PCM_FORMAT_TAG = 1 };

/* The header of packed, uncompressed bottom-up rows (width x bytes per
 * pixel, no padding): how frames travel across the contract. */
static inline VlBitmapInfoHeader VlPackedFrameHeader(uint32_t width, uint32_t height,
                                                     uint16_t bitCount) {
  VlBitmapInfoHeader h;
  h.size = 40;
  h.width = (int32_t)width;
  h.height = (int32_t)height;
  h.planes = 1;
  h.bitCount = bitCount;
  h.compression = 0;
  h.sizeImage = width * height * (bitCount / 8u);
  h.xPelsPerMeter = 0;
  h.yPelsPerMeter = 0;
  h.clrUsed = 0;
  h.clrImportant = 0;
  return h;
}

/* PCM of `channels` x `bits` bits at `rate` samples a second. */
static inline VlWaveFormat VlPcmWaveFormat(uint16_t channels, uint16_t bits, uint32_t rate) {
  VlWaveFormat f;
  f.formatTag = VL_PCM_FORMAT_TAG;
  f.channels = channels;
  f.samplesPerSec = rate;
  f.bitsPerSample = bits;
  f.blockAlign = (uint16_t)(channels * bits / 8);
  f.avgBytesPerSec = (uint32_t)f.blockAlign * rate;
  f.extraSize = 0;
  return f;
}

/* The DirectShow audio-only request: set hasVideo to this and hasAudio to its
 * negation before DsOpen; the backend reads it before clearing the record. */
enum { VL_DS_AUDIO_ONLY_VIDEO = -22, VL_DS_AUDIO_ONLY_AUDIO = 22 };

/* Windows Media and QuickTime stream record. */
typedef struct WM9struct {
  int32_t outputMode;         /* backend: 1 after Create, 0 after Open */
  float outFps;               /* engine, before Create */
  float outAudioChunkRate;    /* engine, before Create */
  uint32_t outVideoKbps;      /* engine, before Create (Windows Media uses it) */
  uint32_t outAudioKbps;      /* engine, before Create (Windows Media uses it) */
  float duration;             /* backend at open: seconds */
  int32_t hasVideo;           /* backend at open */
  VlBitmapInfoHeader frameHeader;
  uint8_t* frame;             /* current frame (input) or frame to write (output) */
  VlWaveFormat audioFormat;
  uint8_t* audio;             /* audio last delivered, or the output chunk */
  uint32_t audioBytes;
  void* internal;             /* backend's private state; null when closed */
} WM9struct;

typedef WM9struct QTstruct;

/* DirectShow stream record: as above with hasAudio after hasVideo. */
typedef struct DSstruct {
  int32_t outputMode;
  float outFps;
  float outAudioChunkRate;
  uint32_t outVideoKbps;
  uint32_t outAudioKbps;
  float duration;
  int32_t hasVideo;           /* backend at open; engine before open (request) */
  int32_t hasAudio;           /* backend at open; engine before open (request) */
  VlBitmapInfoHeader frameHeader;
  uint8_t* frame;
  VlWaveFormat audioFormat;
  uint8_t* audio;
  uint32_t audioBytes;
  void* internal;
} DSstruct;

#ifdef __cplusplus
static_assert(sizeof(VlBitmapInfoHeader) == 40, "bitmap header is 40 bytes");
static_assert(sizeof(VlWaveFormat) == 18, "wave format is 18 packed bytes");
static_assert(offsetof(VlWaveFormat, avgBytesPerSec) == 8, "wave format layout");
static_assert(offsetof(VlWaveFormat, extraSize) == 16, "wave format layout");
static_assert(offsetof(WM9struct, frameHeader) == 28, "WM9struct layout");
static_assert(offsetof(DSstruct, frameHeader) == 32, "DSstruct layout");
static_assert(offsetof(DSstruct, hasAudio) == 28, "DSstruct layout");
static_assert(sizeof(void*) != 8 || sizeof(WM9struct) == 128, "WM9struct size (64-bit)");
static_assert(sizeof(void*) != 8 || sizeof(DSstruct) == 128, "DSstruct size (64-bit)");
#else
_Static_assert(sizeof(VlBitmapInfoHeader) == 40, "bitmap header is 40 bytes");
_Static_assert(sizeof(VlWaveFormat) == 18, "wave format is 18 packed bytes");
_Static_assert(offsetof(WM9struct, frameHeader) == 28, "WM9struct layout");
_Static_assert(offsetof(DSstruct, frameHeader) == 32, "DSstruct layout");
#endif

/* ---- Windows Media (VLWM9) ------------------------------------------- */
VL_BACKEND_API int WM9Init(void);
VL_BACKEND_API void WM9End(void);
VL_BACKEND_API int WM9Open(const char* path, WM9struct* rec);
VL_BACKEND_API int WM9OpenW(const char* path, WM9struct* rec);
VL_BACKEND_API int WM9Close(WM9struct* rec);
VL_BACKEND_API int WM9GetDiagnostics(char* out, int size);
VL_BACKEND_API int WM9SetOutputSize(WM9struct* rec, int width, int height, int mode);
VL_BACKEND_API void WM9Seek(WM9struct* rec, float seconds);
VL_BACKEND_API void WM9SetPlaybackRate(WM9struct* rec, float fps);
VL_BACKEND_API void WM9PrepareFrame(WM9struct* rec, float seconds);
VL_BACKEND_API int WM9GetFrame(WM9struct* rec, float seconds);
VL_BACKEND_API int WM9GetAudio(WM9struct* rec, float start, float duration);
VL_BACKEND_API int WM9Create(const char* path, WM9struct* rec);
VL_BACKEND_API int WM9CreateW(const char* path, WM9struct* rec);
VL_BACKEND_API int WM9PutFrame(WM9struct* rec, float seconds);
VL_BACKEND_API int WM9PutAudio(WM9struct* rec, float seconds);
VL_BACKEND_API int WM9PutPrepare(WM9struct* rec);

/* ---- QuickTime (VLQT) ------------------------------------------------ */
VL_BACKEND_API int QtInit(void);
VL_BACKEND_API void QtEnd(void);
VL_BACKEND_API int QtOpen(const char* path, QTstruct* rec);
VL_BACKEND_API int QtOpenW(const char* path, QTstruct* rec);
VL_BACKEND_API int QtClose(QTstruct* rec);
VL_BACKEND_API int QtGetDiagnostics(char* out, int size);
VL_BACKEND_API int QtSetOutputSize(QTstruct* rec, int width, int height, int mode);
VL_BACKEND_API void QtSeek(QTstruct* rec, float seconds);
VL_BACKEND_API void QtSetPlaybackRate(QTstruct* rec, float fps);
VL_BACKEND_API void QtPrepareFrame(QTstruct* rec, float seconds);
VL_BACKEND_API int QtGetFrame(QTstruct* rec, float seconds);
VL_BACKEND_API int QtGetAudio(QTstruct* rec, float start, float duration);
VL_BACKEND_API int QtCreate(const char* path, QTstruct* rec);
VL_BACKEND_API int QtPutFrame(QTstruct* rec, float seconds);
VL_BACKEND_API int QtPutAudio(QTstruct* rec, float seconds);

/* ---- DirectShow (VLDS) ----------------------------------------------- */
VL_BACKEND_API int DsInit(void);
VL_BACKEND_API void DsEnd(void);
VL_BACKEND_API int DsVersion(void);
VL_BACKEND_API int DsOpen(const char* path, DSstruct* rec);
VL_BACKEND_API int DsOpenW(const char* path, DSstruct* rec);
VL_BACKEND_API int DsClose(DSstruct* rec);
VL_BACKEND_API int DsGetDiagnostics(char* out, int size);
VL_BACKEND_API int DsSetOutputSize(DSstruct* rec, int width, int height, int mode);
VL_BACKEND_API void DsSeek(DSstruct* rec, float seconds);
VL_BACKEND_API void DsSetPlaybackRate(DSstruct* rec, float fps);
VL_BACKEND_API void DsPrepareFrame(DSstruct* rec, float seconds);
VL_BACKEND_API int DsGetFrame(DSstruct* rec, float seconds);
VL_BACKEND_API int DsGetAudio(DSstruct* rec, float start, float duration);
VL_BACKEND_API int DsCreate(const char* path, DSstruct* rec);
VL_BACKEND_API int DsCreateW(const char* path, DSstruct* rec);
VL_BACKEND_API int DsPutFrame(DSstruct* rec, float seconds);
VL_BACKEND_API int DsPutAudio(DSstruct* rec, float seconds);
VL_BACKEND_API int DsPutPrepare(DSstruct* rec);

/* The version DirectShow backends above this number are used for every
 * media kind; at or below it only for AVI audio and the AVI procedure. */
enum { VL_DS_GENERAL_USE_VERSION = 100000000 };

#ifdef __cplusplus
}
#endif

#endif /* VELMORA_BACKEND_CONTRACT_H */
