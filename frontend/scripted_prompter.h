// A Prompter for tests: it holds the boxes a test expects, in order, each
// with its kind, exact title, exact text and the answer to give. A box
// that was not expected, or whose kind, title or text differ, fails the
// running test (naming both) and is answered Cancel; expected boxes that
// never came fail the test when the prompter goes.
//
// Kept out of the front-end library so that the program never links
// GoogleTest.
#pragma once

#include <deque>
#include <vector>

#include "frontend/prompter.h"

namespace vlgui {

class ScriptedPrompter : public Prompter {
 public:
  ScriptedPrompter();
  ~ScriptedPrompter() override;
  ScriptedPrompter(const ScriptedPrompter&) = delete;
  ScriptedPrompter& operator=(const ScriptedPrompter&) = delete;

  // The next box expected and how to answer it.
  void expect(PromptKind kind, const QString& title, const QString& text, Reply reply);
  // The same for a box answered by a button alone.
  void expect(PromptKind kind, const QString& title, const QString& text, Answer answer);
  // An input box or file dialog answered OK with text (the path).
  void expectText(PromptKind kind, const QString& title, const QString& text,
                  const QString& answer);

  // Every box shown so far, expected or not, in order.
  const std::vector<Prompt>& shown() const { return shown_; }
  // Expected boxes not shown yet.
  size_t pending() const { return script_.size(); }

 protected:
  Reply show(const Prompt& prompt) override;

 private:
  struct Step {
    PromptKind kind;
    QString title;
    QString text;
    Reply reply;
  };
  std::deque<Step> script_;
  std::vector<Prompt> shown_;
};

}  // namespace vlgui
