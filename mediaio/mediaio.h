// mediaio: the project's one contact with FFmpeg.
//
// Readers open a local file under fixed safety rules (regular files only, a
// caller-given list of container formats, the file protocol only, frame size
// caps, a stop flag that interrupts blocking work), hand out the video frame
// visible at a time as packed BGR rows, and audio at a sample position as
// packed 8- or 16-bit PCM with one or two channels. Writers encode BGRA
// frames and PCM audio and mux them into a file.
//
// Nothing here throws: every call answers with a Status that carries a code
// and a readable message.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vl::mediaio {

enum class Code : int {
  kOk = 0,
  kEnd,              // nothing there: no such stream, or past the end of it
  kInvalidArgument,  // the call itself was wrong (sizes, names, order)
  kRefused,          // refused by the safety rules (file type, format, size)
  kUnsupported,      // no decoder or encoder, or a size or format it cannot take
  kIoError,          // opening, reading or writing the file failed
  kDecodeError,
  kEncodeError,
  kNoMemory,
  kStopped,  // the stop flag interrupted the call
};

struct Status {
  Code code = Code::kOk;
  std::string message;

  bool ok() const { return code == Code::kOk; }
  static Status Ok() { return {}; }
};

struct Rational {
  int num = 0;
  int den = 1;
  double value() const { return den != 0 ? static_cast<double>(num) / den : 0.0; }
};

// Largest width or height accepted for reading or writing.
inline constexpr int kMaxFrameSide = 8192;

enum class PixelLayout { kBGR24, kBGRA };

// What a stream's entries in the file's own index add up to: a check on
// header fields that claim more than the file holds.
struct IndexSummary {
  int64_t entries = 0;         // packets listed; 0 when the file has no index
  int64_t bytes = 0;           // their sizes added up
  int64_t lastTimestamp = -1;  // timeBase ticks of the last one, -1 when none
};
enum class RowOrder { kBottomUp, kTopDown };

struct VideoStreamInfo {
  int width = 0;
  int height = 0;
  Rational frameRate;       // {0, 1} when the file does not tell
  Rational timeBase;        // the stream's own tick
  int64_t duration = -1;    // in timeBase ticks, -1 unknown
  int64_t frameCount = -1;  // as the container states it, -1 unknown
  double startSeconds = 0;  // first frame, relative to MediaInfo::originSeconds
  double durationSeconds = -1;
  std::string codecName;  // decoder name
  std::string fourcc;     // the container's codec tag as text, "" when none
  int rotation = 0;       // display rotation, degrees clockwise: 0, 90, 180, 270
  IndexSummary index;
};

struct AudioStreamInfo {
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;  // of the source samples (coded bits for PCM), 0 unknown
  bool isFloat = false;
  bool isPcm = false;  // uncompressed in the file
  int blockAlign = 0;  // as the container states it, 0 unknown
  int64_t bitRate = 0;
  uint32_t formatTag = 0;  // the container's codec tag
  Rational timeBase;
  int64_t duration = -1;  // in timeBase ticks, -1 unknown
  int64_t frameCount = -1;
  double startSeconds = 0;
  double durationSeconds = -1;
  std::string codecName;
  IndexSummary index;
};

struct MediaInfo {
  std::string formatName;
  double durationSeconds = -1;  // -1 unknown
  double originSeconds = 0;     // the file's own start; reader times count from here
  bool hasVideo = false;        // a decodable video stream is open
  bool hasAudio = false;        // a decodable audio stream is open
  VideoStreamInfo video;
  AudioStreamInfo audio;
  // Why a stream that is present cannot be used ("" when fine or absent).
  std::string videoProblem;
  std::string audioProblem;
};

struct OpenOptions {
  // Container formats (demuxer names) this caller accepts. Required.
  // Playlist and multi-file formats are always refused.
  std::vector<std::string> formats;
  int decoderThreads = 2;
  // Which stream of each kind is read: by default the one FFmpeg rates
  // best; with lastStreams the last enabled one (of those the file marks
  // as default, when it marks any), as movie players do. Cover art is never
  // taken as video.
  bool lastStreams = false;
  bool video = true;
  bool audio = true;
  // Delivered audio shape; 0 picks: mono stays mono, more becomes stereo;
  // 8-bit sources stay 8-bit, everything else becomes 16-bit.
  int audioChannels = 0;
  int audioBits = 0;
  // Targets at most this far ahead of the current frame (or with no key
  // frame in between, by the file's index) are reached by decoding forward;
  // anything else seeks. The same distance applies to audio.
  double forwardDecodeSeconds = 2.0;
  // Optional flag owned by the caller; when it turns true, blocking work ends
  // with Code::kStopped (as does Reader::requestStop()).
  const std::atomic<bool>* stopFlag = nullptr;
};

