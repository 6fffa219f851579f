#include "mediaio/demuxer.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace vl::mediaio {

Status CheckRegularFile(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos) {
    return Failure(Code::kInvalidArgument, "invalid file name");
  }
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    return Failure(Code::kIoError, "cannot open '" + path + "': " + std::strerror(errno));
  }
  if (!S_ISREG(st.st_mode)) {
    return Failure(Code::kRefused, "'" + path + "' is not a regular file");
  }
  return Status::Ok();
}

Status CheckFormatList(const std::vector<std::string>& formats, std::string* joined) {
  if (formats.empty()) return Failure(Code::kInvalidArgument, "no container formats allowed");
  joined->clear();
  for (const std::string& name : formats) {
    bool plain = !name.empty();
    for (char c : name) {
      plain = plain && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_');
    }
    if (!plain)
      return Failure(Code::kInvalidArgument, "invalid container format name '" + name + "'");
    if (IsMultiFileFormat(name)) {
      return Failure(Code::kRefused, "container format '" + name + "' is not allowed");
    }
    if (!joined->empty()) joined->push_back(',');
    joined->append(name);
  }
  return Status::Ok();
}

std::unique_ptr<Demuxer> Demuxer::Open(const std::string& path,
                                       const std::vector<std::string>& formats, StopSignal* stop,
                                       Status* status) {
  InstallLogRouting();
  std::string whitelist;
  *status = CheckFormatList(formats, &whitelist);
  if (!status->ok()) return nullptr;
  *status = CheckRegularFile(path);
  if (!status->ok()) return nullptr;

  std::unique_ptr<Demuxer> demuxer(new Demuxer());
  demuxer->path_ = path;
  AVFormatContext* ctx = avformat_alloc_context();
  if (!ctx) {
    *status = Failure(Code::kNoMemory, "out of memory opening '" + path + "'");
    return nullptr;
  }
  ctx->interrupt_callback.callback = &StopSignal::Callback;
  ctx->interrupt_callback.opaque = stop;

  AVDictionary* raw = nullptr;
  av_dict_set(&raw, "protocol_whitelist", "file", 0);
  av_dict_set(&raw, "format_whitelist", whitelist.c_str(), 0);
  // A still image is that one file, never a numbered pattern of others.
  av_dict_set(&raw, "pattern_type", "none", 0);
  std::unique_ptr<AVDictionary, DictFree> options(raw);

  // The "file:" prefix keeps a name such as "http:x" or "a|b" a local path.
  const std::string url = "file:" + path;
  raw = options.release();
  int err = avformat_open_input(&ctx, url.c_str(), nullptr, &raw);
  options.reset(raw);
  if (err < 0) {  // avformat_open_input frees ctx on failure
    if (err == AVERROR(EINVAL) || err == AVERROR_INVALIDDATA) {
      // The format list turns away what probing found with EINVAL.
      *status = Failure(Code::kUnsupported,
                        "'" + path + "' is not a file of an accepted format (" + whitelist + ")");
    } else {
      *status = AvFailure(Code::kIoError, "cannot open '" + path + "'", err);
    }
    return nullptr;
  }
  demuxer->ctx_ = ctx;
  err = avformat_find_stream_info(ctx, nullptr);
  if (err < 0) {
    *status = AvFailure(Code::kDecodeError, "cannot read the streams of '" + path + "'", err);
    return nullptr;
  }
  *status = Status::Ok();
  return demuxer;
}

Demuxer::~Demuxer() { avformat_close_input(&ctx_); }

}  // namespace vl::mediaio
