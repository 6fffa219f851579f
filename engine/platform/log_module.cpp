#include "engine/platform/log_module.h"

namespace vl {
namespace {

thread_local const char* t_module = "";

}  // namespace

void SetLogModule(const char* name) { t_module = name ? name : ""; }
const char* LogModule() { return t_module; }

}  // namespace vl
