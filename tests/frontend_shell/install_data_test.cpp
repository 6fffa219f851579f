// The data installed for the desktop: the desktop entry passes the
// desktop's own validator, the project file type builds into a MIME
// database that recognises projects by name and by content, and the icon's
// PNG sizes are drawn from the committed SVG.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include "frontend/shell/icon/svg_subset.h"
#include "tests/frontend_shell/shell_test_support.h"

namespace vlgui {
namespace {

const QString kDataDir = QStringLiteral(VL_SHELL_DATA_DIR);
const QString kIconDir = QStringLiteral(VL_SHELL_ICON_DIR);

struct ToolRun {
  int exitCode = -1;
  QString output;
};

ToolRun RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) return {};
  return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

// The value of key in the desktop entry's main group.
QString DesktopValue(const QString& entry, const QString& key) {
  const QRegularExpression line(QStringLiteral("^%1=(.*)$").arg(QRegularExpression::escape(key)),
                                QRegularExpression::MultilineOption);
  return line.match(entry).captured(1);
}

// The type the MIME package defines.
QString PackagedMimeType() {
  QXmlStreamReader reader(vlshelltest::ReadFile(kDataDir + QStringLiteral("/velmora-project.xml")));
  while (reader.readNextStartElement()) {
    if (reader.name() == QLatin1String("mime-type"))
      return reader.attributes().value(QStringLiteral("type")).toString();
  }
  return {};
}

TEST(InstallDataTest, DesktopEntryIsValidAndOpensTheProjectType) {
  const QString path = kDataDir + QStringLiteral("/velmora.desktop");
  const ToolRun check = RunTool(QStringLiteral("desktop-file-validate"), {path});
  EXPECT_EQ(check.exitCode, 0);
  EXPECT_TRUE(check.output.trimmed().isEmpty()) << check.output.toStdString();

  const QString entry = QString::fromUtf8(vlshelltest::ReadFile(path));
  // The program is started with the file, and offered for the type the
  // MIME package installs, under the icon that is installed.
  EXPECT_EQ(DesktopValue(entry, QStringLiteral("Exec")), QStringLiteral("velmora %f"));
  const QString type = PackagedMimeType();
  ASSERT_FALSE(type.isEmpty());
  EXPECT_TRUE(DesktopValue(entry, QStringLiteral("MimeType")).split(QLatin1Char(';')).contains(type));
  EXPECT_EQ(DesktopValue(entry, QStringLiteral("Icon")), QStringLiteral("velmora"));
}

TEST(InstallDataTest, MimePackageBuildsADatabaseThatKnowsProjects) {
  // A MIME tree of the test's own, built by the desktop's own tool.
  const QString root = vlshelltest::FreshFolder("mime");
  ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/mime/packages")));
  ASSERT_TRUE(QFile::copy(kDataDir + QStringLiteral("/velmora-project.xml"),
                          root + QStringLiteral("/mime/packages/velmora-project.xml")));
  const ToolRun update = RunTool(QStringLiteral("update-mime-database"), {root + QStringLiteral("/mime")});
  ASSERT_EQ(update.exitCode, 0) << update.output.toStdString();

  const QString type = PackagedMimeType();
  const QString globs = QString::fromUtf8(vlshelltest::ReadFile(root + QStringLiteral("/mime/globs2")));
  EXPECT_TRUE(globs.contains(type + QStringLiteral(":*.vlp"))) << globs.toStdString();
  const QByteArray magic = vlshelltest::ReadFile(root + QStringLiteral("/mime/magic"));
  ASSERT_FALSE(magic.isEmpty());
  for (const char* signature : {"VLP1", "ZMQ1", "ZMQ2"}) EXPECT_TRUE(magic.contains(signature));

  // And Qt, reading that tree as a desktop would, tells projects apart by
  // name (either case) and by their first bytes.
  setenv("XDG_DATA_DIRS", root.toUtf8().constData(), 1);
  setenv("XDG_DATA_HOME", (root + QStringLiteral("/home")).toUtf8().constData(), 1);
  const QString files = vlshelltest::FreshFolder("typed");
  struct Case {
    const char* name;
    QByteArray content;
  } cases[] = {
      {"race.vlp", "not a project"},
      {"RACE.VLP", "not a project"},
      {"current", QByteArray("VLP1") + QByteArray(60, '\1')},
      {"older", QByteArray("ZMQ1") + QByteArray(60, '\1')},
      {"oldest", QByteArray("ZMQ2") + QByteArray(60, '\1')},
  };
  QMimeDatabase database;
  ASSERT_TRUE(database.mimeTypeForName(type).isValid());
  EXPECT_EQ(database.mimeTypeForName(type).comment(), QStringLiteral("Velmora project"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = files + QLatin1Char('/') + QLatin1String(c.name);
    ASSERT_TRUE(vlshelltest::WriteFile(path, c.content));
    EXPECT_EQ(database.mimeTypeForFile(path).name(), type);
  }
  unsetenv("XDG_DATA_DIRS");
  unsetenv("XDG_DATA_HOME");
}

TEST(InstallDataTest, IconSizesAreDrawnFromTheCommittedSvg) {
  const QByteArray svg = vlshelltest::ReadFile(kDataDir + QStringLiteral("/velmora.svg"));
  ASSERT_FALSE(svg.isEmpty());
  for (int size : {48, 256}) {
    SCOPED_TRACE(size);
    QImage png(kIconDir + QStringLiteral("/velmora-%1.png").arg(size));
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.size(), QSize(size, size));
    EXPECT_TRUE(png.hasAlphaChannel());
    // Transparent around the frame, opaque in the middle of the picture.
    EXPECT_EQ(png.pixelColor(0, size - 1).alpha(), 0);
    EXPECT_EQ(png.pixelColor(size / 2, size * 3 / 4).alpha(), 255);

    // The build drew this PNG from the SVG as it is now.
    const icon::SvgRender fresh = icon::RenderSvgSubset(svg, size);
    ASSERT_TRUE(fresh.error.isEmpty()) << fresh.error.toStdString();
    EXPECT_EQ(png.convertToFormat(QImage::Format_ARGB32),
              fresh.image.convertToFormat(QImage::Format_ARGB32));
  }
}

struct SvgCase {
  const char* label;
  const char* svg;
  const char* refusalNames;  // nullptr: drawn
};

const SvgCase kSvgCases[] = {
    {"rect and polygon",
     "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'><g>"
     "<rect x='0' y='0' width='5' height='10' fill='#ff0000'/>"
     "<polygon points='5,0 10,0 10,5' fill='#0000ff' stroke='none'/></g></svg>",
     nullptr},
    {"another element", "<svg viewBox='0 0 10 10'><circle cx='5' cy='5' r='2'/></svg>", "circle"},
    {"a transform", "<svg viewBox='0 0 10 10'><rect width='5' height='5' transform='rotate(4)'/></svg>",
     "transform"},
    {"a named colour", "<svg viewBox='0 0 10 10'><rect width='5' height='5' fill='red'/></svg>", "red"},
    {"no viewBox", "<svg width='10' height='10'><rect width='5' height='5'/></svg>", "viewBox"},
    {"odd points", "<svg viewBox='0 0 10 10'><polygon points='1,1 2,2 3'/></svg>", "points"},
    {"not SVG", "<html/>", "svg"},
};

TEST(InstallDataTest, SvgSubsetDrawsWhatItKnowsAndRefusesTheRest) {
  for (const SvgCase& c : kSvgCases) {
    SCOPED_TRACE(c.label);
    const icon::SvgRender render = icon::RenderSvgSubset(c.svg, 20);
    if (c.refusalNames) {
      EXPECT_TRUE(render.image.isNull());
      EXPECT_TRUE(render.error.contains(QLatin1String(c.refusalNames))) << render.error.toStdString();
      continue;
    }
    ASSERT_TRUE(render.error.isEmpty()) << render.error.toStdString();
    ASSERT_EQ(render.image.size(), QSize(20, 20));
    // The view box is scaled to the size: the rect fills the left half.
    EXPECT_EQ(render.image.pixelColor(4, 15), QColor(255, 0, 0));
    EXPECT_EQ(render.image.pixelColor(18, 2), QColor(0, 0, 255));
    EXPECT_EQ(render.image.pixelColor(15, 18).alpha(), 0);
  }
}

}  // namespace
}  // namespace vlgui
