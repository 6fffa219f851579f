#include "engine/platform/dynlib.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "engine/platform/paths.h"
#include "tests/support/test_env.h"

namespace {

// The fixture module is built beside the test program.
constexpr const char* kFixture = "VLFixture.so";

struct PluginDirOverride {
  explicit PluginDirOverride(const std::string& dir) { setenv("VL_PLUGIN_DIR", dir.c_str(), 1); }
  ~PluginDirOverride() { unsetenv("VL_PLUGIN_DIR"); }
};

}  // namespace

TEST(DynamicLibrary, LoadsFromTheEnginesOwnFolderAndBindsByName) {
  vl::DynamicLibrary lib;
  std::string error;
  ASSERT_TRUE(lib.openFromPluginDirectory(kFixture, &error)) << error;
  EXPECT_EQ(lib.path(), vl::EngineModuleDirectory() + "/" + kFixture);
  auto answer = lib.function<int (*)()>("VlFixtureAnswer");
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(lib.symbol("NoSuchExport"), nullptr);

  vl::DynamicLibrary moved = std::move(lib);
  EXPECT_FALSE(lib.isOpen());
  EXPECT_TRUE(moved.isOpen());
  moved.close();
  EXPECT_FALSE(moved.isOpen());
}

TEST(DynamicLibrary, RefusesRelativePathsAndReportsLoaderErrors) {
  vl::DynamicLibrary lib;
  std::string error;
  EXPECT_FALSE(lib.open(kFixture, &error));
  EXPECT_NE(error.find("not an absolute path"), std::string::npos);
  EXPECT_FALSE(lib.openFromPluginDirectory("../VLFixture.so", &error));
  EXPECT_FALSE(lib.openFromPluginDirectory("Missing.so", &error));
  EXPECT_NE(error.find("Missing.so"), std::string::npos) << error;  // dlerror's text
}

TEST(DynamicLibrary, PluginDirectoryVariableRedirectsLoading) {
  std::string empty = vltest::MakeTempSubdir("plugins");
  PluginDirOverride redirect(empty + "/");
  EXPECT_EQ(vl::PluginDirectory(), empty);
  vl::DynamicLibrary lib;
  std::string error;
  EXPECT_FALSE(lib.openFromPluginDirectory(kFixture, &error));
}
