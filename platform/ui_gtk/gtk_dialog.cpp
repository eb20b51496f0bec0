/*
 * Shows one dialog session as a GTK window and carries events between the two. Construction
 * measures the font, builds the window and its widgets, and connects their signals last; Run then
 * fills the widgets, shows the window and pumps the GTK loop until m_bDone is set. A signal
 * handler reports what happened to the session, and AfterEvent then either ends the loop or copies
 * the session's new states and focus back into the widgets. While m_bShowing is set the input
 * handlers ignore signals, so the dialog's own updates do not come back as input. Widgets find
 * their control through an index stored on them, so m_controls must keep its size and order after
 * construction.
 */
#include "gtk_dialog.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace kdui_gtk {
namespace {

// The object data under this key is the control's index plus one. Data that was not set reads as
// null, so 0 can mean "no control" and the first control still has a number, 1.
constexpr const char* kIndexKey = "kd-control";
// The 52 letters Windows averages for the width of a dialog font.
constexpr const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// The height a combo box shows closed; its template height is that of the
// open list.
constexpr int kComboHeight = 13;

// A tab stop on a static text or a group box does not count. Focus, Tab order and label
// accelerators all ask this one function, so they agree on which controls can be reached.
bool TakesFocus(const os_ui::ControlLayout& layout) {
  return layout.tabStop && layout.kind != os_ui::eControlKind::Static && layout.kind != os_ui::eControlKind::GroupBox;
}

// A control text in GTK's spelling: '_' before the accelerator letter, a
// plain '_' doubled.
std::string Mnemonic(const std::string& marked) {
  const os_ui::ShownText shown = os_ui::ShowText(marked);
  std::string text;
  // With the shown text "a_b" and accelerator 0 the loop writes '_' and 'a', then "__", then 'b',
  // which gives "_a__b". An accelerator index past the end matches no letter and adds no mark.
  for (std::size_t i = 0; i < shown.text.size(); ++i) {
    if (i == shown.accelerator) text += '_';
    if (shown.text[i] == '_') text += '_';
    text += shown.text[i];
  }
  return text;
}

// Dialogs of the same font size share one style: the font of the template
// (or the desktop's sans where it is missing) and controls as compact as
// the dialog units want them.
const char* StyleClass(int pointSize, const std::string& fontName) {
  static std::set<std::string> made;
  // The result points into this one buffer, which the next call overwrites, so a caller has to use
  // it at once, as CreateWindow does.
  static char name[32];
  std::snprintf(name, sizeof name, "kd-dialog-%d", pointSize);
  // The set remembers the classes that already have a style sheet. Without it each further dialog
  // of that size would add one more provider to the screen for the life of the process.
  if (made.insert(name).second) {
    char css[1024];
    std::snprintf(css, sizeof css,
                  ".%s, .%s * { font-family: \"%s\", Sans; font-size: %dpt; }\n"
                  ".%s entry { min-height: 0; padding-top: 0; padding-bottom: 0; }\n"
                  ".%s button { min-height: 0; min-width: 0; padding: 0 4px; }\n"
                  ".%s combobox button { padding: 0 2px; }\n"
                  ".%s checkbutton { padding: 0; min-height: 0; }\n",
                  name, name, fontName.c_str(), pointSize, name, name, name, name);
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css, -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // The screen holds its own reference to the provider, so the style stays in force after this
    // one is dropped.
    g_object_unref(provider);
  }
  return name;
}

// The selected row of a list; -1 for none.
int SelectedRow(GtkTreeSelection* selection) {
  GtkTreeModel* model = nullptr;
  GtkTreeIter iter;
  // This query needs a selection in single mode, which CreateControl sets.
  if (!gtk_tree_selection_get_selected(selection, &model, &iter)) return -1;
  GtkTreePath* path = gtk_tree_model_get_path(model, &iter);
  // The list is flat, so the first index of the path is the row. The array belongs to the path and
  // has to be read before the path is freed.
  const int row = gtk_tree_path_get_indices(path)[0];
  gtk_tree_path_free(path);
  return row;
}

}  // namespace

// CGtkDialog::Run pushes its window here and takes it off again; the presenter uses the last entry
// as the parent of the next dialog or message box.
std::vector<GtkWindow*>& OpenWindows() {
  static std::vector<GtkWindow*> windows;
  return windows;
}

