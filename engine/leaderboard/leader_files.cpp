#include "engine/leaderboard/leader_files.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "engine/core/model_names.h"
#include "engine/core/number_readers.h"
#include "engine/core/runlog.h"
#include "engine/core/text_lines.h"
#include "engine/core/text_utils.h"
#include "engine/platform/ascii.h"
#include "engine/platform/regular_file.h"
#include "engine/platform/replace_file.h"
#include "engine/platform/scope_guard.h"

namespace vl {
namespace {

constexpr std::string_view kMark = "VLLB";
constexpr char kVersion = '1';
constexpr std::string_view kStartPosition = "*** Start Position ***";
// A line is split at its first '=' when it is among the first 256
// characters; lines are never longer than 255, so any '=' counts.
constexpr size_t kKeyLimit = 256;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && AsciiEqualsNoCase(text.substr(0, prefix.size()), prefix);
}


// One line as the reader takes it: its first kLeaderFileLineLimit bytes,
// and whether something other than blanks or a line end was dropped after
// them.
struct ReadLine {
  std::string text;
  bool cut = false;

  void clear() {
    text.clear();
    cut = false;
  }
  void add(char c) {
    if (text.size() < kLeaderFileLineLimit) {
      text.push_back(c);
    } else if (!IsBlank(c) && c != '\r') {
      cut = true;
    }
  }
  void finish() {
    // A cut inside a UTF-8 sequence would leave half a character.
    if (cut) text.resize(WithoutPartialCharAtEnd(text).size());
  }
};

// A value between a leading and a trailing double quote is the text
// between them; this is how a name keeps blanks at its ends.
std::string_view Unquoted(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    return value.substr(1, value.size() - 2);
  return value;
}

// The lines after the first, applied one by one to the record being read:
// which position they are for, and how many problems were met.
class LineReader {
 public:
  LineReader(LeaderOptions& record, const char* name) : r_(record), name_(name) {}

  void take(const ReadLine& line) {
    std::string_view text = TrimView(line.text);
    if (text.empty() || text.front() == '#') return;
    if (line.cut) {
      problem();
      LogMessage(VL_LOG_FILE,
                 "Line longer than %zu characters cut in leaderboard data: '%s'\n File: '%s'",
                 kLeaderFileLineLimit, std::string(text).c_str(), name_);
    }
    if (AsciiEqualsNoCase(text, kStartPosition)) {
      if (position_ < INT_MAX) ++position_;
      return;
    }
    std::string key;
    std::string value;
    if (SplitKeyValue(&key, '=', text, &value, kKeyLimit) != 0) {
      problem();
      LogMessage(VL_LOG_FILE, "Skipping unparseable line in leaderboard data: '%s'\n File: '%s'",
                 std::string(text).c_str(), name_);
      return;
    }
    if (StartsWithNoCase(key, "Pos")) {
      setPosition(key, value);
    } else {
      setHeader(key, value);
    }
  }

  int problems() const { return problems_; }

 private:
  void problem() { ++problems_; }

  void unrecognized(const std::string& key) {
    problem();
    LogMessage(VL_LOG_FILE, "Ignoring unrecognized parameter '%s' in leaderboard data: '%s'",
               key.c_str(), name_);
  }

  void setHeader(const std::string& key, const std::string& value) {
    uint8_t* byteField = nullptr;
    uint32_t* wordField = nullptr;
    if (AsciiEqualsNoCase(key, "Rows")) {
      // The arrays hold 25 positions and a read record always has them
      // all; a file can only ask for more, which it cannot have.
      if (ParseInteger(value) > LeaderRowsInUse(r_)) {
        problem();
        LogMessage(VL_LOG_FILE, "'Rows' parameter is too high in leaderboard data: '%s'", name_);
      }
      return;
    }
    if (AsciiEqualsNoCase(key, "DisplayStart")) byteField = &r_.DisplayStart;
    else if (AsciiEqualsNoCase(key, "DisplayCount")) byteField = &r_.DisplayCount;
    else if (AsciiEqualsNoCase(key, "ShowRank")) byteField = &r_.ShowRank;
    else if (AsciiEqualsNoCase(key, "UpArrowOpt")) byteField = &r_.UpArrowOpt;
    else if (AsciiEqualsNoCase(key, "BackColor")) wordField = &r_.BackColor;
    else if (AsciiEqualsNoCase(key, "RankColor")) wordField = &r_.RankColor;
    else if (AsciiEqualsNoCase(key, "NameColor")) wordField = &r_.NameColor;
    else if (AsciiEqualsNoCase(key, "UpArrowColor")) wordField = &r_.UpArrowColor;
    else {
      unrecognized(key);
      return;
    }
    if (byteField) *byteField = uint8_t(ParseInteger(value));
    if (wordField) *wordField = uint32_t(ParseInteger(value));
  }

  void setPosition(const std::string& key, const std::string& value) {
    if (position_ < 0 || position_ >= LeaderRowsInUse(r_)) {
      problem();
      LogMessage(VL_LOG_FILE, "Position index (%d) out of range in leaderboard data: '%s'",
                 position_, name_);
      return;
    }
    const int p = position_;
    if (AsciiEqualsNoCase(key, "PosCarColor")) {
      r_.CarColor[p] = uint32_t(ParseInteger(value));
    } else if (AsciiEqualsNoCase(key, "PosNumColor")) {
      r_.NumColor[p] = uint32_t(ParseInteger(value));
    } else if (AsciiEqualsNoCase(key, "PosIconOpt")) {
      r_.IconOpt[p] = uint8_t(ParseInteger(value));
    } else if (AsciiEqualsNoCase(key, "PosNum")) {
      setText(r_.Num[p], key, value, "Car number '%s' is too long in leaderboard data: '%s'");
    } else if (AsciiEqualsNoCase(key, "PosName")) {
      setText(r_.Name[p], key, value, "Driver name '%s' is too long in leaderboard data: '%s'");
    } else {
      unrecognized(key);
    }
  }

