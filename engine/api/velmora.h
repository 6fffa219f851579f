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

#include <stddef.h>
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

/* ---- Project model: records that cross the boundary ------------------ */
/* The three overlay records every source (and every event action) carries.
 * Their byte layout is also stored in project files: fixed-width fields
 * only, little-endian, and each begins with its own size in bytes. Colours
 * hold red in the lowest byte, green in the next, blue in the third. */

#if defined(__cplusplus)
#define VL_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define VL_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

/* Datalogger display options (236 bytes). */
typedef struct VlLoggerOpt {
  uint16_t Size; /* 236 */
  uint8_t DrawMap, DrawGForce, DrawSpeed, DrawRPM, DrawGear;
  uint8_t Layout; /* 255 custom, 254 custom preview */
  uint8_t MaxGpsError;
  uint8_t DrawAux12, DrawAuxGauge3, DrawAuxGauge4;
  int32_t MainBgColor, MapColor, MapPosColor, MapGhostColor, MapMarkerColor, LapColor;
  int32_t GAxisColor, GLineColor, GBgColor, GRangeColor, SpeedColor, SpeedBgColor;
  int32_t MapElevColor, RpmColor, RpmBgColor, GearColor, GearBgColor;
  int32_t Aux1Color, Aux1Color2, Aux1BgColor, Aux1TextColor;
  int32_t Aux2Color, Aux2Color2, Aux2BgColor, Aux2TextColor;
  int32_t Aux3Color, Aux3Color2, Aux3BgColor, Aux3TextColor;
  int32_t Aux4Color, Aux4Color2, Aux4BgColor, Aux4TextColor;
  uint8_t DrawMap2;
  uint8_t Reserved145[2];
  uint8_t LayoutOptions;
  int32_t LayoutMapX, LayoutMapY, LayoutMapSizeX, LayoutMapSizeY;
  int32_t LayoutSpeedX, LayoutSpeedY, LayoutRpmX, LayoutRpmY, LayoutGearX, LayoutGearY;
  int32_t LayoutGForceX, LayoutGForceY, LayoutLapCountX, LayoutLapCountY;
  int32_t LayoutLapTimeX, LayoutLapTimeY, LayoutAux12X, LayoutAux12Y;
  int32_t LayoutAux3X, LayoutAux3Y, LayoutAux4X, LayoutAux4Y;
} VlLoggerOpt;

/* Leaderboard options (888 bytes): up to 25 standings rows. */
typedef struct VlLeaderOptions {
  uint16_t Size; /* 888 */
  uint8_t Rows, DisplayStart, DisplayCount;
  uint8_t Pad5[3];
  uint32_t BackColor; /* 0xFFFFFFFF: transparent */
  uint8_t ShowRank;
  uint8_t Pad13[3];
  uint32_t RankColor, NameColor, UpArrowColor;
  uint8_t UpArrowOpt;
  uint8_t Pad29[7];
  uint32_t CarColor[25];
  uint32_t NumColor[25];
  char Num[25][4];
  char Name[25][21];
  uint8_t IconOpt[25];
  uint8_t Pad886[2];
} VlLeaderOptions;

/* Datalogger input configuration (1,052 bytes). Text fields are
 * fixed-width and need no terminating zero when full. */
typedef struct VlLoggerConf {
  uint16_t Size; /* 1052; 0 marks an inactive configuration */
  char TimeCol[64], MapXCol[64], MapYCol[64], MapZCol[64], GpsAccCol[64];
  char XgCol[64], YgCol[64], SpeedCol[64], LapCol[64], RpmCol[64], GearCol[64];
  char Aux1Col[64], Aux2Col[64], Aux3Col[64], Aux4Col[64];
  uint8_t Reserved962[2];
  float TimeScale, GpsAccConv, SpeedConv, XgRange, YgRange;
  float Aux1Min, Aux1Max, Aux2Min, Aux2Max, Aux3Min, Aux3Max, Aux4Min, Aux4Max;
  char Aux1Label[8], Aux2Label[8], Aux3Label[8], Aux4Label[8];
  float LapMarkerTime;
} VlLoggerConf;

