/*
 * A stand-in media backend for the media layer's tests. Built three times,
 * as VLWM9, VLQT and VLDS, it decodes nothing: it answers every call as the
 * environment variable VLTEST_<TAG> (VLTEST_WM9, VLTEST_QT, VLTEST_DS) tells
 * it, a list of key=value words read at each call:
 *
 *   init=N version=N open=N     results of Init, DsVersion, Open
 *   openlimit=N                 opens after the N-th fail with -5
 *   video=0|1 audio=0|1         streams a file has (default 1 and 1)
 *   duration=S width=N height=N bpp=24|32   (default 10, 8, 4, 32)
 *   frame=black|white|colour    picture at every time (default colour)
 *   frame5=...                  picture at 5 s and later
 *   lastpixel=1                 all black but the last pixel
 *   getframe=N nopixels=1       GetFrame result, or success without pixels
 *   lastframe=S                 no frame past S seconds (a decoder that
 *                               cannot reach the very end)
 *   getaudio=N audiobytes=N     GetAudio result and bytes delivered
 *   scale=N                     SetOutputSize result (0 resizes)
 *   create=N putframe=N putaudio=N putprepare=N
 *   close=N                     Close result for an output record
 *
 * Every call is appended as one line "<TAG> <Call> ..." to the file that
 * VLTEST_CALLS names, and "<TAG> unloaded" when the module leaves memory.
 */
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "backends/contract/vl_backend.h"

#if defined(TB_WM9)
#define TB_TAG "WM9"
#define FN(name) WM9##name
typedef WM9struct Record;
#elif defined(TB_QT)
#define TB_TAG "QT"
#define FN(name) Qt##name
typedef QTstruct Record;
#elif defined(TB_DS)
#define TB_TAG "DS"
#define FN(name) Ds##name
typedef DSstruct Record;
#else
#error "choose TB_WM9, TB_QT or TB_DS"
#endif

typedef struct State {
  uint8_t* frame;
  size_t frameBytes;
  uint8_t* audio;
} State;

/* The value of one key in the control text, or NULL. */
static const char* Find(const char* key, char* out, size_t outSize) {
  const char* control = getenv("VLTEST_" TB_TAG);
  size_t keyLength = strlen(key);
  if (!control) return NULL;
  for (const char* p = control; *p;) {
    while (*p == ' ') ++p;
    const char* end = strchr(p, ' ');
    size_t length = end ? (size_t)(end - p) : strlen(p);
    if (length > keyLength && strncmp(p, key, keyLength) == 0 && p[keyLength] == '=') {
      size_t valueLength = length - keyLength - 1;
      if (valueLength >= outSize) valueLength = outSize - 1;
      memcpy(out, p + keyLength + 1, valueLength);
      out[valueLength] = 0;
      return out;
    }
    p += length;
  }
  return NULL;
}

static int Opt(const char* key, int fallback) {
  char value[64];
  return Find(key, value, sizeof value) ? atoi(value) : fallback;
}

static double OptReal(const char* key, double fallback) {
  char value[64];
  return Find(key, value, sizeof value) ? atof(value) : fallback;
}

static void Note(const char* format, ...) __attribute__((format(printf, 1, 2)));
static void Note(const char* format, ...) {
  const char* path = getenv("VLTEST_CALLS");
  if (!path || !*path) return;
  FILE* f = fopen(path, "a");
  if (!f) return;
  fputs(TB_TAG " ", f);
  va_list args;
  va_start(args, format);
  vfprintf(f, format, args);
  va_end(args);
  fputc('\n', f);
  fclose(f);
}

__attribute__((destructor)) static void Unloaded(void) { Note("unloaded"); }

