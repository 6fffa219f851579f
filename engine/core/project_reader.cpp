#include "engine/core/project_reader.h"

#include <algorithm>
#include <cstring>

#include "engine/core/leader_options.h"
#include "engine/core/logger_records.h"
#include "engine/core/runlog.h"

namespace vl {
namespace {

// Releases that changed what a record holds; a file older than one gets
// the value the change introduced.
constexpr int kOffsetTimeRelease = 20090202;
constexpr int kAudioOptsRelease = 20090217;
constexpr int kLeaderRelease = 20090225;
constexpr int kFullLoggerOptRelease = 20090308;
constexpr int kShowTitleRelease = 20100103;
constexpr int kSettingsBlockRelease = 20100103;  // stored from the next day on
constexpr int kColorChansRelease = 20100711;
constexpr int kContrastRelease = 20100717;
constexpr int kLoggerConfRelease = 20100730;  // stored from the next day on
constexpr int kLoggerGaugeRelease = 20100801;
constexpr int kLoggerByte144Release = 20100930;
constexpr int kLapTimerHoldRelease = 20101022;

constexpr int kFixedParamsBytes = 48;  // output position to contrast, and 8 spare bytes
constexpr int kOldLoggerOptSize = 60;
constexpr int kMinLoggerConfSize = 1016;
constexpr int kApplyFlagAudio = 12;
constexpr int kApplyFlagLeader = 13;
constexpr int kDefaultLapTimerHold = 30;

// The defaults of a position added by the user.
constexpr float kNewPositionEdges[4] = {25, 25, 75, 75};
constexpr uint8_t kNewPositionOrder = 4;
constexpr uint8_t kNewPositionVolume = 100;

enum class Format { kVlp1, kZmq1, kZmq2 };

// The bytes of one SourceParams block still unread.
class Block {
 public:
  Block(ByteSource& source, int size) : source_(source), left_(size) {}
  int left() const { return left_; }
  bool read(void* out, int size) {
    left_ -= size;
    return source_.read(out, size_t(size));
  }
  bool readU16(uint16_t* value) {
    left_ -= 2;
    return source_.readU16(value);
  }
  // Skips extra bytes of a record, when they lie within the block; true
  // when there was nothing to skip or they were skipped.
  bool skipExtra(int extra, const char* what) {
    if (extra <= 0 || extra > left_) return true;
    LogMessage(VL_LOG_FILE, "Skipping %d bytes when loading project's %s struct!", extra, what);
    left_ -= extra;
    return source_.skip(uint64_t(extra));
  }

 private:
  ByteSource& source_;
  int left_;
};

void PutU16(uint8_t* record, int value) {
  record[0] = uint8_t(value);
  record[1] = uint8_t(value >> 8);
}

bool ReadLoggerOpt(Block& block, int release, LoggerOpt& out) {
  uint16_t stated;
  if (!block.readU16(&stated)) return false;
  const int expected = release < kFullLoggerOptRelease ? kOldLoggerOptSize : int(kLoggerOptSize);
  const int used = stated < kOldLoggerOptSize ? expected : std::min(int(stated), expected);
  uint8_t record[kLoggerOptSize] = {};
  const int body = std::min(used - 2, block.left());
  if (!block.read(record + 2, body)) return false;
  if (!block.skipExtra(int(stated) - expected, "logger")) return false;
  if (release < kLoggerGaugeRelease) {
    record[9] = 14;
    record[10] = 66;
    record[11] = 66;
  }
  if (release < kLoggerByte144Release) record[144] = 0;
  PutU16(record, body + 2);
  LoggerOptDefaults(out, record, size_t(body + 2));
  return true;
}

bool ReadLeader(Block& block, LeaderOptions& out) {
  uint16_t stated;
  if (!block.readU16(&stated)) return false;
  uint8_t record[kLeaderOptionsSize] = {};
  const int body = std::min(int(kLeaderOptionsSize) - 2, block.left());
  if (!block.read(record + 2, body)) return false;
  if (!block.skipExtra(int(stated) - int(kLeaderOptionsSize), "leader")) return false;
  PutU16(record, body + 2);
  LeaderResetOpts(&out, record, size_t(body + 2));
  return true;
}

bool ReadLoggerConf(Block& block, LoggerConf& out) {
  uint16_t stated;
  if (!block.readU16(&stated)) return false;
  const int full = int(kLoggerConfSize);
  const int used = stated >= kMinLoggerConfSize && stated <= full ? int(stated) : full;
  uint8_t record[kLoggerConfSize] = {};
  const int body = std::min(used - 2, block.left());
  if (!block.read(record + 2, body)) return false;
  if (!block.skipExtra(int(stated) - full, "logger config")) return false;
  PutU16(record, body + 2);
  LoggerConfDefaults(out, record, size_t(body + 2));
  return true;
}

void ApplyParamsReleaseFixes(int release, SourceParams& params) {
  if (release < kAudioOptsRelease) params.audioOpts = 0;
  if (release < kLeaderRelease) LeaderResetOpts(&params.leader);
  if (release < kShowTitleRelease) params.showTitle = 0;
  if (release < kColorChansRelease) params.colorChans = 7;
  if (release < kContrastRelease) params.contrast = 100;
}

template <size_t N>
void Terminate(char (&text)[N]) {
  text[N - 1] = '\0';
}

// Reads size bytes over the beginning of a record of ours and skips what
// does not fit in it.
bool ReadOver(ByteSource& source, void* record, size_t ours, int size) {
  const size_t taken = std::min(ours, size_t(size));
  if (!source.read(record, taken)) return false;
  return size_t(size) <= ours || source.skip(uint64_t(size) - ours);
}

bool ValidRecordSize(int32_t size) { return size > 0 && size <= kProjectMaxRecordSize; }

class ProjectReader {
 public:
  ProjectReader(ByteSource& source, ModelTables& into, const ProjectReadOptions& options,
                int* release)
      : in_(source), model_(into), options_(options), releaseOut_(release) {}

