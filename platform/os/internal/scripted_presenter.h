// The presenter of tests: each dialog runs the next script the test gave,
// each message box takes the next answer, and everything shown is recorded.
// Scripts act as a person would, through a driver that refuses what a person
// cannot do (typing into a disabled field, choosing an item a list does not
// hold).
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "os/internal/presenter.h"

namespace os_ui {

class KD_OS_API CDialogDriver {
 public:
  explicit CDialogDriver(IDialogSession& session) : m_session(session) {}

  std::string Caption() const { return m_session.Layout().caption; }
  bool Has(int id) const { return Find(id) != nullptr; }
  // The control's layout; throws std::out_of_range for an id the dialog lacks.
  const ControlLayout& Layout(int id) const;
  ControlState State(int id) const;
  bool Enabled(int id) const { return State(id).enabled; }
  bool Visible(int id) const { return State(id).visible; }
  bool Checked(int id) const { return State(id).checked; }
  std::string Text(int id) const { return State(id).text; }
  std::vector<std::string> Items(int id) const { return State(id).items; }
  // The text of the selected item; empty when none is selected.
  std::string Selection(int id) const;
  int FocusId() const { return m_session.FocusId(); }
  bool Ended() const { return m_session.Ended(); }

  // Each gives false, doing nothing, when a person could not do it.
  bool Click(int id);
  // Replaces the whole text, as selecting it all and typing does.
  bool Type(int id, const std::string& text);
  bool Choose(int id, const std::string& item);
  bool ChooseIndex(int id, int index);
  bool Open(int id, int index);  // double click or Enter on a list item
  void Cancel() { m_session.Cancelled(); }

 private:
  const ControlLayout* Find(int id) const;
  std::size_t IndexOf(int id) const;
  bool Reachable(int id) const;

  IDialogSession& m_session;
};

class KD_OS_API CScriptedPresenter : public IPresenter {
 public:
  using Script = std::function<void(CDialogDriver&)>;

  // Installs itself; the destructor gives back the presenter it replaced.
  CScriptedPresenter();
  ~CScriptedPresenter() override;
  CScriptedPresenter(const CScriptedPresenter&) = delete;
  CScriptedPresenter& operator=(const CScriptedPresenter&) = delete;

  // The next dialog runs this script; a dialog the script leaves open (or
  // that comes without a script) is cancelled, and counted.
  void OnDialog(Script script) { m_scripts.push_back(std::move(script)); }
  // The next message box is answered with this button; without an answer
  // the box's default button is taken.
  void AnswerMessageBox(int id) { m_answers.push_back(id); }

  struct ShownBox {
    MessageBoxView box;
    bool waitCursorOn;  // whether the wait cursor was showing meanwhile
  };
  const std::vector<ShownBox>& MessageBoxes() const { return m_boxes; }
  const std::vector<std::string>& DialogsShown() const { return m_dialogs; }
  int DialogsLeftOpen() const { return m_nLeftOpen; }
  int ScriptsLeft() const { return static_cast<int>(m_scripts.size()); }
  bool WaitCursorOn() const { return m_bWaitCursor; }
  int WaitCursorsShown() const { return m_nWaitCursors; }

  void RunDialog(IDialogSession& session) override;
  int MessageBox(const MessageBoxView& box) override;
  void SetWaitCursor(bool on) override;

 private:
  IPresenter* m_pPrevious;
  std::deque<Script> m_scripts;
  std::deque<int> m_answers;
  std::vector<ShownBox> m_boxes;
  std::vector<std::string> m_dialogs;
  int m_nLeftOpen = 0;
  bool m_bWaitCursor = false;
  int m_nWaitCursors = 0;
};

}  // namespace os_ui
