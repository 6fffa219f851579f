// What every test process has: its own private temporary folder, and small
// file helpers.
#pragma once

#include <string>
#include <vector>

namespace vltest {

// The folder this test process owns (TMPDIR points at it).
const std::string& TestDir();

std::string ReadFile(const std::string& path);
std::vector<std::string> ReadLines(const std::string& path);
// The lines of a text, without their line feeds (no empty line after a
// final one).
std::vector<std::string> SplitLines(const std::string& text);
void WriteFile(const std::string& path, const std::string& content);

// What a hostile user can leave under a name the engine means to write:
// a FIFO (which would block an open), or a hard or symbolic link to a
// victim file (which a careless open would write through).
enum class Plant { kFifo, kHardLink, kSymlink };
inline constexpr Plant kPlants[] = {Plant::kFifo, Plant::kHardLink, Plant::kSymlink};
const char* PlantName(Plant plant);
// Makes it at path; false when that failed.
bool PlantAt(Plant plant, const std::string& path, const std::string& victim);

// A fresh, empty folder under TestDir().
std::string MakeTempSubdir(const std::string& name);

}  // namespace vltest
