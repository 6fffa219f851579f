#include "engine/platform/message_sink.h"

#include <unistd.h>

#include <mutex>
#include <string>

#include "engine/platform/ascii.h"
#include "engine/platform/engine_context_base.h"

namespace vl {

int ShowUserMessage(int level, const char* caption, const char* text) {
  MessageSinkState& state = PlatformCtx().messageSink;
  VlMessageSink sink;
  void* context;
  {
    std::lock_guard lock(state.mutex);
    sink = state.sink;
    context = state.sinkContext;
  }
  if (sink) return sink(context, level, caption ? caption : "", text ? text : "");
  WriteStderrLine(caption, text);
  return 0;
}

void WriteStderrLine(const char* caption, const char* text) {
  std::string line = "velmora: ";
  if (caption && *caption) line.append(EscapeControlChars(caption)).append(" ");
  line.append(EscapeControlChars(text ? text : "")).append("\n");
  // One write, so lines from several threads never interleave.
  ssize_t ignored = write(STDERR_FILENO, line.data(), line.size());
  (void)ignored;
}

}  // namespace vl

extern "C" VL_API void SetMessageSink(VlMessageSink fn, void* ctx) {
  vl::MessageSinkState& state = vl::PlatformCtx().messageSink;
  std::lock_guard lock(state.mutex);
  state.sink = fn;
  state.sinkContext = fn ? ctx : nullptr;
}
