#include "engine/core/time_strings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/api/velmora.h"
#include "engine/core/number_readers.h"
#include "engine/platform/numbers.h"

namespace vl {
namespace {

constexpr size_t kMaxTimeInput = 15;
constexpr size_t kMaxPackedInput = 15;
constexpr double kFieldScale[3] = {1.0, 60.0, 3600.0};

// A decimal comma is accepted at the third-last, else second-last, else
// fourth-last place: the first of those that holds ',' becomes '.'.
void ApplyDecimalComma(std::string& text) {
  for (size_t back : {3u, 2u, 4u}) {
    if (text.size() >= back && text[text.size() - back] == ',') {
      text[text.size() - back] = '.';
      return;
    }
  }
}

// Adds a field's value to the sum; false once there are too many fields.
bool AddField(double& sum, int& fields, std::string_view field) {
  if (fields >= 3) return false;
  sum += ParseDecimal(field) * kFieldScale[fields++];
  return true;
}

float ClampTime(double seconds) {
  return seconds > double(kMaxTimeSeconds) ? kMaxTimeSeconds : float(seconds);
}

thread_local char t_timeText[32];

}  // namespace

float ReadTimeString(std::string_view text) {
  if (text.empty() || text.size() > kMaxTimeInput) return 0.0f;
  std::string copy;
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == ':' && i > 0 && text[i - 1] == '.')) copy.push_back(text[i]);  // ".:" -> "."
  ApplyDecimalComma(copy);

  double sum = 0.0;
  int fields = 0;
  size_t end = copy.size();
  for (size_t i = copy.size(); i-- > 0;) {
    if (copy[i] != ':') continue;
    if (!AddField(sum, fields, std::string_view(copy).substr(i + 1, end - i - 1))) return 0.0f;
    end = i;
  }
  if (!AddField(sum, fields, std::string_view(copy).substr(0, end))) return 0.0f;
  return ClampTime(sum);
}

const char* FormatTimeString(float seconds) {
  int64_t hundredths = RoundHalfEven64(double(seconds) * 100.0);
  if (hundredths < 0) hundredths = 0;
  int64_t hours = hundredths / 360000;
  int minutes = int(hundredths / 6000 % 60);
  int secondsPart = int(hundredths % 6000);
  FormatC(t_timeText, sizeof t_timeText, "%02lld:%02d:%02d.%02d", (long long)hours, minutes,
          secondsPart / 100, secondsPart % 100);
  return t_timeText;
}

std::string NormalizeTimeString(std::string_view text) {
  return FormatTimeString(ReadTimeString(text));
}

float ReadPackedTime(std::string_view text) {
  if (text.empty() || text.size() > kMaxPackedInput) return 0.0f;
  std::string copy(text);
  ApplyDecimalComma(copy);

  double sum = 0.0;
  int fields = 0;
  int count = 1;  // characters since the last split
  size_t end = copy.size();
  for (size_t i = copy.size(); i-- > 0;) {
    bool first = i == 0;
    bool colon = copy[i] == ':';
    bool split;
    if (!first && copy[i - 1] == '.') {
      count = -1;  // the fraction belongs to the seconds field
      split = colon;
    } else {
      split = count >= 2 || colon || first;
    }
    if (split) {
      size_t from = colon ? i + 1 : i;
      // A ':' right after a two-digit split separates nothing: it is not a
      // field of its own, or "12:34:56" would read as four fields.
      if (!(colon && from == end)) {
        if (!AddField(sum, fields, std::string_view(copy).substr(from, end - from))) return 0.0f;
      }
      end = i;
      count = 0;
    }
    ++count;
  }
  return ClampTime(sum);
}

int TimeToHundredths(float seconds) { return RoundHalfEven(double(seconds) * 100.0); }

int ValidateTime(const char* text) {
  if (!text || !*text) return -1;
  int colons = 0;
  int dots = 0;
  for (const char* p = text; *p; ++p) {
    if (*p == ':') {
      if (++colons > 2) return -2;
    } else if (*p == '.') {
      if (++dots > 1) return -3;
    } else if (*p < '0' || *p > '9') {
      return -4;
    }
  }
  return 0;
}

}  // namespace vl

using namespace vl;

extern "C" VL_API const char* GetCleanTimeString(const char* text) {
  return FormatTimeString(ReadTimeString(text ? text : ""));
}

extern "C" VL_API const char* GetTimeStringFromValue(float seconds) {
  return FormatTimeString(seconds);
}

extern "C" VL_API int GetTimeStringSeconds(const char* text) {
  return TimeToHundredths(ReadTimeString(text ? text : ""));
}

extern "C" VL_API int ValidateTimeString(const char* text) { return ValidateTime(text); }
