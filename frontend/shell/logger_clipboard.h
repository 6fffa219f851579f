// The datalogger dialogs' clipboard: one display options record and one
// input configuration record, copied in from one source's dialog and
// pasted into another's. Each half is empty until something is copied
// into it. It lives as long as the application, so a copy made in one
// dialog can be pasted after that dialog has closed.
#pragma once

#include <optional>

#include "engine/api/velmora.h"

namespace vlgui {

class LoggerClipboard {
 public:
  // A record's leading size field is kept no larger than the record, so a
  // damaged one can never make the engine read past the copy.
  void copyOptions(const VlLoggerOpt& options);
  void copyConfig(const VlLoggerConf& config);

  // What was copied, or nothing yet.
  const std::optional<VlLoggerOpt>& options() const { return options_; }
  const std::optional<VlLoggerConf>& config() const { return config_; }

  // Writes the copy into `into`; false, leaving it unchanged, when nothing
  // was copied.
  bool pasteOptions(VlLoggerOpt& into) const;
  bool pasteConfig(VlLoggerConf& into) const;

 private:
  std::optional<VlLoggerOpt> options_;
  std::optional<VlLoggerConf> config_;
};

}  // namespace vlgui