// The order matters. The vector is filled completely first, because CreateControl computes an
// index from the control's address and growth would move the elements. The font comes before the
// window, whose size depends on it; labels are linked once the widgets after them exist; signals
// come last, so building the widgets calls no handler.
CGtkDialog::CGtkDialog(os_ui::IDialogSession& session, GtkWindow* parent) : m_session(session) {
  for (const os_ui::ControlLayout& layout : session.Layout().controls) {
    CControl control;
    control.layout = layout;
    m_controls.push_back(control);
  }
  MeasureFont();
  CreateWindow(parent);
  for (CControl& control : m_controls) CreateControl(control);
  LinkMnemonics();
  for (CControl& control : m_controls) ConnectSignals(control);
}

CGtkDialog::~CGtkDialog() {
  // A pending idle call holds a pointer to this dialog and would run after it is gone.
  if (m_nPaintIdle) g_source_remove(m_nPaintIdle);
  gtk_widget_destroy(m_window);
  // Sends the destroy request now, since the main loop may not run again soon and the window would
  // stay on the screen until it does.
  gdk_display_flush(gdk_display_get_default());
}

void CGtkDialog::MeasureFont() {
  const os_ui::DialogLayout& layout = m_session.Layout();
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, (layout.fontName + ",Sans").c_str());
  // Pango counts sizes in fractions of a point, so 8 points are passed as 8 * PANGO_SCALE.
  pango_font_description_set_size(font, layout.fontSize * PANGO_SCALE);
  PangoContext* context = gdk_pango_context_get();
  PangoLayout* text = pango_layout_new(context);
  pango_layout_set_font_description(text, font);
  pango_layout_set_text(text, kAlphabet, -1);
  int width = 0, height = 0;
  pango_layout_get_pixel_size(text, &width, &height);
  // If the text cannot be measured, the base units keep the defaults of the header, 6 and 13.
  if (width > 0 && height > 0) {
    // The average of 52 letters, rounded to the nearest pixel: a width of 338 gives 338 / 26 = 13
    // and (13 + 1) / 2 = 7, for a true average of 6.5. With a base of 6, PixelsX turns 50 units
    // into (300 + 2) / 4 = 75 pixels.
    m_nBaseX = (width / 26 + 1) / 2;
    m_nBaseY = height;
  }
  g_object_unref(text);
  g_object_unref(context);
  pango_font_description_free(font);
}

