// The front end's per-user settings: an INI file kept by QSettings under
// the organisation "Velmora" and the application "Velmora GUI". Each key
// has one typed reader that gives the key's default when the value is
// missing, unreadable or out of its range, so a hand-edited or damaged
// file can never put the preview into a state it cannot take. Numbers are
// written as plain decimal text, whatever the user's locale.
#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>

namespace vlgui {

class Settings {
 public:
  // The most recent project files kept ("Recent"/"File1" to "File8").
  static constexpr int kMaxRecentFiles = 8;

  // The user's settings file.
  Settings();
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  // "Preview": the picture's size in pixels (640 x 480 unless set).
  int previewWidth() const;
  void setPreviewWidth(int pixels);
  int previewHeight() const;
  void setPreviewHeight(int pixels);
  // Preview volume in percent.
  int previewVolume() const;
  void setPreviewVolume(int percent);
  // The rescale quality, 0 to 4.
  int previewQuality() const;
  void setPreviewQuality(int quality);
  // True full screen: the engine renders at the screen's size.
  bool realFullScreen() const;
  void setRealFullScreen(bool on);
  // Frames per second of a preview, 1 to 30.
  float previewFps() const;
  void setPreviewFps(float fps);
  // 1 8-bit mono, 2 8-bit stereo, 3 16-bit mono, 4 16-bit stereo.
  int previewAudioType() const;
  void setPreviewAudioType(int type);
  // Sample rate in Hz, 8000 to 48000.
  int previewAudioRate() const;
  void setPreviewAudioRate(int hertz);
  // "Conserve CPU": the preview paces frames by a timer. Stored as "-1"
  // or "0"; any non-zero number reads as on, so a stored "1" counts too
  // and saving the flag unchanged never turns it off.
  bool useTimer() const;
  void setUseTimer(bool on);

  // "Main": check for updates when the window first shows (only a stored
  // 1 means yes; the front end never writes it).
  bool autoUpdate() const;
  // Show the wizard menu at start when no file was given.
  bool showWizardMenuOnLaunch() const;
  void setShowWizardMenuOnLaunch(bool on);

  // "Updates": the day of the last automatic check, as year * 10000 +
  // month * 100 + day (0: never), and the release the user declined.
  int lastUpdateCheck() const;
  void setLastUpdateCheck(int day);
  int ignoredRelease() const;
  void setIgnoredRelease(int release);

  // "Recent": project files, most recent first, at most kMaxRecentFiles.
  // Adding a file already listed moves it to the top. Paths compare
  // exactly, as file names do.
  QStringList recentFiles() const;
  void addRecentFile(const QString& path);
  void removeRecentFile(const QString& path);
  void clearRecentFiles();

  // Writes pending changes to the file now (QSettings otherwise writes
  // them later, and at the latest when this object goes).
  void sync();

 private:
  void writeRecentFiles(const QStringList& files);

  QSettings store_;
};

}  // namespace vlgui
