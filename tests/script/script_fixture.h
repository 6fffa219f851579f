// What the script tests share: a new project in a fresh engine, whose files
// are recognised by their names (no media layer needed), the builder's text in memory, and a
// script written to the engine's script path for the parser.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/api/velmora.h"
#include "engine/core/engine_info.h"
#include "engine/core/media_hooks.h"
#include "engine/core/model_tables.h"
#include "engine/core/runlog.h"
#include "engine/platform/text_sink.h"
#include "engine/script/script_builder.h"
#include "engine/script/script_files.h"
#include "engine/script/script_parser.h"
#include "tests/model/model_fixture.h"
#include "tests/support/fresh_engine.h"
#include "tests/support/test_env.h"

namespace scripttest {

// Media kinds by file name: "*.bmp" 1, "*.mp4" 7, "*.csv" 6, "*LB*" 10,
// names containing "missing" fail (-2), anything else 0.
inline int KindByName(const char* path) {
  std::string_view p(path ? path : "");
  auto endsWith = [&](std::string_view tail) {
    return p.size() >= tail.size() && p.substr(p.size() - tail.size()) == tail;
  };
  if (p.find("missing") != std::string_view::npos) return -2;
  if (p == "*LB*") return 10;
  if (endsWith(".bmp")) return 1;
  if (endsWith(".mp4")) return 7;
  if (endsWith(".csv")) return 6;
  return 0;
}

// The builder's script text for the current model.
inline std::string ScriptText(bool* complete = nullptr) {
  vl::StringSink sink;
  bool whole = vl::WriteScriptText(sink);
  if (complete) *complete = whole;
  return sink.text();
}

inline std::vector<std::string> Lines(const std::string& text) { return vltest::SplitLines(text); }

// Lines of text that begin with prefix.
inline std::vector<std::string> LinesStarting(const std::string& text, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& line : Lines(text))
    if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
  return out;
}

// Level 2-4 messages shown while it lives.
class Messages {
 public:
  Messages() { SetMessageSink(&Messages::Sink, this); }
  ~Messages() { SetMessageSink(nullptr, nullptr); }
  Messages(const Messages&) = delete;
  Messages& operator=(const Messages&) = delete;
  std::vector<std::string> texts;
  bool has(const std::string& part) const {
    for (const std::string& text : texts)
      if (text.find(part) != std::string::npos) return true;
    return false;
  }

 private:
  static int Sink(void* ctx, int, const char*, const char* text) {
    static_cast<Messages*>(ctx)->texts.emplace_back(text);
    return 0;
  }
};

// A new project (titles are set in the built-in fonts) in a fresh engine.
class ScriptTest : public vltest::NewProjectTest {
 protected:
  void SetUp() override {
    NewProjectTest::SetUp();
    vl::SetMediaKindProbe(KindByName);
  }
  void TearDown() override {
    vl::CloseScript();  // the script file and the sources' buffers
    NewProjectTest::TearDown();
  }

  static int AddNamedSource(const char* name, const char* file) {
    EXPECT_EQ(AddSource(name), 0);
    int index = GetSourceIndex(name);
    if (file) {
      EXPECT_EQ(SetSourceFileName(index, file), 0);
    }
    return index;
  }

  static void AddAction(const char* time, const char* name, int source, int type, int* event,
                        int* action) {
    modeltest::AddAction(time, name, source, type, event, action);
  }

  // Writes text as the script file and opens it.
  static int OpenText(const std::string& text, float* firstEvent = nullptr, int height = 480) {
    vltest::WriteFile(vl::Engine().scriptPath, text);
    float ignored = 0;
    return vl::OpenScript(640, height, firstEvent ? firstEvent : &ignored);
  }
};

}  // namespace scripttest