void CGtkDialog::CreateWindow(GtkWindow* parent) {
  const os_ui::DialogLayout& layout = m_session.Layout();
  m_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(m_window);
  gtk_window_set_title(window, layout.caption.c_str());
  gtk_window_set_resizable(window, FALSE);
  gtk_window_set_modal(window, TRUE);
  gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
  if (parent) gtk_window_set_transient_for(window, parent);
  if (layout.centered) {
    gtk_window_set_position(window, parent ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
  } else {
    // A template position counts from the parent's corner, or from the screen's origin when there
    // is no parent.
    int x = 0, y = 0;
    if (parent) gtk_window_get_position(parent, &x, &y);
    gtk_window_move(window, x + PixelsX(layout.x), y + PixelsY(layout.y));
  }
  // The class sits on the window alone; the style sheet's selectors reach the controls as its
  // descendants.
  gtk_style_context_add_class(gtk_widget_get_style_context(m_window), StyleClass(layout.fontSize, layout.fontName));
  // The modal frame: it also sets a dialog apart from the one under it where
  // no window manager draws frames.
  GtkWidget* frame = gtk_frame_new(nullptr);
  gtk_frame_set_shadow_type(GTK_FRAME(frame), GTK_SHADOW_OUT);
  gtk_container_add(GTK_CONTAINER(m_window), frame);
  m_fixed = gtk_fixed_new();
  // The window cannot be resized by hand and takes its size from its contents, so this request
  // decides how large the dialog is.
  gtk_widget_set_size_request(m_fixed, PixelsX(layout.cx), PixelsY(layout.cy));
  gtk_container_add(GTK_CONTAINER(frame), m_fixed);
}

// Makes the widgets of one control without any text or state; the forced ShowStates in Run fills
// them. The control must be the element of m_controls itself, not a copy, because its index is
// taken from its address.
void CGtkDialog::CreateControl(CControl& control) {
  const os_ui::ControlLayout& layout = control.layout;
  int height = layout.cy;
  switch (layout.kind) {
    case os_ui::eControlKind::Static:
      // A label keeps to its rectangle, as a static control does: what does
      // not fit is cut off.
      control.widget = gtk_label_new(nullptr);
      gtk_label_set_xalign(GTK_LABEL(control.widget), 0.0f);
      gtk_label_set_yalign(GTK_LABEL(control.widget), 0.0f);
      gtk_label_set_line_wrap(GTK_LABEL(control.widget), TRUE);
      control.outer = gtk_scrolled_window_new(nullptr, nullptr);
      // The external policy shows no scroll bars, yet lets the label be larger than the area
      // around it. Without the scrolled window a long text would push the label beyond its
      // template size.
      gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(control.outer), GTK_POLICY_EXTERNAL, GTK_POLICY_EXTERNAL);
      gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(control.outer), GTK_SHADOW_NONE);
      gtk_container_add(GTK_CONTAINER(control.outer), control.widget);
      break;
    case os_ui::eControlKind::GroupBox:
      control.widget = gtk_frame_new(nullptr);
      break;
    case os_ui::eControlKind::PushButton:
      control.widget = gtk_button_new();
      gtk_button_set_use_underline(GTK_BUTTON(control.widget), TRUE);
      break;
    case os_ui::eControlKind::CheckBox:
      control.widget = gtk_check_button_new();
      gtk_button_set_use_underline(GTK_BUTTON(control.widget), TRUE);
      break;
    case os_ui::eControlKind::Edit:
      control.widget = gtk_entry_new();
      // An entry asks for a default width of its own, which would win over a narrower template
      // rectangle. One character brings that down, so the size request below decides.
      gtk_entry_set_width_chars(GTK_ENTRY(control.widget), 1);
      // Enter in an edit field presses the default button through this setting; OnKey leaves the
      // key to GTK for that.
      gtk_entry_set_activates_default(GTK_ENTRY(control.widget), TRUE);
      if (layout.password) {
        gtk_entry_set_visibility(GTK_ENTRY(control.widget), FALSE);
        gtk_entry_set_invisible_char(GTK_ENTRY(control.widget), '*');
        gtk_entry_set_input_purpose(GTK_ENTRY(control.widget), GTK_INPUT_PURPOSE_PASSWORD);
      }
      break;
    case os_ui::eControlKind::ComboBox:
      control.widget = gtk_combo_box_text_new();
      // A template height of 80 units is the open list, so 13 are used: with a vertical base of 13
      // that is (169 + 4) / 8 = 21 pixels.
      height = std::min(height, kComboHeight);
      break;
    case os_ui::eControlKind::ListBox: {
      control.rows = gtk_list_store_new(1, G_TYPE_STRING);
      control.widget = gtk_tree_view_new_with_model(GTK_TREE_MODEL(control.rows));
      // The tree view holds the model from here on. control.rows is a borrowed pointer, valid as
      // long as the view lives.
      g_object_unref(control.rows);
      GtkTreeView* view = GTK_TREE_VIEW(control.widget);
      gtk_tree_view_set_headers_visible(view, FALSE);
      // Otherwise typing a letter in the list would open GTK's search box.
      gtk_tree_view_set_enable_search(view, FALSE);
      gtk_tree_view_insert_column_with_attributes(view, -1, "", gtk_cell_renderer_text_new(), "text", 0, nullptr);
      gtk_tree_selection_set_mode(gtk_tree_view_get_selection(view), GTK_SELECTION_SINGLE);
      control.outer = gtk_scrolled_window_new(nullptr, nullptr);
      gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(control.outer), GTK_SHADOW_IN);
      gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(control.outer), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
      gtk_container_add(GTK_CONTAINER(control.outer), control.widget);
      break;
    }
  }
  // For the kinds without a scrolled window both pointers name the same widget, so later code can
  // place, hide or disable outer without asking the kind.
  if (!control.outer) control.outer = control.widget;
  if (!TakesFocus(layout)) gtk_widget_set_can_focus(control.widget, FALSE);
  const gpointer index = GINT_TO_POINTER(static_cast<int>(&control - m_controls.data()) + 1);
  g_object_set_data(G_OBJECT(control.widget), kIndexKey, index);
  // A scroll bar is a child of the outer widget and not of the inner one, so the outer one needs
  // the index too for ControlOf to find it.
  if (control.outer != control.widget) g_object_set_data(G_OBJECT(control.outer), kIndexKey, index);
  gtk_widget_set_size_request(control.outer, PixelsX(layout.cx), PixelsY(height));
  gtk_fixed_put(GTK_FIXED(m_fixed), control.outer, PixelsX(layout.x), PixelsY(layout.y));
  if (layout.isDefault) {
    // GTK accepts a widget as the window's default only once it can be one, so this line comes
    // first.
    gtk_widget_set_can_default(control.widget, TRUE);
    gtk_window_set_default(GTK_WINDOW(m_window), control.widget);
  }
}