VL_STATIC_ASSERT(sizeof(VlLoggerOpt) == 236, "VlLoggerOpt is 236 bytes");
VL_STATIC_ASSERT(sizeof(VlLeaderOptions) == 888, "VlLeaderOptions is 888 bytes");
VL_STATIC_ASSERT(sizeof(VlLoggerConf) == 1052, "VlLoggerConf is 1052 bytes");
VL_STATIC_ASSERT(offsetof(VlLoggerOpt, MainBgColor) == 12 && offsetof(VlLoggerOpt, Aux1Color) == 80 &&
                     offsetof(VlLoggerOpt, DrawMap2) == 144 &&
                     offsetof(VlLoggerOpt, LayoutOptions) == 147 &&
                     offsetof(VlLoggerOpt, LayoutMapX) == 148,
                 "VlLoggerOpt layout");
VL_STATIC_ASSERT(offsetof(VlLeaderOptions, BackColor) == 8 &&
                     offsetof(VlLeaderOptions, CarColor) == 36 &&
                     offsetof(VlLeaderOptions, Num) == 236 &&
                     offsetof(VlLeaderOptions, Name) == 336 &&
                     offsetof(VlLeaderOptions, IconOpt) == 861,
                 "VlLeaderOptions layout");
VL_STATIC_ASSERT(offsetof(VlLoggerConf, Reserved962) == 962 &&
                     offsetof(VlLoggerConf, TimeScale) == 964 &&
                     offsetof(VlLoggerConf, Aux1Min) == 984 &&
                     offsetof(VlLoggerConf, Aux1Label) == 1016 &&
                     offsetof(VlLoggerConf, LapMarkerTime) == 1048,
                 "VlLoggerConf layout");

/* ---- Project model: display positions --------------------------------- */
/* Named rectangles of the output frame in percent, with a render order and
 * a volume. Indexes 0 to 3 are protected built-ins. Names compare without
 * regard to ASCII case; returned names point into the model and stay valid
 * until the model changes. */

VL_API int GetPositionCount(void);
VL_API int GetPositionIndex(const char* name);
VL_API const char* GetPositionName(int index);
/* -1 bad index, -2 protected, 0 otherwise. */
VL_API int IsPositionProtected(int index);
VL_API int AddPosition(const char* name);
VL_API int CopyPosition(const char* existingName, const char* newName);
/* Index of the resized copy, or index itself when nothing was made. */
VL_API int CopyResizePosition(int index, int percent);
VL_API int RemovePosition(const char* name);
/* -2 for a null or empty new name; renaming only the case is allowed. */
VL_API int RenamePosition(const char* oldName, const char* newName);
/* side: 0 left, 1 top, 2 right, 3 bottom. */
VL_API float GetPositionRectF(int index, int side);
/* The side in hundredths of a percent, rounded halves to even, saturated. */
VL_API int GetPositionRect(int index, int side);
VL_API int SetPositionRect(int index, int side, float value);
VL_API int GetPositionRenderOrder(int index);
VL_API int SetPositionRenderOrder(int index, int value);
VL_API int GetPositionVolume(int index);
VL_API int SetPositionVolume(int index, int value);

/* ---- Project model: media sources ------------------------------------- */

/* Numbered render parameters of GetSourceParam/SetSourceParam. Float
 * parameters (crop, rotation) travel in hundredths. The three records
 * answer 0 through the int forms: use GetSourceRecord/SetSourceRecord. */
enum {
  VL_PARAM_OUTPUT_POSITION = 1,
  VL_PARAM_CROP_TOP = 2,
  VL_PARAM_CROP_LEFT = 3,
  VL_PARAM_CROP_BOTTOM = 4,
  VL_PARAM_CROP_RIGHT = 5,
  VL_PARAM_VOLUME = 6,
  VL_PARAM_TRANSPARENCY = 7,
  VL_PARAM_CHROMA_ENABLED = 8,
  VL_PARAM_CHROMA_RED = 9,
  VL_PARAM_CHROMA_GREEN = 10,
  VL_PARAM_CHROMA_BLUE = 11,
  VL_PARAM_CHROMA_COLOR_RANGE = 12,
  VL_PARAM_CHROMA_BRIGHTNESS_RANGE = 13,
  VL_PARAM_COLOR = 14,
  VL_PARAM_BRIGHTNESS = 15,
  VL_PARAM_MIRRORING = 16,
  VL_PARAM_ROTATE_ANGLE = 17,
  VL_PARAM_SHARPNESS = 18,
  VL_PARAM_KEEP_RATIO = 19,
  VL_PARAM_LOGGER_OPT = 20,
  VL_PARAM_AUDIO_OPTS = 21,
  VL_PARAM_LEADER = 22,
  VL_PARAM_SHOW_TITLE = 23,
  VL_PARAM_COLOR_CHANS = 24,
  VL_PARAM_CONTRAST = 25,
  VL_PARAM_LOGGER_CONF = 26
};

