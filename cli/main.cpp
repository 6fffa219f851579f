// velmora-render: composes a project from its arguments through the engine's
// public interface, renders it and reports. Exit status: 0 done, 1 the render
// (or the engine) failed, 2 bad arguments.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/compose.h"
#include "cli/default_size.h"
#include "cli/encoder_list.h"
#include "cli/json_report.h"
#include "cli/position_list.h"
#include "cli/progress.h"
#include "cli/render_run.h"
#include "cli/stop_signal.h"
#include "cli/text_format.h"
#include "cli/usage.h"
#include "engine/api/velmora.h"

namespace {

using namespace vlcli;

void WriteStderr(std::string_view text) {
  fwrite(text.data(), 1, text.size(), stderr);
  fflush(stderr);
}

int BadArguments(const std::string& message) {
  WriteStderr("velmora-render: " + PrintableText(message) + "\n");
  WriteStderr(UsageText());
  return 2;
}

// Engine messages arrive here from any engine thread.
int ToProgress(void* ctx, int level, const char*, const char* text) {
  static_cast<ProgressReporter*>(ctx)->message(level, text ? text : "");
  return 0;
}

// Keeps the engine started for the program's lifetime and the message sink
// registered until after the engine has stopped.
class EngineSession {
 public:
  explicit EngineSession(ProgressReporter* progress) { SetMessageSink(ToProgress, progress); }
  ~EngineSession() {
    EndVL();
    SetMessageSink(nullptr, nullptr);
  }
  int start() { return InitVL(nullptr); }
};

// True when both names lead to one existing file (links and "./" included).
bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// Rendering over one of its own inputs would destroy it.
std::string OutputIsASource(const Invocation& inv) {
  for (const SourceSpec& source : inv.sources)
    if (SameFile(source.file, inv.render.output))
      return "the output file '" + inv.render.output + "' is the source file '" + source.file + "'";
  return {};
}

// The AVI writer's list names one encoder a line, before a tab.
bool EncoderOffered(const std::string& name) {
  const std::string list = std::string("\n") + GetAviEncoderList();
  return list.find("\n" + name + "\t") != std::string::npos;
}

// Every source file must open before anything is rendered; the renderer
// would otherwise leave the source out and carry on.
bool CheckSourceFiles(const Invocation& inv, RenderOutcome* outcome) {
  for (const SourceSpec& source : inv.sources) {
    if (GetMediaFileType(source.file.c_str()) < 0) {
      outcome->exitCode = 1;
      outcome->message = "cannot open source file '" + source.file +
                         "': it is missing, unreadable or not a media file";
      return false;
    }
  }
  return true;
}

void Report(const Invocation& inv, const RenderOutcome& outcome, ProgressReporter& progress) {
  if (inv.json) {
    std::string json = FormatJsonReport(inv.render, outcome);
    fwrite(json.data(), 1, json.size(), stdout);
    fflush(stdout);
  }
  if (outcome.exitCode != 0) {
    progress.message(VL_LOG_ERROR, outcome.message);
  } else if (!inv.quiet && !inv.json) {
    double fps = outcome.secondsTaken > 0 ? double(outcome.frames) / outcome.secondsTaken : 0;
    printf("velmora-render: wrote %s (%lld frames, %s s of video in %s s, %s fps)\n",
           PrintableText(inv.render.output).c_str(), outcome.frames,
           FormatFixed(outcome.durationSeconds, 2).c_str(),
           FormatFixed(outcome.secondsTaken, 2).c_str(), FormatFixed(fps, 1).c_str());
  }
}

int Run(const std::vector<std::string>& args) {
  ParseResult parsed = ParseArguments(args);
  if (!parsed.ok) return BadArguments(parsed.error);
  const Invocation& inv = parsed.invocation;
  if (inv.command == Command::kHelp) {
    fputs(HelpText(), stdout);
    return 0;
  }

  if (!InstallStopSignals()) WriteStderr("velmora-render: warning: Ctrl-C will not stop cleanly\n");
  ProgressMode mode = inv.quiet ? ProgressMode::kQuiet
                      : isatty(STDERR_FILENO) ? ProgressMode::kBar
                                              : ProgressMode::kLines;
  ProgressReporter progress(mode, WriteStderr);
  EngineSession engine(&progress);
  int code = engine.start();
  if (code != 0) {
    progress.message(VL_LOG_ERROR, "the engine did not start (code " + std::to_string(code) + ")");
    return 1;
  }

  if (inv.command == Command::kListPositions) {
    fputs(FormatPositionList().c_str(), stdout);
    return 0;
  }
  if (inv.command == Command::kListEncoders) {
    VlAviCompression inUse{};
    GetAviCompression(&inUse);
    std::string name(inUse.encoder, strnlen(inUse.encoder, sizeof inUse.encoder));
    fputs(FormatEncoderList(GetAviEncoderList(), name).c_str(), stdout);
    return 0;
  }

  if (!inv.render.codec.empty() && !EncoderOffered(inv.render.codec))
    return BadArguments("unknown encoder '" + inv.render.codec + "' (see --list-encoders)");
  std::string overwrite = OutputIsASource(inv);
  if (!overwrite.empty()) return BadArguments(overwrite);
  ComposeResult composed = ComposeProject(inv);
  if (composed.exitCode == 2) return BadArguments(composed.message);
  RenderOutcome outcome;
  if (composed.exitCode != 0) {
    outcome.message = composed.message;
  } else if (CheckSourceFiles(inv, &outcome)) {
    RenderRequest request{inv.render};
    if (request.settings.width == 0)
      ChooseDefaultSize(inv.sources, &request.settings.width, &request.settings.height);
    outcome = RunRender(request, progress);
  }
  Report(inv, outcome, progress);
  return outcome.exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return Run(args);
}