// A label's accelerator gives the focus to the next control that takes it,
// as on Windows.
void CGtkDialog::LinkMnemonics() {
  for (std::size_t i = 0; i < m_controls.size(); ++i) {
    if (m_controls[i].layout.kind != os_ui::eControlKind::Static) continue;
    // The search stops at the first control that takes the focus: for a label, a group box and an
    // edit in that order the label leads to the edit. A label with none after it stays unlinked.
    for (std::size_t j = i + 1; j < m_controls.size(); ++j) {
      if (!TakesFocus(m_controls[j].layout)) continue;
      gtk_label_set_mnemonic_widget(GTK_LABEL(m_controls[i].widget), m_controls[j].widget);
      break;
    }
  }
}

void CGtkDialog::ConnectSignals(CControl& control) {
  switch (control.layout.kind) {
    case os_ui::eControlKind::PushButton:
    case os_ui::eControlKind::CheckBox:
      // GTK also emits "clicked" when code changes a check box with gtk_toggle_button_set_active;
      // m_bShowing tells that apart from a real click.
      g_signal_connect(control.widget, "clicked", G_CALLBACK(OnClicked), this);
      break;
    case os_ui::eControlKind::Edit:
      g_signal_connect(control.widget, "changed", G_CALLBACK(OnEntryChanged), this);
      break;
    case os_ui::eControlKind::ComboBox:
      g_signal_connect(control.widget, "changed", G_CALLBACK(OnComboChanged), this);
      break;
    case os_ui::eControlKind::ListBox: {
      GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(control.widget));
      // The selection is not a widget, so ControlOf cannot climb from it to its list. It carries a
      // copy of the list's index instead.
      g_object_set_data(G_OBJECT(selection), kIndexKey, g_object_get_data(G_OBJECT(control.widget), kIndexKey));
      g_signal_connect(selection, "changed", G_CALLBACK(OnRowSelected), this);
      g_signal_connect(control.widget, "row-activated", G_CALLBACK(OnRowActivated), this);
      break;
    }
    default:
      break;
  }
}

void CGtkDialog::Run() {
  g_signal_connect(m_window, "key-press-event", G_CALLBACK(OnKeyPress), this);
  g_signal_connect(m_window, "delete-event", G_CALLBACK(OnDelete), this);
  g_signal_connect(m_window, "set-focus", G_CALLBACK(OnFocusIn), this);
  // Connected to run after the window's own drawing, so the report to the session follows the
  // drawing of the contents.
  g_signal_connect_after(m_window, "draw", G_CALLBACK(OnDraw), this);
  // Shows the contents but not yet the window. This must come before ShowStates, because showing
  // everything afterwards would bring back the controls the session hides.
  gtk_widget_show_all(gtk_bin_get_child(GTK_BIN(m_window)));
  // Forced, because the remembered states are still defaults and say nothing about what the new
  // widgets show.
  ShowStates(true);
  // The dialog's own focus before the window shows: GTK would otherwise
  // give it to the default button.
  m_bShowing = true;
  ShowFocus();
  m_bShowing = false;
  OpenWindows().push_back(GTK_WINDOW(m_window));
  gtk_widget_show(m_window);
  while (!m_bDone) gtk_main_iteration_do(TRUE);
  // A dialog run from inside this loop has taken its own window off before control returns here,
  // so the last entry is this window.
  OpenWindows().pop_back();
}