/* Fills the frame buffer with the picture asked for at time t. */
static void Paint(State* s, int bytesPerPixel, double t) {
  char kind[16] = "colour";
  Find("frame", kind, sizeof kind);
  if (t >= 5.0) Find("frame5", kind, sizeof kind);
  int fill = strcmp(kind, "white") == 0 ? 0xFF : 0;
  memset(s->frame, fill, s->frameBytes);
  if (strcmp(kind, "colour") == 0) {
    for (size_t i = 0; i + 2 < s->frameBytes; i += (size_t)bytesPerPixel) {
      s->frame[i] = 10;
      s->frame[i + 1] = 20;
      s->frame[i + 2] = 30;
    }
  }
  if (Opt("lastpixel", 0)) {
    memset(s->frame, 0, s->frameBytes);
    s->frame[s->frameBytes - 1] = 0x40;  /* red of the last pixel */
  }
}

static void SetHeader(Record* rec, int width, int height, int bits) {
  memset(&rec->frameHeader, 0, sizeof rec->frameHeader);
  rec->frameHeader.size = 40;
  rec->frameHeader.width = width;
  rec->frameHeader.height = height;
  rec->frameHeader.planes = 1;
  rec->frameHeader.bitCount = (uint16_t)bits;
  rec->frameHeader.sizeImage = (uint32_t)(width * height * (bits / 8));
}

static void FreeState(Record* rec) {
  State* s = (State*)rec->internal;
  if (!s) return;
  free(s->frame);
  free(s->audio);
  free(s);
  rec->internal = NULL;
  rec->frame = NULL;
  rec->audio = NULL;
}

VL_BACKEND_API int FN(Init)(void) {
  Note("Init");
  return Opt("init", 0);
}

VL_BACKEND_API void FN(End)(void) { Note("End"); }

#ifdef TB_DS
VL_BACKEND_API int DsVersion(void) { return Opt("version", 20101029); }
#endif

VL_BACKEND_API int FN(Open)(const char* path, Record* rec) {
  int audioOnly = 0;
#ifdef TB_DS
  audioOnly = rec->hasVideo == VL_DS_AUDIO_ONLY_VIDEO && rec->hasAudio == VL_DS_AUDIO_ONLY_AUDIO;
#endif
  Note("Open%s %s", audioOnly ? " audio-only" : "", path);
  memset(rec, 0, sizeof *rec);
  static int opens = 0;  /* since the module was loaded */
  int limit = Opt("openlimit", -1);
  if (limit >= 0 && ++opens > limit) return -5;
  int code = Opt("open", 0);
  if (code != 0) return code;
  State* s = (State*)calloc(1, sizeof *s);
  int width = Opt("width", 8), height = Opt("height", 4), bits = Opt("bpp", 32);
  s->frameBytes = (size_t)width * (size_t)height * (size_t)(bits / 8);
  s->frame = (uint8_t*)malloc(s->frameBytes);  /* exact size: over-reads show under ASan */
  s->audio = (uint8_t*)calloc(1, 65536);
  rec->internal = s;
  rec->duration = (float)OptReal("duration", 10.0);
  rec->hasVideo = Opt("video", 1) && !audioOnly;
#ifdef TB_DS
  rec->hasAudio = Opt("audio", 1);
#endif
  SetHeader(rec, width, height, bits);
  rec->audioFormat.formatTag = VL_PCM_FORMAT_TAG;
  rec->audioFormat.channels = 2;
  rec->audioFormat.samplesPerSec = 44100;
  rec->audioFormat.bitsPerSample = 16;
  rec->audioFormat.blockAlign = 4;
  rec->audioFormat.avgBytesPerSec = 176400;
  return 0;
}

VL_BACKEND_API int FN(OpenW)(const char* path, Record* rec) { return FN(Open)(path, rec); }

VL_BACKEND_API int FN(Close)(Record* rec) {
  Note("Close%s", rec->internal ? "" : " idle");
  const int code = rec->outputMode == 1 && rec->internal ? Opt("close", 0) : 0;
  FreeState(rec);
  return code;
}

