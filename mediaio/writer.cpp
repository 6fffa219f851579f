// The writer: encoders for one video and one audio stream, muxed into a
// file. Every failure is kept, so that finish() reports a broken file even
// when the failing write's caller ignored its result.
#include <sys/stat.h>
#include <unistd.h>

#include "mediaio/demuxer.h"
#include "mediaio/writer_state.h"

extern "C" {
#include <libavutil/pixdesc.h>
#include <libavutil/samplefmt.h>
}

namespace vl::mediaio {

namespace {

// Formats that write other files, follow patterns or send elsewhere.
bool IsWritableFormat(const std::string& name) {
  static const char* const kRefused[] = {"image2", "image2pipe", "null", "rtp",
                                         "rtsp",   "rtp_mpegts", "sap",  "mpegts_udp"};
  for (const char* n : kRefused) {
    if (name == n) return false;
  }
  return !IsMultiFileFormat(name);
}

// Pictures and sound chunks handed over but not yet encoded, besides the one
// being encoded: enough to keep the encoder busy while the caller composes.
// Each waiting picture is a whole frame (12 MB at 4K) and may hold a
// decoder's buffer from reuse; a second one bought no speed.
constexpr size_t kTasksInFlight = 1;

}  // namespace

Status Writer::State::encode(AVCodecContext* ctx, AVStream* st, const AVFrame* frame) {
  int err = avcodec_send_frame(ctx, frame);
  if (err < 0 && !(err == AVERROR_EOF && !frame)) {
    return fail(AvFailure(Code::kEncodeError,
                          std::string("the ") + ctx->codec->name + " encoder failed", err));
  }
  for (;;) {
    err = avcodec_receive_packet(ctx, packet.get());
    if (err == AVERROR(EAGAIN) || err == AVERROR_EOF) return Status::Ok();
    if (err < 0) {
      return fail(AvFailure(Code::kEncodeError,
                            std::string("the ") + ctx->codec->name + " encoder failed", err));
    }
    if (st == audioStream) shiftAudioPacket();
    av_packet_rescale_ts(packet.get(), ctx->time_base, st->time_base);
    packet->stream_index = st->index;
    err = av_interleaved_write_frame(oc, packet.get());  // takes the packet's data
    if (err < 0) return fail(AvFailure(Code::kIoError, "writing to '" + path + "' failed", err));
  }
}

// Audio encoders with a start-up delay stamp their first packets before
// zero. Containers without negative times would shift every stream to make
// room, and the video would gain an empty first frame; there the audio
// starts at zero instead, its priming samples played.
void Writer::State::shiftAudioPacket() {
  if (oc->oformat->flags & AVFMT_TS_NEGATIVE) return;
  if (audioShift < 0) {
    int64_t first = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
    audioShift = first != AV_NOPTS_VALUE && first < 0 ? -first : 0;
  }
  if (packet->pts != AV_NOPTS_VALUE) packet->pts += audioShift;
  if (packet->dts != AV_NOPTS_VALUE) packet->dts += audioShift;
}

Status Writer::State::drainAudio(bool final) {
  AVCodecContext* c = audio.get();
  for (;;) {
    const int buffered = av_audio_fifo_size(fifo.get());
    int n = frameSize > 0 ? frameSize : std::min(buffered, 8192);
    if (buffered == 0 || (buffered < n && !final)) return Status::Ok();
    if (final && frameSize > 0 && buffered < frameSize && smallLastFrame) n = buffered;
    FramePtr frame(av_frame_alloc());
    if (!frame) return fail(Failure(Code::kNoMemory, "out of memory encoding audio"));
    frame->nb_samples = n;
    frame->format = c->sample_fmt;
    frame->sample_rate = c->sample_rate;
    int err = av_channel_layout_copy(&frame->ch_layout, &c->ch_layout);
    if (err >= 0) err = av_frame_get_buffer(frame.get(), 0);
    if (err < 0) return fail(AvFailure(Code::kNoMemory, "cannot allocate an audio frame", err));
    const int got =
        av_audio_fifo_read(fifo.get(), reinterpret_cast<void**>(frame->extended_data), n);
    if (got < 0) return fail(AvFailure(Code::kEncodeError, "reading buffered audio failed", got));
    if (got < n) {  // the last frame of a fixed-size encoder is padded with silence
      av_samples_set_silence(frame->extended_data, got, n - got, c->ch_layout.nb_channels,
                             c->sample_fmt);
    }
    frame->pts = audioPts;
    audioPts += n;
    Status st = encode(c, audioStream, frame.get());
    if (!st.ok()) return st;
  }
}

AVFrame* Writer::State::freePicture() {
  for (FramePtr& picture : pictures)
    if (av_frame_is_writable(picture.get())) return picture.get();
  // All in use: one more. Their number stays within the pictures in flight.
  FramePtr picture(av_frame_alloc());
  if (!picture) return nullptr;
  picture->format = video->pix_fmt;
  picture->width = video->width;
  picture->height = video->height;
  if (av_frame_get_buffer(picture.get(), 0) < 0) return nullptr;
  pictures.push_back(std::move(picture));
  return pictures.back().get();
}

// No PCM flushes what the resampler still holds.
Status Writer::State::encodeAudio(const std::vector<uint8_t>& pcm) {
  const int samples = static_cast<int>(pcm.size() / inputBlockAlign);
  // A resampler gives more or fewer samples than it takes.
  const int room = swr_get_out_samples(resampler.get(), samples);
  if (room <= 0) return Status::Ok();
  uint8_t** converted = nullptr;
  int err = av_samples_alloc_array_and_samples(&converted, nullptr, audio->ch_layout.nb_channels,
                                               room, audio->sample_fmt, 0);
  if (err < 0) return fail(AvFailure(Code::kNoMemory, "cannot allocate audio", err));
  const uint8_t* in[1] = {pcm.data()};
  int got = swr_convert(resampler.get(), converted, room, pcm.empty() ? nullptr : in, samples);
  if (got >= 0 && av_audio_fifo_write(fifo.get(), reinterpret_cast<void**>(converted), got) < got) {
    got = AVERROR(ENOMEM);
  }
  av_freep(&converted[0]);
  av_freep(&converted);
  if (got < 0) return fail(AvFailure(Code::kEncodeError, "cannot convert audio", got));
  return drainAudio(false);
}

Writer::Writer(std::unique_ptr<State> state) : state_(std::move(state)) {}

Writer::~Writer() {
  if (state_ && !state_->finished) finish();
}

namespace {

// What Create and CheckSettings share: the settings checked, the muxer made
// and the encoders opened, all before any file exists.
Status PrepareEncoders(Writer::State& state, const WriterSettings& settings) {
  InstallLogRouting();
  std::string joined;
  Status status = CheckFormatList({settings.format}, &joined);
  if (status.ok() && !IsWritableFormat(settings.format)) {
    status = Failure(Code::kRefused,
                     "container format '" + settings.format + "' is not allowed for writing");
  }
  if (status.ok() && !settings.hasVideo && !settings.hasAudio) {
    status = Failure(Code::kInvalidArgument, "nothing to write: no video and no audio");
  }
  if (!status.ok()) return status;
  if (!state.packet) return Failure(Code::kNoMemory, "out of memory creating the writer");
  int err = avformat_alloc_output_context2(&state.oc, nullptr, settings.format.c_str(), nullptr);
  if (err < 0 || !state.oc) {
    return AvFailure(Code::kUnsupported,
                     "container format '" + settings.format + "' is not available", err);
  }
  state.oc->interrupt_callback.callback = &StopSignal::Callback;
  state.oc->interrupt_callback.opaque = &state.stop;
  if (settings.hasVideo) status = state.setupVideo(settings.video);
  if (status.ok() && settings.hasAudio) status = state.setupAudio(settings.audio);
  return status;
}

}  // namespace

Status Writer::CheckSettings(const WriterSettings& settings) {
  State state;
  return PrepareEncoders(state, settings);
}

std::unique_ptr<Writer> Writer::Create(const std::string& path, const WriterSettings& settings,
                                       Status* status) {
  Status ignored;
  if (!status) status = &ignored;
  if (path.empty() || path.find('\0') != std::string::npos) {
    *status = Failure(Code::kInvalidArgument, "invalid file name");
    return nullptr;
  }
  // Writing into a device, pipe or folder is refused: a pipe without a reader
  // would block for ever, and a device is never the video file meant.
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    *status = Failure(Code::kRefused, "'" + path + "' is not a regular file");
    return nullptr;
  }

