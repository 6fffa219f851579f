#include "mediaio/audio_decoder.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace vl::mediaio {

AudioDecoder::AudioDecoder(std::unique_ptr<StreamDecoder> decoder, AudioFormat format,
                           double originSeconds, double forwardSeconds)
    : decoder_(std::move(decoder)),
      format_(format),
      outFormat_(format.bits == 8 ? AV_SAMPLE_FMT_U8 : AV_SAMPLE_FMT_S16),
      originSeconds_(originSeconds),
      forwardSamples_(static_cast<int64_t>(std::max(0.0, forwardSeconds) * format.sampleRate)),
      frame_(av_frame_alloc()),
      fifo_(av_audio_fifo_alloc(outFormat_, format.channels, 4096)) {
  const AVStream* st = decoder_->stream();
  if (st->start_time != AV_NOPTS_VALUE) firstSample_ = sampleAt(st->start_time);
  // Compressed audio decodes right only after a few frames (bit reservoirs,
  // overlapping transforms): seek this far before the target and discard.
  const AVCodecParameters* par = st->codecpar;
  const bool pcm =
      par->codec_id >= AV_CODEC_ID_PCM_S16LE && par->codec_id < AV_CODEC_ID_ADPCM_IMA_QT;
  if (!pcm) {
    int64_t preroll = par->seek_preroll > 0 && par->sample_rate > 0
                          ? av_rescale(par->seek_preroll, format_.sampleRate, par->sample_rate)
                          : 0;
    prerollSamples_ = std::max<int64_t>(preroll, format_.sampleRate / 5);
  }
}

AudioDecoder::~AudioDecoder() { av_channel_layout_uninit(&inLayout_); }

int64_t AudioDecoder::fifoEnd() const { return fifoStart_ + av_audio_fifo_size(fifo_.get()); }

int64_t AudioDecoder::sampleAt(int64_t pts) const {
  double seconds = pts * av_q2d(decoder_->stream()->time_base) - originSeconds_;
  double sample = std::round(seconds * format_.sampleRate);
  constexpr double kLimit = 4.0e18;
  return static_cast<int64_t>(std::clamp(sample, -kLimit, kLimit));
}

Status AudioDecoder::configureResampler(const AVFrame* frame) {
  if (resampler_ && frame->format == inFormat_ && frame->sample_rate == inRate_ &&
      av_channel_layout_compare(&frame->ch_layout, &inLayout_) == 0) {
    return Status::Ok();
  }
  if (frame->sample_rate <= 0 || frame->ch_layout.nb_channels <= 0) {
    return Failure(Code::kDecodeError, "audio frame without a rate or channels");
  }
  AVChannelLayout in{};
  if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
    av_channel_layout_default(&in, frame->ch_layout.nb_channels);
  } else if (av_channel_layout_copy(&in, &frame->ch_layout) < 0) {
    return Failure(Code::kNoMemory, "out of memory converting audio");
  }
  AVChannelLayout out{};
  av_channel_layout_default(&out, format_.channels);
  SwrContext* raw = nullptr;
  // More channels than two are mixed down by the resampler's standard matrix.
  int err = swr_alloc_set_opts2(&raw, &out, outFormat_, format_.sampleRate, &in,
                                static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0,
                                nullptr);
  SwrPtr swr(raw);
  if (err >= 0) err = swr_init(swr.get());
  av_channel_layout_uninit(&in);
  av_channel_layout_uninit(&out);
  if (err < 0) return AvFailure(Code::kUnsupported, "cannot convert this audio", err);
  resampler_ = std::move(swr);
  av_channel_layout_uninit(&inLayout_);
  av_channel_layout_copy(&inLayout_, &frame->ch_layout);
  inFormat_ = frame->format;
  inRate_ = frame->sample_rate;
  return Status::Ok();
}