VL_BACKEND_API int FN(SetOutputSize)(Record* rec, int width, int height, int mode) {
  Note("SetOutputSize %dx%d mode %d", width, height, mode);
  int code = Opt("scale", -100);
  State* s = (State*)rec->internal;
  if (code != 0 || !s || width <= 0 || height <= 0) return code;
  int bits = rec->frameHeader.bitCount;
  free(s->frame);
  s->frameBytes = (size_t)width * (size_t)height * (size_t)(bits / 8);
  s->frame = (uint8_t*)malloc(s->frameBytes);
  rec->frame = NULL;
  SetHeader(rec, width, height, bits);
  return 0;
}

VL_BACKEND_API void FN(Seek)(Record* rec, float seconds) {
  (void)rec;
  Note("Seek %.2f", (double)seconds);
}

#ifndef TB_OMIT_SETPLAYBACKRATE
VL_BACKEND_API void FN(SetPlaybackRate)(Record* rec, float fps) {
  (void)rec;
  Note("SetPlaybackRate %.2f", (double)fps);
}
#endif

VL_BACKEND_API void FN(PrepareFrame)(Record* rec, float seconds) {
  (void)rec;
  Note("PrepareFrame %.2f", (double)seconds);
}

VL_BACKEND_API int FN(GetFrame)(Record* rec, float seconds) {
  Note("GetFrame %.2f", (double)seconds);
  State* s = (State*)rec->internal;
  rec->frame = NULL;
  if (!s) return -1;
  if (!rec->hasVideo || seconds > rec->duration) return -99;
  if (seconds > OptReal("lastframe", rec->duration)) return -99;
  int code = Opt("getframe", 0);
  if (code != 0 || Opt("nopixels", 0)) return code;
  Paint(s, rec->frameHeader.bitCount / 8, seconds);
  rec->frame = s->frame;
  return 0;
}

VL_BACKEND_API int FN(GetAudio)(Record* rec, float start, float duration) {
  Note("GetAudio %.2f %.2f", (double)start, (double)duration);
  State* s = (State*)rec->internal;
  rec->audio = NULL;
  rec->audioBytes = 0;
  if (!s) return -1;
  int hasAudio = Opt("audio", 1);
#ifdef TB_DS
  hasAudio = rec->hasAudio;
#endif
  if (!hasAudio || start >= rec->duration || duration <= 0) return -99;
  int code = Opt("getaudio", 0);
  if (code != 0) return code;
  int bytes = Opt("audiobytes", 4000);
  if (bytes < 0 || bytes > 65536) bytes = 65536;
  rec->audio = s->audio;
  rec->audioBytes = (uint32_t)bytes;
  return 0;
}

VL_BACKEND_API int FN(Create)(const char* path, Record* rec) {
  Note("Create %s %dx%d %d bits size %u fps %.2f chunks %.2f kbps %u/%u", path,
       (int)rec->frameHeader.width, (int)rec->frameHeader.height, (int)rec->frameHeader.bitCount,
       (unsigned)rec->frameHeader.sizeImage, (double)rec->outFps, (double)rec->outAudioChunkRate,
       (unsigned)rec->outVideoKbps, (unsigned)rec->outAudioKbps);
  int code = Opt("create", 0);
  if (code != 0) return code;
  rec->outputMode = 1;
  rec->internal = calloc(1, sizeof(State));
  return 0;
}

#ifndef TB_QT
VL_BACKEND_API int FN(CreateW)(const char* path, Record* rec) { return FN(Create)(path, rec); }
#endif

VL_BACKEND_API int FN(PutFrame)(Record* rec, float seconds) {
  Note("PutFrame %.3f first byte %d", (double)seconds, rec->frame ? rec->frame[0] : -1);
  return Opt("putframe", 0);
}

VL_BACKEND_API int FN(PutAudio)(Record* rec, float seconds) {
  Note("PutAudio %.3f bytes %u", (double)seconds, (unsigned)rec->audioBytes);
  return Opt("putaudio", 0);
}

#ifndef TB_QT
VL_BACKEND_API int FN(PutPrepare)(Record* rec) {
  (void)rec;
  Note("PutPrepare");
  return Opt("putprepare", 0);
}
#endif
