// Every model test starts from a new project in a fresh engine context: the
// 22 built-in positions, no sources, no events, default settings.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/api/velmora.h"
#include "tests/support/fresh_engine.h"

namespace modeltest {

// Adds an event at time (unless there is one) and an action named name of
// type for source; returns the (event, action) pair through the out
// parameters.
inline void AddAction(const char* time, const char* name, int source, int type, int* event,
                      int* action) {
  if (GetEventIndex(time) < 0) {
    ASSERT_EQ(AddEvent(time), 0);
  }
  *event = GetEventIndex(time);
  ASSERT_EQ(AddEventAction(*event, name), 0);
  *action = GetEventActionIndex(*event, name);
  ASSERT_EQ(SetEventActionSourceID(*event, *action, source), 0);
  ASSERT_EQ(SetEventActionType(*event, *action, type), 0);
}

}  // namespace modeltest

class ModelTest : public vltest::NewProjectTest {
 protected:
  // Adds sources "S0", "S1", ... until there are count of them.
  static void AddSources(int count) {
    for (int i = GetSourceCount(); i < count; ++i)
      ASSERT_EQ(AddSource(("S" + std::to_string(i)).c_str()), 0);
  }

  static void AddAction(const char* time, const char* name, int source, int type, int* event,
                        int* action) {
    modeltest::AddAction(time, name, source, type, event, action);
  }
};
