// Opening the video and audio encoders of a writer. Whatever an encoder
// cannot take (size, pixel format, sample rate, option) is refused here,
// before the file is created.
#include "mediaio/writer_state.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/pixdesc.h>
}

namespace vl::mediaio {

namespace {

Status UnknownOptions(const AVDictionary* left, const std::string& encoder) {
  const AVDictionaryEntry* e = av_dict_get(left, "", nullptr, AV_DICT_IGNORE_SUFFIX);
  if (!e) return Status::Ok();
  return Failure(Code::kInvalidArgument, "option '" + std::string(e->key) +
                                             "' is not known to the " + encoder + " encoder");
}

Status OpenEncoder(AVCodecContext* ctx, const AVCodec* codec,
                   const std::vector<std::pair<std::string, std::string>>& options) {
  AVDictionary* raw = nullptr;
  for (const auto& [key, value] : options) av_dict_set(&raw, key.c_str(), value.c_str(), 0);
  int err = avcodec_open2(ctx, codec, &raw);
  std::unique_ptr<AVDictionary, DictFree> left(raw);
  if (err < 0)
    return AvFailure(Code::kUnsupported, std::string("cannot open the ") + codec->name + " encoder",
                     err);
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

bool EncoderAvailable(const std::string& name) {
  return avcodec_find_encoder_by_name(name.c_str()) != nullptr;
}

Status Writer::State::setupVideo(const VideoEncoderSettings& v) {
  const AVCodec* codec = avcodec_find_encoder_by_name(v.codec.c_str());
  if (!codec || codec->type != AVMEDIA_TYPE_VIDEO) {
    return Failure(Code::kUnsupported,
                   "video encoder '" + v.codec + "' is not available in this build of FFmpeg");
  }
  if (v.width <= 0 || v.height <= 0 || v.width > kMaxFrameSide || v.height > kMaxFrameSide) {
    return Failure(Code::kRefused, "frame size " + std::to_string(v.width) + "x" +
                                       std::to_string(v.height) + " is out of range (1 to " +
                                       std::to_string(kMaxFrameSide) + ")");
  }
  if (v.frameRate.num <= 0 || v.frameRate.den <= 0) {
    return Failure(Code::kInvalidArgument, "invalid frame rate");
  }
  uint32_t tag = 0;
  if (!ParseTag(v.codecTag, &tag))
    return Failure(Code::kInvalidArgument, "codec tag must be four characters");

  AVPixelFormat pixfmt = AV_PIX_FMT_NONE;
  if (!v.pixelFormat.empty()) {
    pixfmt = av_get_pix_fmt(v.pixelFormat.c_str());
    if (pixfmt == AV_PIX_FMT_NONE)
      return Failure(Code::kInvalidArgument, "unknown pixel format '" + v.pixelFormat + "'");
    if (codec->pix_fmts) {
      bool taken = false;
      for (const AVPixelFormat* p = codec->pix_fmts; *p != AV_PIX_FMT_NONE; ++p)
        taken = taken || *p == pixfmt;
      if (!taken) {
        return Failure(Code::kUnsupported,
                       "the " + v.codec + " encoder does not take pixel format " + v.pixelFormat);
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
                   "frame size " + std::to_string(v.width) + "x" + std::to_string(v.height) +
                       " cannot be encoded by " + v.codec + " in " + desc->name +
                       ": width must be a multiple of " + std::to_string(xStep) +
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
  converter.setThreads(c->thread_count);
  // The pictures are converted and tagged from one decision.
  const OutputColour colour = ColourForOutput(pixfmt, v.height);
  yuvColour = colour.yuv;
  c->colorspace = colour.space;
  c->color_range = colour.range;
  c->color_primaries = colour.primaries;
  c->color_trc = colour.transfer;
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

  inputLayout = v.inputLayout;
  inputOrder = v.inputOrder;
  return Status::Ok();
}

Status Writer::State::setupAudio(const AudioEncoderSettings& a) {
  if ((a.channels != 1 && a.channels != 2) || (a.bits != 8 && a.bits != 16) || a.sampleRate <= 0 ||
      a.sampleRate > 768000 || a.encodedChannels < 0 || a.encodedChannels > 2 ||
      a.encodedSampleRate < 0 || a.encodedSampleRate > 768000) {
    return Failure(Code::kInvalidArgument,
                   "audio must be 1 or 2 channels of 8 or 16 bits at a positive rate");
  }
  const int outRate = a.encodedSampleRate > 0 ? a.encodedSampleRate : a.sampleRate;
  const int outChannels = a.encodedChannels > 0 ? a.encodedChannels : a.channels;
  const AVCodec* codec = avcodec_find_encoder_by_name(a.codec.c_str());
  if (!codec || codec->type != AVMEDIA_TYPE_AUDIO) {
    return Failure(Code::kUnsupported,
                   "audio encoder '" + a.codec + "' is not available in this build of FFmpeg");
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
    for (const int* r = codec->supported_samplerates; *r; ++r) taken = taken || *r == outRate;
    if (!taken) {
      return Failure(Code::kUnsupported, "the " + a.codec +
                                             " encoder does not take a sample rate of " +
                                             std::to_string(outRate) + " Hz");
    }
  }
  audio.reset(avcodec_alloc_context3(codec));
  if (!audio) return Failure(Code::kNoMemory, "out of memory creating the audio encoder");
  AVCodecContext* c = audio.get();
  c->sample_fmt = format;
  c->sample_rate = outRate;
  av_channel_layout_default(&c->ch_layout, outChannels);
  c->time_base = AVRational{1, outRate};
  if (a.bitRate > 0) c->bit_rate = a.bitRate;
  if (oc->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  Status st = OpenEncoder(c, codec, a.options);
  if (!st.ok()) return st;

  audioStream = avformat_new_stream(oc, nullptr);
  if (!audioStream) return Failure(Code::kNoMemory, "out of memory creating the audio stream");
  int err = avcodec_parameters_from_context(audioStream->codecpar, c);
  if (err < 0) return AvFailure(Code::kEncodeError, "cannot describe the audio stream", err);
  audioStream->time_base = c->time_base;

  const bool anySize =
      (codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) || c->frame_size <= 0;
  frameSize = anySize ? 0 : c->frame_size;
  smallLastFrame = (codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) != 0;
  inputBlockAlign = a.channels * a.bits / 8;

  AVChannelLayout inLayout{};
  av_channel_layout_default(&inLayout, a.channels);
  SwrContext* raw = nullptr;
  err = swr_alloc_set_opts2(&raw, &c->ch_layout, format, outRate, &inLayout, inFormat,
                            a.sampleRate, 0, nullptr);
  resampler.reset(raw);
  av_channel_layout_uninit(&inLayout);
  if (err >= 0) err = swr_init(resampler.get());
  if (err < 0) return AvFailure(Code::kUnsupported, "cannot convert audio for the encoder", err);
  fifo.reset(av_audio_fifo_alloc(format, outChannels, 4096));
  if (!fifo) return Failure(Code::kNoMemory, "out of memory creating the audio buffer");
  return Status::Ok();
}

}  // namespace vl::mediaio
