// Message boxes answered by the test: while the object lives every
// MessageBoxA goes to the given answer function (nothing reaches a screen
// or a terminal), and the presenter before it comes back afterwards.
// Header-only: it names the platform's presenter, which the test programs
// link.
#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "os/win32/msgbox.h"
#include "os/internal/msgbox_presenter.h"

class ScriptedMessageBox {
 public:
  using Answer = std::function<int(const os_msgbox::MessageBoxRequest&)>;

  // Every box is recorded in shown and answered with answer.
  explicit ScriptedMessageBox(int answer)
      : ScriptedMessageBox([answer](const os_msgbox::MessageBoxRequest&) { return answer; }) {}
  // Every box is recorded in shown and answered by the function.
  explicit ScriptedMessageBox(Answer answer) : m_answer(std::move(answer)) {
    m_previous = os_msgbox::SetPresenter([this](const os_msgbox::MessageBoxRequest& r) {
      shown.push_back(r);
      return m_answer(r);
    });
  }
  ~ScriptedMessageBox() { os_msgbox::SetPresenter(m_previous); }
  ScriptedMessageBox(const ScriptedMessageBox&) = delete;
  ScriptedMessageBox& operator=(const ScriptedMessageBox&) = delete;

  std::vector<os_msgbox::MessageBoxRequest> shown;

 private:
  Answer m_answer;
  os_msgbox::Presenter m_previous;
};