  auto state = std::make_unique<State>();
  state->path = path;
  // Encoders first, so that what they cannot take is refused before a file exists.
  *status = PrepareEncoders(*state, settings);
  if (!status->ok()) return nullptr;

  AVDictionary* raw = nullptr;
  av_dict_set(&raw, "protocol_whitelist", "file", 0);
  const std::string url = "file:" + path;
  int err = avio_open2(&state->oc->pb, url.c_str(), AVIO_FLAG_WRITE, &state->oc->interrupt_callback,
                   &raw);
  av_dict_free(&raw);
  if (err < 0) {
    *status = AvFailure(Code::kIoError, "cannot create '" + path + "'", err);
    return nullptr;
  }
  state->fileOpen = true;
  err = avformat_write_header(state->oc, nullptr);
  if (err < 0) {
    *status = AvFailure(Code::kUnsupported, "cannot start '" + path + "'", err);
    state.reset();         // closes the file
    unlink(path.c_str());  // a file without a header is of no use to anyone
    return nullptr;
  }
  state->headerWritten = true;
  state->worker = std::make_unique<SerialWorker>(kTasksInFlight);
  *status = Status::Ok();
  return std::unique_ptr<Writer>(new Writer(std::move(state)));
}

Status Writer::State::admitPicture(int64_t* frameIndex) {
  if (finished) return Failure(Code::kInvalidArgument, "the file is already finished");
  if (Status failed = error(); !failed.ok()) return failed;
  if (!video) return Failure(Code::kInvalidArgument, "the file has no video stream");
  if (*frameIndex < 0) *frameIndex = nextFrame;
  if (*frameIndex < nextFrame)
    return Failure(Code::kInvalidArgument, "video frames must be written in order");
  return Status::Ok();
}

