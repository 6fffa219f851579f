// The per-user settings: each key's default, range and spelling in the
// file, and the list of recent project files.
#include "frontend/settings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <QSettings>

#include <functional>
#include <memory>
#include <string>

#include "tests/frontend/test_folder.h"
#include "tests/support/locale_guard.h"

namespace vlgui {
namespace {

// Each test gets a settings file of its own, in a fresh folder. Values are
// planted and inspected through a plain QSettings on the same file, as a
// hand edit would leave them.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = test::FreshFolder("settings");
    ASSERT_FALSE(folder_.isEmpty());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder_);
  }

  // A plain QSettings on the front end's file.
  static std::unique_ptr<QSettings> Raw() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("Velmora"), QStringLiteral("Velmora GUI"));
  }
  static bool Contains(const QString& key) { return Raw()->contains(key); }
  static QStringList KeysIn(const QString& group) {
    const auto raw = Raw();
    raw->beginGroup(group);
    return raw->childKeys();
  }
  static void Plant(const QString& key, const QString& value) {
    const auto raw = Raw();
    raw->setValue(key, value);
    raw->sync();
  }
  static void Forget(const QString& key) {
    const auto raw = Raw();
    raw->remove(key);
    raw->sync();
  }
  static QString Stored(const QString& key) { return Raw()->value(key).toString(); }
  // The file as it stands on disk.
  static QString FileText() {
    QFile file(Raw()->fileName());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
  }

  QString folder_;
};

struct IntKeyCase {
  const char* key;
  int fallback;
  long long lowest, highest;
  std::function<int(const Settings&)> read;
  std::function<void(Settings&, int)> write;
};

const IntKeyCase kIntKeys[] = {
    {"Preview/X", 640, 40, 1920, &Settings::previewWidth, &Settings::setPreviewWidth},
    {"Preview/Y", 480, 40, 1080, &Settings::previewHeight, &Settings::setPreviewHeight},
    {"Preview/Volume", 100, 0, 100, &Settings::previewVolume, &Settings::setPreviewVolume},
    {"Preview/Quality", 1, 0, 4, &Settings::previewQuality, &Settings::setPreviewQuality},
    {"Preview/AudioType", 4, 1, 4, &Settings::previewAudioType, &Settings::setPreviewAudioType},
    {"Preview/AudioRate", 22050, 8000, 48000, &Settings::previewAudioRate,
     &Settings::setPreviewAudioRate},
    {"Updates/LastCheck", 0, 0, 99991231, &Settings::lastUpdateCheck,
     &Settings::setLastUpdateCheck},
    {"Updates/Ignore", 0, 0, 2147483647, &Settings::ignoredRelease, &Settings::setIgnoredRelease},
};

QString Text(long long value) { return QString::number(value); }

TEST_F(SettingsTest, WholeNumberKeysKeepValuesInRangeAndDefaultOtherwise) {
  for (const IntKeyCase& c : kIntKeys) {
    SCOPED_TRACE(c.key);
    const QString key = QLatin1String(c.key);
    Forget(key);
    EXPECT_EQ(c.read(Settings()), c.fallback) << "missing";
    const long long middle = (c.lowest + c.highest) / 2;
    for (long long kept : {c.lowest, middle, c.highest}) {
      Plant(key, Text(kept));
      EXPECT_EQ(c.read(Settings()), kept);
    }
    Plant(key, QLatin1String(" ") + Text(c.highest) + QLatin1String(" "));
    EXPECT_EQ(c.read(Settings()), c.highest) << "blanks around the number";
    for (const QString& refused :
         {Text(c.lowest - 1), Text(c.highest + 1), QStringLiteral("abc"), QStringLiteral(""),
          Text(c.lowest) + QLatin1String(".5"), Text(c.lowest) + QLatin1String("px"),
          QStringLiteral("nan"), QStringLiteral("1e999")}) {
      Plant(key, refused);
      EXPECT_EQ(c.read(Settings()), c.fallback) << "stored \"" << refused.toStdString() << "\"";
    }
  }
}

TEST_F(SettingsTest, WholeNumbersAreWrittenAsDecimalTextAndReadBack) {
  vltest::LocaleGuard german("de_DE.UTF-8");
  ASSERT_TRUE(german.active());
  for (const IntKeyCase& c : kIntKeys) {
    SCOPED_TRACE(c.key);
    const int value = static_cast<int>(c.highest - (c.highest - c.lowest) / 3);
    {
      Settings settings;
      c.write(settings, value);
    }
    EXPECT_EQ(Stored(QLatin1String(c.key)), Text(value));
    EXPECT_EQ(c.read(Settings()), value);
  }
}

