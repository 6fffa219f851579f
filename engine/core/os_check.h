// Whether this operating system can run the engine.
#pragma once

namespace vl {

// Logs what the system is; false only if the system cannot run the engine.
bool CheckOperatingSystem();

}  // namespace vl
