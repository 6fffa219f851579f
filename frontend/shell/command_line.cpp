#include "frontend/shell/command_line.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>

namespace vlgui {
namespace {

constexpr int kUsageExitCode = 2;

// "scheme://..." with any scheme: only file:// names a file here.
bool LooksLikeUrl(const QString& argument) {
  static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
  return scheme.match(argument).hasMatch();
}

// The path joined to the current folder when relative, with "." steps and
// doubled separators dropped. ".." stays: going up past a symbolic link
// lands elsewhere than cutting the name would.
QString Absolute(const QString& path, const QString& currentFolder) {
  const QString joined =
      QDir::isAbsolutePath(path) ? path : currentFolder + QLatin1Char('/') + path;
  QStringList kept;
  for (const QString& step : joined.split(QLatin1Char('/'), Qt::SkipEmptyParts))
    if (step != QLatin1String(".")) kept << step;
  return QLatin1Char('/') + kept.join(QLatin1Char('/'));
}

CommandLine Failed(const QString& error) {
  CommandLine line;
  line.action = CommandLine::Action::Fail;
  line.error = error;
  return line;
}

}  // namespace

CommandLine ParseCommandLine(const QStringList& arguments, const QString& currentFolder) {
  bool help = false;
  bool version = false;
  QStringList files;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == QLatin1String("--help")) {
      help = true;
    } else if (argument == QLatin1String("--version")) {
      version = true;
    } else if (argument.startsWith(QLatin1Char('-'))) {
      return Failed(QStringLiteral("unknown option '%1'").arg(argument));
    } else if (argument.isEmpty()) {
      return Failed(QStringLiteral("an empty file name"));
    } else if (LooksLikeUrl(argument)) {
      const QUrl url(argument);
      const bool local = url.isValid() && url.isLocalFile() &&
                         (url.host().isEmpty() || url.host() == QLatin1String("localhost"));
      if (!local) return Failed(QStringLiteral("'%1' is not a local file").arg(argument));
      QUrl path = url;
      path.setHost({});
      files << path.toLocalFile();
    } else {
      files << argument;
    }
  }
  if (help) return {CommandLine::Action::ShowHelp, {}, {}};
  if (version) return {CommandLine::Action::ShowVersion, {}, {}};
  if (files.size() > 1) return Failed(QStringLiteral("only one file can be opened at a time"));
  CommandLine line;
  if (!files.isEmpty()) line.file = Absolute(files.front(), currentFolder);
  return line;
}

QString UsageText() {
  return QStringLiteral(
      "Usage: velmora [FILE]\n"
      "Starts Velmora. FILE, a project or a media file (or a file:// URL), is\n"
      "opened at start: a project is loaded, media is added as a source.\n"
      "\n"
      "  --help     show this help and exit\n"
      "  --version  show the version and exit\n");
}

CommandLineReply ReplyTo(const CommandLine& line, const QString& appVersion) {
  switch (line.action) {
    case CommandLine::Action::Run: return {};
    case CommandLine::Action::ShowHelp: return {true, 0, false, UsageText()};
    case CommandLine::Action::ShowVersion:
      return {true, 0, false, QStringLiteral("Velmora %1\n").arg(appVersion)};
    case CommandLine::Action::Fail:
      return {true, kUsageExitCode, true,
              QStringLiteral("velmora: %1\n\n").arg(line.error) + UsageText()};
  }
  return {};
}

}  // namespace vlgui
