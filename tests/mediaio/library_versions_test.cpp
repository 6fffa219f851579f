// The check a module makes at start: the FFmpeg libraries it runs with must
// be of the major versions it was built for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mediaio/mediaio.h"

namespace vltest::media {
namespace {

using vl::mediaio::LibraryVersion;
using vl::mediaio::MajorVersionMismatches;

constexpr unsigned Version(unsigned major, unsigned minor, unsigned micro) {
  return major << 16 | minor << 8 | micro;
}

TEST(LibraryVersions, OnlyMajorVersionsMustMatch) {
  const struct {
    const char* what;
    std::vector<LibraryVersion> libraries;
    std::vector<std::string> want;
  } cases[] = {
      {"all alike", {{"libavcodec", Version(59, 37, 100), Version(59, 37, 100)}}, {}},
      {"newer minor and micro",
       {{"libavcodec", Version(59, 37, 100), Version(59, 39, 101)},
        {"libavutil", Version(57, 28, 100), Version(57, 0, 0)}},
       {}},
      {"one newer major",
       {{"libavformat", Version(59, 27, 100), Version(59, 27, 100)},
        {"libavcodec", Version(59, 37, 100), Version(60, 3, 100)}},
       {"libavcodec 59 built, 60 running"}},
      {"two older majors",
       {{"libavcodec", Version(59, 37, 100), Version(58, 134, 100)},
        {"libswscale", Version(6, 7, 100), Version(5, 9, 100)}},
       {"libavcodec 59 built, 58 running", "libswscale 6 built, 5 running"}},
      {"nothing to check", {}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(MajorVersionMismatches(c.libraries), c.want) << c.what;
}

TEST(LibraryVersions, ThisProcessRunsWhatItWasBuiltFor) {
  EXPECT_EQ(vl::mediaio::RunningLibraryMismatches(), std::vector<std::string>{})
      << vl::mediaio::LibraryVersions();
}

}  // namespace
}  // namespace vltest::media
