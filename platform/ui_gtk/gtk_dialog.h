// One dialog as a GTK window: every control of the template placed at its
// position in dialog units, converted to pixels from the dialog's font as
// Windows does (a horizontal unit is a quarter of the font's average
// character width, a vertical unit an eighth of its height).
#pragma once
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "os/internal/presenter.h"

namespace kdui_gtk {

class CGtkDialog {
 public:
  CGtkDialog(os_ui::IDialogSession& session, GtkWindow* parent);
  ~CGtkDialog();
  CGtkDialog(const CGtkDialog&) = delete;
  CGtkDialog& operator=(const CGtkDialog&) = delete;

  // Shows the window and runs until the dialog ends.
  void Run();
  GtkWindow* Window() const { return GTK_WINDOW(m_window); }

 private:
  struct CControl {
    os_ui::ControlLayout layout;
    GtkWidget* outer = nullptr;   // what sits in the dialog (a scrolled window for a list)
    GtkWidget* widget = nullptr;  // what takes the input
    GtkListStore* rows = nullptr; // a list's items
    os_ui::ControlState shown;    // what the widget shows now
    bool created = false;
  };

  void MeasureFont();
  int PixelsX(int units) const { return (units * m_nBaseX + 2) / 4; }
  int PixelsY(int units) const { return (units * m_nBaseY + 4) / 8; }
  void CreateWindow(GtkWindow* parent);
  void CreateControl(CControl& control);
  void ConnectSignals(CControl& control);
  void LinkMnemonics();

  // Shows the dialog's states again after anything the person did.
  void AfterEvent();
  void ShowStates(bool force);
  void ShowState(CControl& control, const os_ui::ControlState& state, bool force);
  void ShowFocus();

  CControl* ControlOf(GtkWidget* widget);
  CControl* FocusedControl();
  void MoveFocus(bool forward);
  bool OnKey(GdkEventKey* event);

  static void OnClicked(GtkWidget* widget, gpointer self);
  static void OnEntryChanged(GtkEditable* editable, gpointer self);
  static void OnComboChanged(GtkComboBox* combo, gpointer self);
  static void OnRowSelected(GtkTreeSelection* selection, gpointer self);
  static void OnRowActivated(GtkTreeView* view, GtkTreePath* path, GtkTreeViewColumn* column, gpointer self);
  static void OnFocusIn(GtkWindow* window, GtkWidget* widget, gpointer self);
  static gboolean OnKeyPress(GtkWidget* widget, GdkEventKey* event, gpointer self);
  static gboolean OnDelete(GtkWidget* widget, GdkEvent* event, gpointer self);
  static gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer self);
  static gboolean OnPaintedIdle(gpointer self);

  os_ui::IDialogSession& m_session;
  std::vector<CControl> m_controls;
  GtkWidget* m_window = nullptr;
  GtkWidget* m_fixed = nullptr;
  int m_nBaseX = 6;
  int m_nBaseY = 13;
  unsigned long m_nShownRevision = 0;
  int m_nShownFocus = 0;
  bool m_bShowing = false;    // the widgets are being set: their signals are not the person's
  bool m_bDone = false;
  guint m_nPaintIdle = 0;
};

// Every open dialog window, the last one on top; the wait cursor and
// message boxes go to them.
std::vector<GtkWindow*>& OpenWindows();

}  // namespace kdui_gtk