TEST_F(SettingsTest, FrameRateTakesFractionsWithinItsRange) {
  struct Case {
    const char* stored;
    float read;
  } cases[] = {{"1", 1.0f},   {"30", 30.0f}, {"29.97", 29.97f}, {"12,5", 12.5f},
               {"0.99", 30.0f}, {"30.01", 30.0f}, {"0", 30.0f}, {"-24", 30.0f},
               {"fast", 30.0f}, {"", 30.0f}};
  for (const Case& c : cases) {
    Plant(QStringLiteral("Preview/FPS"), QString::fromLatin1(c.stored));
    EXPECT_FLOAT_EQ(Settings().previewFps(), c.read) << "stored \"" << c.stored << "\"";
  }
  Forget(QStringLiteral("Preview/FPS"));
  EXPECT_FLOAT_EQ(Settings().previewFps(), 30.0f);
}

TEST_F(SettingsTest, FractionsAreWrittenWithAPointWhateverTheLocale) {
  vltest::LocaleGuard german("de_DE.UTF-8");
  ASSERT_TRUE(german.active());
  const QLocale previous;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  {
    Settings settings;
    settings.setPreviewFps(29.97f);
    settings.setPreviewWidth(1024);
    settings.setUseTimer(true);
    settings.sync();
  }
  QLocale::setDefault(previous);
  const QString file = FileText();
  EXPECT_TRUE(file.contains(QLatin1String("FPS=29.97"))) << file.toStdString();
  EXPECT_TRUE(file.contains(QLatin1String("X=1024"))) << file.toStdString();
  EXPECT_TRUE(file.contains(QLatin1String("UseTimer=-1"))) << file.toStdString();
  EXPECT_TRUE(file.contains(QLatin1String("[Preview]"))) << file.toStdString();
  EXPECT_FLOAT_EQ(Settings().previewFps(), 29.97f);
}

struct FlagCase {
  const char* key;
  std::function<bool(const Settings&)> read;
  // What each stored text reads as; "missing" is the default.
  bool missing, minusOne, zero, one, two, junk;
};

const FlagCase kFlags[] = {
    // Only a value above 0 turns true full screen on.
    {"Preview/RealFullScreen", &Settings::realFullScreen, false, false, false, true, true, false},
    // Any non-zero value means "Conserve CPU".
    {"Preview/UseTimer", &Settings::useTimer, true, true, false, true, true, true},
    // Only exactly 1 asks for the update check.
    {"Main/AutoUpdate", &Settings::autoUpdate, true, false, false, true, false, true},
    {"Main/ShowWizardMenuOnLaunch", &Settings::showWizardMenuOnLaunch, true, false, false, true,
     true, true},
};

TEST_F(SettingsTest, OnOffKeysReadByTheirOwnRule) {
  for (const FlagCase& c : kFlags) {
    SCOPED_TRACE(c.key);
    const QString key = QLatin1String(c.key);
    Forget(key);
    EXPECT_EQ(c.read(Settings()), c.missing) << "missing";
    const std::pair<const char*, bool> stored[] = {
        {"-1", c.minusOne}, {"0", c.zero}, {"1", c.one}, {"2", c.two}, {"yes", c.junk}};
    for (const auto& [text, on] : stored) {
      Plant(key, QString::fromLatin1(text));
      EXPECT_EQ(c.read(Settings()), on) << "stored \"" << text << "\"";
    }
  }
}