  int run() {
    if (int code = readHeader()) return code;
    if (int code = readPositions()) return code;
    if (options_.positionsOnly) return kProjectLoaded;
    if (int code = readSources()) return code;
    if (int code = readEvents()) return code;
    return readSettings();
  }

 private:
  int readMagic() {
    char magic[4];
    if (!in_.read(magic, sizeof magic)) return kProjectNoMagic;
    if (std::memcmp(magic, "ZMQ", 3) == 0) {
      if (magic[3] == '1') format_ = Format::kZmq1;
      else if (magic[3] == '2') format_ = Format::kZmq2;
      else return kProjectUnknownOldVersion;
      return kProjectLoaded;
    }
    if (std::memcmp(magic, "VLP", 3) == 0) {
      if (magic[3] == '1') {
        format_ = Format::kVlp1;
        return kProjectLoaded;
      }
      return magic[3] == '2' ? kProjectNewerFormat : kProjectUnknownVersion;
    }
    return kProjectUnknownMagic;
  }

  int readSize(int32_t* size, int code) {
    return in_.readI32(size) && ValidRecordSize(*size) ? kProjectLoaded : code;
  }

  int readHeader() {
    if (int code = readMagic()) return code;
    if (format_ == Format::kZmq1) {
      release_ = kZmq1Release;
    } else {
      int32_t field;
      if (!in_.readI32(&field)) return kProjectBadRelease;
      if (format_ == Format::kVlp1 && field < kProjectOldestRelease) return kProjectBadRelease;
      release_ = field;
    }
    *releaseOut_ = release_;
    if (int code = readSize(&positionSize_, kProjectBadPositionSize)) return code;
    if (int code = readSize(&infoSize_, kProjectBadSourceInfoSize)) return code;
    if (int code = readSize(&paramsSize_, kProjectBadSourceParamsSize)) return code;
    if (format_ == Format::kZmq1) {
      if (!in_.skip(4)) return kProjectBadActionSize;
      flagCount_ = kZmq1ApplyFlagCount;
      return kProjectLoaded;
    }
    int32_t actionSize;
    if (int code = readSize(&actionSize, kProjectBadActionSize)) return code;
    if (!in_.readI32(&flagCount_) || flagCount_ < 0 || flagCount_ > kApplyFlagCount)
      return kProjectBadApplyFlagCount;
    return kProjectLoaded;
  }

  int readPositions() {
    uint8_t count;
    if (!in_.readU8(&count)) return kProjectNoPositionCount;
    if (count < kProtectedPositionCount || count > kMaxPositions) return kProjectBadPositionCount;
    model_.positionCount = 0;
    for (int i = 0; i < count; ++i) {
      PositionRecord& position = model_.positions[i];
      position = PositionRecord{};
      position.left = kNewPositionEdges[0];
      position.top = kNewPositionEdges[1];
      position.right = kNewPositionEdges[2];
      position.bottom = kNewPositionEdges[3];
      position.renderOrder = kNewPositionOrder;
      position.volume = kNewPositionVolume;
      if (!ReadOver(in_, &position, sizeof position, positionSize_)) return kProjectShortPosition;
      Terminate(position.name);
      model_.positionCount = i + 1;
    }
    return kProjectLoaded;
  }

