// Reading the render script back into render state, on the render thread:
// OpenScript runs the initialization section (sources and their settings),
// then RunScriptSegment runs one event's lines each time the render time
// reaches the next event marker.
#pragma once

#include <string_view>

#include "engine/script/script_source.h"

namespace vl {

// How source titles are set: the project's caption font (0 Standard,
// 1 Comic) and size (0 normal, 1 small, 2 large, anything else automatic by
// the output height). The render loop copies them from the project
// settings when a render starts.
struct CaptionStyle {
  int font = 0;
  int size = 99;
};

// Opens the script file and runs its initialization section. 0 with the
// first event marker's time in *firstEventTime; -1 the file cannot be
// opened; -2 the section failed or has no event marker (the error has been
// shown). Open-file slots beyond the script's sources are released.
int OpenScript(int width, int height, float* firstEventTime, CaptionStyle caption = {});

// The caption look and output height the open script was given.
CaptionStyle ScriptCaptionStyle();
int ScriptOutputHeight();

// What a segment of the script ended with.
enum SegmentResult : int {
  kSegmentNextEvent = 0,  // the next marker, its time in *eventTime
  kSegmentScriptEnd = 1,  // the end of the script (*eventTime -1)
  kSegmentEndVideo = 2,   // EndVideo, or the end after a JumpToNextEvent
  kSegmentJumped = 3,     // the next marker after a JumpToNextEvent
};

// Runs the lines after the current marker up to the next one; effects
// start at the incoming *eventTime. A SegmentResult, or negative: a script
// error, shown with its line number.
int RunScriptSegment(float* eventTime);

// Frees the titles, empties the variables, sources and effects, closes the
// file. The open-file table stays as it is.
void CloseScript();

// Index of the source whose key matches (case ignored); -1 no sources; -2
// not found.
int FindScriptSource(std::string_view key);
int ScriptSourceCount();
// The record, or null for a bad index.
ScriptSource* GetScriptSource(int index);

// What setting one property of a script source gave.
enum class PropertyResult {
  kStored,
  kInitializationOnly,  // a file or time property after the initialization section
  kUndefinedSource,     // a source first named after the initialization section
  kTableFull,           // no room for another source
  kFileAlreadySet,      // the source already has a file
  kNotStored,           // unknown property, or an overlay key that was refused
};

// Sets one property of the source with key, making the source while the
// initialization section is read.
PropertyResult SetScriptSourceProperty(std::string_view key, std::string_view property,
                                       std::string_view value);

// Whether a property takes text (its value is data even when it starts
// with '$') rather than a number, rectangle or variable.
bool IsTextProperty(std::string_view property);

}  // namespace vl
