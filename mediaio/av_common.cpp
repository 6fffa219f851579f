#include "mediaio/av_common.h"

#include <array>
#include <cstdio>
#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

namespace vl::mediaio {

std::string AvErrorText(int err) {
  std::array<char, AV_ERROR_MAX_STRING_SIZE> text{};
  if (av_strerror(err, text.data(), text.size()) < 0) {
    std::snprintf(text.data(), text.size(), "error %d", err);
  }
  return text.data();
}

Status Failure(Code code, std::string message) { return Status{code, std::move(message)}; }

Status AvFailure(Code code, const std::string& what, int err) {
  if (err == AVERROR(ENOMEM)) code = Code::kNoMemory;
  if (err == AVERROR_EXIT) code = Code::kStopped;
  return Status{code, what + ": " + AvErrorText(err)};
}

int StopSignal::Callback(void* opaque) {
  return static_cast<const StopSignal*>(opaque)->stopped() ? 1 : 0;
}

namespace {

std::atomic<LogSink> g_sink{nullptr};
std::atomic<int> g_maxLevel{AV_LOG_QUIET};

void RouteLog(void* avcl, int level, const char* fmt, va_list args) {
  LogSink sink = g_sink.load();
  if (!sink || level > g_maxLevel.load()) return;
  char line[1024];
  int printPrefix = 1;
  av_log_format_line2(avcl, level, fmt, args, line, sizeof line, &printPrefix);
  sink(level, line);
}

}  // namespace

void InstallLogRouting() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_callback(RouteLog); });
}

void SetLogSink(LogSink sink, int maxLevel) {
  InstallLogRouting();
  g_maxLevel.store(maxLevel);
  g_sink.store(sink);
}

std::string LibraryVersions() {
  const struct {
    const char* name;
    unsigned version;
  } libs[] = {{"libavformat", avformat_version()},
              {"libavcodec", avcodec_version()},
              {"libavutil", avutil_version()},
              {"libswscale", swscale_version()},
              {"libswresample", swresample_version()}};
  std::string text;
  for (const auto& lib : libs) {
    if (!text.empty()) text += ", ";
    text += std::string(lib.name) + " " + std::to_string(AV_VERSION_MAJOR(lib.version)) + "." +
            std::to_string(AV_VERSION_MINOR(lib.version)) + "." +
            std::to_string(AV_VERSION_MICRO(lib.version));
  }
  return text;
}

std::vector<std::string> MajorVersionMismatches(const std::vector<LibraryVersion>& libraries) {
  std::vector<std::string> mismatches;
  for (const LibraryVersion& lib : libraries) {
    if (AV_VERSION_MAJOR(lib.built) == AV_VERSION_MAJOR(lib.running)) continue;
    mismatches.push_back(std::string(lib.name) + " " + std::to_string(AV_VERSION_MAJOR(lib.built)) +
                         " built, " + std::to_string(AV_VERSION_MAJOR(lib.running)) + " running");
  }
  return mismatches;
}

std::vector<std::string> RunningLibraryMismatches() {
  return MajorVersionMismatches({
      {"libavformat", LIBAVFORMAT_VERSION_INT, avformat_version()},
      {"libavcodec", LIBAVCODEC_VERSION_INT, avcodec_version()},
      {"libavutil", LIBAVUTIL_VERSION_INT, avutil_version()},
      {"libswscale", LIBSWSCALE_VERSION_INT, swscale_version()},
      {"libswresample", LIBSWRESAMPLE_VERSION_INT, swresample_version()},
  });
}

bool IsMultiFileFormat(const std::string& name) {
  static const char* const kNames[] = {
      "hls",  "applehttp", "concat",   "concatf",    "dash",
      "mpd",  "tee",       "segment",  "ssegment",   "stream_segment",
      "fifo", "fifo_test", "playlist", "m3u8",       "rtsp",
      "sdp",  "rtp",       "sap",      "ffmetadata", "webm_dash_manifest",
      "smil"};
  for (const char* n : kNames) {
    if (name == n) return true;
  }
  return false;
}

std::string FourccText(uint32_t tag) {
  if (tag == 0) return {};
  std::string text;
  for (int i = 0; i < 4; ++i) {
    unsigned char c = static_cast<unsigned char>((tag >> (8 * i)) & 0xFF);
    text.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
  }
  return text;
}

}  // namespace vl::mediaio
