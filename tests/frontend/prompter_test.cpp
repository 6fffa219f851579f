// The one way boxes reach the user: the scripted prompter the forms' tests
// answer with, and the real dialogs behind QtPrompter.
#include "frontend/prompter.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

#include "frontend/scripted_prompter.h"
#include "tests/frontend/test_folder.h"

namespace vlgui {
namespace {

TEST(FilterText, ListsEachExtensionInBothCases) {
  struct Case {
    FileFilter filter;
    const char* text;
  } cases[] = {
      {{QStringLiteral("Project Files"), {QStringLiteral("vlp")}}, "Project Files (*.VLP *.vlp)"},
      {{QStringLiteral("Video"), {QStringLiteral("mp4"), QStringLiteral("MOV")}},
       "Video (*.MP4 *.mp4 *.MOV *.mov)"},
      {{QStringLiteral("Pictures"), {QStringLiteral("jpg"), QStringLiteral("JPG")}},
       "Pictures (*.JPG *.jpg)"},
      {{QStringLiteral("All Files"), {}}, "All Files (*)"},
  };
  for (const Case& c : cases) EXPECT_EQ(FilterText(c.filter), QLatin1String(c.text));
}

FileRequest ProjectRequest() {
  return {QStringLiteral("Open Project"),
          {{QStringLiteral("Project Files"), {QStringLiteral("vlp")}},
           {QStringLiteral("All Files"), {}}},
          QStringLiteral("vlp"),
          QString(),
          QString()};
}

TEST(ScriptedPrompter, AnswersTheScriptInOrder) {
  ScriptedPrompter prompter;
  prompter.expect(PromptKind::YesNo, QStringLiteral("Remove"),
                  QStringLiteral("Do you really want to remove \"lap 1\"?"), Answer::Yes);
  prompter.expectText(PromptKind::Input, QStringLiteral("Rename"),
                      QStringLiteral("Enter new name"), QStringLiteral("lap 2"));
  prompter.expectText(PromptKind::OpenFile, QStringLiteral("Open Project"),
                      QStringLiteral("Project Files (*.VLP *.vlp);;All Files (*)"),
                      QStringLiteral("/p/a.vlp"));
  prompter.expect(PromptKind::Color, QStringLiteral("Colour"), QString(),
                  Reply{Answer::Ok, {}, QColor(1, 2, 3)});
  prompter.expect(PromptKind::Warning, QString(), QStringLiteral("Please make a selection first."),
                  Answer::Ok);

  EXPECT_EQ(prompter.askYesNo(QStringLiteral("Do you really want to remove \"lap 1\"?"),
                              QStringLiteral("Remove")),
            Answer::Yes);
  EXPECT_EQ(prompter.askText(QStringLiteral("Enter new name"), QStringLiteral("Rename"),
                             QStringLiteral("lap 1")),
            QStringLiteral("lap 2"));
  EXPECT_EQ(prompter.openFile(ProjectRequest()), QStringLiteral("/p/a.vlp"));
  EXPECT_EQ(prompter.pickColor(Qt::black, QStringLiteral("Colour")), QColor(1, 2, 3));
  prompter.warn(QStringLiteral("Please make a selection first."));

  EXPECT_EQ(prompter.pending(), 0u);
  ASSERT_EQ(prompter.shown().size(), 5u);
  EXPECT_EQ(prompter.shown()[1].defaultText, QStringLiteral("lap 1"));
}

TEST(ScriptedPrompter, CancelledAnswersReadAsNothingChosen) {
  ScriptedPrompter prompter;
  prompter.expect(PromptKind::Input, QStringLiteral("Seek"), QStringLiteral("Time?"),
                  Answer::Cancel);
  prompter.expect(PromptKind::SaveFile, QStringLiteral("Open Project"),
                  QStringLiteral("Project Files (*.VLP *.vlp);;All Files (*)"), Answer::Cancel);
  prompter.expect(PromptKind::Color, QString(), QString(), Answer::Cancel);
  EXPECT_EQ(prompter.askText(QStringLiteral("Time?"), QStringLiteral("Seek")), std::nullopt);
  EXPECT_EQ(prompter.saveFile(ProjectRequest()), std::nullopt);
  EXPECT_EQ(prompter.pickColor(Qt::red), std::nullopt);
}

TEST(ScriptedPrompter, AnUnexpectedPromptFailsTheTestAndIsCancelled) {
  ScriptedPrompter prompter;
  Answer answer = Answer::Yes;
  EXPECT_NONFATAL_FAILURE(
      answer = prompter.askYesNoCancel(QStringLiteral("Save first?"), QStringLiteral("Exit")),
      "unexpected prompt: yes/no/cancel question, title \"Exit\", text \"Save first?\"");
  EXPECT_EQ(answer, Answer::Cancel);
  std::optional<QString> typed = QStringLiteral("not cancelled");
  EXPECT_NONFATAL_FAILURE(typed = prompter.askText(QStringLiteral("Name?"), QStringLiteral("Add")),
                          "unexpected prompt: input box");
  EXPECT_EQ(typed, std::nullopt);
}

TEST(ScriptedPrompter, APromptThatDiffersFromTheScriptFailsNamingBoth) {
  const std::string scripted =
      "expected: yes/no question, title \"Remove\", text \"Do you really want to remove "
      "\"lap 1\"?\"";
  const QString title = QStringLiteral("Remove");
  const QString text = QStringLiteral("Do you really want to remove \"lap 1\"?");
  struct Case {
    const char* what;
    std::function<Answer(Prompter&)> ask;
    std::string shown;
  } cases[] = {
      {"kind", [&](Prompter& p) { return p.askYesNoCancel(text, title); },
       "shown:    yes/no/cancel question, title \"Remove\", text \"Do you really want to "
       "remove \"lap 1\"?\""},
      {"title", [&](Prompter& p) { return p.askYesNo(text, QStringLiteral("Delete")); },
       "shown:    yes/no question, title \"Delete\", text \"Do you really want to remove "
       "\"lap 1\"?\""},
      {"text", [&](Prompter& p) { return p.askYesNo(text + QLatin1Char(' '), title); },
       "shown:    yes/no question, title \"Remove\", text \"Do you really want to remove "
       "\"lap 1\"? \""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedPrompter prompter;
    prompter.expect(PromptKind::YesNo, title, text, Answer::Yes);
    Answer answer = Answer::Yes;
    EXPECT_NONFATAL_FAILURE(answer = c.ask(prompter), scripted + "\n  " + c.shown);
    EXPECT_EQ(answer, Answer::Cancel);
    EXPECT_EQ(prompter.pending(), 0u);
  }
}

TEST(ScriptedPrompter, AnExpectedPromptNeverShownFailsTheTest) {
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedPrompter prompter;
        prompter.expect(PromptKind::OkCancel, QStringLiteral("Import"),
                        QStringLiteral("This will replace all of your current display positions"),
                        Answer::Ok);
      },
      "expected prompt never shown: ok/cancel question, title \"Import\"");
}

// Runs answer on the next modal dialog that opens other than skip, from
// inside the event loop its exec() runs.
void WhenModalOpens(std::function<void(QWidget*)> answer, QWidget* skip = nullptr) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, answer, skip] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == skip || !modal->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    answer(modal);
  });
  timer->start();
}

