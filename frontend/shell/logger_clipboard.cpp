#include "frontend/shell/logger_clipboard.h"

namespace vlgui {
namespace {

template <typename Record>
Record WithSizeLimited(Record record) {
  if (record.Size > sizeof(Record)) record.Size = uint16_t(sizeof(Record));
  return record;
}

template <typename Record>
bool Paste(const std::optional<Record>& held, Record& into) {
  if (!held) return false;
  into = *held;
  return true;
}

}  // namespace

void LoggerClipboard::copyOptions(const VlLoggerOpt& options) {
  options_ = WithSizeLimited(options);
}

void LoggerClipboard::copyConfig(const VlLoggerConf& config) { config_ = WithSizeLimited(config); }

bool LoggerClipboard::pasteOptions(VlLoggerOpt& into) const { return Paste(options_, into); }

bool LoggerClipboard::pasteConfig(VlLoggerConf& into) const { return Paste(config_, into); }

}  // namespace vlgui
