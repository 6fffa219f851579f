// Dropped files against the real engine and real small files: which
// source a media file becomes and under which name, where appended media
// goes, and the box for each kind of file that is not media. The naming's
// limits are checked against a stand-in for AddSource, since no real
// table can keep refusing names for long.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <vector>

#include "engine/api/velmora.h"
#include "frontend/drop_file.h"
#include "frontend/scripted_prompter.h"
#include "tests/frontend_main/main_logic_test_support.h"

namespace vlgui {
namespace {

// ---- The naming, against a stand-in table

struct NamingCase {
  const char* label;
  QString base;
  int sourceCount;
  std::function<int(const QString&)> answer;  // AddSource's answer for a name
  int code;
  QString name;
  int tries;
};

int InUseBelow(const QString& name, int free) {
  // Names "x (NN)" are taken below NN = free; the plain name is taken.
  const qsizetype open = name.lastIndexOf(QStringLiteral(" ("));
  if (open < 0) return -3;
  return name.mid(open + 2, name.size() - open - 3).toInt() < free ? -3 : 0;
}

TEST(SourceNamingTest, FindsAFreeNameOrGivesUpWithTheLastAnswer) {
  const QString a63(63, QLatin1Char('a'));
  const NamingCase cases[] = {
      {"a free name is taken as it is", QStringLiteral("lap 1"), 0,
       [](const QString&) { return 0; }, 0, QStringLiteral("lap 1"), 1},
      {"a name in use gets the count + 1", QStringLiteral("lap 1"), 4,
       [](const QString& n) { return n == QStringLiteral("lap 1") ? -3 : 0; }, 0,
       QStringLiteral("lap 1 (05)"), 2},
      {"numbers in use are skipped", QStringLiteral("x"), 1,
       [](const QString& n) { return InUseBelow(n, 4); }, 0, QStringLiteral("x (04)"), 4},
      {"numbers past 99 have three digits", QStringLiteral("x"), 99,
       [](const QString& n) { return InUseBelow(n, 101); }, 0, QStringLiteral("x (101)"), 3},
      {"too long: one character less each time", QStringLiteral("abcdefghijklmno"), 0,
       [](const QString& n) { return n.size() > 10 ? -96 : 0; }, 0, QStringLiteral("abcdefghij"),
       6},
      {"a numbered name too long shortens the base", QStringLiteral("onboard"), 2,
       [](const QString& n) {
         if (n == QStringLiteral("onboard")) return -3;
         return n.size() > 10 ? -96 : 0;
       },
       0, QStringLiteral("onboa (03)"), 4},
      {"longer than the engine holds: cut to 63 bytes at once", QString(200, QLatin1Char('a')), 0,
       [](const QString& n) { return n.toUtf8().size() > 63 ? -96 : 0; }, 0, a63, 1},
      {"a character is never cut in half", QString(62, QLatin1Char('a')) + QStringLiteral("éz"), 0,
       [](const QString& n) { return n.toUtf8().size() > 63 ? -96 : 0; }, 0,
       QString(62, QLatin1Char('a')), 1},
      {"a full table stops at once", QStringLiteral("lap"), 100, [](const QString&) { return -97; },
       -97, QStringLiteral("lap"), 1},
      {"full while numbering stops at once", QStringLiteral("lap"), 5,
       [](const QString& n) { return n == QStringLiteral("lap") ? -3 : -97; }, -97,
       QStringLiteral("lap (06)"), 2},
      {"another fault stops at once", QStringLiteral("lap"), 0, [](const QString&) { return -5; },
       -5, QStringLiteral("lap"), 1},
      {"every name in use: 100 numbers, then the last answer", QStringLiteral("lap"), 7,
       [](const QString&) { return -3; }, -3, QStringLiteral("lap (107)"), 101},
      {"never short enough: 100 tries", QStringLiteral("lap"), 0,
       [](const QString&) { return -96; }, -96, QString(), 100},
  };
  for (const NamingCase& c : cases) {
    SCOPED_TRACE(c.label);
    int calls = 0;
    const SourceNaming naming =
        AddSourceWithFreeName(c.base, c.sourceCount, [&](const QString& name) {
          ++calls;
          return c.answer(name);
        });
    EXPECT_EQ(naming.code, c.code);
    EXPECT_EQ(naming.name, c.name);
    EXPECT_EQ(naming.tries, c.tries);
    EXPECT_EQ(calls, c.tries);
  }
}

TEST(SourceBaseNameTest, IsTheFileNameWithoutFolderAndLastExtension) {
  struct Case {
    const char* path;
    const char* base;
  } cases[] = {
      {"/media/lap 1.mp4", "lap 1"},
      {"/media/race.day.2.mov", "race.day.2"},
      {"/media/no extension", "no extension"},
      {"/media.d/clip", "clip"},
      {"relative.avi", "relative"},
      {"/media/ blanks .mp4", " blanks "},
      {"/media/\"quoted\".mp4", "\"quoted\""},
      {"/media/.mp4", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SourceBaseName(QString::fromUtf8(c.path)), QString::fromUtf8(c.base)) << c.path;
}

// ---- The warning for files no module opens

TEST(UnsupportedMediaTextTest, NamesTheMediaModulesThatAreMissing) {
  const QString path = QStringLiteral("/media/clip.xyz");
  const QString unable = QStringLiteral("Unable to open media file: '/media/clip.xyz'\n");
  const QString neither = unable + QStringLiteral(
                                       "The media modules VLQT.so and VLWM9.so are not "
                                       "installed, so most video and picture files and all "
                                       "Windows Media files cannot be opened.");
  const QString noQuickTime = unable + QStringLiteral(
                                           "The media module VLQT.so is not installed, so most "
                                           "video and picture files cannot be opened.");
  const QString noWindowsMedia =
      unable + QStringLiteral(
                   "The media module VLWM9.so is not installed, so Windows Media files (.wmv, "
                   ".wma, .asf) cannot be opened.");
  const QString both =
      QStringLiteral("Unrecognized or unsupported media file type: '/media/clip.xyz'");
  // Bit 0 Windows Media, bit 1 QuickTime; bit 2 (DirectShow) changes nothing.
  const struct {
    int status;
    const QString& text;
  } cases[] = {{0, neither},        {4, neither},        {1, noQuickTime}, {5, noQuickTime},
               {2, noWindowsMedia}, {6, noWindowsMedia}, {3, both},        {7, both}};
  for (const auto& c : cases)
    EXPECT_EQ(UnsupportedMediaText(path, c.status), c.text) << "status " << c.status;
}

// ---- Drops against the real engine

class DropFileTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    media = new QString(vlmaintest::FreshFolder("drop-media"));
    ASSERT_FALSE(media->isEmpty());
    ASSERT_TRUE(vlmaintest::MakeMovie(movie(), 2));
  }
  static void TearDownTestSuite() {
    delete media;
    media = nullptr;
  }
  static QString movie() { return *media + QStringLiteral("/lap 1.mp4"); }

