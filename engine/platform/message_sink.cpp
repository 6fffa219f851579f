#include "engine/platform/message_sink.h"

#include <unistd.h>

#include <mutex>
#include <string>

#include "engine/platform/ascii.h"

namespace vl {
namespace {

std::mutex g_sinkMutex;
VlMessageSink g_sink = nullptr;
void* g_sinkContext = nullptr;

}  // namespace

int ShowUserMessage(int level, const char* caption, const char* text) {
  VlMessageSink sink;
  void* context;
  {
    std::lock_guard lock(g_sinkMutex);
    sink = g_sink;
    context = g_sinkContext;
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
  std::lock_guard lock(vl::g_sinkMutex);
  vl::g_sink = fn;
  vl::g_sinkContext = fn ? ctx : nullptr;
}
