#include "engine/core/update_release.h"

#include <charconv>
#include <optional>

#include "engine/core/update_check.h"

namespace vl {
namespace {

constexpr std::string_view kReleaseFile = "Release.txt";
// A shorter body cannot hold a YYYYMMDD number.
constexpr size_t kShortestReleaseFile = 8;
// The second line's lower bound, one below the first's.
constexpr int kSecondLineAbove = 20081100;

// The digits that start text as a number; nothing when text does not start
// with a digit or the number does not fit an int.
std::optional<int> LeadingNumber(std::string_view text) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc()) return std::nullopt;
  return value;
}

// The text after the first line break (CR LF, LF or CR); empty when there
// is none.
std::string_view SecondLine(std::string_view body) {
  const size_t lineEnd = body.find_first_of("\r\n");
  if (lineEnd == std::string_view::npos) return {};
  size_t next = lineEnd + 1;
  if (body[lineEnd] == '\r' && next < body.size() && body[next] == '\n') ++next;
  return body.substr(next);
}

}  // namespace

int ReleaseNamedIn(std::string_view body, bool manual) {
  if (body.size() < kShortestReleaseFile) return 0;
  int release = 0;
  std::optional<int> first = LeadingNumber(body);
  if (first && *first >= kOldestAnnouncedRelease && *first <= kNewestAnnouncedRelease)
    release = *first;
  if (manual) {
    std::optional<int> second = LeadingNumber(SecondLine(body));
    if (second && *second > kSecondLineAbove && *second <= kNewestAnnouncedRelease &&
        *second > release)
      release = *second;
  }
  return release;
}

int CompareWithOurRelease(int found, int ours) {
  if (found == 0) return -1;
  return found > ours ? found : 0;
}

int LatestRelease(bool manual, int ours) {
  HttpReply reply = GetHTTP(kReleaseFile);
  const int found = reply.status > 0 ? ReleaseNamedIn(reply.body, manual) : 0;
  return CompareWithOurRelease(found, ours);
}

}  // namespace vl
