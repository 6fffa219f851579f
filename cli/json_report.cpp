#include "cli/json_report.h"

#include "cli/progress.h"
#include "cli/text_format.h"

namespace vlcli {
namespace {

// Length of the valid UTF-8 sequence at text[i], or 0.
size_t Utf8Length(std::string_view text, size_t i) {
  unsigned char c = static_cast<unsigned char>(text[i]);
  size_t length;
  unsigned int code;
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
    code = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    code = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    code = c & 0x07;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    unsigned char next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    code = code << 6 | (next & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
  if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
      (code >= 0xD800 && code <= 0xDFFF))
    return 0;
  return length;
}

const char* FormatName(int format) {
  switch (format) {
    case kFormatAvi: return "avi";
    case kFormatWindowsMedia: return "wm";
    case kFormatQuickTime: return "qt";
    default: return "unknown";
  }
}

}  // namespace

std::string JsonString(std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t length = Utf8Length(text, i);
    if (length == 0) {
      out += "\\ufffd";
      ++i;
      continue;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out.append(text.substr(i, length));
    }
    i += length;
  }
  return out + "\"";
}

std::string FormatJsonReport(const RenderSettings& settings, const RenderOutcome& outcome) {
  const char* status = outcome.exitCode == 0 ? "done" : outcome.stopped ? "stopped" : "failed";
  const double fps = FramesPerSecond(outcome.frames, outcome.secondsTaken);
  return "{\"output\":" + JsonString(settings.output) + ",\"format\":\"" +
         FormatName(settings.format) + "\",\"status\":\"" + status +
         "\",\"result\":" + std::to_string(outcome.resultCode) +
         ",\"frames\":" + std::to_string(outcome.frames) +
         ",\"duration\":" + FormatFixed(outcome.durationSeconds, 3) +
         ",\"seconds\":" + FormatFixed(outcome.secondsTaken, 3) + ",\"fps\":" + FormatFixed(fps, 2) +
         ",\"message\":" + JsonString(outcome.message) + "}\n";
}

}  // namespace vlcli
