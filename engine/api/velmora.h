/*
 * Velmora engine library: the public C interface.
 *
 * Every export is a plain C function taking and returning int, float, text
 * and pointers to the engine's records. Texts returned by the engine point
 * into engine storage; each function says when that storage is overwritten.
 *
 * Result codes: 0 is success and negative values are failures. Exports that
 * answer with a count, an index or a value give that answer in place of 0
 * and fail with negative codes too, except where said: a few value queries
 * answer 0 for a bad argument, and a few values can themselves be negative
 * (a time, a rotation, a colour). A negative code means something only at
 * its own export: the same number stands for different faults in
 * different exports (-99 is "not initialised" for the preview exports,
 * "protected built-in" for the position exports and "unsupported system"
 * for InitVL), so each export below lists every code it returns and what
 * it means there. Only two are the same throughout the model exports: -96
 * a name too long for its field, -97 a full table.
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

/* Starts the engine: run log and script file, model tables, media backends,
 * render thread, fonts, an empty new project and the copy workers.
 * ownerWindow is an opaque handle the engine keeps for its callbacks; it
 * may be NULL. A second call while started only stores the owner and
 * returns 0. 0 started; otherwise the stages already started are undone
 * and the failing stage's code is returned: -99 unsupported operating
 * system, -2 the built-in positions, -3 the event list, -4 the media
 * library, -5 the render thread could not be started (an error message has
 * been shown). Of these only -5 can occur at present: the other stages
 * always succeed here, and media backends that fail to load are no failure
 * (see MediaLibraryStatus). */
VL_API int InitVL(void* ownerWindow);

/* Stops the engine: a running render or preview is asked to stop and
 * waited for, then the backends, the model and the fonts are released.
 * Does nothing when the engine is not started; InitVL may follow again. */
VL_API void EndVL(void);

/* Which media backend modules are loaded and working: bit 0 Windows Media,
 * bit 1 QuickTime, bit 2 DirectShow; other bits 0. 0 before InitVL and
 * after EndVL. Never negative. */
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
/* A typed time is one to three ':'-separated decimal fields (s, m:s or
 * h:m:s; a decimal comma near the end is accepted), at most 15 characters.
 * Reading is lenient: NULL, unreadable or longer text and a fourth field
 * read as 0, and times above 99 hours as 99 hours.
 * The texts returned below live in one per-thread buffer. On the calling
 * thread it is overwritten by the next GetCleanTimeString,
 * GetTimeStringFromValue or GetSourceTimeParam, by the exports that
 * normalise an event time (GetEventIndex, AddEvent, RemoveEvent,
 * RenameEvent), and by PlayPreview, CreateVideo and CreateVideoRange when
 * they write the render script. Copy the text before calling them. */

/* Canonical "hh:mm:ss.ss" form of a typed time; NULL or unreadable text
 * gives "00:00:00.00". Never NULL. */
VL_API const char* GetCleanTimeString(const char* text);

/* Canonical time string of a value in seconds, rounded to hundredths
 * (halves to even); negative values show as zero. Never NULL. */
VL_API const char* GetTimeStringFromValue(float seconds);

/* The time of a typed text in hundredths of a second, rounded halves to
 * even; NULL or unreadable text gives 0. A '-' in a field makes that field
 * negative, so the answer can be below 0: it is a time, never a failure
 * code. */
VL_API int GetTimeStringSeconds(const char* text);

/* 0 when the text is acceptable as a time; -1 null or empty, -2 more than
 * two ':', -3 more than one '.', -4 any other character than a digit,
 * ':' or '.'. The first fault from the left decides. Only the characters
 * are checked: "1:99" is acceptable. */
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
 * a volume; at most 100. Indexes 0 to 3 are protected built-ins
 * ("# DISABLED", "_Audio Only", "_Full - Topmost", "_Full"): they cannot
 * be removed, renamed or changed, only copied. Names hold at most 63 bytes
 * and compare without regard to ASCII case; returned names point into the
 * model and stay valid until the model changes. */

/* The number of positions (22 built-ins in a new project, 0 before
 * InitVL). */
VL_API int GetPositionCount(void);
/* Index of the position with this name; -1 the table is empty, -2 name
 * NULL or empty, -3 no position has this name. */
VL_API int GetPositionIndex(const char* name);
/* The name at index, or NULL for a bad index. */
VL_API const char* GetPositionName(int index);
/* -1 bad index, -2 protected (index 0 to 3), 0 otherwise. */
VL_API int IsPositionProtected(int index);
/* Appends a position: rectangle 25, 25, 75, 75, render order 4, volume
 * 100. 0; -1 name NULL or empty; -96 name of 64 bytes or more; -3 name
 * already used; -97 the table holds 100 positions. */
VL_API int AddPosition(const char* name);
/* Appends a copy of existingName (every field) under newName; protected
 * positions may be copied. 0; -1 existingName or newName NULL or empty;
 * -96 newName of 64 bytes or more; -3 existingName not found; -4 newName
 * already used; -97 the table holds 100 positions. */
