// The reader: opens a file once per stream kind, so that fetching frames
// and fetching audio never move each other's position.
#include <algorithm>
#include <cmath>

#include "mediaio/audio_decoder.h"
#include "mediaio/av_common.h"
#include "mediaio/demuxer.h"
#include "mediaio/stream_decoder.h"
#include "mediaio/video_decoder.h"

extern "C" {
#include <libavutil/display.h>
}

namespace vl::mediaio {

namespace {

double TicksToSeconds(int64_t ticks, AVRational tb) {
  return ticks == AV_NOPTS_VALUE ? 0.0 : ticks * av_q2d(tb);
}

Rational FromAv(AVRational r) { return Rational{r.num, r.den}; }

bool IsFloatFormat(int format) {
  switch (format) {
    case AV_SAMPLE_FMT_FLT:
    case AV_SAMPLE_FMT_FLTP:
    case AV_SAMPLE_FMT_DBL:
    case AV_SAMPLE_FMT_DBLP: return true;
    default: return false;
  }
}

bool IsUnsigned8(int format) { return format == AV_SAMPLE_FMT_U8 || format == AV_SAMPLE_FMT_U8P; }

int RotationOf(const AVStream* st) {
  size_t size = 0;
  const uint8_t* matrix = av_stream_get_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, &size);
  if (!matrix || size < 9 * sizeof(int32_t)) return 0;
  double ccw = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
  if (std::isnan(ccw)) return 0;
  int cw = static_cast<int>(std::lround(-ccw / 90.0)) * 90;
  return ((cw % 360) + 360) % 360;
}

IndexSummary SummariseIndex(const AVStream* st) {
  IndexSummary out;
  // Reading entries does not change the stream; the call merely lacks const.
  AVStream* stream = const_cast<AVStream*>(st);
  const int count = avformat_index_get_entries_count(st);
  for (int i = 0; i < count; ++i) {
    const AVIndexEntry* e = avformat_index_get_entry(stream, i);
    if (!e) continue;
    ++out.entries;
    out.bytes += e->size;
    out.lastTimestamp = std::max(out.lastTimestamp, e->timestamp);
  }
  return out;
}

void DescribeVideo(const AVStream* st, double origin, VideoStreamInfo* v) {
  const AVCodecParameters* par = st->codecpar;
  v->width = par->width;
  v->height = par->height;
  AVRational rate = st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0 ? st->avg_frame_rate
                                                                             : st->r_frame_rate;
  if (rate.num > 0 && rate.den > 0) v->frameRate = FromAv(rate);
  v->timeBase = FromAv(st->time_base);
  v->duration = st->duration != AV_NOPTS_VALUE ? st->duration : -1;
  v->frameCount = st->nb_frames > 0 ? st->nb_frames : -1;
  v->startSeconds = TicksToSeconds(st->start_time, st->time_base) -
                    (st->start_time == AV_NOPTS_VALUE ? 0 : origin);
  v->durationSeconds = v->duration >= 0 ? v->duration * av_q2d(st->time_base) : -1;
  v->codecName = avcodec_get_name(par->codec_id);
  v->fourcc = FourccText(par->codec_tag);
  v->rotation = RotationOf(st);
  v->index = SummariseIndex(st);
}

void DescribeAudio(const AVStream* st, double origin, AudioStreamInfo* a) {
  const AVCodecParameters* par = st->codecpar;
  a->channels = par->ch_layout.nb_channels;
  a->sampleRate = par->sample_rate;
  a->bitsPerSample = par->bits_per_coded_sample > 0 ? par->bits_per_coded_sample
                     : par->format >= 0
                         ? av_get_bytes_per_sample(static_cast<AVSampleFormat>(par->format)) * 8
                         : 0;
  a->isFloat = IsFloatFormat(par->format);
  a->isPcm = par->codec_id >= AV_CODEC_ID_PCM_S16LE && par->codec_id < AV_CODEC_ID_ADPCM_IMA_QT;
  a->blockAlign = par->block_align;
  a->bitRate = par->bit_rate;
  a->formatTag = par->codec_tag;
  a->timeBase = FromAv(st->time_base);
  a->duration = st->duration != AV_NOPTS_VALUE ? st->duration : -1;
  a->frameCount = st->nb_frames > 0 ? st->nb_frames : -1;
  a->startSeconds = TicksToSeconds(st->start_time, st->time_base) -
                    (st->start_time == AV_NOPTS_VALUE ? 0 : origin);
  a->durationSeconds = a->duration >= 0 ? a->duration * av_q2d(st->time_base) : -1;
  a->codecName = avcodec_get_name(par->codec_id);
  a->index = SummariseIndex(st);
}

// The first stream of `type` that is a real stream (not cover art).
int PickStream(AVFormatContext* fmt, AVMediaType type) {
  int best = av_find_best_stream(fmt, type, -1, -1, nullptr, 0);
  if (best >= 0 && !(fmt->streams[best]->disposition & AV_DISPOSITION_ATTACHED_PIC)) return best;
  for (unsigned i = 0; i < fmt->nb_streams; ++i) {
    const AVStream* st = fmt->streams[i];
    if (st->codecpar->codec_type == type && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// The last stream of `type` that is a real stream, of those marked as
// default when any is: a movie's enabled track.
int LastStream(AVFormatContext* fmt, AVMediaType type) {
  int last = -1, lastDefault = -1;
  for (unsigned i = 0; i < fmt->nb_streams; ++i) {
    const AVStream* st = fmt->streams[i];
    if (st->codecpar->codec_type != type || (st->disposition & AV_DISPOSITION_ATTACHED_PIC))
      continue;
    last = static_cast<int>(i);
    if (st->disposition & AV_DISPOSITION_DEFAULT) lastDefault = last;
  }
  return lastDefault >= 0 ? lastDefault : last;
}

struct StreamChoice {
  int video = -1;  // usable streams, -1 for none
  int audio = -1;
};

// Fills *info from the opened file: the format, the chosen streams, and for
// a stream that cannot be used (size, shape, no decoder) the reason.
StreamChoice DescribeFile(AVFormatContext* fmt, const OpenOptions& options, MediaInfo* info) {
  StreamChoice choice;
  info->formatName = fmt->iformat->name;
  info->originSeconds =
      fmt->start_time != AV_NOPTS_VALUE ? fmt->start_time / double(AV_TIME_BASE) : 0;
  info->durationSeconds = fmt->duration != AV_NOPTS_VALUE && fmt->duration >= 0
                              ? fmt->duration / double(AV_TIME_BASE)
                              : -1;
  auto pick = options.lastStreams ? LastStream : PickStream;
  if (options.video) choice.video = pick(fmt, AVMEDIA_TYPE_VIDEO);
  if (options.audio) choice.audio = pick(fmt, AVMEDIA_TYPE_AUDIO);
  if (choice.video >= 0) {
    const AVStream* st = fmt->streams[choice.video];
    DescribeVideo(st, info->originSeconds, &info->video);
    const VideoStreamInfo& v = info->video;
    if (v.width <= 0 || v.height <= 0 || v.width > kMaxFrameSide || v.height > kMaxFrameSide) {
      info->videoProblem = "video frame size " + std::to_string(v.width) + "x" +
                           std::to_string(v.height) + " is out of range";
    } else if (!avcodec_find_decoder(st->codecpar->codec_id)) {
      info->videoProblem = MissingDecoderText(st->codecpar);
    }
    if (!info->videoProblem.empty()) choice.video = -1;
  }
  if (choice.audio >= 0) {
    const AVStream* st = fmt->streams[choice.audio];
    DescribeAudio(st, info->originSeconds, &info->audio);
    if (info->audio.channels <= 0 || info->audio.sampleRate <= 0) {
      info->audioProblem = "the audio stream has no channels or no sample rate";
    } else if (!avcodec_find_decoder(st->codecpar->codec_id)) {
      info->audioProblem = MissingDecoderText(st->codecpar);
    }
    if (!info->audioProblem.empty()) choice.audio = -1;
  }
  return choice;
}

Status CheckOptions(const OpenOptions& options) {
  if (options.decoderThreads < 1 || options.decoderThreads > 64 ||
      !(options.forwardDecodeSeconds >= 0 && options.forwardDecodeSeconds <= 3600) ||
      (options.audioChannels != 0 && options.audioChannels != 1 && options.audioChannels != 2) ||
      (options.audioBits != 0 && options.audioBits != 8 && options.audioBits != 16)) {
    return Failure(Code::kInvalidArgument, "invalid reader options");
  }
  return Status::Ok();
}

Status NothingUsable(const std::string& path, const MediaInfo& info) {
  std::string why;
  for (const std::string* p : {&info.videoProblem, &info.audioProblem}) {
    if (!p->empty()) why += (why.empty() ? ": " : "; ") + *p;
  }
  return Failure(Code::kUnsupported, "no usable video or audio stream in '" + path + "'" + why);
}

}  // namespace

Status Probe(const std::string& path, const OpenOptions& options, MediaInfo* info) {
  if (!info) return Failure(Code::kInvalidArgument, "no place for the answer");
  *info = MediaInfo{};
  Status st = CheckOptions(options);
  if (!st.ok()) return st;
  StopSignal stop;
  stop.external = options.stopFlag;
  std::unique_ptr<Demuxer> demuxer = Demuxer::Open(path, options.formats, &stop, &st);
  if (!demuxer) return st;
  const StreamChoice choice = DescribeFile(demuxer->context(), options, info);
  info->hasVideo = choice.video >= 0;
  info->hasAudio = choice.audio >= 0;
  if (!info->hasVideo && !info->hasAudio) return NothingUsable(path, *info);
  return Status::Ok();
}

Reader::Reader() : stop_(std::make_unique<StopSignal>()) {}
Reader::~Reader() = default;

void Reader::requestStop() { stop_->requested.store(true); }

std::unique_ptr<Reader> Reader::Open(const std::string& path, const OpenOptions& options,
                                     Status* status) {
  Status ignored;
  if (!status) status = &ignored;
  *status = CheckOptions(options);
  if (!status->ok()) return nullptr;
  std::unique_ptr<Reader> reader(new Reader());
  reader->stop_->external = options.stopFlag;
  std::unique_ptr<Demuxer> demuxer =
      Demuxer::Open(path, options.formats, reader->stop_.get(), status);
  if (!demuxer) return nullptr;
  MediaInfo& info = reader->info_;
  const StreamChoice choice = DescribeFile(demuxer->context(), options, &info);

  if (choice.audio >= 0) {
    // Each stream kind reads through its own demuxer; the audio takes the
    // first one when there is no video to decode.
    std::unique_ptr<Demuxer> own =
        choice.video >= 0 ? Demuxer::Open(path, options.formats, reader->stop_.get(), status)
                          : std::move(demuxer);
    std::unique_ptr<StreamDecoder> dec;
    if (own) {
      dec = StreamDecoder::Open(std::move(own), choice.audio, options.decoderThreads,
                                reader->stop_.get(), status);
    }
    if (!dec) {
      info.audioProblem = status->message;
    } else {
      const int srcFormat = dec->codec()->sample_fmt;
      AudioFormat out;
      out.channels =
          options.audioChannels ? options.audioChannels : (info.audio.channels == 1 ? 1 : 2);
      out.bits = options.audioBits ? options.audioBits : (IsUnsigned8(srcFormat) ? 8 : 16);
      out.sampleRate = info.audio.sampleRate;
      reader->audio_ = std::make_unique<AudioDecoder>(std::move(dec), out, info.originSeconds,
                                                      options.forwardDecodeSeconds);
      info.hasAudio = true;
    }
  }

  if (choice.video >= 0) {
    std::unique_ptr<StreamDecoder> dec = StreamDecoder::Open(
        std::move(demuxer), choice.video, options.decoderThreads, reader->stop_.get(), status);
    if (!dec) {
      info.videoProblem = status->message;
    } else {
      reader->video_ = std::make_unique<VideoDecoder>(
          std::move(dec), info.originSeconds, options.forwardDecodeSeconds, info.video.frameRate);
      info.hasVideo = true;
    }
  }

  if (!info.hasVideo && !info.hasAudio) {
    *status = NothingUsable(path, info);
    return nullptr;
  }
  *status = Status::Ok();
  return reader;
}

Status Reader::frameAt(double seconds, PixelLayout layout, RowOrder order, VideoFrame* out) {
  if (out) *out = VideoFrame{};
  if (!video_) return Failure(Code::kEnd, "no video stream");
  if (stop_->stopped()) return Failure(Code::kStopped, "stopped");
  return video_->frameAt(seconds, layout, order, out);
}

Status Reader::pictureAt(double seconds, Picture* out) {
  if (out) *out = Picture{};
  if (!video_) return Failure(Code::kEnd, "no video stream");
  if (stop_->stopped()) return Failure(Code::kStopped, "stopped");
  return video_->pictureAt(seconds, out);
}

Status Reader::frameInto(double seconds, PixelLayout layout, RowOrder order, uint8_t* pixels,
                         int stride, int width, int height) {
  if (!video_) return Failure(Code::kEnd, "no video stream");
  if (stop_->stopped()) return Failure(Code::kStopped, "stopped");
  return video_->frameInto(seconds, layout, order, pixels, stride, width, height);
}

AudioFormat Reader::audioFormat() const { return audio_ ? audio_->format() : AudioFormat{}; }

Status Reader::readAudio(int64_t first, int64_t count, uint8_t* dst, int64_t* delivered) {
  if (delivered) *delivered = 0;
  if (!audio_) return Failure(Code::kEnd, "no audio stream");
  if (stop_->stopped()) return Failure(Code::kStopped, "stopped");
  return audio_->read(first, count, dst, delivered);
}

}  // namespace vl::mediaio