// Ends each report to the session except a mere change of focus. The end of the session is checked
// first, so the states of a finished dialog are no longer shown.
void CGtkDialog::AfterEvent() {
  if (m_bDone) return;
  if (m_session.Ended()) {
    m_bDone = true;
    return;
  }
  ShowStates(false);
  ShowFocus();
}

void CGtkDialog::ShowStates(bool force) {
  // An unchanged revision means there is nothing to copy, which spares walking all controls after
  // each key.
  if (!force && m_session.Revision() == m_nShownRevision) return;
  m_nShownRevision = m_session.Revision();
  m_bShowing = true;
  // State(i) belongs to the control at position i of the layout, the order in which the
  // constructor filled m_controls.
  for (std::size_t i = 0; i < m_controls.size(); ++i) ShowState(m_controls[i], m_session.State(i), force);
  m_bShowing = false;
}

void CGtkDialog::ShowState(CControl& control, const os_ui::ControlState& state, bool force) {
  os_ui::ControlState& shown = control.shown;
  GtkWidget* widget = control.widget;
  if (force || state.enabled != shown.enabled) gtk_widget_set_sensitive(control.outer, state.enabled);
  if (force || state.visible != shown.visible) gtk_widget_set_visible(control.outer, state.visible);
  // Most properties are compared with the remembered state. Check marks, edit texts and selections
  // are compared with the widget itself, because the person changes those directly.
  const bool textChanged = force || state.text != shown.text;
  switch (control.layout.kind) {
    case os_ui::eControlKind::Static:
      if (textChanged) gtk_label_set_text_with_mnemonic(GTK_LABEL(widget), Mnemonic(state.text).c_str());
      break;
    case os_ui::eControlKind::GroupBox:
      if (textChanged) gtk_frame_set_label(GTK_FRAME(widget), os_ui::ShowText(state.text).text.c_str());
      break;
    case os_ui::eControlKind::PushButton:
      if (textChanged) gtk_button_set_label(GTK_BUTTON(widget), Mnemonic(state.text).c_str());
      break;
    case os_ui::eControlKind::CheckBox:
      if (textChanged) gtk_button_set_label(GTK_BUTTON(widget), Mnemonic(state.text).c_str());
      if (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(widget)) != state.checked)
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widget), state.checked);
      break;
    case os_ui::eControlKind::Edit:
      // The limit is set before the text, since GTK cuts an inserted text to the limit in force: a
      // longer text would lose its end if the limit were raised afterwards.
      if (force || state.limit != shown.limit) gtk_entry_set_max_length(GTK_ENTRY(widget), state.limit);
      // After typing, the session's text usually equals the entry's. Setting it again regardless
      // would throw the cursor back to the start.
      if (state.text != gtk_entry_get_text(GTK_ENTRY(widget))) gtk_entry_set_text(GTK_ENTRY(widget), state.text.c_str());
      break;
    case os_ui::eControlKind::ComboBox:
      if (force || state.items != shown.items) {
        gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(widget));
        for (const std::string& item : state.items) gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(widget), item.c_str());
      }
      // Emptying the list above also clears the choice, so the widget then reports -1 and a
      // selection of 2 is set again even if it was 2 before.
      if (gtk_combo_box_get_active(GTK_COMBO_BOX(widget)) != state.selected)
        gtk_combo_box_set_active(GTK_COMBO_BOX(widget), state.selected);
      break;
    case os_ui::eControlKind::ListBox: {
      if (force || state.items != shown.items) {
        gtk_list_store_clear(control.rows);
        for (const std::string& item : state.items)
          gtk_list_store_insert_with_values(control.rows, nullptr, -1, 0, item.c_str(), -1);
      }
      GtkTreeView* view = GTK_TREE_VIEW(widget);
      GtkTreeSelection* selection = gtk_tree_view_get_selection(view);
      // Leaves the switch, not the function, so the state is still remembered below.
      if (!force && state.selected == SelectedRow(selection)) break;
      if (state.selected < 0) {
        gtk_tree_selection_unselect_all(selection);
      } else {
        GtkTreePath* path = gtk_tree_path_new_from_indices(state.selected, -1);
        // Moving the cursor also selects the row, and the arrow keys then go on from there.
        gtk_tree_view_set_cursor(view, path, nullptr, FALSE);
        gtk_tree_view_scroll_to_cell(view, path, nullptr, FALSE, 0, 0);
        gtk_tree_path_free(path);
      }
      break;
    }
  }
  // MoveFocus relies on this copy to know which controls are enabled and visible.
  shown = state;
}

