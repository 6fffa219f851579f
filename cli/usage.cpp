#include "cli/usage.h"

#include <string>
#include <string_view>
#include <vector>

#include "cli/option_table.h"
#include "cli/text_format.h"

namespace vlcli {
namespace {

constexpr const char* kUsageLines =
    "usage: velmora-render [PROJECT.vlp] --source FILE[@POSITION] [SOURCE OPTIONS]...\n"
    "                     [--event TIME:ACTION[:SOURCE]]... -o OUT [OUTPUT OPTIONS]\n"
    "       velmora-render PROJECT.vlp [--source ...] [--event ...] [-o OUT] [--save-project FILE.vlp]\n"
    "       velmora-render --list-positions | --list-encoders | --help\n";

constexpr const char* kIntroduction =
    "velmora-render: compose a video from sources and timeline events, and render it\n"
    "without a window.\n";

constexpr const char* kClosing =
    "TIME is seconds, m:ss or hh:mm:ss.ss, below 99 hours. Ctrl-C, SIGTERM or\n"
    "SIGHUP stops a render and keeps the file that was at OUT.\n"
    "Exit status: 0 done, 1 the render failed, 2 bad arguments.\n"
    "\n"
    "Examples:\n"
    "  velmora-render --source lap.mp4 -o lap.avi\n"
    "  velmora-render --source onboard.mp4 --name Onboard \\\n"
    "      --source rear.mp4@\"Rear View Mirror\" --name Rear --title bottom \\\n"
    "      --event 0:FadeIn:Rear --event 1:30:EndVideo \\\n"
    "      -o race.avi --size 1280x720 --fps 30 --quality 3\n"
    "  velmora-render --start 10 --end 40 --source lap.mp4 --source logo.bmp@\"Small - Top Right\" \\\n"
    "      --event 00:00:02.00:FadeIn:logo --json --quiet -o part.avi --audio none\n"
    "  velmora-render demo.vlp -o demo.mp4\n"
    "\n"
    "A project file (.vlp) is loaded first; --source and --event add to it, and\n"
    "--save-project saves the result (then -o may be left out).\n";

// An entry's label ("-o, --output OUT") fills the option column; its text
// starts two spaces after it. A longer label takes a line of its own, with
// the text indented below it.
constexpr size_t kLabelWidth = 24;
constexpr size_t kTextColumn = 2 + kLabelWidth + 2;
constexpr size_t kTextBelowLabelIndent = 6;

constexpr HelpSection kSectionOrder[] = {HelpSection::kSources, HelpSection::kPerSource,
                                         HelpSection::kEvents, HelpSection::kOutput,
                                         HelpSection::kReporting};

std::string Heading(HelpSection section) {
  switch (section) {
    case HelpSection::kSources:
      return "Sources (repeatable, at most " + std::to_string(kMaxSources) + "):\n";
    case HelpSection::kPerSource: return "  Options that follow a --source apply to it:\n";
    case HelpSection::kEvents: return "\nEvents (repeatable):\n";
    case HelpSection::kOutput: return "\nOutput:\n";
    case HelpSection::kReporting: return "\nReporting:\n";
    case HelpSection::kUsageOnly: break;
  }
  return {};
}

// A short spelling is shown beside the name; a long one ("--render-start")
// is for the help text to mention.
std::string Label(const OptionRow& row) {
  std::string label;
  if (row.alias && std::string_view(row.alias).rfind("--", 0) != 0)
    label = std::string(row.alias) + ", ";
  label += row.name;
  if (row.placeholder) {
    label += std::string(" ") + row.placeholder;
  } else if (row.value.kind == ValueKind::kChoice) {
    std::string names;
    for (const NamedValue& choice : row.value.names)
      names += (names.empty() ? "" : "|") + std::string(choice.name);
    label += " " + names;
  }
  return label;
}

std::string Text(const OptionRow& row) {
  std::string text = row.help;
  const std::string_view token = "{range}";
  if (size_t at = text.find(token); at != std::string::npos)
    text.replace(at, token.size(), RangePhrase(row.value));
  return text;
}

struct HelpEntry {
  std::string label, text;
};

std::vector<HelpEntry> Entries(std::span<const OptionRow> table, HelpSection section) {
  std::vector<HelpEntry> entries;
  for (const OptionRow& row : table) {
    if (row.section != section) continue;
    if (row.help)
      entries.push_back({Label(row), Text(row)});
    else if (!entries.empty())
      entries.back().label += ", " + Label(row);
  }
  return entries;
}

void AppendEntry(const HelpEntry& entry, std::string* out) {
  const bool textBelow = entry.label.size() > kLabelWidth;
  const std::string indent(textBelow ? kTextBelowLabelIndent : kTextColumn, ' ');
  *out += "  " + (textBelow ? entry.label + "\n" + indent : PadRight(entry.label, kLabelWidth + 2));
  for (char c : entry.text) {
    *out += c;
    if (c == '\n') *out += indent;
  }
  *out += '\n';
}

std::string BuildHelp() {
  std::string help = std::string(kIntroduction) + "\n" + kUsageLines + "\n";
  for (HelpSection section : kSectionOrder) {
    help += Heading(section);
    for (std::span<const OptionRow> table : {RenderOptions(), SourceOptions()})
      for (const HelpEntry& entry : Entries(table, section)) AppendEntry(entry, &help);
  }
  return help + "\n" + kClosing;
}

}  // namespace

const char* UsageText() {
  static const std::string text =
      std::string(kUsageLines) + "Try 'velmora-render --help' for every option and examples.\n";
  return text.c_str();
}

const char* HelpText() {
  static const std::string text = BuildHelp();
  return text.c_str();
}

}  // namespace vlcli