VL_API int CopyPosition(const char* existingName, const char* newName);
/* Appends a copy of the position at index, scaled by percent about its
 * centre (pushed back inside 0 to 100 where it would cross) and named
 * "<name cut to 49 bytes> #NN-resized", NN its new index, with "-A" to "-Z"
 * added while taken. The index of the copy, or index itself when nothing
 * was made: percent 0 or 100, a bad or protected index, a full table, or
 * no free name. There are no failure codes: a bad index comes back as
 * given. */
VL_API int CopyResizePosition(int index, int percent);
/* Removes a position; the last one moves into its slot. Sources and
 * action parameter copies that used it go to "# DISABLED", those that used
 * the moved one follow it. 0; -1 the table is empty, -2 name NULL or
 * empty, -3 no position has this name (GetPositionIndex's codes); -99
 * protected built-in. */
VL_API int RemovePosition(const char* name);
/* 0; -1 oldName NULL, empty or not found; -99 oldName is a protected
 * built-in; -2 newName NULL or empty; -96 newName of 64 bytes or more; -3
 * newName used by another position (renaming only the case is allowed). */
VL_API int RenamePosition(const char* oldName, const char* newName);
/* A side in percent; side: 0 left, 1 top, 2 right, 3 bottom. 0 for a bad
 * index or side. */
VL_API float GetPositionRectF(int index, int side);
/* The side in hundredths of a percent, rounded halves to even, saturated;
 * 0 for a bad index or side. */
VL_API int GetPositionRect(int index, int side);
/* Stores a side in percent as given (no clamping). 0; -1 bad index; -99
 * protected built-in; -2 side not 0 to 3. */
VL_API int SetPositionRect(int index, int side, float value);
/* Render order 0 to 255 (higher is drawn over lower); 0 for a bad index. */
VL_API int GetPositionRenderOrder(int index);
/* Stores the low 8 bits. 0; -1 bad index; -99 protected built-in. */
VL_API int SetPositionRenderOrder(int index, int value);
/* Volume in percent, 0 to 255, combined with each source's own; 0 for a
 * bad index. */
VL_API int GetPositionVolume(int index);
/* Stores the low 8 bits. 0; -1 bad index; -99 protected built-in. */
VL_API int SetPositionVolume(int index, int value);

/* ---- Project model: media sources ------------------------------------- */
/* At most 100 sources. Names hold at most 63 bytes, compare without regard
 * to ASCII case and double as the source's caption; returned names and
 * file names point into the model and stay valid until the model changes. */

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

/* The number of sources (at most 100). */
VL_API int GetSourceCount(void);
/* Index of the source with this name; -1 there are no sources, -2 name
 * NULL or empty, -3 no source has this name. */
VL_API int GetSourceIndex(const char* name);
/* The source's name, or NULL for a bad index. */
VL_API const char* GetSourceName(int index);
/* The source's file path, "*LB*" for a leaderboard kept in the project or
 * "" when none is chosen; NULL for a bad index. */
VL_API const char* GetSourceFileName(int index);
/* Appends a source with ResetSource's defaults and the given name. 0; -1
 * name NULL or empty; -96 name of 64 bytes or more; -3 name already used;
 * -97 the table holds 100 sources. */
VL_API int AddSource(const char* name);
/* Appends a copy of existingName (both records) under newName. 0; -1
 * existingName or newName NULL or empty; -96 newName of 64 bytes or more;
 * -3 existingName not found; -4 newName already used; -97 the table holds
 * 100 sources. */
VL_API int CopySource(const char* existingName, const char* newName);
/* Removes a source and every action that applies to it (its EndVideo,
 * DisableOtherSources and JumpToNextEvent actions stay); the last source
 * moves into its slot and actions naming it follow. 0; -1 there are no
 * sources, -2 name NULL or empty, -3 no source has this name
 * (GetSourceIndex's codes). */
VL_API int RemoveSource(const char* name);
/* 0; -1 oldName NULL, empty or not found; -2 newName NULL or empty; -96
 * newName of 64 bytes or more; -3 newName used by another source (renaming
 * only the case is allowed). */
VL_API int RenameSource(const char* oldName, const char* newName);
/* Defaults for one slot: name "MEDIA nnn" (its index), no file, end time
 * 99 hours (the file's end), default parameters and records, and a
 * default position: "_Full" for the only source; otherwise a candidate
 * starts at "_Full" and each other source, in table order, that sits on
 * it moves it on by one ("Small - Top Left", "Small - Top Center", ...),
 * falling back to "_Full" past "Small - Middle Right". With extend set and
 * index at or past the count, every slot up to index is made and the
 * count becomes index + 1; otherwise only that slot is reset and the count
 * stays. An index outside 0 to 99 does nothing. Always returns 0. */
VL_API int ResetSource(int index, int extend);
/* Chooses the source's file; NULL or "" clears it. A new path adjusts the
 * source to the file's kind: stills and datalogger files keep their
 * ratio, audio-only files go to "_Audio Only", and a leaderboard file is
 * imported into the source's leaderboard record and stored as "*LB*" (the
 * path stays when the import fails). The same path again changes nothing.
 * A file that cannot be opened is stored as given. 0; -1 bad index; -3
 * path of 1,024 bytes or more. */