  int readSources() {
    uint8_t count;
    model_.sourceCount = 0;
    if (!in_.readU8(&count)) return kProjectNoSourceCount;
    if (count > kMaxSources) return kProjectBadSourceCount;
    for (int i = 0; i < count; ++i) {
      SourceInfo& info = model_.sourceInfo[i];
      std::memset(&info, 0, sizeof info);
      if (!ReadOver(in_, &info, sizeof info, infoSize_)) return kProjectShortSourceInfo;
      Terminate(info.name);
      Terminate(info.fileName);
      if (info.relativePath && options_.makeAbsolute) options_.makeAbsolute(info.fileName);
      if (release_ < kOffsetTimeRelease) info.offsetTime = 0;
      if (!ReadSourceParamsBlock(in_, paramsSize_, release_, model_.sourceParams[i]))
        return kProjectBadSourceParams;
      model_.sourceCount = i + 1;
    }
    return kProjectLoaded;
  }

  int readAction(EventAction& action) {
    std::memset(&action, 0, sizeof action);
    if (!in_.read(action.name, sizeof action.name)) return kProjectShortActionName;
    Terminate(action.name);
    if (!in_.readU8(&action.type)) return kProjectShortActionType;
    if (!in_.readU8(&action.source) || !in_.skip(2)) return kProjectShortActionSource;
    if (!ReadSourceParamsBlock(in_, paramsSize_, release_, action.params))
      return kProjectBadActionParams;
    if (!in_.read(action.applyFlags, size_t(flagCount_))) return kProjectShortApplyFlags;
    if (release_ < kAudioOptsRelease) action.applyFlags[kApplyFlagAudio] = 0;
    if (release_ < kLeaderRelease) action.applyFlags[kApplyFlagLeader] = 0;
    return kProjectLoaded;
  }

  int readEvent(EventRecord& event) {
    std::memset(&event, 0, sizeof event);
    if (!in_.read(event.name, sizeof event.name)) return kProjectShortEventName;
    Terminate(event.name);
    uint8_t count;
    if (!in_.readU8(&count) || !in_.skip(3)) return kProjectNoActionCount;
    if (count > kMaxActions) return kProjectBadActionCount;
    // A "ZMQ1" event stores every slot; those past its count are read and
    // dropped.
    const int slots = format_ == Format::kZmq1 ? kMaxActions : count;
    EventAction unused;
    for (int a = 0; a < slots; ++a) {
      if (int code = readAction(a < count ? event.actions[a] : unused)) return code;
      if (a < count) event.actionCount = uint8_t(a + 1);
    }
    return kProjectLoaded;
  }

  int readEvents() {
    uint8_t count;
    model_.eventCount = 0;
    if (!in_.readU8(&count)) return kProjectNoEventCount;
    if (count > kMaxEvents) return kProjectBadEventCount;
    for (int e = 0; e < count; ++e) {
      if (int code = readEvent(model_.events[e])) {
        // The half-read event is not part of the table.
        model_.events[e].actionCount = 0;
        return code;
      }
      model_.eventCount = e + 1;
    }
    return kProjectLoaded;
  }

  int readSettings() {
    model_.settings = DefaultProjectSettings();
    if (release_ <= kSettingsBlockRelease) return kProjectLoaded;
    int32_t size;
    if (!in_.readI32(&size) || size < 0 || size > int32_t(sizeof(ProjectSettings)))
      return kProjectBadSettingsSize;
    if (!in_.read(&model_.settings, size_t(size))) return kProjectShortSettings;
    if (release_ < kLapTimerHoldRelease) model_.settings.lapTimerHold = kDefaultLapTimerHold;
    return kProjectLoaded;
  }

  ByteSource& in_;
  ModelTables& model_;
  const ProjectReadOptions& options_;
  int* releaseOut_;
  Format format_ = Format::kVlp1;
  int release_ = 0;
  int32_t positionSize_ = 0, infoSize_ = 0, paramsSize_ = 0, flagCount_ = 0;
};

}  // namespace

bool ReadSourceParamsBlock(ByteSource& source, int blockSize, int release, SourceParams& params) {
  std::memset(&params, 0, sizeof params);
  LoggerOptDefaults(params.loggerOpt);
  LeaderResetOpts(&params.leader);
  LoggerConfDefaults(params.loggerConf);

  Block block(source, blockSize);
  if (!block.read(&params, std::min(blockSize, kFixedParamsBytes))) return false;
  if (block.left() >= 2 && !ReadLoggerOpt(block, release, params.loggerOpt)) return false;
  if (block.left() >= 2 && !ReadLeader(block, params.leader)) return false;
  if (release > kLoggerConfRelease && block.left() >= 2 && !ReadLoggerConf(block, params.loggerConf))
    return false;
  if (block.left() > 0) {
    LogMessage(VL_LOG_FILE, "Skipping %d bytes when loading project's source main struct!",
               block.left());
    if (!source.skip(uint64_t(block.left()))) return false;
  }
  ApplyParamsReleaseFixes(release, params);
  return true;
}

int ReadProject(ByteSource& source, ModelTables& into, const ProjectReadOptions& options,
                int* release) {
  int ignored = 0;
  if (!release) release = &ignored;
  *release = 0;
  return ProjectReader(source, into, options, release).run();
}

}  // namespace vl
