// Opens the local help pages and the web site with the desktop's own
// handler for them (QDesktopServices): a file URL or a web address, never
// a shell command built from text.
//
// The pages live in <program folder>/../share/velmora/docs, which is where
// installing puts them; VELMORA_DOCS_DIR names another folder (the tests
// use it). The web site and download addresses are chosen when the program
// is built (VL_WEB_SITE_URL and VL_DOWNLOAD_URL); an empty one means the
// menu leaves its item out.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace vlgui {

struct WebAddresses {
  QString site;
  QString download;
};

// The addresses this build was configured with (either may be empty).
WebAddresses BuildWebAddresses();

class HelpPages {
 public:
  // Hands a URL to the desktop; false when it could not.
  using Opener = std::function<bool(const QUrl& url)>;
  // Tells the user what could not be opened (a warning box).
  using Warner = std::function<void(const QString& text)>;

  static bool DesktopOpener(const QUrl& url);

  explicit HelpPages(Warner warn, Opener open = &HelpPages::DesktopOpener,
                     WebAddresses web = BuildWebAddresses());

  // VELMORA_DOCS_DIR when set, else the folder beside the program.
  static QString docsFolder();

  // Opens a page of the docs folder by file name ("index.html",
  // "Main.html", "HowTo-Datalogger.html"). A page that is not there, or a
  // name that is not a plain file name, gives a warning instead.
  bool openPage(const QString& page);

  bool hasWebSite() const { return !web_.site.isEmpty(); }
  bool hasDownloadPage() const { return !web_.download.isEmpty(); }
  // False, without opening anything, when the address is not set.
  bool openWebSite();
  bool openDownloadPage();

 private:
  bool openAddress(const QString& address);

  Warner warn_;
  Opener open_;
  WebAddresses web_;
};

}  // namespace vlgui
