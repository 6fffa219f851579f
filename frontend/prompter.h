// Every box the front end shows the user goes through a Prompter: message
// boxes, questions, input boxes, the colour picker and file dialogs. The
// forms hold a Prompter&, so tests answer the boxes from a script and read
// their exact texts (ScriptedPrompter), while the program shows real
// dialogs (QtPrompter). Texts are given exactly as the user reads them,
// with "\n" for a line break.
#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace vlgui {

enum class PromptKind {
  Information,
  Warning,
  Error,
  YesNo,
  YesNoCancel,
  OkCancel,
  Input,
  Color,
  OpenFile,
  SaveFile,
};

// "information", "yes/no question", ... for messages about prompts.
const char* PromptKindName(PromptKind kind);

// The button that closed a box. Cancel also stands for a box closed
// without an answer; no caller takes it for Yes or OK.
enum class Answer { Ok, Cancel, Yes, No };

// One entry of a file dialog's type list: extensions without the dot
// ("vlp"); none means all files.
struct FileFilter {
  QString description;
  QStringList extensions;
};

// The entry as the dialog lists it. Each extension is offered in upper
// and lower case, since files from cameras are often upper case:
// "Project Files (*.VLP *.vlp)"; no extension gives "All Files (*)".
QString FilterText(const FileFilter& filter);

struct FileRequest {
  QString title;
  QList<FileFilter> filters;
  // Added to a name typed without an extension (no dot: "vlp").
  QString defaultSuffix;
  // Where the dialog opens: the project's folder or the last one used.
  QString startFolder;
  // A proposed file name (for saving); may be empty.
  QString startName;
};

// One box as it is asked. For file dialogs, text is the type list as the
// dialog shows it, entries joined by ";;".
struct Prompt {
  PromptKind kind = PromptKind::Information;
  QString title;
  QString text;
  QString defaultText;  // input boxes
  QColor color;         // the colour picker's start
  FileRequest file;     // file dialogs
};

// How it was answered: the button, and for input boxes the text, for file
// dialogs the chosen path, for the colour picker the colour.
struct Reply {
  Answer answer = Answer::Cancel;
  QString text;
  QColor color;
};

class Prompter {
 public:
  virtual ~Prompter();

  void inform(const QString& text, const QString& title = {});
  void warn(const QString& text, const QString& title = {});
  void error(const QString& text, const QString& title = {});
  // Yes or No (Cancel when closed otherwise).
  Answer askYesNo(const QString& text, const QString& title = {});
  Answer askYesNoCancel(const QString& text, const QString& title = {});
  // Ok or Cancel.
  Answer askOkCancel(const QString& text, const QString& title = {});
  // The text entered, or nothing when cancelled (an empty text is
  // returned as it is: whether that counts is the caller's rule).
  std::optional<QString> askText(const QString& prompt, const QString& title,
                                 const QString& defaultText = {});
  // The colour chosen, starting at start; nothing when cancelled.
  std::optional<QColor> pickColor(const QColor& start, const QString& title = {});
  // An existing file to open, or nothing when cancelled.
  std::optional<QString> openFile(const FileRequest& request);
  // A file to write, the user having agreed to replace it if it exists;
  // nothing when cancelled.
  std::optional<QString> saveFile(const FileRequest& request);

 protected:
  // Shows one box and waits for its answer.
  virtual Reply show(const Prompt& prompt) = 0;
};

// The real dialogs, modal over parent.
class QtPrompter : public Prompter {
 public:
  explicit QtPrompter(QWidget* parent = nullptr);

 protected:
  Reply show(const Prompt& prompt) override;

 private:
  Reply showMessage(const Prompt& prompt);
  Reply showInput(const Prompt& prompt);
  Reply showColor(const Prompt& prompt);
  Reply showFile(const Prompt& prompt);

  QPointer<QWidget> parent_;
};

}  // namespace vlgui