VL_API int GetSourceCount(void);
VL_API int GetSourceIndex(const char* name);
VL_API const char* GetSourceName(int index);
VL_API const char* GetSourceFileName(int index);
VL_API int AddSource(const char* name);
VL_API int CopySource(const char* existingName, const char* newName);
VL_API int RemoveSource(const char* name);
/* -2 for a null or empty new name; renaming only the case is allowed. */
VL_API int RenameSource(const char* oldName, const char* newName);
/* Defaults for one slot; with extend set and index at or past the count,
 * every slot up to index is made and the count becomes index + 1. */
VL_API int ResetSource(int index, int extend);
VL_API int SetSourceFileName(int index, const char* path);
/* which: 0 start time, 1 end time, 2 offset time. The text lives in a
 * per-thread buffer shared with the time-string exports. */
VL_API const char* GetSourceTimeParam(int index, int which);
VL_API int SetSourceTimeParam(int index, int which, const char* timeText);
VL_API int GetSourceParam(int index, int param);
VL_API int SetSourceParam(int index, int param, int value);

/* Copy a source's overlay record out or in (param 20 VlLoggerOpt, 22
 * VlLeaderOptions, 26 VlLoggerConf). Get: size must be at least the
 * record's size. Set: a NULL record restores the defaults; otherwise size
 * is how many bytes may be read (at least 2), and at most the record's own
 * leading size field is copied. 0; -1 bad index; -2 other param; -3 bad
 * size or missing buffer. */
VL_API int GetSourceRecord(int index, int param, void* out, int size);
VL_API int SetSourceRecord(int index, int param, const void* in, int size);

/* ---- Project model: timeline events and actions ----------------------- */

enum {
  VL_ACTION_CHANGE_SETTINGS = 0,
  VL_ACTION_END_VIDEO = 1,
  VL_ACTION_FADE_IN = 2,
  VL_ACTION_FADE_OUT = 3,
  VL_ACTION_AUDIO_FADE_IN = 4,
  VL_ACTION_AUDIO_FADE_OUT = 5,
  VL_ACTION_FLASH = 6,
  VL_ACTION_FLASH_OFF = 7,
  VL_ACTION_SPIN_LEFT = 8,
  VL_ACTION_SPIN_RIGHT = 9,
  VL_ACTION_EXPAND_FULL = 10,
  VL_ACTION_ZOOM_OUT = 11,
  VL_ACTION_ZOOM_IN = 12,
  VL_ACTION_LIGHTS_ON = 13,
  VL_ACTION_LIGHTS_OFF = 14,
  VL_ACTION_COLOR_IN = 15,
  VL_ACTION_COLOR_OUT = 16,
  VL_ACTION_DISABLE_OTHER_SOURCES = 254,
  VL_ACTION_JUMP_TO_NEXT_EVENT = 255
};

/* Apply flags of an action: parameter number 128 + group. */
enum {
  VL_APPLY_OUTPUT_POSITION = 128,
  VL_APPLY_CROP = 129,
  VL_APPLY_VOLUME = 130,
  VL_APPLY_TRANSPARENCY = 131,
  VL_APPLY_CHROMA = 132,
  VL_APPLY_COLOR = 133,
  VL_APPLY_BRIGHTNESS = 134,
  VL_APPLY_MIRRORING = 135,
  VL_APPLY_ROTATION = 136,
  VL_APPLY_SHARPNESS = 137,
  VL_APPLY_KEEP_RATIO = 138,
  VL_APPLY_LOGGER = 139,
  VL_APPLY_AUDIO_OPTS = 140,
  VL_APPLY_LEADER = 141,
  VL_APPLY_SHOW_TITLE = 142,
  VL_APPLY_COLOR_CHANS = 143,
  VL_APPLY_CONTRAST = 144
};

VL_API int GetEventCount(void);
VL_API const char* GetEventName(int event);
VL_API int GetEventIndex(const char* name);
/* -3 also for a time of 99:00:00.00 or more, which could never be reached. */
VL_API int AddEvent(const char* name);
VL_API int RemoveEvent(const char* name);
VL_API int RenameEvent(const char* oldName, const char* newName);
/* The next event in (time, index) order, -1 to start; -1 when none. */
VL_API int GetEventNext(int event);
VL_API int GetEventActionCount(int event);
VL_API int GetEventActionIndex(int event, const char* name);
VL_API const char* GetEventActionName(int event, int action);
VL_API int AddEventAction(int event, const char* name);
VL_API int RemoveEventAction(int event, const char* name);
/* -2 for a null or empty new name; renaming only the case is allowed. */
VL_API int RenameEventAction(int event, const char* oldName, const char* newName);
VL_API int GetEventActionType(int event, int action);
VL_API int SetEventActionType(int event, int action, int value);
VL_API int GetEventActionSourceID(int event, int action);
VL_API int SetEventActionSourceID(int event, int action, int value);
/* Below 128: the parameter of the action's source as it is after this
 * event; 128 to 144: the apply flags. */