Status Writer::State::handOver(std::shared_ptr<AVFrame> picture, int64_t frameIndex) {
  if (!picture) return fail(Failure(Code::kNoMemory, "out of memory handing over a video frame"));
  picture->pts = frameIndex;
  worker->post([this, picture] {
    if (error().ok()) encodeVideo(picture.get());  // nothing more after a failure
  });
  nextFrame = frameIndex + 1;
  ++framesWritten;
  return Status::Ok();
}

Status Writer::writeVideo(const uint8_t* pixels, int stride, int64_t frameIndex) {
  State& s = *state_;
  if (Status refused = s.admitPicture(&frameIndex); !refused.ok()) return refused;
  const int width = s.video->width;
  const int height = s.video->height;
  if (!pixels || stride < width * BytesPerPixel(s.inputLayout)) {
    return Failure(Code::kInvalidArgument, "invalid video frame");
  }
  AVFrame* frame = s.freePicture();
  if (!frame) return s.fail(Failure(Code::kNoMemory, "out of memory preparing a video frame"));
  // swscale only reads the source; the view needs a mutable pointer type.
  PackedPlane src = PackedView(const_cast<uint8_t*>(pixels), stride, height, s.inputOrder);
  PictureRef ref{src.data, src.stride, ToAvFormat(s.inputLayout), width, height, true};
  Status st = s.converter.convert(ref, frame->data, frame->linesize, s.video->pix_fmt,
                                  s.yuvColour.fullRange, s.yuvColour.matrix);
  if (!st.ok()) return s.fail(st);
  // The pixels are ours now: the caller may draw its next picture while
  // this one is encoded. The worker's reference keeps the picture from
  // being reused until the encoder is done with it.
  return s.handOver(std::shared_ptr<AVFrame>(av_frame_clone(frame), FrameFree{}), frameIndex);
}

