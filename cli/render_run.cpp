#include "cli/render_run.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "cli/partial_name.h"
#include "cli/render_follow.h"
#include "cli/stale_partials.h"
#include "cli/stop_signal.h"
#include "engine/api/velmora.h"

namespace vlcli {
namespace {

// Used for the Windows Media writer when no rate was given. The QuickTime
// writer keeps a constant quality unless a rate is given; the AVI writer
// takes its rate from its compression options instead.
constexpr int kDefaultWindowsMediaKbps = 1000;

int VideoKbpsFor(const RenderSettings& s) {
  if (s.videoKbps > 0) return s.videoKbps;
  return s.format == kFormatWindowsMedia ? kDefaultWindowsMediaKbps : 0;
}

RenderOutcome Failed(std::string message) {
  RenderOutcome outcome;
  outcome.exitCode = 1;
  outcome.message = std::move(message);
  return outcome;
}

// The AVI writer's encoder and data rate as asked; "" when it took them.
// (The encoder name was checked against the writer's list already.)
std::string ApplyAviCompression(const RenderSettings& s) {
  if (s.format != kFormatAvi || (s.codec.empty() && s.videoKbps <= 0)) return {};
  VlAviCompression options{};
  GetAviCompression(&options);
  if (!s.codec.empty()) {
    std::memset(options.encoder, 0, sizeof options.encoder);
    std::memcpy(options.encoder, s.codec.data(),
                std::min(s.codec.size(), sizeof options.encoder - 1));
    std::memset(options.fourcc, 0, sizeof options.fourcc);  // the encoder's own code
  }
  if (s.videoKbps > 0) options.bytesPerSecond = uint32_t(s.videoKbps) * 1000u / 8u;
  if (SetAviCompression(&options) != 0)
    return "the AVI writer refused encoder '" + std::string(options.encoder) + "' at " +
           std::to_string(options.bytesPerSecond / 125u) + " kbit/s";
  return {};
}

std::string CreateVideoText(int code) {
  switch (code) {
    case -1: return "another render is still running";
    case -2: return "the project could not be turned into a render script";
    case -3: return "the output file name is too long";
    case -4: return "the render settings are unusable (size, frame rate or sample rate)";
    case -5: return "the output file is one of the project's source files";
    case -6: return "the render's end is not after its start";
    default: return "the engine refused to render (code " + std::to_string(code) + ")";
  }
}

// GetTimeStringSeconds answers in hundredths.
double Seconds(const std::string& time) {
  return time.empty() ? 0.0 : GetTimeStringSeconds(time.c_str()) / 100.0;
}

// The output time the render will cover, for the progress bar.
double RenderLength(const RenderSettings& s) {
  const double start = Seconds(s.start);
  const double end = s.end.empty() ? GetRunLength() / 100.0 : Seconds(s.end);
  return end > start ? end - start : 0.0;
}

RenderControls EngineControls() {
  RenderControls c;
  c.isPlaying = [] { return IsPreviewPlaying() != 0; };
  c.timeHundredths = [] { return GetPreviewTime(); };
  c.stop = [] { StopPlayback(); };
  c.lastResult = [] {
    int result = -1;
    GetLastRenderResult(&result, nullptr);
    return result;
  };
  c.framesWritten = [] {
    int shown = 0;
    GetPreviewFrameCounts(&shown, nullptr);
    return static_cast<long long>(shown);
  };
  c.stopRequested = [] { return StopRequested(); };
  c.now = [] {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  };
  c.sleep = [](double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); };
  return c;
}

// The Windows Media and QuickTime writers live in backend modules; say so
// before anything is rendered when the one needed did not load.
std::string WriterMissing(int format) {
  const int bit = format == kFormatWindowsMedia ? 1 : format == kFormatQuickTime ? 2 : 0;
  if (bit == 0 || (MediaLibraryStatus() & bit) != 0) return {};
  return std::string(format == kFormatWindowsMedia ? "Windows Media" : "QuickTime") +
         " output needs its backend module, which is not available in this build; "
         "render to .avi instead";
}

}  // namespace

RenderOutcome RunRender(const RenderRequest& request, ProgressReporter& progress) {
  const RenderSettings& s = request.settings;
  std::string error = WriterMissing(s.format);
  if (!error.empty()) return Failed(error);
  error = ApplyAviCompression(s);
  if (!error.empty()) return Failed(error);

  for (const std::string& name : RemoveStalePartials(DirectoryOf(request.target)))
    progress.message(VL_LOG_INFO, "removed '" + name + "', left by a render that was killed");
  PartialOutput output;
  if (!output.create(request.target, &error)) return Failed(error);
  int sequenceBefore = 0;
  GetLastRenderResult(nullptr, &sequenceBefore);
  const RenderControls engine = EngineControls();
  FollowSettings follow;
  follow.startedAt = engine.now();
  const int started = CreateVideoRange(
      output.path().c_str(), s.start.c_str(), s.end.c_str(), s.format,
      VideoKbpsFor(s), s.audioKbps, s.width, s.height, s.quality,
      s.fps, s.audioCode, s.sampleRate, s.overscan);
  if (started != 0) return Failed(CreateVideoText(started));

  follow.startSeconds = Seconds(s.start);
  follow.totalSeconds = RenderLength(s);
  follow.fps = s.fps;
  RenderOutcome outcome = FollowRender(engine, follow, progress);

  int sequenceAfter = 0;
  GetLastRenderResult(nullptr, &sequenceAfter);
  return ConcludeRender(std::move(outcome), sequenceAfter != sequenceBefore, output);
}

RenderOutcome ConcludeRender(RenderOutcome followed, bool resultArrived, PartialOutput& output) {
  if (followed.exitCode != 0) return followed;
  if (!resultArrived) return Failed("the render ended without a result");
  if (followed.frames == 0) return Failed("the project has nothing to render in that range");
  std::string error;
  if (!output.commit(&error)) return Failed(error);
  return followed;
}

}  // namespace vlcli