VL_API int GetEventActionSourceParam(int event, int action, int number);
/* Below 128: writes the action's own parameter copy; 128 to 144: flags. */
VL_API int SetEventActionSourceParam(int event, int action, int number, int value);
/* The record forms: Get reads the source's effective record after this
 * event, Set writes the action's own copy (NULL restores the defaults).
 * 0; -1 bad event; -2 bad action or other param; -3 bad size or buffer. */
VL_API int GetEventActionSourceRecord(int event, int action, int param, void* out, int size);
VL_API int SetEventActionSourceRecord(int event, int action, int param, const void* in, int size);

/* Counts every change of positions, sources and events (not of the
 * project settings). A script built at revision r is current while this
 * still answers r. */
VL_API uint32_t GetModelRevision(void);

/* ---- Project settings -------------------------------------------------- */

/* Settings 1 to 11: 1 caption colour (32-bit), 2 caption font, 3 caption
 * size, 4 caption margin, 5 leaderboard font, 6 arrow flash time, 7 fade,
 * 8 zoom, 9 spin, 10 flash lengths, 11 lap timer hold (tenths of a second).
 * -1 for an unknown number. PrefsSet stores setting 1 whole, the others
 * their low 8 bits. */
VL_API int PrefsGet(int number);
VL_API int PrefsSet(int number, int value);

/* ---- File dialogs ------------------------------------------------------ */

/* The front end shows the dialog. purpose is FileDialog's type (0 to 12);
 * saveDialog is 1 for a save dialog (confirm overwriting) and 0 for an
 * open dialog (the file must exist). filter is "Name|*.EXT|All files|*.*|"
 * (see FileDialogQtFilter). Write the chosen path, NUL-terminated, into
 * chosen (chosenSize bytes) and return 1; return 0 on cancel. */
typedef int (*VlFileDialogHandler)(void* ctx, int purpose, int saveDialog, const char* title,
                                   const char* filter, const char* defaultExt,
                                   const char* initialPath, char* chosen, int chosenSize);

/* Registers the handler; NULL removes it. */
VL_API void SetFileDialogHandler(VlFileDialogHandler fn, void* ctx);

/* The chosen path (a per-thread buffer of 2,048 bytes valid until the next
 * call), or NULL on cancel, for an unknown type or with no handler. */
VL_API const char* FileDialog(const char* initialName, int type);

/* "Project Files|*.VLP|All files|*.*|" as "Project Files (*.VLP *.vlp);;
 * All files (*)": every pattern in both cases, "*.*" as "*". The text
 * lives in a per-thread buffer that the next call overwrites. */
VL_API const char* FileDialogQtFilter(const char* filter);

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

/* ---- Preview, playback and rendering ---------------------------------- */

/* Where finished preview frames go, in place of a window: present() gets
 * 32-bit BGRA pixels, rows bottom-up, valid during the call only; it must
 * copy and return (never wait for the GUI thread): 0, or -1 when the frame
 * could not be shown. It is called from the render, preview or caller's
 * thread. */
typedef struct VlFrameSink {
  void* user;
  int (*present)(void* user, const uint8_t* bgra, int width, int height, int stride);
} VlFrameSink;

/* Called with 1 when a preview starts and with 0 when it ends, always in
 * pairs, so the front end can keep the screen awake meanwhile. */
typedef void (*VlPowerInhibitHandler)(void* ctx, int inhibit);
VL_API void SetPowerInhibitHandler(VlPowerInhibitHandler fn, void* ctx);

/* The preview area: frames of width x height go to sink (may be null). A
 * render that runs is stopped first. 0; -1 the area could not be made; -99
 * not initialised. */
VL_API int SetPreviewArea(const VlFrameSink* sink, int width, int height);
/* Shows the preview picture again: 0; -1 the sink refused it; -2 no
 * preview area; -99 not initialised. */
VL_API int RedrawPreview(void);
/* Plays from start to end (time strings; an empty end shows one frame and
 * returns after it). 0 started; -1 a render is running; -2 the script
 * could not be built; -4 unusable settings (size, frame rate, sample
 * rate); -99 not initialised. */
