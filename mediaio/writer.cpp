// The writer: encoders for one video and one audio stream, muxed into a
// file. Every failure is kept, so that finish() reports a broken file even
// when the failing write's caller ignored its result.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "mediaio/av_common.h"
#include "mediaio/demuxer.h"
#include "mediaio/picture_converter.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/pixdesc.h>
#include <libavutil/samplefmt.h>
}

namespace vl::mediaio {

namespace {

// Formats that write other files, follow patterns or send elsewhere.
bool IsWritableFormat(const std::string& name) {
  static const char* const kRefused[] = {"image2", "image2pipe", "null", "rtp", "rtsp", "rtp_mpegts",
                                         "sap", "mpegts_udp"};
  for (const char* n : kRefused) {
    if (name == n) return false;
  }
  return !IsMultiFileFormat(name);
}

Status UnknownOptions(const AVDictionary* left, const std::string& encoder) {
  const AVDictionaryEntry* e = av_dict_get(left, "", nullptr, AV_DICT_IGNORE_SUFFIX);
  if (!e) return Status::Ok();
  return Failure(Code::kInvalidArgument,
                 "option '" + std::string(e->key) + "' is not known to the " + encoder + " encoder");
}

Status OpenEncoder(AVCodecContext* ctx, const AVCodec* codec,
                   const std::vector<std::pair<std::string, std::string>>& options) {
  AVDictionary* raw = nullptr;
  for (const auto& [key, value] : options) av_dict_set(&raw, key.c_str(), value.c_str(), 0);
  int err = avcodec_open2(ctx, codec, &raw);
  std::unique_ptr<AVDictionary, DictFree> left(raw);
  if (err < 0) return AvFailure(Code::kUnsupported, std::string("cannot open the ") + codec->name + " encoder", err);
  return UnknownOptions(left.get(), codec->name);
}

bool ParseTag(const std::string& text, uint32_t* tag) {
  if (text.empty()) {
    *tag = 0;
    return true;
  }
  if (text.size() != 4) return false;
  *tag = MKTAG(text[0], text[1], text[2], text[3]);
  return true;
}

}  // namespace

struct Writer::State {
  StopSignal stop;
  std::string path;
  AVFormatContext* oc = nullptr;
  bool fileOpen = false;
  bool headerWritten = false;
  bool finished = false;
  Status firstError;
  PacketPtr packet{av_packet_alloc()};

  CodecContextPtr video;
  AVStream* videoStream = nullptr;
  FramePtr videoFrame;
  PictureConverter converter;
  PixelLayout inputLayout = PixelLayout::kBGRA;
  RowOrder inputOrder = RowOrder::kBottomUp;
  bool yuvFullRange = false;
  int64_t nextFrame = 0;
  int64_t framesWritten = 0;

  CodecContextPtr audio;
  AVStream* audioStream = nullptr;
  SwrPtr resampler;
  FifoPtr fifo;
  int inputBlockAlign = 0;
  int frameSize = 0;  // 0: the encoder takes any number of samples
  bool smallLastFrame = false;
  int64_t audioPts = 0;
  int64_t audioShift = -1;  // -1 until the first audio packet

  ~State() {
    video.reset();
    audio.reset();
    if (oc) {
      if (fileOpen) avio_closep(&oc->pb);
      avformat_free_context(oc);
    }
  }

  Status fail(Status st) {
    if (firstError.ok()) firstError = st;
    return st;
  }

