// One dialog as a terminal form: the template's controls placed by their
// dialog units (four to a column, eight to a row, squeezed when the terminal
// is smaller) inside a framed box. Keys: Tab and Shift+Tab move between the
// controls, Space toggles a check box or presses a button, the arrows choose
// in a list or move between controls, Enter presses the focused button, opens
// the chosen line of a list, or else presses the default button, Esc
// cancels, and Alt with a control's underlined letter reaches that control.
// A password field shows one '*' per character.
#pragma once
#include <curses.h>

#include <cstddef>
#include <string>
#include <vector>

#include "os/internal/presenter.h"

namespace kdui_curses {

// Code points of a UTF-8 text, and back.
std::wstring Wide(const std::string& utf8);
std::string Narrow(const std::wstring& wide);

class CCursesForm {
 public:
  explicit CCursesForm(os_ui::IDialogSession& session);
  ~CCursesForm();
  CCursesForm(const CCursesForm&) = delete;
  CCursesForm& operator=(const CCursesForm&) = delete;

  // Shows the form and runs until the dialog ends.
  void Run();
  // Shows the form again as it stands (under a message box, after a resize).
  void Draw();
  void ShowWaiting(bool on);

 private:
  struct CPlace {
    int row = 0, col = 0, rows = 1, cols = 1;
    bool inside = true;  // false: placed outside the dialog, never shown
  };
  struct CField {
    std::size_t cursor = 0;  // in characters
    std::size_t scroll = 0;  // first character or line shown
  };

  void Place();
  CPlace PlaceOf(const os_ui::ControlLayout& layout) const;
  void DrawControl(std::size_t index, const os_ui::ControlState& state);
  void DrawText(int row, int col, int width, const std::wstring& text, std::size_t accelerator, attr_t attributes);
  void PlaceCursor();
  // The columns a one-line label may use: up to the next control on its
  // line, its frame or the dialog's edge.
  int FreeColumns(std::size_t index) const;

  bool Focusable(std::size_t index) const;
  int FocusIndex() const;
  void FocusAt(std::size_t index);
  void MoveFocus(bool forward);
  void HandleKey(int kind, wint_t key);
  void HandleEditKey(std::size_t index, int kind, wint_t key);
  bool HandleListKey(std::size_t index, int kind, wint_t key);
  void PressAccelerator(wint_t letter);
  void PressDefault();
  int DefaultButton() const;

  os_ui::IDialogSession& m_session;
  const os_ui::DialogLayout& m_layout;
  std::vector<CPlace> m_places;
  std::vector<CField> m_fields;
  WINDOW* m_window = nullptr;
  int m_nRows = 0, m_nCols = 0;  // the box, frame included
  double m_fScaleX = 0.25, m_fScaleY = 0.125;
  bool m_bWaiting = false;
};

// The box of a message: its caption in the frame, the text, the buttons.
int RunMessageBox(const os_ui::MessageBoxView& box);

}  // namespace kdui_curses