void CGtkDialog::ShowFocus() {
  const int focus = m_session.FocusId();
  if (focus == m_nShownFocus) return;
  // Noted before the grab, which calls OnFocusIn. During AfterEvent the grab therefore reaches the
  // session as Focused; in Run m_bShowing holds it back.
  m_nShownFocus = focus;
  for (CControl& control : m_controls)
    if (control.layout.id == focus && TakesFocus(control.layout)) gtk_widget_grab_focus(control.widget);
}

CGtkDialog::CControl* CGtkDialog::ControlOf(GtkWidget* widget) {
  // The focus or a signal may belong to an inner part of a control, such as the button inside a
  // combo box, so the search climbs until a widget carries an index. It gives null at the window.
  for (GtkWidget* w = widget; w && w != m_window; w = gtk_widget_get_parent(w)) {
    const int index = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(w), kIndexKey));
    if (index > 0) return &m_controls[static_cast<std::size_t>(index - 1)];
  }
  return nullptr;
}

CGtkDialog::CControl* CGtkDialog::FocusedControl() {
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(m_window));
  return focus ? ControlOf(focus) : nullptr;
}

// Tab and Shift+Tab walk the controls in the template's order, skipping
// those that are disabled or hidden, as on Windows.
void CGtkDialog::MoveFocus(bool forward) {
  const std::size_t count = m_controls.size();
  CControl* current = FocusedControl();
  // Without a current control the start is chosen so that the first step lands on an end: of 5
  // controls, forward starts at 4 and reaches 0, backward starts at 0 and reaches 4.
  std::size_t at = current ? static_cast<std::size_t>(current - m_controls.data()) : (forward ? count - 1 : 0);
  for (std::size_t step = 0; step < count; ++step) {
    // Adding count before subtracting keeps the unsigned index from wrapping below zero. After
    // count steps the walk is back where it began, so it ends even if no control can take the
    // focus.
    at = forward ? (at + 1) % count : (at + count - 1) % count;
    CControl& next = m_controls[at];
    if (TakesFocus(next.layout) && next.shown.enabled && next.shown.visible) {
      gtk_widget_grab_focus(next.widget);
      return;
    }
  }
}

// Returning true keeps the key from GTK's own handling; false lets it go on to the focused widget.
bool CGtkDialog::OnKey(GdkEventKey* event) {
  switch (event->keyval) {
    case GDK_KEY_Escape:
      m_session.Cancelled();
      AfterEvent();
      return true;
    case GDK_KEY_Tab:
    case GDK_KEY_KP_Tab:
    case GDK_KEY_ISO_Left_Tab:
      // Shift+Tab can arrive as a key of its own or as Tab with the Shift state; either one goes
      // backward.
      MoveFocus(event->keyval != GDK_KEY_ISO_Left_Tab && !(event->state & GDK_SHIFT_MASK));
      return true;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter: {
      // Enter on a check box or a list of choices presses the default button.
      const CControl* focused = FocusedControl();
      if (focused && (focused->layout.kind == os_ui::eControlKind::CheckBox ||
                      focused->layout.kind == os_ui::eControlKind::ComboBox)) {
        gtk_window_activate_default(GTK_WINDOW(m_window));
        return true;
      }
      return false;
    }
    default:
      return false;
  }
}

void CGtkDialog::OnClicked(GtkWidget* widget, gpointer self) {
  auto* dialog = static_cast<CGtkDialog*>(self);
  // The input handlers share this guard: changes made by ShowStates are not the person's, and a
  // finished session gets no more events.
  if (dialog->m_bShowing || dialog->m_bDone) return;
  if (CControl* control = dialog->ControlOf(widget)) dialog->m_session.Clicked(control->layout.id);
  dialog->AfterEvent();
}