VL_API int SetSourceFileName(int index, const char* path);
/* which: 0 start time, 1 end time, 2 offset time, as a canonical time
 * string; NULL for a bad index or selector. The text lives in the
 * per-thread time-string buffer (see Time strings). */
VL_API const char* GetSourceTimeParam(int index, int which);
/* Stores timeText read as a typed time, without validation: NULL or
 * unreadable text stores 0. 0; -1 bad index; -2 which not 0 to 2. */
VL_API int SetSourceTimeParam(int index, int which, const char* timeText);
/* The numbered parameter (VL_PARAM_*): bytes as 0 to 255, crop and
 * rotation in hundredths rounded halves to even (they may be negative).
 * 0 for a bad index, an unknown number or one of the three records. */
VL_API int GetSourceParam(int index, int param);
/* Bytes store the low 8 bits; crop and rotation take hundredths. An output
 * position outside the position table stores 0 ("# DISABLED"). The
 * records (20, 22, 26) take only 0, which restores their defaults; another
 * value changes nothing and still answers 0. 0; -1 bad index; -2 param not
 * 1 to 26. */
VL_API int SetSourceParam(int index, int param, int value);

/* Copies a source's overlay record out (param 20 VlLoggerOpt, 22
 * VlLeaderOptions, 26 VlLoggerConf): the whole record, into out of size
 * bytes. 0; -1 bad index; -2 param not 20, 22 or 26; -3 out NULL or size
 * below the record's size. */
VL_API int GetSourceRecord(int index, int param, void* out, int size);
/* Copies an overlay record in (param as GetSourceRecord). A NULL record
 * restores the defaults; otherwise the defaults are set, then min(the
 * given record's leading size field, the record's size, size) bytes are
 * copied over them (a leading size of 0 keeps the defaults) and the size
 * field is set to the record's own size. 0; -1 bad index; -2 param not 20,
 * 22 or 26; -3 a record given with size below 2. */
VL_API int SetSourceRecord(int index, int param, const void* in, int size);

/* ---- Project model: timeline events and actions ----------------------- */
/* At most 250 events, kept in the order they were added; each is named by
 * its time in canonical form and holds at most 50 actions. Action names
 * hold at most 63 bytes and compare without regard to ASCII case within
 * their event. Returned names point into the model and stay valid until
 * the model changes. */

/* Action types (GetEventActionType, SetEventActionType). */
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


/* The number of events (at most 250). */
VL_API int GetEventCount(void);
/* The event's name, its canonical time (e.g. "00:01:05.50"); NULL for a
 * bad index. */
VL_API const char* GetEventName(int event);
/* Index of the event at the typed time in name, normalised first ("65.5"
 * finds "00:01:05.50"). -1 there are no events; -2 name NULL or empty; -3
 * not acceptable as a time (ValidateTimeString); -4 no event at that
 * time. Overwrites the per-thread time-string buffer. */
VL_API int GetEventIndex(const char* name);
/* Adds an event without actions at the typed time, named by its canonical
 * form. 0; -1 name NULL or empty; -96 longer than 15 characters; -3 not
 * acceptable as a time, or a time of 99:00:00.00 or more, which could
 * never be reached; -4 an event at that time exists; -97 there are 250
 * events. Overwrites the per-thread time-string buffer. */
VL_API int AddEvent(const char* name);
/* Removes the event at that time with its actions; the last event moves
 * into its slot. 0, or GetEventIndex's codes: -1 there are no events, -2
 * name NULL or empty, -3 not a time, -4 no event at that time. Overwrites
 * the per-thread time-string buffer. */
VL_API int RemoveEvent(const char* name);
/* Moves an event to another time; its actions stay. 0; -1 oldName names
 * no event (any of GetEventIndex's failures); -3 newName NULL, empty, not
 * acceptable as a time, or 99:00:00.00 or more; -96 newName longer than 15
 * characters; -4 another event is at that time. Overwrites the per-thread
 * time-string buffer. */
VL_API int RenameEvent(const char* oldName, const char* newName);
/* The next event in (time, index) order; any negative event starts from
 * the first. -1 when none follows or event is past the count. Events with
 * an empty name or at 99 hours or more are never answered. */
VL_API int GetEventNext(int event);
/* The number of actions of the event (at most 50); -1 bad event. */
VL_API int GetEventActionCount(int event);
/* Index of the action with this name in the event; -1 bad event; -2 the
 * event has no actions; -3 name NULL or empty; -4 no action has this
 * name. */
VL_API int GetEventActionIndex(int event, const char* name);
/* The action's name, or NULL for a bad event or action. */
VL_API const char* GetEventActionName(int event, int action);
/* Appends an action that is all zero but its name: type ChangeSettings,
 * source 0, no apply flags, a zeroed parameter copy. 0; -1 bad event; -2
 * name NULL or empty; -96 name of 64 bytes or more; -4 name already used
 * in this event; -97 the event holds 50 actions. */
VL_API int AddEventAction(int event, const char* name);
/* Removes the action; the event's last action moves into its slot. 0, or
 * GetEventActionIndex's codes: -1 bad event, -2 the event has no actions,
 * -3 name NULL or empty, -4 no action has this name. */
