/*
 * Runs dialogs and message boxes without a screen. While it exists, the presenter stands installed
 * in place of the previous one; each dialog takes the next queued script, which acts through a
 * driver that passes focus, clicks, text and selections to the session. The driver refuses actions
 * on controls that a user could not reach, and message boxes draw on a separate queue of answers.
 */
#include "os/internal/scripted_presenter.h"

#include <stdexcept>


namespace os_ui {

const ControlLayout* CDialogDriver::Find(int id) const {
  for (const ControlLayout& control : m_session.Layout().controls)
    if (control.id == id) return &control;
  return nullptr;
}

// The session takes an index for state but an id for events, hence this translation. An unknown id
// throws here, whereas Find returns null.
std::size_t CDialogDriver::IndexOf(int id) const {
  const auto& controls = m_session.Layout().controls;
  for (std::size_t i = 0; i < controls.size(); ++i)
    if (controls[i].id == id) return i;
  throw std::out_of_range("the dialog has no control " + std::to_string(id));
}

const ControlLayout& CDialogDriver::Layout(int id) const { return m_session.Layout().controls[IndexOf(id)]; }

ControlState CDialogDriver::State(int id) const { return m_session.State(IndexOf(id)); }

// Empty when nothing is selected or the index lies outside the items.
std::string CDialogDriver::Selection(int id) const {
  const ControlState state = State(id);
  return state.selected >= 0 && state.selected < static_cast<int>(state.items.size())
             ? state.items[static_cast<std::size_t>(state.selected)]
             : std::string();
}

// Has must come first, because State throws for an id the dialog lacks.
bool CDialogDriver::Reachable(int id) const {
  if (!Has(id) || m_session.Ended()) return false;
  const ControlState state = State(id);
  return state.enabled && state.visible;
}

bool CDialogDriver::Click(int id) {
  if (!Reachable(id)) return false;
  const eControlKind kind = Layout(id).kind;
  if (kind != eControlKind::PushButton && kind != eControlKind::CheckBox) return false;
  // Focus is reported before the action, an order that Type, ChooseIndex and Open keep as well.
  m_session.Focused(id);
  m_session.Clicked(id);
  return true;
}

bool CDialogDriver::Type(int id, const std::string& text) {
  if (!Reachable(id) || Layout(id).kind != eControlKind::Edit) return false;
  m_session.Focused(id);
  m_session.TextEdited(id, text);
  return true;
}

bool CDialogDriver::ChooseIndex(int id, int index) {
  if (!Reachable(id)) return false;
  const eControlKind kind = Layout(id).kind;
  if (kind != eControlKind::ComboBox && kind != eControlKind::ListBox) return false;
  if (index < 0 || index >= static_cast<int>(State(id).items.size())) return false;
  m_session.Focused(id);
  m_session.Selected(id, index);
  return true;
}

// Needs an exact match; among duplicates the first wins. ChooseIndex then checks reachability and
// kind.
bool CDialogDriver::Choose(int id, const std::string& item) {
  if (!Has(id)) return false;
  const std::vector<std::string> items = Items(id);
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i] == item) return ChooseIndex(id, static_cast<int>(i));
  return false;
}

bool CDialogDriver::Open(int id, int index) {
  if (!Reachable(id) || Layout(id).kind != eControlKind::ListBox) return false;
  if (index < 0 || index >= static_cast<int>(State(id).items.size())) return false;
  m_session.Focused(id);
  m_session.Activated(id, index);
  return true;
}

CScriptedPresenter::CScriptedPresenter() : m_pPrevious(InstallPresenter(this)) {}

// Puts back the presenter saved at construction, so nested instances must be destroyed in reverse
// order.
CScriptedPresenter::~CScriptedPresenter() { InstallPresenter(m_pPrevious); }

void CScriptedPresenter::RunDialog(IDialogSession& session) {
  m_dialogs.push_back(session.Layout().caption);
  session.Painted();
  if (!m_scripts.empty()) {
    // The script leaves the queue before it runs, so a dialog opened from inside it takes the next
    // script.
    Script script = std::move(m_scripts.front());
    m_scripts.pop_front();
    CDialogDriver driver(session);
    script(driver);
  }
  if (session.Ended()) return;
  // Reached when no script was queued or the dialog is still open after it; the count records this
  // before the cancel.
  ++m_nLeftOpen;
  session.Cancelled();
}

int CScriptedPresenter::MessageBox(const MessageBoxView& box) {
  m_boxes.push_back({box, m_bWaitCursor});
  // Without a queued answer the default button is chosen; at() throws if its index is out of
  // range.
  if (m_answers.empty()) return box.buttons.at(box.defaultIndex).id;
  const int answer = m_answers.front();
  m_answers.pop_front();
  return answer;
}

void CScriptedPresenter::SetWaitCursor(bool on) {
  // Counts only changes from off to on: on, on, off, on makes two.
  if (on && !m_bWaitCursor) ++m_nWaitCursors;
  m_bWaitCursor = on;
}

}  // namespace os_ui
