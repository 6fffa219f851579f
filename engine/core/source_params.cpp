#include "engine/core/source_params.h"

#include <cstring>

#include "engine/core/model_tables.h"
#include "engine/platform/numbers.h"

namespace vl {
namespace {

enum class Kind { kUnknown, kByte, kFloat, kRecord };

struct ParamField {
  Kind kind;
  size_t offset;
};

constexpr ParamField Byte(size_t offset) { return {Kind::kByte, offset}; }
constexpr ParamField Float(size_t offset) { return {Kind::kFloat, offset}; }
constexpr ParamField Record(size_t offset) { return {Kind::kRecord, offset}; }

// Indexed by parameter number.
constexpr ParamField kFields[kLastSourceParam + 1] = {
    {Kind::kUnknown, 0},
    Byte(offsetof(SourceParams, outputPosition)),         // 1
    Float(offsetof(SourceParams, cropTop)),               // 2
    Float(offsetof(SourceParams, cropLeft)),              // 3
    Float(offsetof(SourceParams, cropBottom)),            // 4
    Float(offsetof(SourceParams, cropRight)),             // 5
    Byte(offsetof(SourceParams, volume)),                 // 6
    Byte(offsetof(SourceParams, transparency)),           // 7
    Byte(offsetof(SourceParams, chromaEnabled)),          // 8
    Byte(offsetof(SourceParams, chromaRed)),              // 9
    Byte(offsetof(SourceParams, chromaGreen)),            // 10
    Byte(offsetof(SourceParams, chromaBlue)),             // 11
    Byte(offsetof(SourceParams, chromaColorRange)),       // 12
    Byte(offsetof(SourceParams, chromaBrightnessRange)),  // 13
    Byte(offsetof(SourceParams, color)),                  // 14
    Byte(offsetof(SourceParams, brightness)),             // 15
    Byte(offsetof(SourceParams, mirroring)),              // 16
    Float(offsetof(SourceParams, rotateAngle)),           // 17
    Byte(offsetof(SourceParams, sharpness)),              // 18
    Byte(offsetof(SourceParams, keepRatio)),              // 19
    Record(offsetof(SourceParams, loggerOpt)),            // 20
    Byte(offsetof(SourceParams, audioOpts)),              // 21
    Record(offsetof(SourceParams, leader)),               // 22
    Byte(offsetof(SourceParams, showTitle)),              // 23
    Byte(offsetof(SourceParams, colorChans)),             // 24
    Byte(offsetof(SourceParams, contrast)),               // 25
    Record(offsetof(SourceParams, loggerConf)),           // 26
};

ParamField FieldOf(int param) {
  return param >= 1 && param <= kLastSourceParam ? kFields[param] : ParamField{Kind::kUnknown, 0};
}

size_t RecordSize(int param) {
  switch (param) {
    case kParamLoggerOpt: return sizeof(LoggerOpt);
    case kParamLeader: return sizeof(LeaderOptions);
    case kParamLoggerConf: return sizeof(LoggerConf);
    default: return 0;
  }
}

// The record's own "set defaults, then copy" routine.
void ResetRecord(SourceParams& params, int param, const void* src, size_t srcBytes) {
  switch (param) {
    case kParamLoggerOpt: LoggerOptDefaults(params.loggerOpt, src, srcBytes); break;
    case kParamLeader: LeaderResetOpts(&params.leader, src, srcBytes); break;
    case kParamLoggerConf: LoggerConfDefaults(params.loggerConf, src, srcBytes); break;
    default: break;
  }
}

}  // namespace

void SetDefaultSourceParams(SourceParams& p) {
  std::memset(&p, 0, sizeof p);
  p.cropRight = 100.0f;
  p.cropBottom = 100.0f;
  p.volume = 100;
  p.color = 100;
  p.brightness = 100;
  p.sharpness = 100;
  p.contrast = 100;
  p.chromaGreen = 255;
  p.chromaColorRange = 16;
  p.chromaBrightnessRange = 32;
  p.colorChans = 7;
  LoggerOptDefaults(p.loggerOpt);
  LeaderResetOpts(&p.leader);
  LoggerConfDefaults(p.loggerConf);
}

int EncodeSourceParam(const SourceParams& params, int param) {
  ParamField field = FieldOf(param);
  const auto* bytes = reinterpret_cast<const unsigned char*>(&params);
  switch (field.kind) {
    case Kind::kByte: return bytes[field.offset];
    case Kind::kFloat: {
      float value;
      std::memcpy(&value, bytes + field.offset, sizeof value);
      return RoundHalfEven(double(value) * 100.0);
    }
    default: return 0;
  }
}

int DecodeSourceParam(SourceParams& params, int param, int value) {
  ParamField field = FieldOf(param);
  auto* bytes = reinterpret_cast<unsigned char*>(&params);
  switch (field.kind) {
    case Kind::kByte:
      if (param == kParamOutputPosition && (value < 0 || value >= Model().positionCount))
        value = 0;  // "# DISABLED"
      bytes[field.offset] = uint8_t(value);
      return 0;
    case Kind::kFloat: {
      float stored = float(double(value) / 100.0);
      std::memcpy(bytes + field.offset, &stored, sizeof stored);
      return 0;
    }
    case Kind::kRecord:
      // An int cannot carry a record's address on this platform; only the
      // null address (restore the defaults) keeps its meaning.
      if (value == 0) ResetRecord(params, param, nullptr, 0);
      return 0;
    case Kind::kUnknown: break;
  }
  return -2;
}

int CopyOverlayRecordOut(const SourceParams& params, int param, void* out, int size) {
  size_t recordSize = RecordSize(param);
  if (recordSize == 0) return -2;
  if (!out || size < 0 || size_t(size) < recordSize) return -3;
  std::memcpy(out, reinterpret_cast<const unsigned char*>(&params) + FieldOf(param).offset,
              recordSize);
  return 0;
}

int CopyOverlayRecordIn(SourceParams& params, int param, const void* in, int size) {
  if (RecordSize(param) == 0) return -2;
  if (in && size < 2) return -3;
  ResetRecord(params, param, in, in ? size_t(size) : 0);
  return 0;
}

}  // namespace vl