struct MessageCase {
  const char* what;
  std::function<Answer(Prompter&, const QString&, const QString&)> ask;
  QMessageBox::Icon icon;
  QMessageBox::StandardButtons buttons;
  std::function<void(QMessageBox*)> press;
  Answer answer;
};

std::function<void(QMessageBox*)> Click(QMessageBox::StandardButton which) {
  return [which](QMessageBox* box) { box->button(which)->click(); };
}

TEST(QtPrompter, MessageBoxesShowTheirTextsAndButtons) {
  auto showOnly = [](auto show) {
    return [show](Prompter& p, const QString& text, const QString& title) {
      (p.*show)(text, title);
      return Answer::Ok;
    };
  };
  auto ask = [](auto question) {
    return [question](Prompter& p, const QString& text, const QString& title) {
      return (p.*question)(text, title);
    };
  };
  const MessageCase cases[] = {
      {"information", showOnly(&Prompter::inform), QMessageBox::Information, QMessageBox::Ok,
       Click(QMessageBox::Ok), Answer::Ok},
      {"warning", showOnly(&Prompter::warn), QMessageBox::Warning, QMessageBox::Ok,
       Click(QMessageBox::Ok), Answer::Ok},
      {"error", showOnly(&Prompter::error), QMessageBox::Critical, QMessageBox::Ok,
       Click(QMessageBox::Ok), Answer::Ok},
      {"yes/no, yes", ask(&Prompter::askYesNo), QMessageBox::Question,
       QMessageBox::Yes | QMessageBox::No, Click(QMessageBox::Yes), Answer::Yes},
      {"yes/no, no", ask(&Prompter::askYesNo), QMessageBox::Question,
       QMessageBox::Yes | QMessageBox::No, Click(QMessageBox::No), Answer::No},
      {"yes/no/cancel, cancel", ask(&Prompter::askYesNoCancel), QMessageBox::Question,
       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, Click(QMessageBox::Cancel),
       Answer::Cancel},
      {"yes/no/cancel, escape", ask(&Prompter::askYesNoCancel), QMessageBox::Question,
       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
       [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }, Answer::Cancel},
      {"yes/no/cancel, enter takes yes", ask(&Prompter::askYesNoCancel), QMessageBox::Question,
       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
       [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); }, Answer::Yes},
      {"ok/cancel, ok", ask(&Prompter::askOkCancel), QMessageBox::Question,
       QMessageBox::Ok | QMessageBox::Cancel, Click(QMessageBox::Ok), Answer::Ok},
      {"ok/cancel, cancel", ask(&Prompter::askOkCancel), QMessageBox::Question,
       QMessageBox::Ok | QMessageBox::Cancel, Click(QMessageBox::Cancel), Answer::Cancel},
  };
  const QString text = QStringLiteral("Unable to open media file: 'lap.xyz'\nSecond line.");
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.what);
    QtPrompter prompter;
    bool seen = false;
    WhenModalOpens([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (!box) {
        ADD_FAILURE() << "not a message box: " << modal->metaObject()->className();
        modal->close();
        return;
      }
      seen = true;
      EXPECT_EQ(box->text(), text);
      EXPECT_EQ(box->windowTitle(), QStringLiteral("Update Check"));
      EXPECT_EQ(box->icon(), c.icon);
      EXPECT_EQ(box->standardButtons(), c.buttons);
      c.press(box);
    });
    EXPECT_EQ(c.ask(prompter, text, QStringLiteral("Update Check")), c.answer);
    EXPECT_TRUE(seen);
  }
}