  // A car number or name: unquoted, control characters blanked, cut to
  // its field (less its terminating zero) at a character boundary.
  template <size_t N>
  void setText(char (&field)[N], const std::string& key, std::string_view value,
               const char* tooLong) {
    std::string text(Unquoted(value));
    // Control characters would reach the drawing as unknown glyphs and a
    // written file as broken lines.
    if (BlankControlChars(text.data(), text.size()) > 0) {
      problem();
      LogMessage(
          VL_LOG_FILE,
          "Control characters replaced by blanks in parameter '%s' in leaderboard data: '%s'",
          key.c_str(), name_);
    }
    if (text.size() > N - 1) {
      problem();
      LogMessage(VL_LOG_FILE, tooLong, text.c_str(), name_);
    }
    StoreFieldText(field, text);
  }

  LeaderOptions& r_;
  const char* name_;
  int position_ = -1;  // "*** Start Position ***" lines seen, less one
  int problems_ = 0;
};

template <typename Lines>
int ReadLeader(LeaderOptions* record, Lines& lines, const char* name) {
  ReadLine line;
  if (!lines.next(&line)) line.clear();
  std::string_view first = TrimView(line.text);
  if (!StartsWithNoCase(first, kMark)) {
    LogMessage(VL_LOG_FILE, "File is not leaderboard data: '%s'", name);
    return -3;
  }
  const unsigned char version =
      first.size() > kMark.size() ? static_cast<unsigned char>(first[kMark.size()]) : 0;
  if (version != kVersion) {
    LogMessage(VL_LOG_FILE, "Unsupported leaderboard format version (%d): '%s'", int(version),
               name);
    return -4;
  }

  LeaderOptions read;
  LeaderResetOpts(&read);
  LineReader reader(read, name);
  while (lines.next(&line)) reader.take(line);
  *record = read;
  return reader.problems() ? -99 : 0;
}

// Only a regular file is a leaderboard file: a FIFO, device or folder
// could block the read or never end.
FILE* OpenLeaderFile(const char* path) {
  int fd = OpenRegularFile(path);
  if (fd < 0) return nullptr;
  FILE* file = fdopen(fd, "r");
  if (!file) close(fd);
  return file;
}

// A car number or name as the file holds it: what the field holds before
// its last byte (which a reader keeps for the terminating zero), control
// characters as blanks, and between double quotes when the reader would
// otherwise trim or unquote it.
template <size_t N>
std::string FileText(const char (&field)[N]) {
  std::string text(CutAtCharBoundary(FieldText(field), N - 1));
  BlankControlChars(text.data(), text.size());
  if (!text.empty() && (IsBlank(text.front()) || IsBlank(text.back()) || Unquoted(text) != text))
    text = '"' + text + '"';
  return text;
}

}  // namespace

void LeaderWriteText(TextSink& sink, const LeaderOptions& o) {
  const int rows = LeaderRowsInUse(o);
  sink.format("%.*s%c\n", int(kMark.size()), kMark.data(), kVersion);
  sink.format("Rows = %d\n", rows);
  sink.format("DisplayStart = %d\n", int(o.DisplayStart));
  sink.format("DisplayCount = %d\n", int(o.DisplayCount));
  sink.format("BackColor = %06Xh\n", o.BackColor);
  sink.format("ShowRank = %d\n", int(o.ShowRank));
  sink.format("RankColor = %06Xh\n", o.RankColor);
  sink.format("NameColor = %06Xh\n", o.NameColor);
  sink.format("UpArrowColor = %06Xh\n", o.UpArrowColor);
  sink.format("UpArrowOpt = %d\n", int(o.UpArrowOpt));
  for (int p = 0; p < rows; ++p) {
    sink.format("%.*s\n", int(kStartPosition.size()), kStartPosition.data());
    sink.format("PosCarColor = %06Xh\n", o.CarColor[p]);
    sink.format("PosNumColor = %06Xh\n", o.NumColor[p]);
    sink.format("PosNum = %s\n", FileText(o.Num[p]).c_str());
    sink.format("PosName = %s\n", FileText(o.Name[p]).c_str());
    sink.format("PosIconOpt = %d\n", int(o.IconOpt[p]));
  }
}

int LeaderWriteFile(const LeaderOptions* record, const char* path) {
  if (!record || !path) return -1;
  StringSink text;
  LeaderWriteText(text, *record);
  if (text.failed() || !ReplaceFileWith(path, text.text())) {
    LogMessage(VL_LOG_FILE, "Unable to create leaderboard file: '%s'", path);
    return -1;
  }
  return 0;
}

int LeaderReadText(LeaderOptions* record, std::string_view text, const char* name) {
  if (!record) return -1;
  TextLines<ReadLine> lines(text);
  return ReadLeader(record, lines, name ? name : "");
}

int LeaderReadFile(LeaderOptions* record, const char* path) {
  if (!record || !path) return -1;
  FILE* file = OpenLeaderFile(path);
  if (!file) {
    LogMessage(VL_LOG_FILE, "Unable to open leaderboard file: '%s'", path);
    return -2;
  }
  ScopeGuard closeFile([file] { fclose(file); });
  FileLines<ReadLine> lines(file);
  return ReadLeader(record, lines, path);
}

}  // namespace vl