bool Writer::takesPicture(const Picture& picture) const {
  const State& s = *state_;
  if (!s.video || !picture.frame || !picture.frame->frame) return false;
  const AVFrame* f = picture.frame->frame.get();
  if (f->format != s.video->pix_fmt || f->width != s.video->width ||
      f->height != s.video->height)
    return false;
  // RGB levels mean the same everywhere; YUV ones only under the same matrix
  // and range as the pictures writeVideo converts.
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(s.video->pix_fmt);
  return (desc && (desc->flags & AV_PIX_FMT_FLAG_RGB)) || picture.frame->colour == s.yuvColour;
}

Status Writer::writePicture(const Picture& picture, int64_t frameIndex) {
  State& s = *state_;
  if (Status refused = s.admitPicture(&frameIndex); !refused.ok()) return refused;
  if (!takesPicture(picture))
    return Failure(Code::kInvalidArgument, "the picture cannot be encoded as it is");
  std::shared_ptr<AVFrame> shared(av_frame_clone(picture.frame->frame.get()), FrameFree{});
  if (shared) {
    // Encoded as a fresh picture would be: what the decoder learnt about it
    // (its type, quality, attached data) is not an instruction to the encoder.
    shared->pict_type = AV_PICTURE_TYPE_NONE;
    shared->quality = 0;
    while (shared->nb_side_data > 0)
      av_frame_remove_side_data(shared.get(), shared->side_data[0]->type);
  }
  return s.handOver(std::move(shared), frameIndex);
}

Status Writer::writeAudio(const uint8_t* pcm, size_t bytes) {
  State& s = *state_;
  if (s.finished) return Failure(Code::kInvalidArgument, "the file is already finished");
  if (Status failed = s.error(); !failed.ok()) return failed;
  if (!s.audio) return Failure(Code::kInvalidArgument, "the file has no audio stream");
  if (bytes == 0) return Status::Ok();
  if (!pcm || bytes % s.inputBlockAlign != 0 || bytes / s.inputBlockAlign > (1u << 24)) {
    return Failure(Code::kInvalidArgument, "invalid audio chunk");
  }
  std::vector<uint8_t> copy(pcm, pcm + bytes);
  s.worker->post([&s, copy = std::move(copy)] {
    if (s.error().ok()) s.encodeAudio(copy);
  });
  return Status::Ok();
}

Status Writer::finish() {
  State& s = *state_;
  if (s.finished) return s.error();
  s.finished = true;
  s.worker.reset();  // runs what was handed over; the encoders are this thread's again
  if (s.headerWritten) {
    if (s.error().ok() && s.video) s.encodeVideo(nullptr);
    if (s.error().ok() && s.audio) {
      if (s.encodeAudio({}).ok() && s.drainAudio(true).ok()) s.encode(s.audio.get(), s.audioStream, nullptr);
    }
    int err = av_write_trailer(s.oc);
    if (err < 0) s.fail(AvFailure(Code::kIoError, "finishing '" + s.path + "' failed", err));
  }
  if (s.fileOpen) {
    avio_flush(s.oc->pb);
    if (s.oc->pb->error < 0)
      s.fail(AvFailure(Code::kIoError, "writing to '" + s.path + "' failed", s.oc->pb->error));
    int err = avio_closep(&s.oc->pb);
    s.fileOpen = false;
    if (err < 0) s.fail(AvFailure(Code::kIoError, "closing '" + s.path + "' failed", err));
  }
  return s.error();
}

int64_t Writer::videoFramesWritten() const { return state_->framesWritten; }

}  // namespace vl::mediaio
