#include "frontend/settings.h"

#include <QVariant>

#include <cmath>
#include <optional>

#include "frontend/win32_code.h"

namespace vlgui {
namespace {

// A whole number kept under "section/key": the default stands for a
// value that is missing, unreadable, fractional or outside lowest to
// highest.
struct IntKey {
  const char* path;
  int fallback;
  int lowest;
  int highest;
};

constexpr IntKey kPreviewWidth{"Preview/X", 640, 40, 1920};
constexpr IntKey kPreviewHeight{"Preview/Y", 480, 40, 1080};
constexpr IntKey kPreviewVolume{"Preview/Volume", 100, 0, 100};
constexpr IntKey kPreviewQuality{"Preview/Quality", 1, 0, 4};
constexpr IntKey kPreviewAudioType{"Preview/AudioType", 4, 1, 4};
constexpr IntKey kPreviewAudioRate{"Preview/AudioRate", 22050, 8000, 48000};
constexpr IntKey kLastUpdateCheck{"Updates/LastCheck", 0, 0, 99991231};
constexpr IntKey kIgnoredRelease{"Updates/Ignore", 0, 0, 2147483647};

// A decimal number, as IntKey but fractions allowed.
struct FloatKey {
  const char* path;
  float fallback;
  float lowest;
  float highest;
};

constexpr FloatKey kPreviewFps{"Preview/FPS", 30.0f, 1.0f, 30.0f};

// An on/off setting kept as a number: which numbers mean on differs by
// key; a missing or unreadable value is the default.
enum class OnWhen { AboveZero, NotZero, ExactlyOne };
struct FlagKey {
  const char* path;
  bool fallback;
  OnWhen rule;
};

constexpr FlagKey kRealFullScreen{"Preview/RealFullScreen", false, OnWhen::AboveZero};
constexpr FlagKey kUseTimer{"Preview/UseTimer", true, OnWhen::NotZero};
constexpr FlagKey kAutoUpdate{"Main/AutoUpdate", true, OnWhen::ExactlyOne};
constexpr FlagKey kShowWizardMenu{"Main/ShowWizardMenuOnLaunch", true, OnWhen::AboveZero};

constexpr const char* kRecentGroup = "Recent";

// How each flag is written: "Conserve CPU" as "-1" for on, the others as
// "1".
constexpr QLatin1String kOn("1");
constexpr QLatin1String kOff("0");
constexpr QLatin1String kTimerOn("-1");

QString RecentKey(int number) { return QStringLiteral("File%1").arg(number); }

// The stored text. QSettings reads an unquoted value with commas as a
// list; joined again, it is the text as it stands in the file.
QString StoredText(const QSettings& store, const QString& path) {
  const QVariant value = store.value(path);
  if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(QLatin1Char(','));
  return value.toString();
}

std::optional<double> StoredNumber(const QSettings& store, const char* path) {
  return ReadWholeNumber(StoredText(store, QLatin1String(path)).toUtf8().toStdString());
}

int Read(const QSettings& store, const IntKey& key) {
  const std::optional<double> number = StoredNumber(store, key.path);
  if (!number || *number != std::floor(*number) || *number < key.lowest || *number > key.highest)
    return key.fallback;
  return static_cast<int>(*number);
}

float Read(const QSettings& store, const FloatKey& key) {
  const std::optional<double> number = StoredNumber(store, key.path);
  if (!number || *number < key.lowest || *number > key.highest) return key.fallback;
  return static_cast<float>(*number);
}

bool Read(const QSettings& store, const FlagKey& key) {
  const std::optional<double> number = StoredNumber(store, key.path);
  if (!number) return key.fallback;
  switch (key.rule) {
    case OnWhen::AboveZero: return *number > 0;
    case OnWhen::NotZero: return *number != 0;
    case OnWhen::ExactlyOne: return *number == 1;
  }
  return key.fallback;
}

void Write(QSettings& store, const char* path, const QString& text) {
  store.setValue(QLatin1String(path), text);
}

}  // namespace

Settings::Settings()
    : store_(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmora"),
             QStringLiteral("Velmora GUI")) {}

int Settings::previewWidth() const { return Read(store_, kPreviewWidth); }
void Settings::setPreviewWidth(int pixels) { Write(store_, kPreviewWidth.path, NumberText(pixels)); }

int Settings::previewHeight() const { return Read(store_, kPreviewHeight); }
void Settings::setPreviewHeight(int pixels) {
  Write(store_, kPreviewHeight.path, NumberText(pixels));
}

int Settings::previewVolume() const { return Read(store_, kPreviewVolume); }
void Settings::setPreviewVolume(int percent) {
  Write(store_, kPreviewVolume.path, NumberText(percent));
}

int Settings::previewQuality() const { return Read(store_, kPreviewQuality); }
void Settings::setPreviewQuality(int quality) {
  Write(store_, kPreviewQuality.path, NumberText(quality));
}

bool Settings::realFullScreen() const { return Read(store_, kRealFullScreen); }
void Settings::setRealFullScreen(bool on) { Write(store_, kRealFullScreen.path, on ? kOn : kOff); }

float Settings::previewFps() const { return Read(store_, kPreviewFps); }
void Settings::setPreviewFps(float fps) { Write(store_, kPreviewFps.path, NumberText(fps)); }

int Settings::previewAudioType() const { return Read(store_, kPreviewAudioType); }
void Settings::setPreviewAudioType(int type) {
  Write(store_, kPreviewAudioType.path, NumberText(type));
}

int Settings::previewAudioRate() const { return Read(store_, kPreviewAudioRate); }
void Settings::setPreviewAudioRate(int hertz) {
  Write(store_, kPreviewAudioRate.path, NumberText(hertz));
}

bool Settings::useTimer() const { return Read(store_, kUseTimer); }
void Settings::setUseTimer(bool on) { Write(store_, kUseTimer.path, on ? kTimerOn : kOff); }

bool Settings::autoUpdate() const { return Read(store_, kAutoUpdate); }

bool Settings::showWizardMenuOnLaunch() const { return Read(store_, kShowWizardMenu); }
void Settings::setShowWizardMenuOnLaunch(bool on) {
  Write(store_, kShowWizardMenu.path, on ? kOn : kOff);
}

int Settings::lastUpdateCheck() const { return Read(store_, kLastUpdateCheck); }
void Settings::setLastUpdateCheck(int day) { Write(store_, kLastUpdateCheck.path, NumberText(day)); }

int Settings::ignoredRelease() const { return Read(store_, kIgnoredRelease); }
void Settings::setIgnoredRelease(int release) {
  Write(store_, kIgnoredRelease.path, NumberText(release));
}

QStringList Settings::recentFiles() const {
  QStringList files;
  for (int number = 1; number <= kMaxRecentFiles; ++number) {
    const QString key = QLatin1String(kRecentGroup) + QLatin1Char('/') + RecentKey(number);
    const QString path = StoredText(store_, key);
    // A hand-edited list may have gaps or repeats: keep the first of each.
    if (!path.isEmpty() && !files.contains(path)) files.append(path);
  }
  return files;
}

void Settings::addRecentFile(const QString& path) {
  if (path.isEmpty()) return;
  QStringList files = recentFiles();
  files.removeAll(path);
  files.prepend(path);
  writeRecentFiles(files.mid(0, kMaxRecentFiles));
}

void Settings::removeRecentFile(const QString& path) {
  QStringList files = recentFiles();
  if (files.removeAll(path) > 0) writeRecentFiles(files);
}

void Settings::clearRecentFiles() { writeRecentFiles({}); }

void Settings::writeRecentFiles(const QStringList& files) {
  store_.beginGroup(QLatin1String(kRecentGroup));
  for (int number = 1; number <= kMaxRecentFiles; ++number) {
    if (number <= files.size())
      store_.setValue(RecentKey(number), files[number - 1]);
    else
      store_.remove(RecentKey(number));
  }
  store_.endGroup();
}

void Settings::sync() { store_.sync(); }

}  // namespace vlgui
