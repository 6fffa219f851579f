// What the front end and the timeline ask about a media file: its kind, its
// picture size and its length. Each asks the script's open-file table, which
// opens the file and keeps it for the next render. When the table cannot
// serve (not active, full, or a render owns its handles) a handle of its own
// is opened quietly, read and closed again.
#pragma once

namespace vl {

// The handler kind; -1 no path, -2 the file cannot be opened.
int MediaFileKind(const char* path);
// 0 with the picture size; -1 no path, -2 the file cannot be opened.
int MediaFileSize(const char* path, int* width, int* height);
// The length in hundredths of a second; -1 no path, -2 the file cannot be
// opened.
int MediaFileLengthHundredths(const char* path);

}  // namespace vl