VL_API int PlayPreview(const char* startTime, const char* endTime, int width, int height,
                       int quality, float fps, int audioFormat, int sampleRate, int conserveCpu);
/* Renders the project to a file (format 0 AVI, 1 Windows Media, 2
 * QuickTime). 0 started; -1 a render is running; -2 the script could not
 * be built; -3 no path or one of 1,024 characters or more; -4 unusable
 * settings, among them a size or frame rate the output's encoder cannot
 * take (asked before anything is made); -5 the path is one of the
 * project's source files; -100 not initialised. The render covers the
 * project up to, not including, its end: the frame at an EndVideo or at
 * the end of the last clip is not rendered, and the sound ends where the
 * pictures do. */
VL_API int CreateVideo(const char* path, int format, int videoKbps, int audioKbps, int width,
                       int height, int quality, float fps, int audioFormat, int sampleRate,
                       float overscan);
/* CreateVideo over part of the project: output time from startTime up to,
 * not including, endTime (time strings; an empty start is 0, an empty end
 * the project's end). Results as CreateVideo, and -6 for an end that is not
 * after the start. */
VL_API int CreateVideoRange(const char* path, const char* startTime, const char* endTime,
                            int format, int videoKbps, int audioKbps, int width, int height,
                            int quality, float fps, int audioFormat, int sampleRate,
                            float overscan);
VL_API int StopPlayback(void);
VL_API int IsPreviewPlaying(void);
/* The render time in hundredths of a second. */
VL_API int GetPreviewTime(void);
VL_API int SetPreviewVolume(int volume);
/* The result of the last finished render (0 normal; 2, 3, 4, 6, 7, 8, 11,
 * 99 its failures; 11 also when the output file could not be finished,
 * its index or trailer not written) in *result and how many renders have finished in
 * *sequence (either may be null). Returns 0. */
VL_API int GetLastRenderResult(int* result, int* sequence);
/* Frames shown and dropped by the last render: for a preview, frames
 * shown and frames skipped to keep up; for a file, frames written and 0.
 * Returns 0. */
VL_API int GetPreviewFrameCounts(int* shown, int* dropped);
/* The project's length in hundredths of a second: the first EndVideo
 * event, else the latest event or source end, at least 1 s; 0 without
 * sources. */
VL_API int GetRunLength(void);
/* The topmost source under pixel x, y of a preview of the given size at
 * time: mode 0 its index, mode 1 its position index, another mode 0;
 * -100 nothing there; -2 x or -3 y outside the preview; without sources 3
 * for mode 1, else -1. */
VL_API int PreviewClick(int previewWidth, int previewHeight, int x, int y, float time, int mode);

/* ---- AVI output compression ------------------------------------------ */

/* keyFrameEvery: a key frame every round(frames per second) frames. */
enum { VL_AVI_KEY_EVERY_SECOND = -1 };

/* How the AVI writer compresses video. One record for the process, kept
 * until changed; the front end stores it in its settings. */
typedef struct VlAviCompression {
  char encoder[16];        /* a name from GetAviEncoderList, NUL-terminated */
  char fourcc[4];          /* code stored in the file; all zero: the encoder's own */
  int32_t quality;         /* 0 (smallest) to 10000 (best), -1 the encoder's default */
  int32_t keyFrameEvery;   /* frames between key frames, 0 the encoder's choice,
                            * VL_AVI_KEY_EVERY_SECOND one a second */
  uint32_t bytesPerSecond; /* data rate, 0 for none (quality decides) */
} VlAviCompression;

VL_STATIC_ASSERT(sizeof(VlAviCompression) == 32, "VlAviCompression layout");
VL_STATIC_ASSERT(offsetof(VlAviCompression, quality) == 20, "VlAviCompression layout");

/* Sets the options (NULL restores the default: encoder "mpeg4", fourcc
 * "XVID", quality 8000, a key frame a second, 786432 bytes per second).
 * 0, or -1 for an encoder not in the list, a fourcc that is not four
 * printable characters, or a value out of range (the options stay). */
VL_API int SetAviCompression(const VlAviCompression* options);

/* 0 with the options in use copied to *out; -1 for NULL. */
VL_API int GetAviCompression(VlAviCompression* out);

/* The encoders offered, one a line: "name\tfourcc\tdescription\n" (fourcc
 * empty for uncompressed frames). Static storage. */
VL_API const char* GetAviEncoderList(void);

#ifdef __cplusplus
}
#endif

#endif /* VELMORA_API_H */
