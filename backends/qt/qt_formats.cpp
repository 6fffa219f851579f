#include "backends/qt/qt_formats.h"

#include "engine/platform/ascii.h"

namespace vl::backend::qt {

const std::vector<std::string>& ReadFormats() {
  static const std::vector<std::string> formats = {
      // movies
      "mov", "matroska", "mpegts", "mpeg", "flv", "avi", "m4v", "h264", "hevc", "mjpeg",
      // still images
      "image2", "png_pipe", "jpeg_pipe", "gif", "tiff_pipe", "webp_pipe", "bmp_pipe",
      // sound
      "mp3", "wav", "aac", "flac", "ogg", "w64", "aiff"};
  return formats;
}

bool IsStill(const mediaio::MediaInfo& info) {
  if (!info.hasVideo) return false;
  static const char* const kImageFormats[] = {"image2",    "png_pipe",  "jpeg_pipe", "gif",
                                              "tiff_pipe", "webp_pipe", "bmp_pipe"};
  for (const char* name : kImageFormats)
    if (info.formatName == name) return true;
  if (info.hasAudio) return false;
  return info.video.frameCount == 1;
}

std::string ContainerForName(const std::string& path) {
  const size_t dot = path.rfind('.');
  const std::string_view ext =
      dot == std::string::npos ? std::string_view() : std::string_view(path).substr(dot);
  return AsciiEqualsNoCase(ext, ".mp4") || AsciiEqualsNoCase(ext, ".m4v") ? "mp4" : "mov";
}


}  // namespace vl::backend::qt