VL_API int RemoveEventAction(int event, const char* name);
/* 0; -1 oldName names no action (any of GetEventActionIndex's failures,
 * a bad event among them); -2 newName NULL or empty; -96 newName of 64
 * bytes or more; -3 newName used by another action of the event (renaming
 * only the case is allowed). */
VL_API int RenameEventAction(int event, const char* oldName, const char* newName);
/* The action's type (VL_ACTION_*, 0 to 255); -1 bad event; -2 bad
 * action. */
VL_API int GetEventActionType(int event, int action);
/* Stores the low 8 bits. 0; -1 bad event; -2 bad action. */
VL_API int SetEventActionType(int event, int action, int value);
/* Index of the source the action applies to (0 to 255, as stored); -1 bad
 * event; -2 bad action. */
VL_API int GetEventActionSourceID(int event, int action);
/* Stores the low 8 bits, not checked against the source table. 0; -1 bad
 * event; -2 bad action. */
VL_API int SetEventActionSourceID(int event, int action, int value);
/* Below 128: the parameter (as GetSourceParam) of the action's source as
 * it is after this event, with the actions up to this event applied; 128
 * to 144: the action's apply flag of that group (VL_APPLY_*). 0 for a bad
 * event or action, an unknown number or one above 144, a record, or an
 * action whose source is not in the table. */
VL_API int GetEventActionSourceParam(int event, int action, int number);
/* Below 128: writes the action's own parameter copy by SetSourceParam's
 * rules (an output position outside the table stores 0; records take only
 * 0); 128 to 144: stores the flag's low 8 bits. 0; -1 bad event; -2 bad
 * action, or a number that is neither a parameter (1 to 26) nor a flag. */
VL_API int SetEventActionSourceParam(int event, int action, int number, int value);
/* GetSourceRecord for the effective record of the action's source after
 * this event. 0; -1 bad event; -2 bad action, param not 20, 22 or 26, or
 * an action whose source is not in the table; -3 out NULL or size below
 * the record's size. */
VL_API int GetEventActionSourceRecord(int event, int action, int param, void* out, int size);
/* SetSourceRecord for the action's own parameter copy (NULL restores the
 * defaults). 0; -1 bad event; -2 bad action or param not 20, 22 or 26; -3
 * a record given with size below 2. */
VL_API int SetEventActionSourceRecord(int event, int action, int param, const void* in, int size);

/* Counts every change of positions, sources and events (not of the
 * project settings). A script built at revision r is current while this
 * still answers r. Never fails. */
VL_API uint32_t GetModelRevision(void);

/* ---- Project settings -------------------------------------------------- */

/* Settings 1 to 11: 1 caption colour (32-bit), 2 caption font, 3 caption
 * size, 4 caption margin, 5 leaderboard font, 6 arrow flash time, 7 fade,
 * 8 zoom, 9 spin, 10 flash lengths, 11 lap timer hold (6 to 11 in tenths
 * of a second). They are read when a render starts, so changing one leaves
 * GetModelRevision unchanged. */

/* The setting's value: setting 1 as the 32-bit colour, the others 0 to
 * 255; -1 for a number outside 1 to 11 (a colour with every bit set reads
 * as -1 too). */
VL_API int PrefsGet(int number);
/* Stores setting 1 whole, the others their low 8 bits. 0; -1 for a number
 * outside 1 to 11. */
VL_API int PrefsSet(int number, int value);

/* ---- Project files and undo ------------------------------------------- */
/* A project file ("VLP1", extension .VLP) holds the positions, sources,
 * events and project settings. Media file names inside the project's
 * folder are stored relative to it, so a project moved together with its
 * media finds them again. One step of undo: the front end takes an undo
 * point before each editing command; Undo swaps the model with that point,
 * so a second Undo brings back what the first took away. */

/* Empties the model: the built-in positions, no sources, no events,
 * default settings; the undo point equals it, a script built before is
 * stale, and the open media files are closed. A running preview or file
 * render is stopped first. 0; -1 a render is still running after the stop
 * (nothing changed). */
VL_API int NewProject(void);
/* Writes the project to path, replacing the file there as a whole (its
 * permissions kept): it is written and synced under a hidden name in the
 * same folder, then renamed. Texts in the model lose any stale bytes
 * after their terminator. 0; -1 the file cannot be created (path NULL or
 * empty, the folder not writable, or the existing file not a regular
 * file or not writable); -2 writing, syncing or renaming failed. On -1
 * and -2 the previous file is unchanged and no hidden file is left. */