TEST(QtPrompter, InputBoxOffersTheDefaultAndReturnsWhatWasTyped) {
  for (bool accept : {true, false}) {
    SCOPED_TRACE(accept);
    QtPrompter prompter;
    WhenModalOpens([&](QWidget* modal) {
      auto* dialog = qobject_cast<QInputDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Seek"));
      EXPECT_EQ(dialog->labelText(),
                QStringLiteral("Enter the time that you want to seek to...  \n(hh:mm:ss.nn)"));
      EXPECT_EQ(dialog->textValue(), QStringLiteral("00:00:00.00"));
      dialog->setTextValue(QStringLiteral("00:01:30.00"));
      accept ? dialog->accept() : dialog->reject();
    });
    const std::optional<QString> typed = prompter.askText(
        QStringLiteral("Enter the time that you want to seek to...  \n(hh:mm:ss.nn)"),
        QStringLiteral("Seek"), QStringLiteral("00:00:00.00"));
    EXPECT_EQ(typed, accept ? std::optional(QStringLiteral("00:01:30.00")) : std::nullopt);
  }
}

TEST(QtPrompter, ColourPickerStartsAtTheGivenColour) {
  for (bool accept : {true, false}) {
    SCOPED_TRACE(accept);
    QtPrompter prompter;
    WhenModalOpens([&](QWidget* modal) {
      auto* dialog = qobject_cast<QColorDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->currentColor(), QColor(0xB0, 0xC0, 0xE0));
      dialog->setCurrentColor(QColor(10, 20, 30));
      accept ? dialog->accept() : dialog->reject();
    });
    const std::optional<QColor> chosen = prompter.pickColor(QColor(0xB0, 0xC0, 0xE0));
    EXPECT_EQ(chosen, accept ? std::optional(QColor(10, 20, 30)) : std::nullopt);
  }
}

