/*
 * Velmora engine library: the public C interface.
 *
 * Every export is a plain C function taking and returning int, float, text
 * and pointers to the engine's records. Texts returned by the engine point
 * into engine storage; each function says when that storage is overwritten.
 * Result codes: 0 is success, negative values are failures.
 */
#ifndef VELMORA_API_H
#define VELMORA_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VL_API __attribute__((visibility("default")))

/* ---- Engine lifecycle and status ------------------------------------- */

/* Starts the engine. ownerWindow is an opaque handle the engine keeps for
 * its callbacks; it may be NULL. Returns 0, or -2 (positions), -3 (events),
 * -4 (media library), -5 (render thread), -99 (unsupported system).
 * A second call while started only stores the owner and returns 0. */
VL_API int InitVL(void* ownerWindow);

/* Stops the engine; does nothing when it is not started. */
VL_API void EndVL(void);

/* Bit 0: Windows Media backend working, bit 1: QuickTime, bit 2: DirectShow. */
VL_API int MediaLibraryStatus(void);

/* "1.7.1"; static storage, never freed by the caller. */
VL_API const char* GetAppVersion(void);

/* ---- Messages --------------------------------------------------------- */

/* Message levels: 0 run log only, 1 trace (discarded), 2 information,
 * 3 warning, 4 error. Levels 2 to 4 are also shown to the user. */
enum {
  VL_LOG_FILE = 0,
  VL_LOG_TRACE = 1,
  VL_LOG_INFO = 2,
  VL_LOG_WARN = 3,
  VL_LOG_ERROR = 4
};

/* Shows a message to the user: caption is "Information", "Warning!",
 * "ERROR!" (or empty for unusual levels). The sink is called on the thread
 * that logs; it must not block an engine thread (show at once on the GUI
 * thread, queue from any other). Its return value is returned by the
 * logging call. The texts are valid during the call only. */
typedef int (*VlMessageSink)(void* ctx, int level, const char* caption, const char* text);

/* Registers the sink; NULL removes it. Without a sink, messages of levels
 * 2 to 4 go to the run log and one line to stderr. */
VL_API void SetMessageSink(VlMessageSink fn, void* ctx);

/* ---- Time strings ----------------------------------------------------- */
/* The texts returned below live in one per-thread buffer that the next
 * call of any of these functions overwrites. */

/* Canonical "hh:mm:ss.ss" form of a typed time; unreadable text gives
 * "00:00:00.00". */
VL_API const char* GetCleanTimeString(const char* text);

/* Canonical time string of a value in seconds (negative shows as zero). */
VL_API const char* GetTimeStringFromValue(float seconds);

/* The time of a text in hundredths of a second. */
VL_API int GetTimeStringSeconds(const char* text);

/* 0 when the text is acceptable as a time; -1 null or empty, -2 more than
 * two ':', -3 more than one '.', -4 any other character than a digit,
 * ':' or '.'. The first fault from the left decides. */
VL_API int ValidateTimeString(const char* text);

/* ---- Media file information ----------------------------------------- */

/* The kind of a media file guessed from its name and first 32 bytes:
 * 1 bitmap, 3 AVI, 4 Windows Media, 6 datalogger, 7 QuickTime movie,
 * 9 picture, 10 leaderboard, 253 datalogger options, 254 datalogger
 * configuration, 255 project, 0 unknown; -1 a name starting with '*' other
 * than "*LB*", -2 the file cannot be opened (or is not a regular file),
 * -3 it is shorter than 32 bytes. */
VL_API int GuessMediaFileType(const char* path);

/* The handler kind (1 to 13) that opens the file; -1 empty path, -2 the
 * file cannot be opened. */
VL_API int GetMediaFileType(const char* path);

/* 0 with the frame size in *width and *height; -1 empty path, -2 the file
 * cannot be opened. */
VL_API int GetMediaFileXY(const char* path, int* width, int* height);

/* The length in hundredths of a second, rounded to nearest (0 for stills);
 * -1 empty path, -2 the file cannot be opened. */
VL_API int GetMediaFileLength(const char* path);

#ifdef __cplusplus
}
#endif

#endif /* VELMORA_API_H */
