// Adding a file that was dropped on the main window (or named on the
// command line) as a media source, or telling the user why it cannot be:
// a project file, a datalogger settings file, a datalogger file that must
// be exported first, or media that no loaded module opens.
//
// One call per file. The caller takes one undo point before the files of
// a drop, and after a file was added selects the new source, switches the
// list to the media sources, marks the project modified and regenerates
// the preview.
//
// Paths are used exactly as given: Linux file names may hold quotation
// marks and blanks at either end, so nothing is stripped or trimmed.
#pragma once

#include <QString>

#include <functional>

#include "frontend/prompter.h"
#include "frontend/shell/engine_api.h"
#include "frontend/shell/help_pages.h"

namespace vlgui {

// The new source's name as a file gives it: the file name without its
// folder and without its last extension ("lap 1.mp4" gives "lap 1").
QString SourceBaseName(const QString& path);

// The outcome of finding a free name for a new source.
struct SourceNaming {
  int code = 0;   // 0 added; otherwise the last answer of addSource
  QString name;   // the name that was added (or last tried)
  int tries = 0;  // calls of addSource
};

// Adds a source named after baseName through addSource (AddSource's
// codes). A name too long for the engine loses its last character until
// it fits; a name in use is followed by " (NN)", NN counting from
// sourceCount + 1 upward, at least two digits. Each of the two searches
// gives up after kMaxNamingTries calls, and both stop at once on any
// other answer (a full table, an engine fault), so an engine that never
// accepts a name cannot hold the window in a loop.
inline constexpr int kMaxNamingTries = 100;
SourceNaming AddSourceWithFreeName(const QString& baseName, int sourceCount,
                                   const std::function<int(const QString&)>& addSource);

// The warning for a file no module opens, for the media modules loaded
// (MediaLibraryStatus's bits): it names the modules that are missing, or
// with both there says the file is of an unknown or unsupported type.
QString UnsupportedMediaText(const QString& path, int mediaLibraryStatus);

// The question shown for what looks like a datalogger's own file. Without
// a path it speaks of "a supported media file" in general.
QString DataloggerHelpText(const QString& path);

// The help page that question offers.
inline constexpr const char* kDataloggerHelpPage = "HowTo-Datalogger.html";

// What became of a dropped file.
struct DropResult {
  bool added = false;
  int sourceIndex = -1;  // the new source, when added
  QString sourceName;
};

class DropFile {
 public:
  DropFile(EngineApi& engine, Prompter& prompter, HelpPages& help);

  // Adds the file as a new media source, or explains in a box why not.
  // With appendNewMedia the source goes on the "_Full" position and starts
  // where the project ended before it was added.
  DropResult drop(const QString& path, bool appendNewMedia);

 private:
  DropResult addSource(const QString& path, bool appendNewMedia);
  void placeAtEnd(int source, int runLength);
  void explainRefusal(const QString& path);

  EngineApi& engine_;
  Prompter& prompter_;
  HelpPages& help_;
};

}  // namespace vlgui
