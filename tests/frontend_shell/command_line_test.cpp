// The program's command line, as a table of argument lists and what each
// asks for, and the text and exit code the caller is told to give.
#include <gtest/gtest.h>

#include <QStringList>

#include "engine/api/velmora.h"
#include "frontend/shell/command_line.h"

namespace vlgui {
namespace {

using Action = CommandLine::Action;

struct ArgumentCase {
  const char* label;
  QStringList arguments;  // after the program's name
  Action action;
  QString file;             // for Run
  const char* errorNames;  // for Fail: a text the error must name
};

const QString kHere = QStringLiteral("/home/driver/races");

const ArgumentCase kCases[] = {
    {"nothing", {}, Action::Run, {}, nullptr},
    {"help", {QStringLiteral("--help")}, Action::ShowHelp, {}, nullptr},
    {"version", {QStringLiteral("--version")}, Action::ShowVersion, {}, nullptr},
    {"help wins over a file", {QStringLiteral("a.vlp"), QStringLiteral("--help")}, Action::ShowHelp,
     {}, nullptr},
    {"relative path", {QStringLiteral("lap 1.vlp")}, Action::Run, kHere + QStringLiteral("/lap 1.vlp"),
     nullptr},
    {"dot steps dropped, parent steps kept", {QStringLiteral("./clips//../onboard.MP4")}, Action::Run,
     kHere + QStringLiteral("/clips/../onboard.MP4"), nullptr},
    {"absolute path", {QStringLiteral("/media/usb/Race.VLP")}, Action::Run,
     QStringLiteral("/media/usb/Race.VLP"), nullptr},
    {"file URL with an escaped blank", {QStringLiteral("file:///tmp/My%20Race.vlp")}, Action::Run,
     QStringLiteral("/tmp/My Race.vlp"), nullptr},
    {"file URL of localhost", {QStringLiteral("file://localhost/tmp/r%C3%A9sum%C3%A9.vlp")},
     Action::Run, QStringLiteral("/tmp/résumé.vlp"), nullptr},
    {"two files", {QStringLiteral("a.vlp"), QStringLiteral("b.vlp")}, Action::Fail, {}, "one file"},
    {"unknown long option", {QStringLiteral("--fullscreen")}, Action::Fail, {}, "--fullscreen"},
    {"unknown short option", {QStringLiteral("-v")}, Action::Fail, {}, "-v"},
    {"option after a file", {QStringLiteral("a.vlp"), QStringLiteral("--bogus")}, Action::Fail, {},
     "--bogus"},
    {"web address", {QStringLiteral("https://example.org/a.vlp")}, Action::Fail, {},
     "https://example.org/a.vlp"},
    {"file URL of another host", {QStringLiteral("file://server/share/a.vlp")}, Action::Fail, {},
     "file://server/share/a.vlp"},
    {"empty argument", {QString()}, Action::Fail, {}, "empty"},
};

TEST(CommandLineTest, ArgumentsGiveTheirActionAndAnAbsoluteFile) {
  for (const ArgumentCase& c : kCases) {
    SCOPED_TRACE(c.label);
    const CommandLine line =
        ParseCommandLine(QStringList{QStringLiteral("/usr/bin/velmora")} + c.arguments, kHere);
    EXPECT_EQ(line.action, c.action);
    if (c.action == Action::Run) {
      EXPECT_EQ(line.file, c.file);
    }
    if (c.errorNames) {
      EXPECT_TRUE(line.error.contains(QString::fromUtf8(c.errorNames))) << line.error.toStdString();
    } else {
      EXPECT_TRUE(line.error.isEmpty());
    }
  }
}

TEST(CommandLineTest, TheReplySaysWhatToPrintWhereAndTheExitCode) {
  const QString version = QString::fromUtf8(GetAppVersion());
  const QString program = QStringLiteral("velmora");

  const CommandLineReply run = ReplyTo(ParseCommandLine({program, QStringLiteral("x.vlp")}, kHere), version);
  EXPECT_FALSE(run.exit);
  EXPECT_TRUE(run.text.isEmpty());

  const CommandLineReply help = ReplyTo(ParseCommandLine({program, QStringLiteral("--help")}, kHere), version);
  EXPECT_TRUE(help.exit);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_FALSE(help.toStandardError);
  EXPECT_EQ(help.text, UsageText());
  EXPECT_TRUE(help.text.startsWith(QStringLiteral("Usage: velmora")));

  const CommandLineReply shownVersion =
      ReplyTo(ParseCommandLine({program, QStringLiteral("--version")}, kHere), version);
  EXPECT_TRUE(shownVersion.exit);
  EXPECT_EQ(shownVersion.exitCode, 0);
  EXPECT_FALSE(shownVersion.toStandardError);
  EXPECT_EQ(shownVersion.text, QStringLiteral("Velmora ") + version + QLatin1Char('\n'));

  const CommandLineReply wrong =
      ReplyTo(ParseCommandLine({program, QStringLiteral("--bogus")}, kHere), version);
  EXPECT_TRUE(wrong.exit);
  EXPECT_NE(wrong.exitCode, 0);
  EXPECT_TRUE(wrong.toStandardError);
  EXPECT_TRUE(wrong.text.contains(QStringLiteral("--bogus")));
  EXPECT_TRUE(wrong.text.endsWith(UsageText()));
}

}  // namespace
}  // namespace vlgui
