// The help pages and web addresses: which file URL a page opens, the
// warning for a page that is not there, where the docs folder is, and the
// web addresses the menu shows only when set.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <vector>

#include "frontend/shell/help_pages.h"
#include "tests/frontend_shell/shell_test_support.h"

namespace vlgui {
namespace {

class HelpPagesTest : public testing::Test {
 protected:
  void SetUp() override {
    docs = vlshelltest::FreshFolder("docs");
    ASSERT_FALSE(docs.isEmpty());
    for (const char* page : {"index.html", "Main.html", "HowTo-Datalogger.html"})
      ASSERT_TRUE(vlshelltest::WriteFile(docs + QLatin1Char('/') + QLatin1String(page), "<html/>"));
    setenv("VELMORA_DOCS_DIR", docs.toUtf8().constData(), 1);
  }
  void TearDown() override { unsetenv("VELMORA_DOCS_DIR"); }

  HelpPages pages(WebAddresses web = {}) {
    return HelpPages([this](const QString& text) { warnings.push_back(text); },
                     [this](const QUrl& url) {
                       opened.push_back(url);
                       return openerWorks;
                     },
                     std::move(web));
  }

  QString docs;
  std::vector<QUrl> opened;
  std::vector<QString> warnings;
  bool openerWorks = true;
};

TEST_F(HelpPagesTest, APageOpensAsTheFileUrlOfItsCopyInTheDocsFolder) {
  HelpPages help = pages();
  for (const char* page : {"index.html", "Main.html", "HowTo-Datalogger.html"}) {
    SCOPED_TRACE(page);
    opened.clear();
    EXPECT_TRUE(help.openPage(QLatin1String(page)));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].isLocalFile());
    EXPECT_EQ(opened[0].toLocalFile(), docs + QLatin1Char('/') + QLatin1String(page));
  }
  EXPECT_TRUE(warnings.empty());
}

TEST_F(HelpPagesTest, APageThatIsNotThereWarnsInsteadOfOpening) {
  // A page outside the docs folder, reachable only by a path in the name.
  ASSERT_TRUE(vlshelltest::WriteFile(docs + QStringLiteral("/../outside.html"), "<html/>"));
  HelpPages help = pages();
  struct Case {
    const char* page;
  } cases[] = {{"Missing.html"}, {"../outside.html"}, {""}, {"main.html"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    warnings.clear();
    EXPECT_FALSE(help.openPage(QLatin1String(c.page)));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].contains(docs)) << warnings[0].toStdString();
  }
  EXPECT_TRUE(opened.empty());
}

TEST_F(HelpPagesTest, AnOpenerThatFailsIsReported) {
  openerWorks = false;
  HelpPages help = pages({QStringLiteral("https://example.org/"), QString()});
  EXPECT_FALSE(help.openPage(QStringLiteral("index.html")));
  EXPECT_FALSE(help.openWebSite());
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_EQ(warnings.size(), 2u);
}

TEST_F(HelpPagesTest, TheEnvironmentNamesTheDocsFolderElseItIsBesideTheProgram) {
  EXPECT_EQ(HelpPages::docsFolder(), docs);

  unsetenv("VELMORA_DOCS_DIR");
  const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  const QDir programFolder = QFileInfo(program).absoluteDir();
  EXPECT_EQ(HelpPages::docsFolder(),
            QDir::cleanPath(programFolder.absolutePath() + QStringLiteral("/../share/velmora/docs")));
  EXPECT_FALSE(HelpPages::docsFolder().contains(QStringLiteral("..")));

  // An empty variable counts as unset.
  setenv("VELMORA_DOCS_DIR", "", 1);
  EXPECT_TRUE(HelpPages::docsFolder().endsWith(QStringLiteral("/share/velmora/docs")));
}

struct WebCase {
  const char* label;
  WebAddresses web;
};

const WebCase kWebCases[] = {
    {"none", {}},
    {"site only", {QStringLiteral("https://example.org/velmora/"), {}}},
    {"download only", {{}, QStringLiteral("https://example.org/velmora/download?os=linux")}},
    {"both", {QStringLiteral("https://example.org/"), QStringLiteral("https://example.org/get")}},
};

TEST_F(HelpPagesTest, WebAddressesAreOfferedAndOpenedOnlyWhenSet) {
  for (const WebCase& c : kWebCases) {
    SCOPED_TRACE(c.label);
    opened.clear();
    HelpPages help = pages(c.web);
    EXPECT_EQ(help.hasWebSite(), !c.web.site.isEmpty());
    EXPECT_EQ(help.hasDownloadPage(), !c.web.download.isEmpty());
    EXPECT_EQ(help.openWebSite(), !c.web.site.isEmpty());
    EXPECT_EQ(help.openDownloadPage(), !c.web.download.isEmpty());
    std::vector<QUrl> expected;
    if (!c.web.site.isEmpty()) expected.push_back(QUrl(c.web.site));
    if (!c.web.download.isEmpty()) expected.push_back(QUrl(c.web.download));
    EXPECT_EQ(opened, expected);
  }
  EXPECT_TRUE(warnings.empty());
}

TEST_F(HelpPagesTest, TheBuildsAddressesAreTheConfiguredOnes) {
  // What this tree was configured with (by default nothing) reaches the
  // library, and an empty address is reported unset.
  const WebAddresses built = BuildWebAddresses();
  EXPECT_EQ(built.site, QStringLiteral(VL_TEST_WEB_SITE_URL));
  EXPECT_EQ(built.download, QStringLiteral(VL_TEST_DOWNLOAD_URL));
  HelpPages help = pages(built);
  EXPECT_EQ(help.hasWebSite(), !QStringLiteral(VL_TEST_WEB_SITE_URL).isEmpty());
  EXPECT_EQ(help.hasDownloadPage(), !QStringLiteral(VL_TEST_DOWNLOAD_URL).isEmpty());
}

}  // namespace
}  // namespace vlgui