Status AudioDecoder::appendFrame(const AVFrame* frame) {
  Status st = configureResampler(frame);
  if (!st.ok()) return st;
  int room = swr_get_out_samples(resampler_.get(), frame->nb_samples);
  if (room < 0) return AvFailure(Code::kDecodeError, "cannot convert audio", room);
  scratch_.resize(static_cast<size_t>(room) * format_.blockAlign() + 64);
  uint8_t* out[1] = {scratch_.data()};
  int n = swr_convert(resampler_.get(), out, room,
                      const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
  if (n < 0) return AvFailure(Code::kDecodeError, "cannot convert audio", n);
  void* planes[1] = {scratch_.data()};
  if (n > 0 && av_audio_fifo_write(fifo_.get(), planes, n) < n) {
    return Failure(Code::kNoMemory, "out of memory buffering audio");
  }
  return Status::Ok();
}

Status AudioDecoder::appendSilence(int64_t count) {
  constexpr int64_t kBlock = 4096;
  scratch_.assign(static_cast<size_t>(kBlock) * format_.blockAlign(), format_.bits == 8 ? 0x80 : 0);
  void* planes[1] = {scratch_.data()};
  while (count > 0) {
    int n = static_cast<int>(std::min(count, kBlock));
    if (av_audio_fifo_write(fifo_.get(), planes, n) < n) {
      return Failure(Code::kNoMemory, "out of memory buffering audio");
    }
    count -= n;
  }
  return Status::Ok();
}

Status AudioDecoder::decodeOne() {
  Status st = decoder_->next(frame_.get());
  if (!st.ok()) return st;
  st = appendFrame(frame_.get());
  av_frame_unref(frame_.get());
  return st;
}

Status AudioDecoder::seekTo(int64_t sample) {
  av_audio_fifo_reset(fifo_.get());
  positioned_ = false;
  ended_ = false;
  resampler_.reset();  // no samples of the old position may leak through
  const AVRational tb = decoder_->stream()->time_base;
  const int64_t second = format_.sampleRate;
  int64_t backoff = 0;
  for (int attempt = 0; attempt < 16; ++attempt) {
    const int64_t from = sample - prerollSamples_ - backoff;
    const bool fromStart = from <= firstSample_ || attempt == 15;
    Status st;
    if (fromStart) {
      st = decoder_->seekToStart();
    } else {
      double seconds = originSeconds_ + static_cast<double>(from) / format_.sampleRate;
      double ticks = std::clamp(std::floor(seconds * tb.den / tb.num), -4.0e18, 4.0e18);
      st = decoder_->seek(static_cast<int64_t>(ticks));
    }
    if (!st.ok()) return st;
    st = decoder_->next(frame_.get());
    if (st.code == Code::kEnd) {
      if (fromStart) {  // an empty stream: nothing but the end
        fifoStart_ = sample;
        positioned_ = ended_ = true;
        return Status::Ok();
      }
    } else if (!st.ok()) {
      return st;
    } else {
      int64_t pts = frame_->best_effort_timestamp;
      if (pts == AV_NOPTS_VALUE) pts = frame_->pts;
      int64_t at = pts != AV_NOPTS_VALUE ? sampleAt(pts) : (fromStart ? firstSample_ : from);
      if (at <= sample || fromStart) {
        // Data that begins a little after the request (the stream starts
        // later than it says) is preceded by silence; a time far off is
        // taken for a damaged one and ignored.
        const bool late = at > sample && at - sample <= 10 * int64_t{format_.sampleRate};
        fifoStart_ = at <= sample ? at : sample;
        if (late) st = appendSilence(at - sample);
        if (st.ok()) st = appendFrame(frame_.get());
        av_frame_unref(frame_.get());
        if (!st.ok()) return st;
        positioned_ = true;
        return Status::Ok();
      }
      av_frame_unref(frame_.get());
    }
    // The demuxer landed after the target: start further back.
    backoff = backoff == 0 ? second : backoff * 2;
  }
  return Failure(Code::kIoError, "cannot find the audio position");
}

Status AudioDecoder::read(int64_t first, int64_t count, uint8_t* dst, int64_t* delivered) {
  if (delivered) *delivered = 0;
  // Positions beyond 2^50 samples (800 years at 44.1 kHz) are not media.
  constexpr int64_t kLimit = int64_t{1} << 50;
  if (!dst || !delivered || count < 0 || count > INT32_MAX || first < -kLimit || first > kLimit) {
    return Failure(Code::kInvalidArgument, "invalid audio request");
  }
  if (!frame_ || !fifo_) return Failure(Code::kNoMemory, "out of memory decoding audio");
  const int blockAlign = format_.blockAlign();
  int64_t produced = 0;
  // Before the stream's first sample there is silence.
  if (first < firstSample_ && count > 0) {
    int64_t n = std::min(count, firstSample_ - first);
    std::memset(dst, format_.bits == 8 ? 0x80 : 0, static_cast<size_t>(n) * blockAlign);
    produced = n;
    first += n;
  }
  if (produced == count) {
    *delivered = produced;
    return Status::Ok();
  }
  // Contiguous requests (and short steps forward) read on; others seek.
  if (!positioned_ || first < fifoStart_ || first > fifoEnd() + forwardSamples_) {
    Status st = seekTo(first);
    if (!st.ok()) {
      *delivered = produced;
      return st;
    }
  }
  while (produced < count) {
    int64_t buffered = av_audio_fifo_size(fifo_.get());
    if (first < fifoEnd()) {
      int drop = static_cast<int>(first - fifoStart_);
      av_audio_fifo_drain(fifo_.get(), drop);
      fifoStart_ += drop;
      int n = static_cast<int>(std::min<int64_t>(count - produced, buffered - drop));
      void* planes[1] = {dst + produced * blockAlign};
      int got = av_audio_fifo_read(fifo_.get(), planes, n);
      if (got < 0) return AvFailure(Code::kDecodeError, "reading buffered audio failed", got);
      fifoStart_ += got;
      first += got;
      produced += got;
      continue;
    }
    // Everything buffered lies before the request.
    av_audio_fifo_drain(fifo_.get(), static_cast<int>(buffered));
    fifoStart_ += buffered;
    if (ended_) break;
    Status st = decodeOne();
    if (st.code == Code::kEnd) {
      ended_ = true;
    } else if (!st.ok()) {
      *delivered = produced;
      positioned_ = false;  // the next request starts afresh
      return st;
    }
  }
  *delivered = produced;
  return Status::Ok();
}

}  // namespace vl::mediaio
