// Project files made byte by byte for the load tests, in any layout the
// reader accepts or refuses: each record size, flag count and count can be
// set apart from what the records hold, and every item remembers the code
// a file cut short inside it must give. Core headers only: the fuzz
// seeds are made with it too.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine_info.h"
#include "engine/core/model_names.h"
#include "engine/core/model_tables.h"
#include "engine/core/project_reader.h"
#include "engine/core/source_params.h"
#include "engine/platform/byte_io.h"

namespace loadtest {

struct Layout {
  std::string magic = "VLP1";
  int release = vl::kAppRelease;
  int positionSize = vl::kProjectPositionSize;
  int infoSize = vl::kProjectSourceInfoSize;
  int paramsSize = vl::kProjectSourceParamsSize;
  int actionSize = vl::kProjectActionSize;
  int flagCount = vl::kApplyFlagCount;
  // Count fields as written; -1: the number of records.
  int positionCount = -1, sourceCount = -1, eventCount = -1;
  bool zmq1() const { return magic == "ZMQ1"; }
};

// Bytes with the code of the item each one belongs to.
class ProjectBytes {
 public:
  void item(int code, const void* bytes, size_t size) {
    sink_.write(bytes, size);
    ends_.emplace_back(sink_.bytes().size(), code);
  }
  void i32(int code, int32_t value) { item(code, &value, 4); }
  void u8(int code, int value) {
    uint8_t byte = uint8_t(value);
    item(code, &byte, 1);
  }
  // A record of ours written with the file's size: cut, or with filler
  // bytes after it.
  void record(int code, const void* bytes, size_t ours, int size) {
    const size_t wanted = size > 0 ? size_t(size) : 0;
    std::string out(static_cast<const char*>(bytes), std::min(ours, wanted));
    if (wanted > ours) out.append(wanted - ours, '\xEE');
    item(code, out.data(), out.size());
  }
  const std::string& bytes() const { return sink_.bytes(); }
  // The code of a file cut to length bytes: that of the item its first
  // missing byte belongs to.
  int codeAt(size_t length) const {
    for (const auto& [end, code] : ends_)
      if (length < end) return code;
    return vl::kProjectLoaded;
  }