  void SetUp() override {
    ASSERT_EQ(engine.newProject(), 0);
    folder = vlmaintest::FreshFolder("drop");
    ASSERT_FALSE(folder.isEmpty());
    docs = vlmaintest::FreshFolder("docs");
    ASSERT_TRUE(vlmaintest::WriteFile(docs + QStringLiteral("/HowTo-Datalogger.html"), "<html/>"));
    setenv("VELMORA_DOCS_DIR", docs.toUtf8().constData(), 1);
  }
  void TearDown() override { unsetenv("VELMORA_DOCS_DIR"); }

  // The movie again under another name in the test's folder.
  QString movieNamed(const QString& fileName) {
    const QString path = folder + QLatin1Char('/') + fileName;
    EXPECT_TRUE(QFile::copy(movie(), path)) << path.toStdString();
    return path;
  }

  QString sourceNameOf(const DropResult& result) { return engine.sourceName(result.sourceIndex); }

  EngineCallGate gate;
  EngineApi engine{gate};
  ScriptedPrompter prompter;
  std::vector<QUrl> opened;
  std::vector<QString> helpWarnings;
  HelpPages help{[this](const QString& text) { helpWarnings.push_back(text); },
                 [this](const QUrl& url) {
                   opened.push_back(url);
                   return true;
                 },
                 {}};
  DropFile dropFile{engine, prompter, help};
  QString folder;
  QString docs;
  static QString* media;
};

QString* DropFileTest::media = nullptr;

TEST_F(DropFileTest, AMediaFileBecomesASourceNamedAfterItThatPlaysIt) {
  const DropResult result = dropFile.drop(movie(), false);
  ASSERT_TRUE(result.added);
  EXPECT_EQ(engine.sourceCount(), 1);
  EXPECT_EQ(result.sourceIndex, engine.sourceIndex(QStringLiteral("lap 1")));
  EXPECT_EQ(result.sourceName, QStringLiteral("lap 1"));
  EXPECT_EQ(engine.sourceFileName(result.sourceIndex), movie());
  EXPECT_EQ(engine.sourceTimeParam(result.sourceIndex, 2), QStringLiteral("00:00:00.00"));
  EXPECT_EQ(prompter.shown().size(), 0u);
}

TEST_F(DropFileTest, ANameInUseGetsTheFirstFreeNumberFromTheSourceCountUp) {
  struct Case {
    const char* label;
    QStringList existing;
    const char* expected;
  };
  const Case cases[] = {
      {"one source of that name", {"lap 1"}, "lap 1 (02)"},
      {"counting from the number of sources", {"lap 1", "pits", "grid"}, "lap 1 (04)"},
      {"in use in another case, and the first number taken", {"LAP 1", "lap 1 (03)"}, "lap 1 (04)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_EQ(engine.newProject(), 0);
    for (const QString& name : c.existing) ASSERT_EQ(engine.addSource(name), 0);
    const DropResult result = dropFile.drop(movie(), false);
    ASSERT_TRUE(result.added);
    EXPECT_EQ(result.sourceName, QLatin1String(c.expected));
    EXPECT_EQ(sourceNameOf(result), QLatin1String(c.expected));
    EXPECT_EQ(engine.sourceFileName(result.sourceIndex), movie());
    EXPECT_EQ(engine.sourceCount(), c.existing.size() + 1);
  }
}

TEST_F(DropFileTest, QuotesAndBlanksInTheFileNameAreKept) {
  for (const QString& fileName :
       {QStringLiteral(" leading blank.mp4"), QStringLiteral("trailing blank .mp4"),
        QStringLiteral("the \"fast\" lap.mp4"), QStringLiteral("\" both \".mp4")}) {
    SCOPED_TRACE(fileName.toStdString());
    const QString path = movieNamed(fileName);
    const DropResult result = dropFile.drop(path, false);
    ASSERT_TRUE(result.added);
    EXPECT_EQ(engine.sourceFileName(result.sourceIndex), path);
    EXPECT_EQ(sourceNameOf(result), SourceBaseName(path));
    EXPECT_EQ(sourceNameOf(result), fileName.left(fileName.size() - 4));
  }
  EXPECT_EQ(prompter.shown().size(), 0u);
}

TEST_F(DropFileTest, ALongFileNameGivesTheLongestNameTheEngineHolds) {
  const QString longName = QString(60, QLatin1Char('x')) + QStringLiteral("äöü") +
                           QString(120, QLatin1Char('y')) + QStringLiteral(".mp4");
  const DropResult result = dropFile.drop(movieNamed(longName), false);
  ASSERT_TRUE(result.added);
  // 60 one-byte and one two-byte character fit in 63 bytes; the next does not.
  EXPECT_EQ(sourceNameOf(result), QString(60, QLatin1Char('x')) + QStringLiteral("ä"));
}

TEST_F(DropFileTest, AppendedMediaPlaysFullFromWhereTheProjectEnded) {
  const DropResult first = dropFile.drop(movie(), false);
  ASSERT_TRUE(first.added);
  const int endOfFirst = engine.runLength();
  ASSERT_GT(endOfFirst, 0);

  const DropResult second = dropFile.drop(movieNamed(QStringLiteral("lap 2.mp4")), true);
  ASSERT_TRUE(second.added);
  EXPECT_EQ(engine.sourceParam(second.sourceIndex, VL_PARAM_OUTPUT_POSITION),
            engine.positionIndex(QStringLiteral("_Full")));
  EXPECT_EQ(engine.timeStringSeconds(engine.sourceTimeParam(second.sourceIndex, 2)), endOfFirst);

  // The next one follows that one.
  const int endOfSecond = engine.runLength();
  ASSERT_GT(endOfSecond, endOfFirst);
  const DropResult third = dropFile.drop(movieNamed(QStringLiteral("lap 3.mp4")), true);
  ASSERT_TRUE(third.added);
  EXPECT_EQ(engine.timeStringSeconds(engine.sourceTimeParam(third.sourceIndex, 2)), endOfSecond);

  // Without the option the source starts at 0 where the engine puts it
  // (the second source of a project does not go full screen).
  const DropResult plain = dropFile.drop(movieNamed(QStringLiteral("lap 4.mp4")), false);
  ASSERT_TRUE(plain.added);
  EXPECT_EQ(engine.sourceTimeParam(plain.sourceIndex, 2), QStringLiteral("00:00:00.00"));
  EXPECT_NE(engine.sourceParam(plain.sourceIndex, VL_PARAM_OUTPUT_POSITION),
            engine.positionIndex(QStringLiteral("_Full")));
}

TEST_F(DropFileTest, ANameTheEngineRefusesIsAnErrorAndNothingChanges) {
  // Nothing before the extension: the engine takes no empty name.
  const QString path = movieNamed(QStringLiteral(".mp4"));
  ASSERT_GT(engine.mediaFileType(path), 0);
  const uint32_t revision = engine.modelRevision();
  prompter.expect(PromptKind::Error, QStringLiteral("Error!"),
                  QStringLiteral("Unable to add media source. Error code -1"), Answer::Ok);
  EXPECT_FALSE(dropFile.drop(path, false).added);
  EXPECT_EQ(engine.sourceCount(), 0);
  EXPECT_EQ(engine.modelRevision(), revision);
}

TEST_F(DropFileTest, AFullSourceTableIsSaidAndNothingChanges) {
  for (int i = 0; i < 100; ++i) ASSERT_EQ(engine.addSource(QStringLiteral("s%1").arg(i)), 0);
  const uint32_t revision = engine.modelRevision();
  prompter.expect(PromptKind::Warning, QString(),
                  QStringLiteral("You have reached the maximum number of media sources."),
                  Answer::Ok);
  EXPECT_FALSE(dropFile.drop(movie(), false).added);
  EXPECT_EQ(engine.sourceCount(), 100);
  EXPECT_EQ(engine.modelRevision(), revision);
}

// Linux paths may be longer than a project stores (1,024 bytes): such a
// file is not added half, as a source without its file.
TEST_F(DropFileTest, AFileWhosePathTheProjectCannotHoldIsNotAdded) {
  QString deep = folder;
  while (deep.toUtf8().size() < 1100) {
    deep += QLatin1Char('/') + QString(100, QLatin1Char('d'));
    ASSERT_TRUE(QDir().mkpath(deep));
  }
  const QString path = deep + QStringLiteral("/lap.mp4");
  ASSERT_TRUE(QFile::copy(movie(), path));
  ASSERT_GT(engine.mediaFileType(path), 0);
  prompter.expect(PromptKind::Error, QStringLiteral("Error!"),
                  QStringLiteral("Unable to add media source. Error code -3"), Answer::Ok);
  EXPECT_FALSE(dropFile.drop(path, false).added);
  EXPECT_EQ(engine.sourceCount(), 0);
}

TEST_F(DropFileTest, FilesOfTheProgramsOwnAreSentWhereTheyBelong) {
  const QString project = folder + QStringLiteral("/race.vlp");
  const QString options = folder + QStringLiteral("/gauges.vllo");
  const QString config = folder + QStringLiteral("/columns.vllc");
  ASSERT_EQ(engine.addSource(QStringLiteral("saved")), 0);
  ASSERT_EQ(engine.saveProject(project), 0);
  VlLoggerOpt optionsRecord{};
  optionsRecord.Size = sizeof optionsRecord;
  ASSERT_EQ(LoggerExportOpts(&optionsRecord, options.toUtf8().constData()), 0);
  VlLoggerConf configRecord{};
  configRecord.Size = sizeof configRecord;
  ASSERT_EQ(LoggerExportConfig(&configRecord, config.toUtf8().constData()), 0);

  struct Case {
    const QString& path;
    int guess;
    const char* text;
  };
  const Case cases[] = {
      {project, 255, "Please use the File menu to load this project file."},
      {options, 253,
       "This is a datalogger options file that can be imported via the 'Datalogger Settings' "
       "screen."},
      {config, 254,
       "This is a datalogger input configuration profile that can be imported via the "
       "'Datalogger File Input Configuration' screen."},
  };
  ASSERT_EQ(engine.newProject(), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(engine.guessMediaFileType(c.path), c.guess);
    const uint32_t revision = engine.modelRevision();
    prompter.expect(PromptKind::Warning, QString(), QLatin1String(c.text), Answer::Ok);
    EXPECT_FALSE(dropFile.drop(c.path, false).added);
    EXPECT_EQ(prompter.pending(), 0u);
    EXPECT_EQ(engine.sourceCount(), 0);
    EXPECT_EQ(engine.modelRevision(), revision);
  }
}

TEST_F(DropFileTest, ADataloggersOwnFileOffersTheHelpPageOnExportingIt) {
  const QString logger = folder + QStringLiteral("/session.csv");
  ASSERT_TRUE(vlmaintest::WriteFile(
      logger, "This is the logger's own session file, not data exported from it.\n"));
  ASSERT_EQ(engine.guessMediaFileType(logger), 6);
  const QString question =
      QStringLiteral("Unrecognized or unsupported media file type: '") + logger +
      QStringLiteral(
          "'\n\nIt appears that you may be attempting to use a datalogger file. If "
          "so, you must use the datalogger's software to export the data into a "
          "compatible CSV formatted file.\n\nWould you like to see additional "
          "information on how to do this?");

  prompter.expect(PromptKind::YesNo, QString(), question, Answer::No);
  EXPECT_FALSE(dropFile.drop(logger, false).added);
  EXPECT_TRUE(opened.empty());

  prompter.expect(PromptKind::YesNo, QString(), question, Answer::Yes);
  EXPECT_FALSE(dropFile.drop(logger, false).added);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(docs + QStringLiteral("/HowTo-Datalogger.html")));
  EXPECT_TRUE(helpWarnings.empty());
  EXPECT_EQ(engine.sourceCount(), 0);
}

TEST_F(DropFileTest, DataloggerHelpWithoutAPathAsksForASupportedFile) {
  EXPECT_TRUE(DataloggerHelpText(QString()).startsWith(
      QStringLiteral("You must select a supported media file.\n\nIt appears that")));
}

TEST_F(DropFileTest, AFileNoModuleOpensIsNamedInTheWarning) {
  // The test engine has both media modules: the file itself is the
  // problem.
  const int status = engine.mediaLibraryStatus();
  ASSERT_EQ(status & 3, 3) << "status " << status;
  const QString unknown = folder + QStringLiteral("/notes.xyz");
  ASSERT_TRUE(vlmaintest::WriteFile(unknown, QByteArray(64, '\x5A')));
  const QString tiny = folder + QStringLiteral("/tiny.mp4");
  ASSERT_TRUE(vlmaintest::WriteFile(tiny, "short"));
  const QString missing = folder + QStringLiteral("/gone.mp4");
  // A quotation mark and blanks are part of the name shown.
  const QString quoted = folder + QStringLiteral("/ \"odd\" name .xyz");
  ASSERT_TRUE(vlmaintest::WriteFile(quoted, QByteArray(64, '\x5A')));

  for (const QString& path : {unknown, tiny, missing, quoted}) {
    SCOPED_TRACE(path.toStdString());
    prompter.expect(
        PromptKind::Warning, QString(),
        QStringLiteral("Unrecognized or unsupported media file type: '") + path + QLatin1Char('\''),
        Answer::Ok);
    EXPECT_FALSE(dropFile.drop(path, false).added);
    EXPECT_EQ(prompter.pending(), 0u);
  }
  EXPECT_EQ(engine.sourceCount(), 0);
}

}  // namespace
}  // namespace vlgui