VL_API int SaveProject(const char* path);
/* Reads a project file. import 0 replaces the whole project (a new
 * project first); import 1 replaces only the display positions, after an
 * undo point, so the import can be undone. 0, or:
 * -1 the file cannot be opened; -2 fewer than 4 bytes; -3 "ZMQ" magic with
 * a version other than 1 or 2; -5 unknown magic; -999 "VLP" magic with a
 * version other than 1 or 2; -2000 "VLP2" (a newer format); -6 release
 * field missing or below 20081115; -7, -8, -9, -10 position, source info,
 * source params or action size missing or too large; -11 apply flag count
 * missing or 18 or more; -12, -13, -14 position count missing, above 100,
 * or a position record short; -15, -16 source count missing or above 100;
 * -17, -18 a source info short, or its source params unreadable; -19, -20
 * event count missing or above 250; -21 an event name short; -22, -23 an
 * action count missing or above 50; -24 to -28 an action's name, type,
 * source, parameters or flags short; -29, -30 settings size missing or
 * above 16, or settings short; -31 a render is still running (nothing
 * changed). After a failure the model is a new empty project (import 0),
 * or keeps the positions it had (import 1). A missing media file is
 * reported and its name kept. */
VL_API int LoadProject(const char* path, int import);
/* Copies the current positions, sources, events and settings into the
 * undo point. Always 0. */
VL_API int SetUndoPoint(void);
/* Swaps the model with the undo point; a script built before is stale.
 * Always 0. */
VL_API int Undo(void);

/* ---- File dialogs ------------------------------------------------------ */

/* The front end shows the dialog. purpose is FileDialog's type (0 to 12);
 * saveDialog is 1 for a save dialog (confirm overwriting) and 0 for an
 * open dialog (the file must exist). filter is "Name|*.EXT|All files|*.*|"
 * (see FileDialogQtFilter). chosen holds the initial path on entry. Write
 * the chosen path, NUL-terminated, into chosen (chosenSize bytes) and
 * return 1; return 0 on cancel. */
typedef int (*VlFileDialogHandler)(void* ctx, int purpose, int saveDialog, const char* title,
                                   const char* filter, const char* defaultExt,
                                   const char* initialPath, char* chosen, int chosenSize);

/* Registers the handler; NULL removes it. */
VL_API void SetFileDialogHandler(VlFileDialogHandler fn, void* ctx);

/* Asks the handler for a path; the engine picks title, filter and default
 * extension for type: 0 open project, 1 save project, 2 import positions,
 * 3 AVI, 4 Windows Media video, 5 frame bitmap, 6 QuickTime movie, 7 and 8
 * export and import leaderboard, 9 and 10 datalogger overlay options, 11
 * and 12 datalogger format profile. initialName (NULL as empty, cut to
 * 2,047 bytes) is where the dialog starts. The chosen path lives in a
 * per-thread buffer of 2,048 bytes that the next FileDialog call on the
 * thread overwrites. NULL when the user cancels or chooses an empty path,
 * for a type outside 0 to 12, or with no handler registered. */
VL_API const char* FileDialog(const char* initialName, int type);

/* "Project Files|*.VLP|All files|*.*|" as "Project Files (*.VLP *.vlp);;
 * All files (*)": every pattern in both cases, "*.*" as "*"; an item
 * without patterns is dropped, and NULL gives "". Never NULL. The text
 * lives in a per-thread buffer that the next call on the thread
 * overwrites. */
VL_API const char* FileDialogQtFilter(const char* filter);

/* ---- Media file information ----------------------------------------- */

/* The kind of a media file guessed from its name and first 32 bytes:
 * 1 bitmap, 3 AVI, 4 Windows Media, 6 datalogger, 7 QuickTime movie,
 * 9 picture, 10 leaderboard ("*LB*" in any case, no file opened), 253
 * datalogger options, 254 datalogger configuration, 255 project, 0
 * unknown; -1 a name starting with '*' other than "*LB*", -2 path NULL or
 * the file cannot be opened (or is not a regular file), -3 it is shorter
 * than 32 bytes. */
VL_API int GuessMediaFileType(const char* path);

/* The GetMediaFile exports open the file through the engine's open-file
 * table, which keeps it open for the next render, or, when the table
 * cannot serve (the engine is not started, a render is running, or the
 * table is full), open and close it themselves. A file "cannot be opened"
 * when it is missing or unreadable or no handler reads its kind. */

/* The handler kind that opens the file: 1 bitmap, 3 AVI, 4 Windows Media
 * video, 5 Windows Media audio only, 6 datalogger, 7 QuickTime video, 8
 * QuickTime audio only, 9 QuickTime still, 10 leaderboard, 11 DirectShow
 * video, 12 DirectShow audio only, 13 DirectShow still. -1 path NULL or
 * empty, -2 the file cannot be opened. */
VL_API int GetMediaFileType(const char* path);

/* 0 with the frame size in *width and *height (either may be NULL); -1
 * path NULL or empty, -2 the file cannot be opened (the outputs are left
 * as they were). */
VL_API int GetMediaFileXY(const char* path, int* width, int* height);

/* The length in hundredths of a second, rounded halves to even (0 for
 * stills and leaderboards); -1 path NULL or empty, -2 the file cannot be
 * opened. */
VL_API int GetMediaFileLength(const char* path);

/* ---- Datalogger settings files, layouts and columns -------------------- */

/* Writes the options to a datalogger options file ("VLLO1"): 0, or -1
 * when an argument is missing or the file cannot be created. */
