// The bases of the test fixtures that use engine state. Each test runs on an
// engine context of its own, made before SetUp and dropped after TearDown,
// so no test sees what another left and none puts state back by hand: every
// setting, hook and table starts at its default.
//
// The run files belong to the process, not to a test: test_main makes the
// run log and the script file once, and every fresh context shares them
// (RunFiles::kShared). Tests write their scripts to Engine().scriptPath and
// read the run log as the engine would, and leave no files of their own.
//
// A fixture that starts threads or opens files must stop and close them in
// its TearDown: a context is destroyed after another is current again, so
// its destructor can release only what needs no context (memory, the run
// log's descriptor), never a thread or a media handle.
#pragma once

#include <gtest/gtest.h>

#include "engine/render/text/fonts.h"
#include "engine/script/script_files.h"
#include "engine/session/engine_context.h"
#include "engine/session/new_project.h"

namespace vltest {

class FreshEngineTest : public ::testing::Test {
 private:
  vl::ScopedEngineContext context_{vl::ScopedEngineContext::RunFiles::kShared};
};

// A fresh engine holding what InitVL builds before it starts a thread: the
// built-in fonts and a new project (the 22 built-in positions, default
// settings, the open-file table in use). TearDown closes the files the
// table opened, as EndVL does.
class NewProjectTest : public FreshEngineTest {
 protected:
  void SetUp() override {
    vl::SetupFonts();
    vl::NewProjectStage();
  }
  void TearDown() override { vl::ScriptFilesEnd(); }
};

}  // namespace vltest
