#include "frontend/shell/help_pages.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace vlgui {

WebAddresses BuildWebAddresses() {
  return {QStringLiteral(VL_WEB_SITE_URL), QStringLiteral(VL_DOWNLOAD_URL)};
}

bool HelpPages::DesktopOpener(const QUrl& url) { return QDesktopServices::openUrl(url); }

HelpPages::HelpPages(Warner warn, Opener open, WebAddresses web)
    : warn_(std::move(warn)), open_(std::move(open)), web_(std::move(web)) {}

QString HelpPages::docsFolder() {
  const QString chosen = qEnvironmentVariable("VELMORA_DOCS_DIR");
  if (!chosen.isEmpty()) return chosen;
  // The program's own folder, wherever it was started from.
  const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  return QDir::cleanPath(QFileInfo(program).absolutePath() +
                         QStringLiteral("/../share/velmora/docs"));
}

bool HelpPages::openPage(const QString& page) {
  const QString path = QDir(docsFolder()).filePath(page);
  // Page names are the program's own, but a name with a folder in it
  // would reach outside the docs.
  const bool plainName = !page.isEmpty() && QFileInfo(page).fileName() == page &&
                         page != QLatin1String("..") && page != QLatin1String(".");
  if (!plainName || !QFileInfo(path).isFile()) {
    warn_(QStringLiteral("Unable to find the help page '%1'.\nPlease make sure this product is "
                         "installed correctly.")
              .arg(path));
    return false;
  }
  if (!open_(QUrl::fromLocalFile(path))) {
    warn_(QStringLiteral("Unable to open the help page '%1'.").arg(path));
    return false;
  }
  return true;
}

bool HelpPages::openWebSite() { return openAddress(web_.site); }

bool HelpPages::openDownloadPage() { return openAddress(web_.download); }

bool HelpPages::openAddress(const QString& address) {
  if (address.isEmpty()) return false;
  const QUrl url(address, QUrl::StrictMode);
  if (!url.isValid() || !open_(url)) {
    warn_(QStringLiteral("Unable to open '%1'.").arg(address));
    return false;
  }
  return true;
}

}  // namespace vlgui