VL_API int LoggerExportOpts(const VlLoggerOpt* record, const char* path);
/* Reads a datalogger options file into record: 0; -99 read, but some
 * lines were ignored; -1 an argument missing; -2 the file cannot be
 * opened; -3 it is not an options file; -4 a version other than 1. On -1
 * to -4 the record is left as it was. */
VL_API int LoggerImportOpts(VlLoggerOpt* record, const char* path);
/* The same for a datalogger configuration profile ("VLLC1"). */
VL_API int LoggerExportConfig(const VlLoggerConf* record, const char* path);
VL_API int LoggerImportConfig(VlLoggerConf* record, const char* path);

/* A switch of overlay layout `layout` (0 to 14; 255 and 254 the custom
 * layout): 1 shared lap place, 2 gear hides RPM, 3 aux 1/2 hides G-force,
 * 4 aux 3 hides lap information, 5 aux 4 hides lap information, 6 aux 3
 * hides speed, RPM and gear, 7 aux 4 hides speed, RPM and gear, 8 aux 4
 * available, 9 aux 3 hides RPM, 10 aux 4 hides speed, 11 dial style. 0 for
 * any other layout or parameter (0 among them: see LoggerGetLayoutName). */
VL_API int LoggerGetLayoutParam(int layout, int parameter);
/* The name of a layout ("Gauges - Standard" for 6), "" for an empty
 * entry, NULL outside 0 to 14, 254 and 255. The text belongs to the
 * engine and does not change. */
VL_API const char* LoggerGetLayoutName(int layout);
/* Copies preset `layout`'s geometry and switches into the record's custom
 * layout fields: 0; -1 a negative layout or a NULL record, -2 the custom
 * layout itself (254, 255), -3 a layout above 14. */
VL_API int LoggerInitCustomLayout(int layout, VlLoggerOpt* record);

/* The name of column `column` of source `source`'s datalogger file,
 * opened through the open-file table when needed; NULL for a bad source
 * index, a file that cannot be opened, a source that is not a datalogger
 * or a column past the end. The text lives in a per-thread buffer that the
 * next call on the thread overwrites. */
VL_API const char* GetLoggerSourceColumn(int source, int column);

/* ---- Leaderboard files ------------------------------------------------ */

/* Writes the options to a leaderboard file ("VLLB1"), with the positions
 * in use (at most 25, whatever Rows holds): 0, or -1 when an argument is
 * missing or the file cannot be created. */
VL_API int LeaderExportOpts(const VlLeaderOptions* record, const char* path);
/* Reads a leaderboard file into record: 0; -99 read, but with problems
 * (each logged; the values read are kept); -1 an argument missing; -2 the
 * file cannot be opened; -3 it is not a leaderboard file; -4 a version
 * other than 1. On -1 to -4 the record is left as it was; on 0 and -99 it
 * holds the defaults with the file's values, and Rows is 25. */
VL_API int LeaderImportOpts(VlLeaderOptions* record, const char* path);

/* ---- Preview, playback and rendering ---------------------------------- */
/* One render runs at a time, on the engine's render thread: a preview
 * into the preview area or a file render. The start calls return once it
 * has started; IsPreviewPlaying and GetPreviewTime follow it, and
 * GetLastRenderResult tells how it ended. "Not initialised" below means
 * InitVL has not succeeded, or EndVL has run since. */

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
/* Registers the handler; NULL removes it. */
VL_API void SetPowerInhibitHandler(VlPowerInhibitHandler fn, void* ctx);

/* The preview area: frames of width x height go to sink (may be null; the
 * record is copied). A render that runs is stopped first; the new area is
 * cleared to black and shown once. 0; -1 the area could not be made
 * (width or height outside 1 to 16,384, or no memory), and no preview area
 * is left; -99 not initialised. */
VL_API int SetPreviewArea(const VlFrameSink* sink, int width, int height);
/* Shows the preview picture again: 0 (also without a sink: nothing to
 * show); -1 the sink's present() refused it; -2 no preview area; -99 not
 * initialised. */
VL_API int RedrawPreview(void);
/* Plays from startTime to endTime (typed times: unreadable text reads as
 * 0) into the preview area, rendered at width x height with quality (the
 * rescale quality, 0 to 4) and fps; audioFormat 0 no sound, 1 8-bit mono,
 * 2 8-bit stereo, 3 16-bit mono, another 16-bit stereo, at sampleRate;
 * conserveCpu paces frames by a timer. An empty or NULL end shows the one
 * frame at startTime and returns after it. A render still running is
 * waited for, at most 5 s. 0 started (or the frame shown); -1 a render is
 * still running; -4 unusable settings: width or height outside 1 to
 * 8,192, fps not above 0 or above 1,000, a negative sampleRate, or sound
 * without a sampleRate; -2 the render script could not be written (no
 * positions, or the script file could not be created or written); -99 not
 * initialised. */
VL_API int PlayPreview(const char* startTime, const char* endTime, int width, int height,
                       int quality, float fps, int audioFormat, int sampleRate, int conserveCpu);
