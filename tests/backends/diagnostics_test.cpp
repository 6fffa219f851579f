// A module's diagnostics: the last messages in order, cut where they must
// be without splitting a character, numbers in the C locale, and notes from
// several threads kept whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "backends/common/diagnostics.h"

namespace {

using vl::backend::Diagnostics;

std::string Text(const Diagnostics& d) {
  const int n = d.copy(nullptr, 0);
  std::string text(size_t(n) + 1, '\0');
  EXPECT_EQ(d.copy(text.data(), n + 1), n);
  text.resize(size_t(n));
  return text;
}

TEST(BackendDiagnostics, KeepsTheLastMessagesInOrder) {
  Diagnostics d;
  EXPECT_EQ(Text(d), "");
  d.note("QtOpenW()");
  d.note("Movie has %d tracks", 2);
  EXPECT_EQ(Text(d), "QtOpenW()\nMovie has 2 tracks\n");
  for (size_t k = 0; k < Diagnostics::kCapacity + 3; ++k) d.note("message %zu", k);
  const std::string text = Text(d);
  EXPECT_EQ(text.rfind("message 3\n", 0), 0u) << "the oldest kept is the fourth";
  EXPECT_NE(text.find("message 66\n"), std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), long(Diagnostics::kCapacity));
  d.clear();
  EXPECT_EQ(Text(d), "");
}

// A buffer too small gets what fits, never half a character, always ended;
// the answer tells how much there was.
TEST(BackendDiagnostics, CopiesIntoSmallBuffersLikeSnprintf) {
  Diagnostics d;
  d.note("Datei: %s", "Fahrt \xC3\xBC" "ber N\xC3\xBC" "rburgring.mp4");  // UTF-8 names
  const std::string whole = Text(d);
  for (int size : {0, 1, 2, 14, 15, 16, int(whole.size()), int(whole.size()) + 1}) {
    std::vector<char> out(size_t(size) + 4, 'X');
    EXPECT_EQ(d.copy(out.data(), size), int(whole.size())) << size;
    if (size == 0) {
      EXPECT_EQ(out[0], 'X') << "nothing written into no room";
      continue;
    }
    const std::string got(out.data());
    EXPECT_LT(got.size(), size_t(size));
    EXPECT_EQ(whole.compare(0, got.size(), got), 0) << size;
    // "Fahrt " ends at byte 13; the next character takes two bytes.
    if (size == 15) {
      EXPECT_EQ(got, "Datei: Fahrt ") << "cut before the split character";
    }
    EXPECT_EQ(out[size_t(size)], 'X') << "written past the buffer at " << size;
  }
  EXPECT_EQ(d.copy(nullptr, 100), int(whole.size()));
}

TEST(BackendDiagnostics, LongMessagesAreCutAtACharacter) {
  Diagnostics d;
  std::string name;
  while (name.size() < Diagnostics::kMessageBytes + 10) name += "\xC3\xBC";  // two bytes each
  d.note("x%s", name.c_str());  // the odd first byte puts a character across the limit
  const std::string text = Text(d);
  ASSERT_FALSE(text.empty());
  const std::string message = text.substr(0, text.size() - 1);
  EXPECT_LE(message.size(), Diagnostics::kMessageBytes);
  EXPECT_GE(message.size(), Diagnostics::kMessageBytes - 1);
  EXPECT_EQ((message.size() - 1) % 2, 0u) << "ends on a whole character";
}

// The front end sets the process locale from the user's; the messages keep
// the C locale's decimal point.
TEST(BackendDiagnostics, NumbersIgnoreTheProcessLocale) {
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.utf8"))
    GTEST_SKIP() << "no German locale installed to test against";
  Diagnostics d;
  d.note("Unable to set audio position to %0.2f", 1.5);
  std::setlocale(LC_NUMERIC, before.c_str());
  EXPECT_EQ(Text(d), "Unable to set audio position to 1.50\n");
}

TEST(BackendDiagnostics, NotesFromThreadsStayWhole) {
  Diagnostics d;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&d, t] {
      for (int k = 0; k < 2000; ++k) {
        d.note("thread %d note %d", t, k);
        if (k % 100 == 0) d.copy(nullptr, 0);
      }
    });
  for (std::thread& t : threads) t.join();
  const std::string text = Text(d);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), long(Diagnostics::kCapacity));
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end - start);
    int t = -1, k = -1;
    EXPECT_EQ(std::sscanf(line.c_str(), "thread %d note %d", &t, &k), 2) << line;
    start = end + 1;
  }
}

}  // namespace