bool Touch(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly);
}

class FileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = test::FreshFolder("dialogs");
    ASSERT_FALSE(folder_.isEmpty());
    ASSERT_TRUE(Touch(folder_ + QLatin1String("/lap.VLP")));
    ASSERT_TRUE(Touch(folder_ + QLatin1String("/old.vlp")));
  }

  FileRequest Request() const {
    FileRequest request = ProjectRequest();
    request.startFolder = folder_;
    return request;
  }

  // Picks name in the dialog and presses its OK (QFileDialog's own
  // accept(), reached through QDialog's public one).
  static void Choose(QFileDialog* dialog, const QString& name) {
    dialog->selectFile(name);
    static_cast<QDialog*>(dialog)->accept();
  }

  QString folder_;
};

TEST_F(FileDialogTest, OpenListsBothCasesAndTakesOnlyAnExistingFile) {
  QtPrompter prompter;
  bool refused = false;
  WhenModalOpens([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Open Project"));
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(folder_).canonicalPath());
    EXPECT_EQ(dialog->nameFilters(),
              QStringList({QStringLiteral("Project Files (*.VLP *.vlp)"),
                           QStringLiteral("All Files (*)")}));
    // A name that does not exist is refused with a box, and the dialog
    // stays open.
    WhenModalOpens(
        [&](QWidget* box) {
          refused = qobject_cast<QMessageBox*>(box) != nullptr;
          box->close();
        },
        dialog);
    Choose(dialog, QStringLiteral("missing.vlp"));
    EXPECT_TRUE(dialog->isVisible());
    Choose(dialog, QStringLiteral("lap.VLP"));
  });
  const std::optional<QString> chosen = prompter.openFile(Request());
  EXPECT_TRUE(refused);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(QFileInfo(*chosen).canonicalFilePath(),
            QFileInfo(folder_ + QLatin1String("/lap.VLP")).canonicalFilePath());
}

TEST_F(FileDialogTest, SaveAddsTheSuffixAndAsksBeforeReplacing) {
  struct Case {
    const char* typed;
    std::optional<QMessageBox::StandardButton> replace;  // the answer to "replace it?"
    const char* saved;                                   // nullptr: cancelled
  } cases[] = {
      {"new", std::nullopt, "new.vlp"},
      {"old.vlp", QMessageBox::Yes, "old.vlp"},
      {"old.vlp", QMessageBox::No, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.replace ? " answered" : ""));
    QtPrompter prompter;
    bool asked = false;
    WhenModalOpens([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      if (c.replace)
        WhenModalOpens(
            [&](QWidget* box) {
              auto* question = qobject_cast<QMessageBox*>(box);
              ASSERT_NE(question, nullptr);
              asked = true;
              question->button(*c.replace)->click();
            },
            dialog);
      Choose(dialog, QLatin1String(c.typed));
      if (dialog->isVisible()) dialog->reject();  // not replaced: the user gives up
    });
    const std::optional<QString> chosen = prompter.saveFile(Request());
    EXPECT_EQ(asked, c.replace.has_value());
    if (!c.saved) {
      EXPECT_EQ(chosen, std::nullopt);
      continue;
    }
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(QFileInfo(*chosen).absoluteFilePath(),
              QFileInfo(folder_ + QLatin1Char('/') + QLatin1String(c.saved)).absoluteFilePath());
  }
}

}  // namespace
}  // namespace vlgui