/* Renders the project to a file (format 0 AVI, 1 Windows Media, 2
 * QuickTime; videoKbps and audioKbps the target bit rates of the writers
 * that take them, 0 or less for none; overscan a safe-zone margin in
 * percent; the other settings as PlayPreview). A render still running is
 * waited for, at most 5 s.
 * 0 started; -100 not initialised (not -99 as in the preview exports); -1
 * a render is still running; -2 the render script could not be written
 * (as PlayPreview); -3 path NULL, empty or of 1,024 bytes or more; -4
 * unusable settings (as PlayPreview), among them, for AVI, a size or frame
 * rate the encoder cannot take (asked before anything is made); -5 the
 * path is one of the project's source files. Another format, or one whose
 * backend is not loaded, is refused when the render starts: it ends with
 * result 6. The render covers the project up to, not including, its end:
 * the frame at an EndVideo or at the end of the last clip is not rendered,
 * and the sound ends where the pictures do. */
VL_API int CreateVideo(const char* path, int format, int videoKbps, int audioKbps, int width,
                       int height, int quality, float fps, int audioFormat, int sampleRate,
                       float overscan);
/* CreateVideo over part of the project: output time from startTime up to,
 * not including, endTime (typed times; NULL or empty start is 0, NULL or
 * empty end the project's end). Results as CreateVideo, and -6 for an end
 * that is not after the start. */
VL_API int CreateVideoRange(const char* path, const char* startTime, const char* endTime,
                            int format, int videoKbps, int audioKbps, int width, int height,
                            int quality, float fps, int audioFormat, int sampleRate,
                            float overscan);
/* Asks a running preview or file render to stop (its result is then 0),
 * waits at most 5 s for the render thread to be idle and ends the power
 * inhibit. Always 0, also when the wait timed out (IsPreviewPlaying then
 * still answers 1). Before the first InitVL there is no render thread, and
 * it waits the whole 5 s. */
VL_API int StopPlayback(void);
/* 1 while a render runs, a preview or a file render, from its start call
 * on; else 0. */
VL_API int IsPreviewPlaying(void);
/* The render time in hundredths of a second, rounded halves to even: the
 * output time of the running render, or where the last one ended. */
VL_API int GetPreviewTime(void);
/* The preview's volume in percent: applied at once to the sound of a
 * running preview (clamped to 0 to 100) and kept for later ones; at 0 a
 * preview mixes no sound at all. Always 0. */
VL_API int SetPreviewVolume(int volume);
/* The result of the last finished render in *result and how many renders
 * have finished since the library was loaded in *sequence (either may be
 * null). Results: 0 it ended normally, was stopped or reached an
 * EndVideo; 2 the render buffers could not be set up; 3 the media layer
 * could not start; 4 the render script could not be opened or set up; 6
 * the output file could not be created (an unknown format or a missing
 * backend among the causes); 7 a script segment failed; 8 an audio chunk
 * could not be written; 11 a frame could not be written, or the output
 * file could not be finished (its index or trailer not written); 99 the
 * output writer cancelled the file's creation. Returns 0. */
VL_API int GetLastRenderResult(int* result, int* sequence);
/* Frames of the running or last render: for a preview, frames shown and
 * frames skipped to keep up; for a file, frames rendered and 0. Either
 * pointer may be null. Returns 0. */
VL_API int GetPreviewFrameCounts(int* shown, int* dropped);
/* The project's length in hundredths of a second: the time of the first
 * event (in time order) holding an EndVideo, else the latest event or
 * source end on the timeline (a still lasts 1 s, a leaderboard 3 s, other
 * media from the start time to the earlier of the end time and the file's
 * end; sources without a file or whose file cannot be opened are left
 * out), at least 100 (1 s); 0 without sources. */
VL_API int GetRunLength(void);
/* The topmost source under pixel x, y of a preview of the given size at
 * time (seconds), with the settings in effect then: mode 0 answers its
 * index, mode 1 its position index, another mode 0. Hidden sources
 * (transparency 100), those on positions of render order 0 and those not
 * playing at that time are never hit. -100 no source there; -2 x outside
 * 0 to previewWidth - 1; -3 y outside 0 to previewHeight - 1. Without
 * sources, before x and y are checked: 3 (the "_Full" position) for mode
 * 1, else -1. */
VL_API int PreviewClick(int previewWidth, int previewHeight, int x, int y, float time, int mode);

/* ---- Source-frame pictures and frame export --------------------------- */
/* Single pictures for the dialogs: one source's frame, or the first
 * picture of a file about to be added, drawn into an engine-owned 32-bit
 * picture of width x height and handed to sink->present (rows bottom-up,
 * stride width * 4). The sink record is copied and kept for
 * RedrawSourceFrame. A running preview is stopped first. Sources that only
 * draw gauges (dataloggers, leaderboards) show on a light blue-grey
 * background (B0 C0 E0 as red, green, blue), others on black; a source
 * with no picture at that time (audio only, no file, no frame) shows the
 * background alone and the draw still returns 0. */