struct VideoFrame {
  const uint8_t* pixels = nullptr;  // valid until the next call on the reader
  int width = 0;
  int height = 0;
  int stride = 0;      // bytes per row (rows are packed)
  double seconds = 0;  // when this frame starts to show
};

// A decoded picture exactly as the decoder made it: no conversion and no
// copy. Copies share its planes, which nobody changes; they stay valid as
// long as any copy lives.
struct DecodedFrame;  // mediaio's own
struct Picture {
  std::shared_ptr<const DecodedFrame> frame;  // null when there is none
  int width = 0;
  int height = 0;
  double seconds = 0;  // when it starts to show
};

struct AudioFormat {
  int channels = 0;
  int bits = 0;
  int sampleRate = 0;
  int blockAlign() const { return channels * bits / 8; }
};

// Describes a file without opening decoders, under the same rules as
// Reader::Open: hasVideo and hasAudio tell which streams a reader could
// decode. Fails like Reader::Open when neither could be.
Status Probe(const std::string& path, const OpenOptions& options, MediaInfo* info);

class VideoDecoder;
class AudioDecoder;
struct StopSignal;

class Reader {
 public:
  // Opens path; nullptr with *status explaining why. A file whose streams
  // cannot be decoded still opens when one of them works.
  static std::unique_ptr<Reader> Open(const std::string& path, const OpenOptions& options,
                                      Status* status);
  ~Reader();
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  const MediaInfo& info() const { return info_; }

  // The frame showing at `seconds` (counted from info().originSeconds): the
  // last frame that starts at or before it, or the first frame when the time
  // lies before all of them. Past the last frame the last one keeps showing;
  // callers that know a length check it themselves.
  Status frameAt(double seconds, PixelLayout layout, RowOrder order, VideoFrame* out);
  // The same frame as decoded, unconverted (see Picture).
  Status pictureAt(double seconds, Picture* out);
  // The same frame converted straight into the caller's rows: `width` x
  // `height` pixels in `layout` and `order`, `stride` bytes from one row in
  // memory to the next, starting at `pixels`. kUnsupported, and nothing
  // written, when the frame is not of that size.
  Status frameInto(double seconds, PixelLayout layout, RowOrder order, uint8_t* pixels, int stride,
                   int width, int height);

  AudioFormat audioFormat() const;
  // Writes up to `count` samples (frames of all channels) starting at sample
  // `first` (at the source rate, counted from info().originSeconds) to dst,
  // which must hold count * blockAlign bytes. Samples before the stream's
  // first one are silence. *delivered is less than count only at the end of
  // the stream or after an error.
  Status readAudio(int64_t first, int64_t count, uint8_t* dst, int64_t* delivered);

  // Ends blocking work from any thread; later calls answer kStopped.
  void requestStop();

 private:
  Reader();
  MediaInfo info_;
  std::unique_ptr<StopSignal> stop_;
  std::unique_ptr<VideoDecoder> video_;
  std::unique_ptr<AudioDecoder> audio_;
};

struct VideoEncoderSettings {
  std::string codec;        // encoder name: "mpeg4", "libx264", "mjpeg", "ffv1", "rawvideo", ...
  std::string codecTag;     // four characters stored in the container, "" for its default
  std::string pixelFormat;  // "" for the encoder's first choice
  int width = 0;
  int height = 0;
  Rational frameRate;        // for example {30000, 1001}
  int64_t bitRate = 0;       // bits per second, 0 for the encoder's default
  int quantizer = 0;         // fixed quantiser (1 best .. 31), 0 for none
  int keyFrameInterval = 0;  // 0 for the encoder's default
  int maxBFrames = -1;       // -1 for the encoder's default
  int threads = 2;
  std::vector<std::pair<std::string, std::string>> options;  // encoder options
  PixelLayout inputLayout = PixelLayout::kBGRA;
  RowOrder inputOrder = RowOrder::kBottomUp;
};