TEST_F(SettingsTest, OnOffKeysWriteWhatTheyReadBack) {
  struct Case {
    const char* key;
    std::function<bool(const Settings&)> read;
    std::function<void(Settings&, bool)> write;
    const char* onText;
  } cases[] = {
      {"Preview/RealFullScreen", &Settings::realFullScreen, &Settings::setRealFullScreen, "1"},
      {"Preview/UseTimer", &Settings::useTimer, &Settings::setUseTimer, "-1"},
      {"Main/ShowWizardMenuOnLaunch", &Settings::showWizardMenuOnLaunch,
       &Settings::setShowWizardMenuOnLaunch, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    for (bool on : {true, false}) {
      {
        Settings settings;
        c.write(settings, on);
      }
      EXPECT_EQ(Stored(QLatin1String(c.key)), on ? QLatin1String(c.onText) : QLatin1String("0"));
      EXPECT_EQ(c.read(Settings()), on);
    }
  }
}

// The preview settings dialog ticks "Conserve CPU" from the stored flag and
// writes the box's state on OK: a flag stored either way survives any
// number of OKs (a rule that ticked only values above 0 cleared "-1").
TEST_F(SettingsTest, ConserveCpuSurvivesRepeatedSaving) {
  struct Case {
    const char* stored;
    bool ticked;
    const char* written;
  } cases[] = {{"-1", true, "-1"}, {"0", false, "0"}, {"1", true, "-1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Plant(QStringLiteral("Preview/UseTimer"), QString::fromLatin1(c.stored));
    for (int ok = 0; ok < 3; ++ok) {
      Settings settings;
      const bool box = settings.useTimer();
      EXPECT_EQ(box, c.ticked) << "after " << ok << " saves";
      settings.setUseTimer(box);
      settings.sync();
      EXPECT_EQ(Stored(QStringLiteral("Preview/UseTimer")), QLatin1String(c.written));
    }
  }
}

QStringList Paths(std::initializer_list<const char*> names) {
  QStringList paths;
  for (const char* name : names) paths.append(QLatin1String("/projects/") + QLatin1String(name));
  return paths;
}

TEST_F(SettingsTest, RecentFilesListTheNewestFirstWithoutRepeats) {
  Settings settings;
  EXPECT_TRUE(settings.recentFiles().isEmpty());
  for (const QString& path : Paths({"a.vlp", "b.vlp", "c.vlp"})) settings.addRecentFile(path);
  EXPECT_EQ(settings.recentFiles(), Paths({"c.vlp", "b.vlp", "a.vlp"}));
  settings.addRecentFile(Paths({"a.vlp"})[0]);
  EXPECT_EQ(settings.recentFiles(), Paths({"a.vlp", "c.vlp", "b.vlp"}));
  // File names compare exactly: another case is another file.
  settings.addRecentFile(QStringLiteral("/projects/A.vlp"));
  EXPECT_EQ(settings.recentFiles().size(), 4);
  settings.addRecentFile(QString());
  EXPECT_EQ(settings.recentFiles().size(), 4);
  settings.sync();
  EXPECT_EQ(Stored(QStringLiteral("Recent/File1")), QStringLiteral("/projects/A.vlp"));
  EXPECT_EQ(Stored(QStringLiteral("Recent/File4")), QStringLiteral("/projects/b.vlp"));
  EXPECT_EQ(Settings().recentFiles(), settings.recentFiles());
}

TEST_F(SettingsTest, RecentFilesKeepTheEightNewest) {
  Settings settings;
  QStringList added;
  for (int i = 1; i <= 11; ++i) {
    const QString path = QStringLiteral("/projects/lap %1.vlp").arg(i);
    settings.addRecentFile(path);
    added.prepend(path);
  }
  EXPECT_EQ(settings.recentFiles(), added.mid(0, 8));
  settings.sync();
  EXPECT_EQ(KeysIn(QStringLiteral("Recent")).size(), 8);
}

TEST_F(SettingsTest, RemovingARecentFileClosesTheGap) {
  Settings settings;
  for (const QString& path : Paths({"a.vlp", "b.vlp", "c.vlp"})) settings.addRecentFile(path);
  settings.removeRecentFile(Paths({"b.vlp"})[0]);
  settings.removeRecentFile(QStringLiteral("/projects/never-listed.vlp"));
  EXPECT_EQ(settings.recentFiles(), Paths({"c.vlp", "a.vlp"}));
  settings.sync();
  EXPECT_EQ(Stored(QStringLiteral("Recent/File2")), Paths({"a.vlp"})[0]);
  EXPECT_FALSE(Contains(QStringLiteral("Recent/File3")));

  settings.clearRecentFiles();
  settings.sync();
  EXPECT_TRUE(settings.recentFiles().isEmpty());
  EXPECT_TRUE(KeysIn(QStringLiteral("Recent")).isEmpty());
}

TEST_F(SettingsTest, RecentFilesReadAHandEditedListInOrder) {
  Plant(QStringLiteral("Recent/File1"), QStringLiteral("/p/one.vlp"));
  Plant(QStringLiteral("Recent/File3"), QStringLiteral("/p/My Laps, 2024/two.vlp"));
  Plant(QStringLiteral("Recent/File4"), QStringLiteral("/p/one.vlp"));
  Plant(QStringLiteral("Recent/File8"), QStringLiteral("/p/three.vlp"));
  Plant(QStringLiteral("Recent/File9"), QStringLiteral("/p/beyond.vlp"));
  EXPECT_EQ(Settings().recentFiles(),
            QStringList({QStringLiteral("/p/one.vlp"), QStringLiteral("/p/My Laps, 2024/two.vlp"),
                         QStringLiteral("/p/three.vlp")}));
}

}  // namespace
}  // namespace vlgui