/* The frame of source `source` at `time` (seconds; with absoluteTime the
 * source file's own time, else timeline time through the source's offset,
 * start and end), fitted with keepRatio, mirroring (bit 0 horizontal, bit 1
 * vertical) and rotation (degrees). options: the VlLoggerOpt of a
 * datalogger source or the VlLeaderOptions of a leaderboard source being
 * edited (may be null; ignored for other kinds); config: the datalogger's
 * VlLoggerConf (may be null). Both are copied before use.
 * 0 drawn (also while another draw is in progress); -1 no sink; -2 bad
 * source index; -3 no source record; -4 the source's file is not
 * available; -5 the frame could not be fetched; -7 no picture of that size
 * (width or height outside 1 to 8,192, or no memory); -9 the sink refused
 * the picture (it is released); -99 not initialised. */
VL_API int DrawSourceFrame(int source, int absoluteTime, float time, const VlFrameSink* sink,
                           int width, int height, int keepRatio, int mirroring, float rotation,
                           const void* options, const VlLoggerConf* config);
/* Hands the last picture to its sink again: 0 (also while a draw is in
 * progress); -1 no sink or an empty size; -2 no picture; -3 the sink
 * refused it. */
VL_API int RedrawSourceFrame(void);
/* The picture of the file at path at time (seconds), ratio kept, opened
 * for this call when the project does not hold it open.
 * 0 drawn; -1 no sink; -2 the file could not be opened; -3 the frame could
 * not be fetched; -5 no picture of that size; -7 the sink refused the
 * picture; -99 not initialised. */
VL_API int DrawFilePreview(const char* path, float time, const VlFrameSink* sink, int width,
                           int height);
/* Writes the frame that source `source` shows at output time `time` to a
 * BMP file at path, at the file's full size (up to 4000 x 4000), upright.
 * options as DrawSourceFrame. 0 written; -1 bad source index; -2 no source
 * record; -3 the source's file is not available; -4 the frame could not be
 * fetched; -5 the file could not be written (the log says why); -99 not
 * initialised. */
VL_API int ExportSourceFrame(int source, float time, const char* path, const void* options);
/* Writes the preview area's picture to a BMP file at path: the BMP
 * writer's result (0 written); -99 not initialised or no preview area. */
VL_API int ExportPreviewFrame(const char* path);

/* ---- Colour eyedropper ------------------------------------------------- */
/* Arms the eyedropper: the next left click anywhere on the screen is kept
 * from its window and the colour under it is picked. It holds the pointer
 * (crosshair cursor) and the keyboard until then, Esc, or 30 s without a
 * click, and lets go at once. Needs an X display. Poll CheckEyedropper.
 * 0 armed (also when a pick is still under way: that one is kept; one that
 * has ended but was not collected by CheckEyedropper is dropped and a new
 * one armed); -1 the hook module VLHook.so could not be loaded; -2 it lacks
 * an entry point; -3 the pointer or the keyboard could not be taken (no
 * display, or another program holds it; the run log says why); -99 not
 * initialised. */
VL_API int StartEyedropper(void);
/* The picked colour, red in the low byte (R | G << 8 | B << 16), after
 * which the eyedropper is ended; -1 nothing picked yet; -2 the pick was
 * cancelled (Esc, no click within the time allowed, or the pixel could not
 * be read) and the eyedropper is ended; -99 no eyedropper active (also
 * before InitVL and after EndVL, which ends an active one). */
VL_API int CheckEyedropper(void);
/* Presses the left mouse button where the pointer is, waits 10 ms, releases
 * it and waits 5 ms. Does nothing without a display, without the hook
 * module, or before InitVL. */
VL_API void ClickCurPos(void);

/* ---- Update check ------------------------------------------------------ */
/* The server asked for "Release.txt": a host name or IP address of at most
 * 253 bytes, and a port from 1 to 65,535. An empty or NULL host turns the
 * check off. 0; -1 refused (the setting in use stays). The build's
 * defaults (no server unless configured) can be overridden by
 * VL_UPDATE_SERVER ("host" or "host:port"). */
VL_API int SetUpdateServer(const char* host, int port);
/* Asks the update server for the newest release, waiting at most 2 s.
 * manual is non-zero for a check the user started (it also considers the
 * release file's second line). The newest release (YYYYMMDD) when it is
 * newer than this program's, 0 when this program is up to date; -1 the
 * server could not be asked (none set, unreachable, slow) or gave no valid
 * release. */
VL_API int GetLatestRelease(int manual);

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
 * The encoder name is read up to its 16th byte, which counts as NUL.
 * 0; -1 the options are refused and those in use stay: an encoder not in
 * GetAviEncoderList (so also NULL when this build lacks "mpeg4"), a fourcc
 * that is neither all zero nor four printable ASCII characters, a quality
 * outside -1 to 10000, or a keyFrameEvery below -1. */
VL_API int SetAviCompression(const VlAviCompression* options);

/* 0 with the options in use copied to *out; -1 for NULL. */
VL_API int GetAviCompression(VlAviCompression* out);

/* The encoders this build can use, one a line: "name\tfourcc\tdescription\n"
 * (fourcc empty for uncompressed frames). Static storage, made on the first
 * call and never changed. */
VL_API const char* GetAviEncoderList(void);

#ifdef __cplusplus
}
#endif

#endif /* VELMORA_API_H */