void CGtkDialog::OnEntryChanged(GtkEditable* editable, gpointer self) {
  auto* dialog = static_cast<CGtkDialog*>(self);
  if (dialog->m_bShowing || dialog->m_bDone) return;
  if (CControl* control = dialog->ControlOf(GTK_WIDGET(editable)))
    dialog->m_session.TextEdited(control->layout.id, gtk_entry_get_text(GTK_ENTRY(editable)));
  dialog->AfterEvent();
}

void CGtkDialog::OnComboChanged(GtkComboBox* combo, gpointer self) {
  auto* dialog = static_cast<CGtkDialog*>(self);
  if (dialog->m_bShowing || dialog->m_bDone) return;
  const int active = gtk_combo_box_get_active(combo);
  // A combo box without a choice reports -1, which is not passed on as a selection.
  if (CControl* control = dialog->ControlOf(GTK_WIDGET(combo)); control && active >= 0)
    dialog->m_session.Selected(control->layout.id, active);
  dialog->AfterEvent();
}

void CGtkDialog::OnRowSelected(GtkTreeSelection* selection, gpointer self) {
  auto* dialog = static_cast<CGtkDialog*>(self);
  if (dialog->m_bShowing || dialog->m_bDone) return;
  const int index = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(selection), kIndexKey));
  const int row = SelectedRow(selection);
  // A selection that was cleared gives row -1 and is not reported, though the states are still
  // refreshed.
  if (index > 0 && row >= 0)
    dialog->m_session.Selected(dialog->m_controls[static_cast<std::size_t>(index - 1)].layout.id, row);
  dialog->AfterEvent();
}

void CGtkDialog::OnRowActivated(GtkTreeView* view, GtkTreePath* path, GtkTreeViewColumn*, gpointer self) {
  auto* dialog = static_cast<CGtkDialog*>(self);
  if (dialog->m_bShowing || dialog->m_bDone) return;
  if (CControl* control = dialog->ControlOf(GTK_WIDGET(view)))
    dialog->m_session.Activated(control->layout.id, gtk_tree_path_get_indices(path)[0]);
  dialog->AfterEvent();
}

// The person moved the focus (or GTK did on their behalf).
void CGtkDialog::OnFocusIn(GtkWindow*, GtkWidget* widget, gpointer self) {
  auto* dialog = static_cast<CGtkDialog*>(self);
  // The widget is null when the window loses its focus widget; the last focus then stays on
  // record.
  if (dialog->m_bDone || dialog->m_bShowing || !widget) return;
  if (CControl* control = dialog->ControlOf(widget)) {
    // Recording the id first means ShowFocus does not grab the focus again when the session names
    // the same control.
    dialog->m_nShownFocus = control->layout.id;
    dialog->m_session.Focused(control->layout.id);
  }
}

gboolean CGtkDialog::OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self) {
  auto* dialog = static_cast<CGtkDialog*>(self);
  return !dialog->m_bDone && dialog->OnKey(event);
}

gboolean CGtkDialog::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
  auto* dialog = static_cast<CGtkDialog*>(self);
  if (!dialog->m_bDone) {
    dialog->m_session.Cancelled();
    dialog->AfterEvent();
  }
  // Stops GTK from destroying the window itself; the destructor does that once Run has returned.
  return TRUE;
}

gboolean CGtkDialog::OnDraw(GtkWidget*, cairo_t*, gpointer self) {
  auto* dialog = static_cast<CGtkDialog*>(self);
  // The session is told from an idle call, because its answer may change widgets, which should not
  // happen in the middle of drawing. Draws that come before that call share the one already
  // queued.
  if (!dialog->m_nPaintIdle && !dialog->m_bDone) dialog->m_nPaintIdle = g_idle_add(OnPaintedIdle, dialog);
  return FALSE;
}

gboolean CGtkDialog::OnPaintedIdle(gpointer self) {
  auto* dialog = static_cast<CGtkDialog*>(self);
  // Cleared before the session is called, so a new draw can queue the next call and the destructor
  // does not remove a source that has ended.
  dialog->m_nPaintIdle = 0;
  if (!dialog->m_bDone) {
    dialog->m_session.Painted();
    dialog->AfterEvent();
  }
  return G_SOURCE_REMOVE;
}

}  // namespace kdui_gtk
