// The parser's state, shared by the line reader (script_parser.cpp) and the
// property setters (script_properties.cpp). Used by the render thread only.
#pragma once

#include <cstdio>
#include <memory>

#include "engine/script/script_parser.h"
#include "engine/script/script_variables.h"

namespace vl {

struct ScriptState {
  FILE* file = nullptr;
  int line = 0;  // number of the line read last
  bool initializing = false;
  int width = 0;
  int height = 0;
  CaptionStyle caption;
  ScriptVariables variables;
  std::unique_ptr<ScriptSource[]> sources{new ScriptSource[kMaxScriptSources]};
  int sourceCount = 0;
};

ScriptState& Script();

}  // namespace vl