struct AudioEncoderSettings {
  std::string codec;  // "pcm_s16le", "pcm_u8", "aac", "wmav2", ...
  int channels = 2;   // of the PCM handed to writeAudio: 1 or 2
  int bits = 16;      // 8 (unsigned) or 16 (signed little-endian)
  int sampleRate = 44100;
  int64_t bitRate = 0;
  std::vector<std::pair<std::string, std::string>> options;
  // The rate and channel count the encoder runs at, when they differ from
  // the PCM handed to writeAudio: the writer resamples and remixes. 0 keeps
  // the input's.
  int encodedSampleRate = 0;
  int encodedChannels = 0;
};

struct WriterSettings {
  std::string format;  // muxer name: "avi", "mov", "mp4", "asf", ...
  bool hasVideo = true;
  VideoEncoderSettings video;
  bool hasAudio = false;
  AudioEncoderSettings audio;
};

class Writer {
 public:
  // Creates the file and opens the encoders; sizes or formats an encoder
  // cannot take are refused here with a message naming them.
  static std::unique_ptr<Writer> Create(const std::string& path, const WriterSettings& settings,
                                        Status* status);
  // What Create would answer about the settings (container, encoders,
  // sizes, rates), without making a file.
  static Status CheckSettings(const WriterSettings& settings);
  ~Writer();  // finishes the file if finish() was not called
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // One frame in the input layout of the settings; stride in bytes (packed
  // rows: width * bytes per pixel). frameIndex -1 means the next frame.
  // The picture is converted before the call returns, so the caller may
  // reuse its pixels at once; encoding and writing go on in the writer's own
  // thread. A failure there is answered by the next write and by finish().
  Status writeVideo(const uint8_t* pixels, int stride, int64_t frameIndex = -1);
  // Whether a decoded picture can be encoded as it is: the encoder's size
  // and pixel format, and the colours it would be written with, so that it
  // shows as a picture converted by writeVideo would.
  bool takesPicture(const Picture& picture) const;
  // Encodes such a picture as the next frame (or frameIndex), sharing its
  // planes rather than copying them. A picture takesPicture refuses is
  // refused here too.
  Status writePicture(const Picture& picture, int64_t frameIndex = -1);
  // Interleaved PCM in the settings' shape; a whole number of samples.
  // Copied before the call returns, and encoded like the pictures.
  Status writeAudio(const uint8_t* pcm, size_t bytes);
  // Flushes the encoders, writes the trailer and closes the file. Reports
  // the first error met since Create, the trailer's and the close's included.
  Status finish();

  // Pictures taken by writeVideo.
  int64_t videoFramesWritten() const;

  struct State;

 private:
  explicit Writer(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// Whether this build of FFmpeg has a video or audio encoder of that name
// ("libx264", "mpeg4", ...), so that callers offer only what works.
bool EncoderAvailable(const std::string& name);

// The FFmpeg libraries in use, for logs: "libavformat 59.27.100, ...".
std::string LibraryVersions();

// One FFmpeg library as built against and as found at run time (each
// version as FFmpeg encodes it: major << 16 | minor << 8 | micro).
struct LibraryVersion {
  const char* name;
  unsigned built;
  unsigned running;
};
// The libraries whose major versions differ, one text each ("libavcodec 59
// built, 60 running"); empty when all match. Minor and micro versions may
// differ: FFmpeg keeps its interface within a major version.
std::vector<std::string> MajorVersionMismatches(const std::vector<LibraryVersion>& libraries);
// The same for the libraries this process runs with. A module refuses to
// start on any mismatch: calls across major versions misread FFmpeg's
// structures.
std::vector<std::string> RunningLibraryMismatches();

// Routes FFmpeg's own diagnostics to `sink` up to `maxLevel` (FFmpeg's
// AV_LOG_* scale). By default they are dropped: every failure reaches the
// caller as a Status message instead.
using LogSink = void (*)(int level, const char* line);
void SetLogSink(LogSink sink, int maxLevel);

}  // namespace vl::mediaio
