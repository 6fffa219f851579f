#include "cli/arguments.h"

#include <optional>
#include <set>
#include <string_view>

#include "cli/option_table.h"
#include "cli/option_value.h"
#include "cli/text_format.h"
#include "engine/api/velmora.h"

namespace vlcli {
namespace {

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && AsciiLower(text.substr(text.size() - suffix.size())) == suffix;
}

// Walks the arguments once, looking each option up in the option tables;
// the rows say what the value must be and where it goes.
class Parser {
 public:
  explicit Parser(const std::vector<std::string>& args) : args_(args) {}

  ParseResult run();

 private:
  bool fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
    return false;
  }
  std::optional<Command> command(std::string* error) const;
  bool readOption(const std::string& option);
  bool apply(const OptionRow& row, const std::string& option, std::set<std::string>* seen,
             SourceSpec* source);
  bool takeValue(const std::string& option, std::string* value);
  bool finish();
  bool checkTimeOrder(const std::string& what, const std::string& start, const std::string& end);

  const std::vector<std::string>& args_;
  size_t next_ = 0;
  std::string inlineValue_;  // the part after '=' in --option=value
  bool hasInlineValue_ = false;
  std::string error_;
  Invocation inv_;
  // The names of the options given so far: for the render, and for the
  // latest --source.
  std::set<std::string> seenRender_, seenSource_;
};

// --help wins wherever it stands; the other commands must stand alone.
std::optional<Command> Parser::command(std::string* error) const {
  const OptionRow* help = FindOption(RenderOptions(), "--help");
  for (const std::string& arg : args_)
    if (FindOption(RenderOptions(), arg) == help) return Command::kHelp;
  for (const OptionRow& row : RenderOptions()) {
    if (row.value.kind != ValueKind::kCommand) continue;
    for (const std::string& arg : args_) {
      if (arg != row.name) continue;
      if (args_.size() != 1) {
        *error = std::string(row.name) + " takes no other arguments";
        return std::nullopt;
      }
      return row.value.command;
    }
  }
  return std::nullopt;
}

bool Parser::takeValue(const std::string& option, std::string* value) {
  if (hasInlineValue_) {
    *value = inlineValue_;
    hasInlineValue_ = false;
    return true;
  }
  if (next_ >= args_.size() || args_[next_].rfind("--", 0) == 0)
    return fail(option + " needs a value");
  *value = args_[next_++];
  return true;
}

// Options that belong to the most recent --source; before the first one, a
// per-source option is the render's own of that name (--start, --end) if
// there is one.
bool Parser::readOption(const std::string& option) {
  const OptionRow* sourceRow = FindOption(SourceOptions(), option);
  if (sourceRow && !inv_.sources.empty())
    return apply(*sourceRow, option, &seenSource_, &inv_.sources.back());
  const OptionRow* renderRow = FindOption(RenderOptions(), option);
  if (sourceRow && !renderRow) return fail(option + " must follow the --source it applies to");
  // A command reaches here only as --command=value, which is no option.
  if (!renderRow || renderRow->value.kind == ValueKind::kCommand)
    return fail("unknown option '" + option + "'");
  return apply(*renderRow, option, &seenRender_, nullptr);
}

// option is the row's spelling as typed: messages repeat it, except "given
// twice", which names the row.
bool Parser::apply(const OptionRow& row, const std::string& option, std::set<std::string>* seen,
                   SourceSpec* source) {
  if (row.value.kind == ValueKind::kFlag) {
    if (hasInlineValue_) return fail(option + " takes no value");
    StoreOptionValue(row.value.field, true, inv_, source);
    return true;
  }
  if (row.occurs == Occurs::kOnce && !seen->insert(row.name).second)
    return fail(std::string(row.name) + " is given twice");
  std::string text;
  if (!takeValue(option, &text)) return false;
  if (row.value.kind == ValueKind::kSource && inv_.sources.size() >= kMaxSources)
    return fail("at most " + std::to_string(kMaxSources) + " sources can be given");
  ValueReading reading = ReadOptionValue(row.value, option, text);
  if (!reading.error.empty()) return fail(reading.error);
  StoreOptionValue(row.value.field, std::move(reading.value), inv_, source);
  if (row.value.kind == ValueKind::kSource) seenSource_.clear();  // the new source's options
  return true;
}

bool Parser::checkTimeOrder(const std::string& what, const std::string& start,
                            const std::string& end) {
  if (!start.empty() && !end.empty() &&
      GetTimeStringSeconds(end.c_str()) <= GetTimeStringSeconds(start.c_str()))
    return fail(what + ": --end " + end + " is not after --start " + start);
  return true;
}

bool Parser::finish() {
  RenderSettings& r = inv_.render;
  if (inv_.sources.empty() && inv_.project.empty()) return fail("no --source given");
  if (r.output.empty() && inv_.saveProject.empty()) return fail("no output file given (-o OUT)");
  if (!r.output.empty() && !seenRender_.count("--format")) {
    r.format = FormatFromExtension(r.output);
    if (r.format < 0)
      return fail("cannot tell the output format from '" + r.output +
                  "': name it .avi, .wmv, .mov or .mp4, or give --format avi|wm|qt");
  }
  if (!r.codec.empty() && r.format != kFormatAvi) return fail("--codec applies to AVI output only");
  if (!checkTimeOrder("the render", r.start, r.end)) return false;
  for (const SourceSpec& source : inv_.sources) {
    if (source.file == r.output)
      return fail("the output file '" + r.output + "' is also a source");
    if (!checkTimeOrder("source '" + source.file + "'", source.start, source.end)) return false;
  }
  return true;
}

ParseResult Parser::run() {
  ParseResult result;
  if (std::optional<Command> given = command(&result.error)) {
    result.ok = true;
    result.invocation.command = *given;
    return result;
  }
  if (!result.error.empty()) return result;

  while (next_ < args_.size() && error_.empty()) {
    const std::string& arg = args_[next_++];
    if (arg.rfind("-", 0) != 0 || arg == "-") {
      if (!EndsWithNoCase(arg, ".vlp")) {
        fail("unexpected argument '" + arg + "'");
        break;
      }
      if (!inv_.project.empty()) {
        fail("only one project file can be given ('" + inv_.project + "', '" + arg + "')");
        break;
      }
      if (arg.size() > kMaxPathBytes) {
        fail("the project file name is longer than " + std::to_string(kMaxPathBytes) + " bytes");
        break;
      }
      inv_.project = arg;
      continue;
    }
    std::string option = arg;
    hasInlineValue_ = false;
    const size_t equals = arg.find('=');
    if (arg.rfind("--", 0) == 0 && equals != std::string::npos) {
      option = arg.substr(0, equals);
      inlineValue_ = arg.substr(equals + 1);
      hasInlineValue_ = true;
    }
    readOption(option);
  }
  if (error_.empty()) finish();
  result.ok = error_.empty();
  result.error = error_;
  if (result.ok) result.invocation = std::move(inv_);
  return result;
}

}  // namespace

int FormatFromExtension(const std::string& path) {
  if (EndsWithNoCase(path, ".avi")) return kFormatAvi;
  if (EndsWithNoCase(path, ".wmv") || EndsWithNoCase(path, ".asf")) return kFormatWindowsMedia;
  if (EndsWithNoCase(path, ".mov") || EndsWithNoCase(path, ".mp4")) return kFormatQuickTime;
  return -1;
}

ParseResult ParseArguments(const std::vector<std::string>& args) { return Parser(args).run(); }

}  // namespace vlcli