  Status setupVideo(const VideoEncoderSettings& v);
  Status setupAudio(const AudioEncoderSettings& a);
  Status encode(AVCodecContext* ctx, AVStream* st, const AVFrame* frame);
  Status drainAudio(bool final);
  void shiftAudioPacket();
};

Status Writer::State::setupVideo(const VideoEncoderSettings& v) {
  const AVCodec* codec = avcodec_find_encoder_by_name(v.codec.c_str());
  if (!codec || codec->type != AVMEDIA_TYPE_VIDEO) {
    return Failure(Code::kUnsupported, "video encoder '" + v.codec + "' is not available in this build of FFmpeg");
  }
  if (v.width <= 0 || v.height <= 0 || v.width > kMaxFrameSide || v.height > kMaxFrameSide) {
    return Failure(Code::kRefused, "frame size " + std::to_string(v.width) + "x" + std::to_string(v.height) +
                                       " is out of range (1 to " + std::to_string(kMaxFrameSide) + ")");
  }
  if (v.frameRate.num <= 0 || v.frameRate.den <= 0) {
    return Failure(Code::kInvalidArgument, "invalid frame rate");
  }
  uint32_t tag = 0;
  if (!ParseTag(v.codecTag, &tag)) return Failure(Code::kInvalidArgument, "codec tag must be four characters");

  AVPixelFormat pixfmt = AV_PIX_FMT_NONE;
  if (!v.pixelFormat.empty()) {
    pixfmt = av_get_pix_fmt(v.pixelFormat.c_str());
    if (pixfmt == AV_PIX_FMT_NONE) return Failure(Code::kInvalidArgument, "unknown pixel format '" + v.pixelFormat + "'");
    if (codec->pix_fmts) {
      bool taken = false;
      for (const AVPixelFormat* p = codec->pix_fmts; *p != AV_PIX_FMT_NONE; ++p) taken = taken || *p == pixfmt;
      if (!taken) {
        return Failure(Code::kUnsupported, "the " + v.codec + " encoder does not take pixel format " + v.pixelFormat);
      }
    }
  } else if (codec->pix_fmts) {
    pixfmt = codec->pix_fmts[0];
  } else {
    return Failure(Code::kInvalidArgument, "the " + v.codec + " encoder needs a pixel format");
  }
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(pixfmt);
  const int xStep = 1 << desc->log2_chroma_w;
  const int yStep = 1 << desc->log2_chroma_h;
  if (v.width % xStep != 0 || v.height % yStep != 0) {
    return Failure(Code::kUnsupported,
                   "frame size " + std::to_string(v.width) + "x" + std::to_string(v.height) + " cannot be encoded by " +
                       v.codec + " in " + desc->name + ": width must be a multiple of " + std::to_string(xStep) +
                       " and height a multiple of " + std::to_string(yStep));
  }

  video.reset(avcodec_alloc_context3(codec));
  if (!video) return Failure(Code::kNoMemory, "out of memory creating the video encoder");
  AVCodecContext* c = video.get();
  c->width = v.width;
  c->height = v.height;
  c->pix_fmt = pixfmt;
  c->time_base = AVRational{v.frameRate.den, v.frameRate.num};
  c->framerate = AVRational{v.frameRate.num, v.frameRate.den};
  c->sample_aspect_ratio = AVRational{1, 1};
  if (v.keyFrameInterval > 0) c->gop_size = v.keyFrameInterval;
  if (v.maxBFrames >= 0) c->max_b_frames = v.maxBFrames;
  if (v.bitRate > 0) c->bit_rate = v.bitRate;
  if (v.quantizer > 0) {
    c->flags |= AV_CODEC_FLAG_QSCALE;
    c->global_quality = FF_QP2LAMBDA * v.quantizer;
  }
  c->thread_count = v.threads > 0 ? v.threads : 1;
  if (!(desc->flags & AV_PIX_FMT_FLAG_RGB)) {
    bool full = false;
    PlainYuvFormat(pixfmt, &full);
    yuvFullRange = full;
    c->color_range = full ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    c->colorspace = v.height < 720 ? AVCOL_SPC_SMPTE170M : AVCOL_SPC_BT709;
  }
  if (oc->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  Status st = OpenEncoder(c, codec, v.options);
  if (!st.ok()) return st;

  videoStream = avformat_new_stream(oc, nullptr);
  if (!videoStream) return Failure(Code::kNoMemory, "out of memory creating the video stream");
  int err = avcodec_parameters_from_context(videoStream->codecpar, c);
  if (err < 0) return AvFailure(Code::kEncodeError, "cannot describe the video stream", err);
  videoStream->codecpar->codec_tag = tag;
  videoStream->time_base = c->time_base;
  videoStream->avg_frame_rate = c->framerate;

  videoFrame.reset(av_frame_alloc());
  if (!videoFrame) return Failure(Code::kNoMemory, "out of memory creating a video frame");
  videoFrame->format = pixfmt;
  videoFrame->width = v.width;
  videoFrame->height = v.height;
  err = av_frame_get_buffer(videoFrame.get(), 0);
  if (err < 0) return AvFailure(Code::kNoMemory, "cannot allocate a video frame", err);
  inputLayout = v.inputLayout;
  inputOrder = v.inputOrder;
  return Status::Ok();
}

Status Writer::State::setupAudio(const AudioEncoderSettings& a) {
  if ((a.channels != 1 && a.channels != 2) || (a.bits != 8 && a.bits != 16) || a.sampleRate <= 0 ||
      a.sampleRate > 768000) {
    return Failure(Code::kInvalidArgument, "audio must be 1 or 2 channels of 8 or 16 bits at a positive rate");
  }
  const AVCodec* codec = avcodec_find_encoder_by_name(a.codec.c_str());
  if (!codec || codec->type != AVMEDIA_TYPE_AUDIO) {
    return Failure(Code::kUnsupported, "audio encoder '" + a.codec + "' is not available in this build of FFmpeg");
  }
  const AVSampleFormat inFormat = a.bits == 8 ? AV_SAMPLE_FMT_U8 : AV_SAMPLE_FMT_S16;
  AVSampleFormat format = inFormat;
  if (codec->sample_fmts) {
    format = codec->sample_fmts[0];
    for (const AVSampleFormat* p = codec->sample_fmts; *p != AV_SAMPLE_FMT_NONE; ++p) {
      if (*p == inFormat) format = inFormat;
    }
  }
  if (codec->supported_samplerates) {
    bool taken = false;
    for (const int* r = codec->supported_samplerates; *r; ++r) taken = taken || *r == a.sampleRate;
    if (!taken) {
      return Failure(Code::kUnsupported, "the " + a.codec + " encoder does not take a sample rate of " +
                                             std::to_string(a.sampleRate) + " Hz");
    }
  }
  audio.reset(avcodec_alloc_context3(codec));
  if (!audio) return Failure(Code::kNoMemory, "out of memory creating the audio encoder");
  AVCodecContext* c = audio.get();
  c->sample_fmt = format;
  c->sample_rate = a.sampleRate;
  av_channel_layout_default(&c->ch_layout, a.channels);
  c->time_base = AVRational{1, a.sampleRate};
  if (a.bitRate > 0) c->bit_rate = a.bitRate;
  if (oc->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  Status st = OpenEncoder(c, codec, a.options);
  if (!st.ok()) return st;

  audioStream = avformat_new_stream(oc, nullptr);
  if (!audioStream) return Failure(Code::kNoMemory, "out of memory creating the audio stream");
  int err = avcodec_parameters_from_context(audioStream->codecpar, c);
  if (err < 0) return AvFailure(Code::kEncodeError, "cannot describe the audio stream", err);
  audioStream->time_base = c->time_base;

  const bool anySize = (codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) || c->frame_size <= 0;
  frameSize = anySize ? 0 : c->frame_size;
  smallLastFrame = (codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) != 0;
  inputBlockAlign = a.channels * a.bits / 8;

  AVChannelLayout inLayout{};
  av_channel_layout_default(&inLayout, a.channels);
  SwrContext* raw = nullptr;
  err = swr_alloc_set_opts2(&raw, &c->ch_layout, format, a.sampleRate, &inLayout, inFormat, a.sampleRate, 0, nullptr);
  resampler.reset(raw);
  av_channel_layout_uninit(&inLayout);
  if (err >= 0) err = swr_init(resampler.get());
  if (err < 0) return AvFailure(Code::kUnsupported, "cannot convert audio for the encoder", err);
  fifo.reset(av_audio_fifo_alloc(format, a.channels, 4096));
  if (!fifo) return Failure(Code::kNoMemory, "out of memory creating the audio buffer");
  return Status::Ok();
}

Status Writer::State::encode(AVCodecContext* ctx, AVStream* st, const AVFrame* frame) {
  int err = avcodec_send_frame(ctx, frame);
  if (err < 0 && !(err == AVERROR_EOF && !frame)) {
    return fail(AvFailure(Code::kEncodeError, std::string("the ") + ctx->codec->name + " encoder failed", err));
  }
  for (;;) {
    err = avcodec_receive_packet(ctx, packet.get());
    if (err == AVERROR(EAGAIN) || err == AVERROR_EOF) return Status::Ok();
    if (err < 0) {
      return fail(AvFailure(Code::kEncodeError, std::string("the ") + ctx->codec->name + " encoder failed", err));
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
    const int got = av_audio_fifo_read(fifo.get(), reinterpret_cast<void**>(frame->extended_data), n);
    if (got < 0) return fail(AvFailure(Code::kEncodeError, "reading buffered audio failed", got));
    if (got < n) {  // the last frame of a fixed-size encoder is padded with silence
      av_samples_set_silence(frame->extended_data, got, n - got, c->ch_layout.nb_channels, c->sample_fmt);
    }
    frame->pts = audioPts;
    audioPts += n;
    Status st = encode(c, audioStream, frame.get());
    if (!st.ok()) return st;
  }
}

Writer::Writer(std::unique_ptr<State> state) : state_(std::move(state)) {}

Writer::~Writer() {
  if (state_ && !state_->finished) finish();
}

std::unique_ptr<Writer> Writer::Create(const std::string& path, const WriterSettings& settings, Status* status) {
  Status ignored;
  if (!status) status = &ignored;
  InstallLogRouting();
  std::string joined;
  *status = CheckFormatList({settings.format}, &joined);
  if (status->ok() && !IsWritableFormat(settings.format)) {
    *status = Failure(Code::kRefused, "container format '" + settings.format + "' is not allowed for writing");
  }
  if (status->ok() && !settings.hasVideo && !settings.hasAudio) {
    *status = Failure(Code::kInvalidArgument, "nothing to write: no video and no audio");
  }
  if (status->ok() && (path.empty() || path.find('\0') != std::string::npos)) {
    *status = Failure(Code::kInvalidArgument, "invalid file name");
  }
  if (!status->ok()) return nullptr;
  // Writing into a device, pipe or folder is refused: a pipe without a reader
  // would block for ever, and a device is never the video file meant.
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    *status = Failure(Code::kRefused, "'" + path + "' is not a regular file");
    return nullptr;
  }

  auto state = std::make_unique<State>();
  state->path = path;
  if (!state->packet) {
    *status = Failure(Code::kNoMemory, "out of memory creating '" + path + "'");
    return nullptr;
  }
  int err = avformat_alloc_output_context2(&state->oc, nullptr, settings.format.c_str(), nullptr);
  if (err < 0 || !state->oc) {
    *status = AvFailure(Code::kUnsupported, "container format '" + settings.format + "' is not available", err);
    return nullptr;
  }
  state->oc->interrupt_callback.callback = &StopSignal::Callback;
  state->oc->interrupt_callback.opaque = &state->stop;
  // Encoders first, so that what they cannot take is refused before a file exists.
  if (settings.hasVideo) *status = state->setupVideo(settings.video);
  if (status->ok() && settings.hasAudio) *status = state->setupAudio(settings.audio);
  if (!status->ok()) return nullptr;

  AVDictionary* raw = nullptr;
  av_dict_set(&raw, "protocol_whitelist", "file", 0);
  const std::string url = "file:" + path;
  err = avio_open2(&state->oc->pb, url.c_str(), AVIO_FLAG_WRITE, &state->oc->interrupt_callback, &raw);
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
  *status = Status::Ok();
  return std::unique_ptr<Writer>(new Writer(std::move(state)));
}

Status Writer::writeVideo(const uint8_t* pixels, int stride, int64_t frameIndex) {
  State& s = *state_;
  if (s.finished) return Failure(Code::kInvalidArgument, "the file is already finished");
  if (!s.firstError.ok()) return s.firstError;
  if (!s.video) return Failure(Code::kInvalidArgument, "the file has no video stream");
  const int width = s.video->width;
  const int height = s.video->height;
  if (!pixels || stride < width * BytesPerPixel(s.inputLayout)) {
    return Failure(Code::kInvalidArgument, "invalid video frame");
  }
  if (frameIndex < 0) frameIndex = s.nextFrame;
  if (frameIndex < s.nextFrame) return Failure(Code::kInvalidArgument, "video frames must be written in order");
  int err = av_frame_make_writable(s.videoFrame.get());
  if (err < 0) return s.fail(AvFailure(Code::kNoMemory, "cannot prepare a video frame", err));
  // swscale only reads the source; the view needs a mutable pointer type.
  PackedPlane src = PackedView(const_cast<uint8_t*>(pixels), stride, height, s.inputOrder);
  PictureRef ref{src.data, src.stride, ToAvFormat(s.inputLayout), width, height, true};
  Status st = s.converter.convert(ref, s.videoFrame->data, s.videoFrame->linesize, s.video->pix_fmt, s.yuvFullRange);
  if (!st.ok()) return s.fail(st);
  s.videoFrame->pts = frameIndex;
  st = s.encode(s.video.get(), s.videoStream, s.videoFrame.get());
  if (!st.ok()) return st;
  s.nextFrame = frameIndex + 1;
  ++s.framesWritten;
  return Status::Ok();
}

Status Writer::writeAudio(const uint8_t* pcm, size_t bytes) {
  State& s = *state_;
  if (s.finished) return Failure(Code::kInvalidArgument, "the file is already finished");
  if (!s.firstError.ok()) return s.firstError;
  if (!s.audio) return Failure(Code::kInvalidArgument, "the file has no audio stream");
  if (bytes == 0) return Status::Ok();
  if (!pcm || bytes % s.inputBlockAlign != 0 || bytes / s.inputBlockAlign > (1u << 24)) {
    return Failure(Code::kInvalidArgument, "invalid audio chunk");
  }
  const int samples = static_cast<int>(bytes / s.inputBlockAlign);
  uint8_t** converted = nullptr;
  int err = av_samples_alloc_array_and_samples(&converted, nullptr, s.audio->ch_layout.nb_channels, samples,
                                               s.audio->sample_fmt, 0);
  if (err < 0) return s.fail(AvFailure(Code::kNoMemory, "cannot allocate audio", err));
  const uint8_t* in[1] = {pcm};
  int got = swr_convert(s.resampler.get(), converted, samples, in, samples);
  if (got >= 0 && av_audio_fifo_write(s.fifo.get(), reinterpret_cast<void**>(converted), got) < got) {
    got = AVERROR(ENOMEM);
  }
  av_freep(&converted[0]);
  av_freep(&converted);
  if (got < 0) return s.fail(AvFailure(Code::kEncodeError, "cannot convert audio", got));
  return s.drainAudio(false);
}

Status Writer::finish() {
  State& s = *state_;
  if (s.finished) return s.firstError;
  s.finished = true;
  if (s.headerWritten) {
    if (s.firstError.ok() && s.video) s.encode(s.video.get(), s.videoStream, nullptr);
    if (s.firstError.ok() && s.audio) {
      if (s.drainAudio(true).ok()) s.encode(s.audio.get(), s.audioStream, nullptr);
    }
    int err = av_write_trailer(s.oc);
    if (err < 0) s.fail(AvFailure(Code::kIoError, "finishing '" + s.path + "' failed", err));
  }
  if (s.fileOpen) {
    avio_flush(s.oc->pb);
    if (s.oc->pb->error < 0) s.fail(AvFailure(Code::kIoError, "writing to '" + s.path + "' failed", s.oc->pb->error));
    int err = avio_closep(&s.oc->pb);
    s.fileOpen = false;
    if (err < 0) s.fail(AvFailure(Code::kIoError, "closing '" + s.path + "' failed", err));
  }
  return s.firstError;
}

int64_t Writer::videoFramesWritten() const { return state_->framesWritten; }

}  // namespace vl::mediaio
