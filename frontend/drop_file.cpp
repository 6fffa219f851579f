#include "frontend/drop_file.h"

#include <algorithm>

namespace vlgui {
namespace {

// AddSource's answers that the naming reacts to.
constexpr int kNameInUse = -3;
constexpr int kNameTooLong = -96;
constexpr int kTableFull = -97;

// Names hold at most 63 bytes of UTF-8 in the engine.
constexpr qsizetype kMaxNameBytes = 63;

// GuessMediaFileType's kinds of files that are not media.
constexpr int kGuessLogger = 6;
constexpr int kGuessLoggerOptions = 253;
constexpr int kGuessLoggerConfig = 254;
constexpr int kGuessProject = 255;

// MediaLibraryStatus's bits for the two modules that open media files.
constexpr int kWindowsMediaLoaded = 1;  // VLWM9.so
constexpr int kQuickTimeLoaded = 2;     // VLQT.so

// The "_Full" display position, where appended media plays.
constexpr int kFullPosition = 3;
constexpr int kOffsetTime = 2;  // GetSourceTimeParam's offset

const QString kErrorTitle = QStringLiteral("Error!");

// The text without its last character (a surrogate pair counts as one).
QString WithoutLastCharacter(const QString& text) {
  qsizetype cut = text.size() - 1;
  if (cut > 0 && text[cut].isLowSurrogate() && text[cut - 1].isHighSurrogate()) --cut;
  return text.left(std::max<qsizetype>(cut, 0));
}

// The longest start of text that the engine can hold as a name: what
// dropping one character at a time would come to, in one step, so that a
// long file name does not use up the tries.
QString CutToNameLength(QString text) {
  while (text.toUtf8().size() > kMaxNameBytes) text = WithoutLastCharacter(text);
  return text;
}

QString Numbered(const QString& base, int number) {
  return base + QStringLiteral(" (") + QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')) +
         QLatin1Char(')');
}

QString UnableToOpen(const QString& path) {
  return QStringLiteral("Unable to open media file: '") + path + QLatin1Char('\'');
}

QString UnsupportedType(const QString& path) {
  return QStringLiteral("Unrecognized or unsupported media file type: '") + path +
         QLatin1Char('\'');
}

}  // namespace

QString SourceBaseName(const QString& path) {
  const QString fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? fileName : fileName.left(dot);
}

SourceNaming AddSourceWithFreeName(const QString& baseName, int sourceCount,
                                   const std::function<int(const QString&)>& addSource) {
  SourceNaming naming;
  auto attempt = [&](const QString& name) {
    naming.name = name;
    ++naming.tries;
    naming.code = addSource(name);
    return naming.code;
  };

  // The file's own name, as much of it as fits.
  QString base = CutToNameLength(baseName);
  int tries = 1;
  while (attempt(base) == kNameTooLong && tries < kMaxNamingTries) {
    base = WithoutLastCharacter(base);
    ++tries;
  }
  if (naming.code != kNameInUse) return naming;

  // Taken: the name with a number, the first free one from the count up.
  int number = sourceCount + 1;
  for (tries = 0; tries < kMaxNamingTries; ++tries) {
    const int code = attempt(Numbered(base, number));
    if (code == kNameInUse) {
      ++number;
    } else if (code == kNameTooLong) {
      base = WithoutLastCharacter(base);
    } else {
      break;
    }
  }
  return naming;
}

QString UnsupportedMediaText(const QString& path, int mediaLibraryStatus) {
  const bool windowsMedia = (mediaLibraryStatus & kWindowsMediaLoaded) != 0;
  const bool quickTime = (mediaLibraryStatus & kQuickTimeLoaded) != 0;
  if (windowsMedia && quickTime) return UnsupportedType(path);
  QString hint;
  if (!windowsMedia && !quickTime) {
    hint = QStringLiteral(
        "The media modules VLQT.so and VLWM9.so are not installed, so most video and picture "
        "files and all Windows Media files cannot be opened.");
  } else if (windowsMedia) {
    hint = QStringLiteral(
        "The media module VLQT.so is not installed, so most video and picture files cannot be "
        "opened.");
  } else {
    hint = QStringLiteral(
        "The media module VLWM9.so is not installed, so Windows Media files (.wmv, .wma, .asf) "
        "cannot be opened.");
  }
  return UnableToOpen(path) + QLatin1Char('\n') + hint;
}

QString DataloggerHelpText(const QString& path) {
  const QString opening = path.isEmpty() ? QStringLiteral("You must select a supported media file.")
                                         : UnsupportedType(path);
  return opening + QStringLiteral("\n\n") +
         QStringLiteral("It appears that you may be attempting to use a datalogger file. ") +
         QStringLiteral("If so, you must use the datalogger's software to export the data ") +
         QStringLiteral("into a compatible CSV formatted file.") + QStringLiteral("\n\n") +
         QStringLiteral("Would you like to see additional information on how to do this?");
}

DropFile::DropFile(EngineApi& engine, Prompter& prompter, HelpPages& help)
    : engine_(engine), prompter_(prompter), help_(help) {}

DropResult DropFile::drop(const QString& path, bool appendNewMedia) {
  if (engine_.mediaFileType(path) > 0) return addSource(path, appendNewMedia);
  explainRefusal(path);
  return {};
}

DropResult DropFile::addSource(const QString& path, bool appendNewMedia) {
  // Where the project ends before this file is part of it.
  const int runLength = appendNewMedia ? engine_.runLength() : 0;

  const SourceNaming naming =
      AddSourceWithFreeName(SourceBaseName(path), engine_.sourceCount(),
                            [this](const QString& name) { return engine_.addSource(name); });
  if (naming.code == kTableFull) {
    prompter_.warn(QStringLiteral("You have reached the maximum number of media sources."));
    return {};
  }
  if (naming.code != 0) {
    prompter_.error(
        QStringLiteral("Unable to add media source. Error code ") + QString::number(naming.code),
        kErrorTitle);
    return {};
  }

  const int source = engine_.sourceIndex(naming.name);
  if (source < 0) {
    prompter_.error(
        QStringLiteral("Unable to get media source index. Error code ") + QString::number(source),
        kErrorTitle);
    return {};
  }
  // A path the project cannot hold (1,024 bytes or more) would leave a
  // source without its file: take the source back and say so.
  const int stored = engine_.setSourceFileName(source, path);
  if (stored != 0) {
    engine_.removeSource(naming.name);
    prompter_.error(
        QStringLiteral("Unable to add media source. Error code ") + QString::number(stored),
        kErrorTitle);
    return {};
  }
  if (appendNewMedia) placeAtEnd(source, runLength);
  return {true, source, naming.name};
}

void DropFile::placeAtEnd(int source, int runLength) {
  engine_.setSourceParam(source, VL_PARAM_OUTPUT_POSITION, kFullPosition);
  engine_.setSourceTimeParam(source, kOffsetTime,
                             engine_.timeStringFromValue(float(runLength) / 100.0f));
}

void DropFile::explainRefusal(const QString& path) {
  switch (engine_.guessMediaFileType(path)) {
    case kGuessProject:
      prompter_.warn(QStringLiteral("Please use the File menu to load this project file."));
      break;
    case kGuessLoggerOptions:
      prompter_.warn(
          QStringLiteral("This is a datalogger options file that can be imported via the "
                         "'Datalogger Settings' screen."));
      break;
    case kGuessLoggerConfig:
      prompter_.warn(
          QStringLiteral("This is a datalogger input configuration profile that can be "
                         "imported via the 'Datalogger File Input Configuration' screen."));
      break;
    case kGuessLogger:
      if (prompter_.askYesNo(DataloggerHelpText(path)) == Answer::Yes)
        help_.openPage(QString::fromLatin1(kDataloggerHelpPage));
      break;
    default:
      prompter_.warn(UnsupportedMediaText(path, engine_.mediaLibraryStatus()));
  }
}

}  // namespace vlgui
