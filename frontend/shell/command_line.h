// The program's command line: `velmora [--help | --version | FILE]`.
// FILE is a project to open, or media to add as a source; it may also come
// as a file:// URL (as desktops pass it). It is made absolute against the
// current folder, without resolving symbolic links, since the window shows
// and the project keeps the name the user gave.
//
// Parsing prints nothing and never exits: the caller asks ReplyTo what to
// print where, and with which exit code.
#pragma once

#include <QString>
#include <QStringList>

namespace vlgui {

struct CommandLine {
  enum class Action {
    Run,          // start the window (with `file` when one was given)
    ShowHelp,     // --help
    ShowVersion,  // --version
    Fail,         // a mistake, told in `error`
  };
  Action action = Action::Run;
  QString file;   // absolute; empty when none was given
  QString error;  // for Fail: one line saying what is wrong
};

// arguments as QCoreApplication::arguments() gives them: the program first.
CommandLine ParseCommandLine(const QStringList& arguments, const QString& currentFolder);

struct CommandLineReply {
  bool exit = false;  // false: go on and start the window
  int exitCode = 0;
  bool toStandardError = false;
  QString text;  // what to print, with its final line break
};

// appVersion is the engine's version text (GetAppVersion).
CommandLineReply ReplyTo(const CommandLine& line, const QString& appVersion);

QString UsageText();

}  // namespace vlgui
