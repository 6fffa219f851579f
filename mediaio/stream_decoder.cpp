#include "mediaio/stream_decoder.h"

#include <cstdint>

namespace vl::mediaio {

std::string MissingDecoderText(const AVCodecParameters* par) {
  const std::string tag = FourccText(par->codec_tag);
  return "codec '" + (tag.empty() ? std::string(avcodec_get_name(par->codec_id)) : tag) +
         "' is not supported by this build of FFmpeg";
}

std::unique_ptr<StreamDecoder> StreamDecoder::Open(std::unique_ptr<Demuxer> demuxer,
                                                   int streamIndex, int threads, StopSignal* stop,
                                                   Status* status) {
  AVFormatContext* fmt = demuxer->context();
  if (streamIndex < 0 || static_cast<unsigned>(streamIndex) >= fmt->nb_streams) {
    *status = Failure(Code::kEnd, "no such stream");
    return nullptr;
  }
  std::unique_ptr<StreamDecoder> d(new StreamDecoder());
  d->stop_ = stop;
  d->stream_ = fmt->streams[streamIndex];
  for (unsigned i = 0; i < fmt->nb_streams; ++i) {
    fmt->streams[i]->discard =
        static_cast<int>(i) == streamIndex ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
  }
  const AVCodecParameters* par = d->stream_->codecpar;
  const AVCodec* codec = avcodec_find_decoder(par->codec_id);
  if (!codec) {
    *status = Failure(Code::kUnsupported, MissingDecoderText(par));
    return nullptr;
  }
  d->codec_.reset(avcodec_alloc_context3(codec));
  d->packet_.reset(av_packet_alloc());
  if (!d->codec_ || !d->packet_) {
    *status = Failure(Code::kNoMemory, "out of memory opening a decoder");
    return nullptr;
  }
  int err = avcodec_parameters_to_context(d->codec_.get(), par);
  if (err < 0) {
    *status = AvFailure(Code::kUnsupported, "cannot set up the decoder", err);
    return nullptr;
  }
  d->codec_->pkt_timebase = d->stream_->time_base;
  d->codec_->thread_count = threads;
  d->codec_->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
  d->codec_->max_pixels = static_cast<int64_t>(kMaxFrameSide) * kMaxFrameSide;
  err = avcodec_open2(d->codec_.get(), codec, nullptr);
  if (err < 0) {
    *status = AvFailure(Code::kUnsupported,
                        std::string("cannot open the ") + codec->name + " decoder", err);
    return nullptr;
  }
  d->demuxer_ = std::move(demuxer);
  *status = Status::Ok();
  return d;
}

StreamDecoder::~StreamDecoder() {
  codec_.reset();  // before the demuxer whose stream it decodes
  demuxer_.reset();
}

int64_t StreamDecoder::startTicks() const {
  return stream_->start_time != AV_NOPTS_VALUE ? ClampTicks(stream_->start_time) : 0;
}

Status StreamDecoder::next(AVFrame* frame) {
  AVFormatContext* fmt = demuxer_->context();
  // Bounds the work on a stream whose decoder fails without consuming input.
  int idleErrors = 0;
  for (;;) {
    if (stop_->stopped()) return Failure(Code::kStopped, "stopped");
    int err = avcodec_receive_frame(codec_.get(), frame);
    if (err == 0) return Status::Ok();
    if (err == AVERROR_EOF) return Failure(Code::kEnd, "end of stream");
    if (err == AVERROR(ENOMEM)) return AvFailure(Code::kNoMemory, "decoding failed", err);
    if (err != AVERROR(EAGAIN)) {
      // A damaged picture or block: skip it and keep decoding.
      if (flushSent_ || ++idleErrors > 64)
        return AvFailure(Code::kDecodeError, "decoding failed", err);
    }
    if (flushSent_) return Failure(Code::kEnd, "end of stream");

    if (!packetPending_) {
      err = av_read_frame(fmt, packet_.get());
      if (err == AVERROR_EXIT) return Failure(Code::kStopped, "stopped");
      if (err < 0) {
        // End of file, or a read error in a damaged file: what was decoded
        // so far stands, and the decoder gives out its last frames.
        avcodec_send_packet(codec_.get(), nullptr);
        flushSent_ = true;
        continue;
      }
      if (packet_->stream_index != stream_->index) {
        av_packet_unref(packet_.get());
        continue;
      }
    }
    if (!packetPending_) {
      // Frame threads take this setting with each packet they are given.
      const bool droppable = dropBefore_ != AV_NOPTS_VALUE && packet_->pts != AV_NOPTS_VALUE &&
                             packet_->pts < dropBefore_;
      codec_->skip_frame = droppable ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
      if (droppable && (latestDroppable_ == AV_NOPTS_VALUE || packet_->pts > latestDroppable_))
        latestDroppable_ = packet_->pts;
    }
    err = avcodec_send_packet(codec_.get(), packet_.get());
    if (err == AVERROR(EAGAIN)) {
      packetPending_ = true;  // the decoder first wants its frames taken
      continue;
    }
    packetPending_ = false;
    av_packet_unref(packet_.get());
    if (err == AVERROR(ENOMEM)) return AvFailure(Code::kNoMemory, "decoding failed", err);
    if (err == 0) idleErrors = 0;  // damaged packets (other errors) are dropped
  }
}

int64_t StreamDecoder::keyFrameAtOrBefore(int64_t ts) const {
  const AVIndexEntry* entry =
      avformat_index_get_entry_from_timestamp(stream_, ts, AVSEEK_FLAG_BACKWARD);
  return entry ? entry->timestamp : AV_NOPTS_VALUE;
}

void StreamDecoder::resetDecoder() {
  av_packet_unref(packet_.get());
  packetPending_ = false;
  flushSent_ = false;
  avcodec_flush_buffers(codec_.get());
}

Status StreamDecoder::seek(int64_t ts) {
  if (stop_->stopped()) return Failure(Code::kStopped, "stopped");
  if (ts <= startTicks()) return seekToStart();
  int err = av_seek_frame(demuxer_->context(), stream_->index, ts, AVSEEK_FLAG_BACKWARD);
  if (err == AVERROR_EXIT) return Failure(Code::kStopped, "stopped");
  if (err < 0) return seekToStart();  // decoding on from the start still gets there
  resetDecoder();
  return Status::Ok();
}

Status StreamDecoder::seekToStart() {
  if (stop_->stopped()) return Failure(Code::kStopped, "stopped");
  AVFormatContext* fmt = demuxer_->context();
  const int64_t start = startTicks();
  // Demuxers seek by decoding time, which may lie before the first
  // presentation time: aim a second before the start so that the first key
  // frame is not skipped. Those that find nothing there take the first key
  // frame at or after the start.
  const AVRational tb = stream_->time_base;
  const int64_t margin = tb.num > 0 ? av_rescale(1, tb.den, tb.num) : 0;
  int err = av_seek_frame(fmt, stream_->index, start - margin, AVSEEK_FLAG_BACKWARD);
  if (err < 0) err = av_seek_frame(fmt, stream_->index, start, 0);
  if (err < 0) err = av_seek_frame(fmt, -1, 0, AVSEEK_FLAG_BYTE);
  if (err == AVERROR_EXIT) return Failure(Code::kStopped, "stopped");
  if (err < 0) return AvFailure(Code::kIoError, "cannot seek in '" + demuxer_->path() + "'", err);
  resetDecoder();
  return Status::Ok();
}

}  // namespace vl::mediaio
