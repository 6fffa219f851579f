#include "engine/media/type_detect.h"

#include <cstring>

#include "engine/platform/regular_file.h"
#include "engine/platform/ascii.h"

namespace vl {
namespace {

// The ASF header object's GUID as it is stored in a file.
constexpr unsigned char kAsfHeaderGuid[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                              0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr unsigned char kRaceLoggerMagic[8] = {0x5C, 0x07, 0x04, 0x35, 0x35, 0x32, 0x40, 0x8A};

// Text that opens the files of known data-logging systems, compared without
// regard to case.
constexpr const char* kLoggerHeadings[] = {
    "Velmora Data",    "Format, Traqmate", "Format, AIM", "Format, MoTeC",
    "Data Output From Race Technology",   "QBox data",   "Time [s]",
    "Time,",           "time (sec),",
};

constexpr const char* kLoggerExtensions[] = {".CSV", ".TQM", ".RPK", ".LAP", ".MQD",
                                             ".DRK", ".LD",  ".RUN", ".RAF", ".TXT"};

bool BytesAt(const unsigned char* head, size_t offset, const char* text) {
  return std::memcmp(head + offset, text, std::strlen(text)) == 0;
}

bool StartsWithNoCase(const unsigned char* head, const char* text) {
  size_t n = std::strlen(text);
  return AsciiEqualsNoCase(std::string_view(reinterpret_cast<const char*>(head), n), text);
}

}  // namespace

std::string_view MediaFileExtension(std::string_view name) {
  for (size_t fromEnd : {5, 4, 3}) {
    if (name.size() > fromEnd && name[name.size() - fromEnd] == '.')
      return name.substr(name.size() - fromEnd);
  }
  return name;
}

int GuessFromSignature(const unsigned char (&head)[kSignatureBytes], std::string_view name) {
  if (BytesAt(head, 0, "VLP")) return kGuessProject;
  if (BytesAt(head, 0, "RIFF") && BytesAt(head, 8, "AVI ")) return kGuessAvi;
  if (BytesAt(head, 4, "ftyp")) return kGuessQuickTime;
  if (std::memcmp(head, kAsfHeaderGuid, sizeof kAsfHeaderGuid) == 0) return kGuessAsf;
  if (BytesAt(head, 0, "BM")) return kGuessBitmap;
  if (BytesAt(head, 0, "GIF")) return kGuessImage;
  if (BytesAt(head, 6, "JFIF")) return kGuessImage;
  if (BytesAt(head, 0, "VLLB")) return kGuessLeader;
  if (BytesAt(head, 0, "VLLO")) return kGuessLoggerOptions;
  if (BytesAt(head, 0, "VLLC")) return kGuessLoggerConfig;
  if (BytesAt(head, 0, "TQM")) return kGuessLogger;
  if (std::memcmp(head, kRaceLoggerMagic, sizeof kRaceLoggerMagic) == 0) return kGuessLogger;
  for (const char* heading : kLoggerHeadings)
    if (StartsWithNoCase(head, heading)) return kGuessLogger;
  std::string_view extension = MediaFileExtension(name);
  for (const char* known : kLoggerExtensions)
    if (AsciiEqualsNoCase(extension, known)) return kGuessLogger;
  return kGuessUnknown;
}

int GuessMediaType(const char* path) {
  if (!path) return kGuessCannotOpen;
  if (path[0] == '*') return AsciiEqualsNoCase(path, "*LB*") ? kGuessLeader : kGuessBadName;
  FileDescriptor fd(OpenRegularFile(path));
  if (!fd.valid()) return kGuessCannotOpen;
  unsigned char head[kSignatureBytes];
  if (ReadFully(fd.get(), head, sizeof head) != long(sizeof head)) return kGuessTooShort;
  return GuessFromSignature(head, path);
}

}  // namespace vl
