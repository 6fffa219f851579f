#include "engine/script/script_source.h"

namespace vl {

void ResetScriptSource(ScriptSource& source, std::string_view key) {
  source = ScriptSource{};
  source.key.assign(key);
  LoggerOptDefaults(source.loggerOpt);
  LoggerConfDefaults(source.loggerConf);
  LeaderResetOpts(&source.leader);
}

}  // namespace vl
