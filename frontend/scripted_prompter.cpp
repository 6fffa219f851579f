#include "frontend/scripted_prompter.h"

#include <gtest/gtest.h>

#include <string>

namespace vlgui {
namespace {

std::string Describe(PromptKind kind, const QString& title, const QString& text) {
  return std::string(PromptKindName(kind)) + ", title \"" + title.toStdString() + "\", text \"" +
         text.toStdString() + "\"";
}

}  // namespace

ScriptedPrompter::ScriptedPrompter() = default;

ScriptedPrompter::~ScriptedPrompter() {
  for (const Step& step : script_)
    ADD_FAILURE() << "expected prompt never shown: " << Describe(step.kind, step.title, step.text);
}

void ScriptedPrompter::expect(PromptKind kind, const QString& title, const QString& text,
                              Reply reply) {
  script_.push_back({kind, title, text, std::move(reply)});
}

void ScriptedPrompter::expect(PromptKind kind, const QString& title, const QString& text,
                              Answer answer) {
  expect(kind, title, text, Reply{answer, {}, {}});
}

void ScriptedPrompter::expectText(PromptKind kind, const QString& title, const QString& text,
                                  const QString& answer) {
  expect(kind, title, text, Reply{Answer::Ok, answer, {}});
}

Reply ScriptedPrompter::show(const Prompt& prompt) {
  shown_.push_back(prompt);
  if (script_.empty()) {
    ADD_FAILURE() << "unexpected prompt: " << Describe(prompt.kind, prompt.title, prompt.text);
    return {};
  }
  Step step = std::move(script_.front());
  script_.pop_front();
  if (step.kind != prompt.kind || step.title != prompt.title || step.text != prompt.text) {
    ADD_FAILURE() << "prompt differs from the script:\n  expected: "
                  << Describe(step.kind, step.title, step.text)
                  << "\n  shown:    " << Describe(prompt.kind, prompt.title, prompt.text);
    return {};
  }
  return step.reply;
}

}  // namespace vlgui
