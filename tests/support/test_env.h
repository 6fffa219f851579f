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
void WriteFile(const std::string& path, const std::string& content);

// A fresh, empty folder under TestDir().
std::string MakeTempSubdir(const std::string& name);

}  // namespace vltest
