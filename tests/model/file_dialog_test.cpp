#include <cstdio>
#include <cstring>
#include <string>

#include "engine/api/velmora.h"
#include "engine/core/file_filter.h"
#include "tests/model/model_fixture.h"
#include "tests/support/fresh_engine.h"

namespace {

struct DialogCall {
  int calls = 0;
  int purpose = -1;
  int save = -1;
  std::string title, filter, ext, initial;
  const char* answer = nullptr;  // null: cancel
  bool fillWithoutEnd = false;   // a careless handler: no terminating NUL
};

int RecordingHandler(void* ctx, int purpose, int saveDialog, const char* title,
                     const char* filter, const char* defaultExt, const char* initialPath,
                     char* chosen, int chosenSize) {
  auto* call = static_cast<DialogCall*>(ctx);
  ++call->calls;
  call->purpose = purpose;
  call->save = saveDialog;
  call->title = title;
  call->filter = filter;
  call->ext = defaultExt;
  call->initial = initialPath;
  if (!call->answer) return 0;
  if (call->fillWithoutEnd) {
    std::memset(chosen, 'h', size_t(chosenSize));
    return 1;
  }
  std::snprintf(chosen, size_t(chosenSize), "%s", call->answer);
  return 1;
}

class FileDialogTest : public vltest::FreshEngineTest {
 protected:
  DialogCall call;
};

TEST_F(FileDialogTest, NoHandlerMeansNoDialog) {
  EXPECT_EQ(FileDialog("x.vlp", 0), nullptr);
}

TEST_F(FileDialogTest, PurposesPassTheirTitleFilterAndExtension) {
  SetFileDialogHandler(RecordingHandler, &call);
  call.answer = "/home/me/race.vlp";
  struct Case {
    int type;
    int save;
    const char* title;
    const char* filter;
    const char* ext;
  } cases[] = {
      {0, 0, "Open Project...", "Project Files|*.VLP|All files|*.*|", "vlp"},
      {1, 1, "Save Project As...", "Project File|*.VLP|All files|*.*|", "vlp"},
      {4, 1, "Create Windows Media Video File...", "Windows Media Video (WMV)|*.WMV|All files|*.*|",
       "wmv"},
      {6, 1, "Create QuickTime Movie File...", "QuickTime Movie|*.MOV;*.QT|All files|*.*|", "mov"},
      {8, 0, "Import Leaderboard Data...", "Leaderboard File|*.VLLB|All files|*.*|", "vllb"},
      {12, 0, "Import Datalogger Format Profile...",
       "Datalogger File Configuration Profile|*.VLLC|All files|*.*|", "vllc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const char* result = FileDialog("start.vlp", c.type);
    ASSERT_NE(result, nullptr);
    EXPECT_STREQ(result, "/home/me/race.vlp");
    EXPECT_EQ(call.purpose, c.type);
    EXPECT_EQ(call.save, c.save);
    EXPECT_EQ(call.title, c.title);
    EXPECT_EQ(call.filter, c.filter);
    EXPECT_EQ(call.ext, c.ext);
    EXPECT_EQ(call.initial, "start.vlp");
  }
}

TEST_F(FileDialogTest, UnknownTypesCancelAndLongNames) {
  SetFileDialogHandler(RecordingHandler, &call);
  call.answer = "/x";
  EXPECT_EQ(FileDialog("a", 13), nullptr);
  EXPECT_EQ(FileDialog("a", -1), nullptr);
  EXPECT_EQ(call.calls, 0);  // no dialog shown

  EXPECT_NE(FileDialog(nullptr, 5), nullptr);
  EXPECT_EQ(call.initial, "");
  const std::string longName(5000, 'p');
  EXPECT_NE(FileDialog(longName.c_str(), 5), nullptr);
  EXPECT_EQ(call.initial, std::string(2047, 'p'));

  call.answer = nullptr;
  EXPECT_EQ(FileDialog("a", 5), nullptr);
  // A handler that fills the whole buffer still gives a terminated text.
  call.answer = "/x";
  call.fillWithoutEnd = true;
  const char* result = FileDialog("a", 5);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(std::strlen(result), 2047u);
}

TEST(FileFilter, PipeFiltersBecomeQtFilters) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Project Files|*.VLP|All files|*.*|", "Project Files (*.VLP *.vlp);;All files (*)"},
      {"QuickTime Movie|*.MOV;*.QT|All files|*.*|",
       "QuickTime Movie (*.MOV *.mov *.QT *.qt);;All files (*)"},
      {"Audio Video Interleave (AVI)|*.AVI|All files|*.*|",
       "Audio Video Interleave (AVI) (*.AVI *.avi);;All files (*)"},
      {"Mixed|*.Mp4|", "Mixed (*.MP4 *.mp4)"},
      {"Numbers|*.123|", "Numbers (*.123)"},
      {"No pattern||Any|*|", "Any (*)"},
      {"Dangling name", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vl::QtFilterFromPipeFilter(c.in), c.out) << c.in;
    EXPECT_STREQ(FileDialogQtFilter(c.in), c.out) << c.in;
  }
  EXPECT_STREQ(FileDialogQtFilter(nullptr), "");
}

}  // namespace