 private:
  vl::ByteSink sink_;
  std::vector<std::pair<size_t, int>> ends_;
};

inline ProjectBytes Build(const vl::ModelTables& m, const Layout& layout = {}) {
  using namespace vl;
  ProjectBytes out;
  out.item(kProjectNoMagic, layout.magic.data(), layout.magic.size());
  if (!layout.zmq1()) out.i32(kProjectBadRelease, layout.release);
  out.i32(kProjectBadPositionSize, layout.positionSize);
  out.i32(kProjectBadSourceInfoSize, layout.infoSize);
  out.i32(kProjectBadSourceParamsSize, layout.paramsSize);
  if (layout.zmq1()) {
    out.i32(kProjectBadActionSize, 0);
  } else {
    out.i32(kProjectBadActionSize, layout.actionSize);
    out.i32(kProjectBadApplyFlagCount, layout.flagCount);
  }
  const int flags = layout.zmq1() ? kZmq1ApplyFlagCount : layout.flagCount;
  auto count = [](int stated, int actual) { return stated >= 0 ? stated : actual; };
  out.u8(kProjectNoPositionCount, count(layout.positionCount, m.positionCount));
  for (int i = 0; i < m.positionCount; ++i)
    out.record(kProjectShortPosition, &m.positions[i], sizeof(PositionRecord), layout.positionSize);
  out.u8(kProjectNoSourceCount, count(layout.sourceCount, m.sourceCount));
  for (int i = 0; i < m.sourceCount; ++i) {
    out.record(kProjectShortSourceInfo, &m.sourceInfo[i], sizeof(SourceInfo), layout.infoSize);
    out.record(kProjectBadSourceParams, &m.sourceParams[i], sizeof(SourceParams), layout.paramsSize);
  }
  out.u8(kProjectNoEventCount, count(layout.eventCount, m.eventCount));
  for (int e = 0; e < m.eventCount; ++e) {
    const EventRecord& event = m.events[e];
    out.item(kProjectShortEventName, event.name, sizeof event.name);
    out.u8(kProjectNoActionCount, event.actionCount);
    out.item(kProjectNoActionCount, event.padding, sizeof event.padding);
    const int slots = layout.zmq1() ? kMaxActions : event.actionCount;
    for (int a = 0; a < slots; ++a) {
      const EventAction& action = event.actions[a];
      out.item(kProjectShortActionName, action.name, sizeof action.name);
      out.u8(kProjectShortActionType, action.type);
      out.u8(kProjectShortActionSource, action.source);
      out.item(kProjectShortActionSource, action.padding, sizeof action.padding);
      out.record(kProjectBadActionParams, &action.params, sizeof(SourceParams), layout.paramsSize);
      out.record(kProjectShortApplyFlags, action.applyFlags, kApplyFlagCount, flags);
    }
  }
  if (!layout.zmq1() && layout.release > 20100103) {
    out.i32(kProjectBadSettingsSize, int(sizeof(ProjectSettings)));
    out.item(kProjectShortSettings, &m.settings, sizeof(ProjectSettings));
  }
  return out;
}

inline std::string Write(const vl::ModelTables& m, const Layout& layout = {}) {
  return Build(m, layout).bytes();
}

// A model of its own (the tables are large), zeroed.
inline std::unique_ptr<vl::ModelTables> EmptyTables() {
  auto tables = std::make_unique<vl::ModelTables>();
  std::memset(tables.get(), 0, sizeof(vl::ModelTables));
  return tables;
}

inline void SetPosition(vl::PositionRecord& p, const char* name, float left, int order) {
  std::memset(&p, 0, sizeof p);
  vl::StoreFieldText(p.name, name);
  p.left = left;
  p.top = 10;
  p.right = left + 20;
  p.bottom = 90;
  p.renderOrder = uint8_t(order);
  p.volume = 80;
}

// Five positions, two sources, two events (the second with two actions)
// and settings apart from the defaults.
inline std::unique_ptr<vl::ModelTables> SmallProject() {
  using namespace vl;
  auto m = EmptyTables();
  const char* names[] = {"# DISABLED", "_Audio Only", "_Hidden", "_Full", "Left half"};
  for (int i = 0; i < 5; ++i) SetPosition(m->positions[i], names[i], float(i), i);
  m->positionCount = 5;
  for (int s = 0; s < 2; ++s) {
    SourceInfo& info = m->sourceInfo[s];
    StoreFieldText(info.name, s == 0 ? "Onboard" : "Board");
    StoreFieldText(info.fileName, s == 0 ? "" : "*LB*");
    info.startTime = 1.5f;
    info.endTime = 356400;
    info.offsetTime = 2.25f + float(s);
    SetDefaultSourceParams(m->sourceParams[s]);
    m->sourceParams[s].outputPosition = uint8_t(4 - s);
    m->sourceParams[s].audioOpts = 2;
    m->sourceParams[s].contrast = 120;
  }
  m->sourceCount = 2;
  const char* times[] = {"0:00:01.00", "0:01:02.50"};
  for (int e = 0; e < 2; ++e) {
    EventRecord& event = m->events[e];
    StoreFieldText(event.name, times[e]);
    event.actionCount = uint8_t(e + 1);
    for (int a = 0; a <= e; ++a) {
      EventAction& action = event.actions[a];
      StoreFieldText(action.name, a == 0 ? "Swap" : "Fade");
      action.type = uint8_t(a == 0 ? kActionChangeSettings : kActionFadeOut);
      action.source = uint8_t(a);
      SetDefaultSourceParams(action.params);
      action.params.volume = uint8_t(40 + a);
      for (int f = 0; f < kApplyFlagCount; ++f) action.applyFlags[f] = uint8_t(f % 3 == 0);
      action.applyFlags[12] = action.applyFlags[13] = 1;
    }
  }
  m->eventCount = 2;
  m->settings = DefaultProjectSettings();
  m->settings.fadeLength = 17;
  m->settings.lapTimerHold = 9;
  return m;
}

}  // namespace loadtest
