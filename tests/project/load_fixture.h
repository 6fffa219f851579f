// The load tests' fixture: a fresh engine with a new project, a small
// project of known content to write in any layout, and loading bytes
// through the LoadProject export from a file of this test process.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/api/velmora.h"
#include "engine/core/model_names.h"
#include "engine/core/model_tables.h"
#include "engine/core/source_params.h"
#include "tests/project/load_project_bytes.h"
#include "tests/support/fresh_engine.h"
#include "tests/support/test_env.h"

namespace loadtest {

class LoadTest : public vltest::NewProjectTest {
 protected:
  std::string Save(const std::string& bytes, const std::string& name = "project.VLP") {
    std::string path = vltest::TestDir() + "/" + name;
    vltest::WriteFile(path, bytes);
    return path;
  }
  int Load(const std::string& bytes, int import = 0) {
    return LoadProject(Save(bytes).c_str(), import);
  }
  static void ExpectNewProject() {
    const vl::ModelTables& m = vl::Model();
    EXPECT_EQ(m.positionCount, vl::kBuiltinPositionCount);
    EXPECT_EQ(m.sourceCount, 0);
    EXPECT_EQ(m.eventCount, 0);
  }
  static std::string PositionNames() {
    std::string names;
    for (int i = 0; i < vl::Model().positionCount; ++i)
      names += std::string(vl::FieldText(vl::Model().positions[i].name)) + ";";
    return names;
  }
};

}  // namespace loadtest
