// Reading the release file the update server offers, and comparing what
// it names with this program's release. The file only ever gives numbers:
// nothing in it is used as an address, a command, a path or a format.
#pragma once

#include <string_view>

namespace vl {

// Releases are dates written as YYYYMMDD; a number outside these is none.
inline constexpr int kOldestAnnouncedRelease = 20081101;
inline constexpr int kNewestAnnouncedRelease = 20300101;

// The newest release body names, 0 for none. A body shorter than 8 bytes
// names none. The number that starts the first line counts when it lies
// within [kOldestAnnouncedRelease, kNewestAnnouncedRelease]; for a manual
// check, the number that starts the next line also counts when it lies
// above 20081100, at most kNewestAnnouncedRelease, and above the first.
// A number counts only as leading digits that fit an int (no sign, no
// blank before it).
int ReleaseNamedIn(std::string_view body, bool manual);

// The answer to a caller for the release found (0: none) against ours: -1
// when none was found, found when it is newer than ours, 0 when we are up
// to date.
int CompareWithOurRelease(int found, int ours);

// GetLatestRelease for a program whose release is ours: asks the update
// server (update_check.h) for "Release.txt".
int LatestRelease(bool manual, int ours);

}  // namespace vl
