// The machine-readable final report of --json: one JSON object on one line.
#pragma once

#include <string>
#include <string_view>

#include "cli/render_run.h"

namespace vlcli {

// A JSON string literal of text. Bytes that are not valid UTF-8 become
// U+FFFD, so the report stays valid JSON whatever a file name holds.
std::string JsonString(std::string_view text);

// {"output":...,"format":"avi","status":"done","result":0,"frames":300,
//  "duration":10.000,"seconds":3.210,"fps":93.46,"message":""}
std::string FormatJsonReport(const RenderSettings& settings, const RenderOutcome& outcome);

}  // namespace vlcli
