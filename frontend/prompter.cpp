#include "frontend/prompter.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace vlgui {
namespace {

Prompt FilePrompt(PromptKind kind, const FileRequest& request) {
  QStringList types;
  for (const FileFilter& filter : request.filters) types.append(FilterText(filter));
  Prompt prompt;
  prompt.kind = kind;
  prompt.title = request.title;
  prompt.text = types.join(QLatin1String(";;"));
  prompt.file = request;
  return prompt;
}

std::optional<QString> ChosenText(const Reply& reply) {
  if (reply.answer != Answer::Ok) return std::nullopt;
  return reply.text;
}

// A box without a title of its own carries the program's name, as every
// window does.
QString WindowTitle(const QString& title) {
  return title.isEmpty() ? QGuiApplication::applicationDisplayName() : title;
}

struct MessageLook {
  QMessageBox::Icon icon;
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton defaultButton;
};

MessageLook LookOf(PromptKind kind) {
  switch (kind) {
    case PromptKind::Warning: return {QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok};
    case PromptKind::Error: return {QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok};
    case PromptKind::YesNo:
      return {QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes};
    case PromptKind::YesNoCancel:
      return {QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
              QMessageBox::Yes};
    case PromptKind::OkCancel:
      return {QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok};
    default: return {QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok};
  }
}

Answer AnswerOf(QMessageBox::StandardButton button) {
  switch (button) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
  }
}

}  // namespace

const char* PromptKindName(PromptKind kind) {
  switch (kind) {
    case PromptKind::Information: return "information";
    case PromptKind::Warning: return "warning";
    case PromptKind::Error: return "error";
    case PromptKind::YesNo: return "yes/no question";
    case PromptKind::YesNoCancel: return "yes/no/cancel question";
    case PromptKind::OkCancel: return "ok/cancel question";
    case PromptKind::Input: return "input box";
    case PromptKind::Color: return "colour picker";
    case PromptKind::OpenFile: return "open-file dialog";
    case PromptKind::SaveFile: return "save-file dialog";
  }
  return "prompt";
}

QString FilterText(const FileFilter& filter) {
  QStringList patterns;
  for (const QString& extension : filter.extensions) {
    const QString upper = QLatin1String("*.") + extension.toUpper();
    const QString lower = QLatin1String("*.") + extension.toLower();
    if (!patterns.contains(upper)) patterns.append(upper);
    if (!patterns.contains(lower)) patterns.append(lower);
  }
  if (patterns.isEmpty()) patterns.append(QStringLiteral("*"));
  return filter.description + QLatin1String(" (") + patterns.join(QLatin1Char(' ')) +
         QLatin1Char(')');
}

Prompter::~Prompter() = default;

void Prompter::inform(const QString& text, const QString& title) {
  show({PromptKind::Information, title, text, {}, {}, {}});
}

void Prompter::warn(const QString& text, const QString& title) {
  show({PromptKind::Warning, title, text, {}, {}, {}});
}

void Prompter::error(const QString& text, const QString& title) {
  show({PromptKind::Error, title, text, {}, {}, {}});
}

Answer Prompter::askYesNo(const QString& text, const QString& title) {
  return show({PromptKind::YesNo, title, text, {}, {}, {}}).answer;
}

Answer Prompter::askYesNoCancel(const QString& text, const QString& title) {
  return show({PromptKind::YesNoCancel, title, text, {}, {}, {}}).answer;
}

Answer Prompter::askOkCancel(const QString& text, const QString& title) {
  return show({PromptKind::OkCancel, title, text, {}, {}, {}}).answer;
}

std::optional<QString> Prompter::askText(const QString& prompt, const QString& title,
                                         const QString& defaultText) {
  return ChosenText(show({PromptKind::Input, title, prompt, defaultText, {}, {}}));
}

std::optional<QColor> Prompter::pickColor(const QColor& start, const QString& title) {
  const Reply reply = show({PromptKind::Color, title, {}, {}, start, {}});
  if (reply.answer != Answer::Ok || !reply.color.isValid()) return std::nullopt;
  return reply.color;
}

std::optional<QString> Prompter::openFile(const FileRequest& request) {
  return ChosenText(show(FilePrompt(PromptKind::OpenFile, request)));
}

std::optional<QString> Prompter::saveFile(const FileRequest& request) {
  return ChosenText(show(FilePrompt(PromptKind::SaveFile, request)));
}

QtPrompter::QtPrompter(QWidget* parent) : parent_(parent) {}

Reply QtPrompter::show(const Prompt& prompt) {
  switch (prompt.kind) {
    case PromptKind::Input: return showInput(prompt);
    case PromptKind::Color: return showColor(prompt);
    case PromptKind::OpenFile:
    case PromptKind::SaveFile: return showFile(prompt);
    default: return showMessage(prompt);
  }
}

Reply QtPrompter::showMessage(const Prompt& prompt) {
  const MessageLook look = LookOf(prompt.kind);
  QMessageBox box(look.icon, WindowTitle(prompt.title), prompt.text, look.buttons, parent_);
  box.setDefaultButton(look.defaultButton);
  box.exec();
  return {AnswerOf(box.standardButton(box.clickedButton())), {}, {}};
}

Reply QtPrompter::showInput(const Prompt& prompt) {
  QInputDialog dialog(parent_);
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setWindowTitle(WindowTitle(prompt.title));
  dialog.setLabelText(prompt.text);
  dialog.setTextValue(prompt.defaultText);
  if (dialog.exec() != QDialog::Accepted) return {};
  return {Answer::Ok, dialog.textValue(), {}};
}

Reply QtPrompter::showColor(const Prompt& prompt) {
  QColorDialog dialog(prompt.color, parent_);
  dialog.setWindowTitle(WindowTitle(prompt.title));
  if (dialog.exec() != QDialog::Accepted) return {};
  return {Answer::Ok, {}, dialog.selectedColor()};
}

Reply QtPrompter::showFile(const Prompt& prompt) {
  const FileRequest& request = prompt.file;
  const bool saving = prompt.kind == PromptKind::SaveFile;
  QFileDialog dialog(parent_, WindowTitle(request.title), request.startFolder);
  QStringList types;
  for (const FileFilter& filter : request.filters) types.append(FilterText(filter));
  if (!types.isEmpty()) dialog.setNameFilters(types);
  dialog.setDefaultSuffix(request.defaultSuffix);
  // Saving asks before it replaces a file (Qt's default, stated here since
  // the rule matters); opening takes existing files only.
  dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  if (!request.startName.isEmpty()) dialog.selectFile(request.startName);
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return {};
  return {Answer::Ok, chosen.first(), {}};
}

}  // namespace vlgui
