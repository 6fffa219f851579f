// velmora-render: composes a project from its arguments through the engine's
// public interface, renders it and reports. Exit status: 0 done, 1 the render
// (or the engine) failed, 2 bad arguments.
#include <errno.h>
#include <fcntl.h>
#include <malloc.h>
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
#include "cli/output_target.h"
#include "cli/position_list.h"
#include "cli/progress.h"
#include "cli/render_run.h"
#include "cli/source_check.h"
#include "cli/stop_signal.h"
#include "cli/text_format.h"
#include "cli/usage.h"
#include "engine/api/velmora.h"

namespace {

using namespace vlcli;

// A closed stdin, stdout or stderr would be given to the next file opened
// (the run log, a source, the output), and messages would be written into
// it; /dev/null takes its place.
void KeepStandardStreamsOpen() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) close(opened);  // fd was taken meanwhile
  }
}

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
std::string OutputIsASource(const std::vector<SourceSpec>& sources, const std::string& output) {
  for (const SourceSpec& source : sources)
    if (SameFile(source.file, output))
      return "the output file '" + output + "' is the source file '" + source.file + "'";
  return {};
}

// The AVI writer's list names one encoder a line, before a tab.
bool EncoderOffered(const std::string& name) {
  const std::string list = std::string("\n") + GetAviEncoderList();
  return list.find("\n" + name + "\t") != std::string::npos;
}

// Every source file must open before anything is rendered (unless the user
// allowed it): the renderer would otherwise leave the source out and carry
// on.
bool SourcesUsable(const std::vector<SourceSpec>& sources, bool allowMissing,
                   ProgressReporter& progress, RenderOutcome* outcome) {
  SourceCheck check = CheckSources(sources, allowMissing);
  for (const std::string& warning : check.warnings) progress.message(VL_LOG_WARN, warning);
  if (check.error.empty()) return true;
  outcome->exitCode = 1;
  outcome->message = check.error;
  return false;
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
    const double fps = FramesPerSecond(outcome.frames, outcome.secondsTaken);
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
  const bool rendering = !inv.render.output.empty();  // else only --save-project
  OutputTarget target;
  if (rendering) {
    std::string overwrite = OutputIsASource(inv.sources, inv.render.output);
    if (!overwrite.empty()) return BadArguments(overwrite);
    target = ResolveOutput(inv.render.output);
    if (!target.ok) return BadArguments(target.error);
  }
  ComposeResult composed = ComposeProject(inv);
  if (composed.exitCode == 2) return BadArguments(composed.message);
  RenderOutcome outcome;
  if (composed.exitCode != 0) {
    outcome.message = composed.message;
    Report(inv, outcome, progress);
    return outcome.exitCode;
  }
  if (!inv.saveProject.empty() && !inv.quiet)
    printf("velmora-render: saved the project to %s\n", PrintableText(inv.saveProject).c_str());
  if (!rendering) return 0;
  // A loaded project brings sources of its own.
  const std::vector<SourceSpec> sources = ComposedSources();
  std::string overwrite = OutputIsASource(sources, inv.render.output);
  if (!overwrite.empty()) return BadArguments(overwrite);
  if (SourcesUsable(sources, inv.allowMissing, progress, &outcome)) {
    RenderRequest request{inv.render, target.path};
    if (request.settings.width == 0)
      ChooseDefaultSize(sources, &request.settings.width, &request.settings.height);
    outcome = RunRender(request, progress);
  }
  Report(inv, outcome, progress);
  return outcome.exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  KeepStandardStreamsOpen();  // before the engine opens any file
  // By default every thread that allocates (decoders, encoder, render,
  // copy workers) gets a malloc arena of its own, and each keeps the large
  // picture buffers it once freed: at 4K that is about 100 MB more than two
  // shared arenas hold, for no gain in speed.
  mallopt(M_ARENA_MAX, 2);
  std::vector<std::string> args(argv + 1, argv + argc);
  return Run(args);
}
