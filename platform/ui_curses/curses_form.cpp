/*
 * Draws a dialog in a curses window and turns key presses into calls on its session. Run is the
 * loop: Draw paints the session's state, wget_wch waits for a key, and HandleKey reports its
 * meaning to the session, whose new state the next Draw reads back. Place turns dialog units into
 * character cells, at the start and after a resize. Texts, selection and focus live in the
 * session, while the form holds cell positions, cursors and scroll offsets. RunMessageBox is a
 * separate loop with its own window. Curses must be running, with a UTF-8 LC_CTYPE locale, before
 * either is used.
 */
#include "curses_form.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cwchar>
#include <cwctype>

namespace kdui_curses {
namespace {

using os_ui::eControlKind;

constexpr wint_t kEscape = 27;
constexpr int kAltTimeoutMs = 30;  // a key this soon after Esc came with Alt

// These kinds get one row however tall the layout makes them; PlaceOf takes the height of the
// other two from the layout.
bool IsSingleLine(eControlKind kind) { return kind != eControlKind::GroupBox && kind != eControlKind::ListBox; }

// The accelerator of a marked text as a position in its code points.
std::size_t WideAccelerator(const os_ui::ShownText& shown) {
  // ShowText gives a byte offset, while drawing counts characters, so the text before the mark is
  // converted and measured. In "Não" with the mark on the o, byte 3 becomes character 2.
  return shown.accelerator == std::string::npos ? std::wstring::npos : Wide(shown.text.substr(0, shown.accelerator)).size();
}

}  // namespace

// Decodes by the current LC_CTYPE locale, one wchar_t per code point. Bad input never stops it: a
// byte that cannot be decoded becomes '?', so the result can be measured and drawn whatever the
// text holds.
std::wstring Wide(const std::string& utf8) {
  std::wstring wide;
  std::mbstate_t state{};
  const char* p = utf8.data();
  const char* end = p + utf8.size();
  while (p < end) {
    wchar_t c = 0;
    const std::size_t n = std::mbrtowc(&c, p, static_cast<std::size_t>(end - p), &state);
    // -1 is an invalid sequence, -2 one cut off by the end of the text. Either way one byte is
    // skipped and decoding starts afresh with a clean state, so a good character right after a bad
    // byte still comes through.
    if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2)) {
      wide += L'?';
      ++p;
      state = std::mbstate_t{};
      continue;
    }
    wide += c;
    // mbrtowc returns 0 for a null character, which still takes up one byte; adding 0 would keep
    // the loop on it forever.
    p += n == 0 ? 1 : n;
  }
  return wide;
}

// The way back from Wide, by the same locale. A character the locale cannot encode becomes '?'.
std::string Narrow(const std::wstring& wide) {
  std::string utf8;
  std::mbstate_t state{};
  char bytes[MB_LEN_MAX];
  for (wchar_t c : wide) {
    const std::size_t n = std::wcrtomb(bytes, c, &state);
    if (n == static_cast<std::size_t>(-1)) utf8 += '?';
    else utf8.append(bytes, n);
  }
  return utf8;
}

// The form keeps references to the session and its layout, so both must outlive it. m_fields and
// m_places run parallel to the layout's controls: one index serves all three.
CCursesForm::CCursesForm(os_ui::IDialogSession& session)
    : m_session(session), m_layout(session.Layout()), m_fields(m_layout.controls.size()) {
  Place();
}

// delwin leaves the form's picture on the screen. Touching stdscr marks all of it as changed, so
// the next screen update paints over the form.
CCursesForm::~CCursesForm() {
  if (m_window) delwin(m_window);
  touchwin(stdscr);
  wnoutrefresh(stdscr);
}

// Also runs on KEY_RESIZE, so it replaces the old window and rebuilds m_places; m_fields is left
// alone and cursors survive. A 200 by 100 unit dialog on an 80 by 24 terminal keeps the full
// scales: 50 + 2 columns and 13 + 2 rows, starting at column 14, row 4.
void CCursesForm::Place() {
  if (m_window) delwin(m_window);
  // At least 1, because both sizes are divisors below.
  const int cx = std::max(m_layout.cx, 1), cy = std::max(m_layout.cy, 1);
  m_fScaleX = std::min(0.25, (COLS - 2) / static_cast<double>(cx));
  m_fScaleY = std::min(0.125, (LINES - 2) / static_cast<double>(cy));
  m_nCols = std::min(COLS, static_cast<int>(std::ceil(cx * m_fScaleX)) + 2);
  m_nRows = std::min(LINES, static_cast<int>(std::ceil(cy * m_fScaleY)) + 2);
  m_window = newwin(m_nRows, m_nCols, std::max(0, (LINES - m_nRows) / 2), std::max(0, (COLS - m_nCols) / 2));
  keypad(m_window, TRUE);
  m_places.clear();
  for (const os_ui::ControlLayout& layout : m_layout.controls) m_places.push_back(PlaceOf(layout));
}

// The added 1 steps over the frame. Needs the scales and box size that Place has just set.
CCursesForm::CPlace CCursesForm::PlaceOf(const os_ui::ControlLayout& layout) const {
  CPlace place;
  const auto column = [&](int x) { return static_cast<int>(std::floor(x * m_fScaleX)); };
  const auto line = [&](int y) { return static_cast<int>(std::floor(y * m_fScaleY)); };
  place.col = 1 + column(layout.x);
  place.row = 1 + line(layout.y);
  // The width is the distance between the two rounded edges, not the rounded width, so controls
  // that touch in units also touch in cells. At scale 0.25, x 6 and cx 10 give 4 - 1 = 3 columns
  // from column 2, and a neighbour at x 16 starts at column 5.
  place.cols = std::max(1, column(layout.x + layout.cx) - column(layout.x));
  place.rows = IsSingleLine(layout.kind) ? 1 : std::max(1, line(layout.y + layout.cy) - line(layout.y));
  // Placed outside the dialog, or smaller than a character cell: not shown.
  place.inside = layout.x < m_layout.cx && layout.y < m_layout.cy && place.row < m_nRows - 1 &&
                 place.col < m_nCols - 1 && layout.cx * m_fScaleX >= 1 && layout.cy * m_fScaleY >= 1;
  // Cut off at the frame. For a control that is not inside, the result can be zero or negative, so
  // look at inside before using the sizes.
  place.cols = std::min(place.cols, m_nCols - 1 - place.col);
  place.rows = std::min(place.rows, m_nRows - 1 - place.row);
  return place;
}

void CCursesForm::Run() {
  while (!m_session.Ended()) {
    Draw();
    // Noted before Painted, which may change the dialog or end it. A change is then drawn at once;
    // otherwise it would stay unseen until the next key, as wget_wch blocks.
    const unsigned long drawn = m_session.Revision();
    m_session.Painted();
    if (m_session.Ended()) break;
    if (m_session.Revision() != drawn) Draw();
    wint_t key = 0;
    const int kind = wget_wch(m_window, &key);
    HandleKey(kind, key);
  }
}

void CCursesForm::Draw() {
  werase(m_window);
  box(m_window, 0, 0);
  const std::wstring caption = L" " + Wide(m_layout.caption) + L" ";
  mvwaddnwstr(m_window, 0, 2, caption.c_str(), std::max(0, m_nCols - 4));
  // Frames first: the controls inside them draw over their area.
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t i = 0; i < m_layout.controls.size(); ++i)
      if ((m_layout.controls[i].kind == eControlKind::GroupBox) == (pass == 0)) DrawControl(i, m_session.State(i));
  if (m_bWaiting) mvwaddwstr(m_window, m_nRows - 1, 2, L" Espere... ");
  // stdscr is queued before the form, so that the form ends up on top of it.
  wnoutrefresh(stdscr);
  // Must come after the drawing, which moves the window's cursor and settles the scroll offsets,
  // and before wrefresh, which leaves the terminal's cursor where the window's is.
  PlaceCursor();
  wrefresh(m_window);
}

// Draws straight away, since Run does not draw again until the call it is in returns. The flag
// also hides the text cursor.
void CCursesForm::ShowWaiting(bool on) {
  m_bWaiting = on;
  Draw();
}

// Puts each character in its own cell, starting at col, and cuts the text at width; a width of
// zero or less draws nothing. An accelerator of npos underlines nothing. The window's attributes
// are back to normal afterwards.
void CCursesForm::DrawText(int row, int col, int width, const std::wstring& text, std::size_t accelerator,
                           attr_t attributes) {
  for (int i = 0; i < width && i < static_cast<int>(text.size()); ++i) {
    const attr_t a = attributes | (static_cast<std::size_t>(i) == accelerator ? A_UNDERLINE : A_NORMAL);
    wattrset(m_window, a);
    const wchar_t c[2] = {text[static_cast<std::size_t>(i)], L'\0'};
    mvwaddnwstr(m_window, row, col + i, c, 1);
  }
  wattrset(m_window, A_NORMAL);
}

// Besides drawing, this brings the field's cursor and scroll offset into range, which PlaceCursor
// relies on.
void CCursesForm::DrawControl(std::size_t index, const os_ui::ControlState& state) {
  const os_ui::ControlLayout& layout = m_layout.controls[index];
  const CPlace& place = m_places[index];
  if (!state.visible || !place.inside) return;
  const bool focused = static_cast<int>(index) == FocusIndex();
  const attr_t dim = state.enabled ? A_NORMAL : A_DIM;
  const os_ui::ShownText shown = os_ui::ShowText(state.text);
  const std::wstring text = Wide(shown.text);
  const std::size_t accelerator = WideAccelerator(shown);
  CField& field = m_fields[index];
  switch (layout.kind) {
    case eControlKind::Static: {
      // Words wrap onto the rows the label has; a single line may run on
      // into free cells, as a terminal's wide letters need more room than a
      // dialog font's.
      const int room = place.rows == 1 ? FreeColumns(index) : place.cols;
      std::wstring rest = text;
      std::size_t at = accelerator;
      for (int r = 0; r < place.rows && !rest.empty(); ++r) {
        std::size_t cut = rest.size();
        if (static_cast<int>(cut) > room) {
          cut = rest.rfind(L' ', static_cast<std::size_t>(room));
          if (cut == std::wstring::npos || cut == 0 || r + 1 == place.rows) cut = static_cast<std::size_t>(room);
        }
        DrawText(place.row + r, place.col, room, rest.substr(0, cut), at, dim);
        const std::size_t skip = cut < rest.size() && rest[cut] == L' ' ? cut + 1 : cut;
        at = at == std::wstring::npos || at < skip ? std::wstring::npos : at - skip;
        rest = rest.substr(std::min(skip, rest.size()));
      }
      break;
    }
    case eControlKind::GroupBox: {
      wattrset(m_window, dim);
      const int bottom = place.row + place.rows - 1, right = place.col + place.cols - 1;
      mvwhline(m_window, place.row, place.col, ACS_HLINE, place.cols);
      mvwhline(m_window, bottom, place.col, ACS_HLINE, place.cols);
      mvwvline(m_window, place.row, place.col, ACS_VLINE, place.rows);
      mvwvline(m_window, place.row, right, ACS_VLINE, place.rows);
      // The corners go last because the lines above run through the same cells.
      mvwaddch(m_window, place.row, place.col, ACS_ULCORNER);
      mvwaddch(m_window, place.row, right, ACS_URCORNER);
      mvwaddch(m_window, bottom, place.col, ACS_LLCORNER);
      mvwaddch(m_window, bottom, right, ACS_LRCORNER);
      // Starting two cells in and four short leaves two frame cells on each side of the caption; a
      // frame of four columns or fewer shows none. DrawText also resets the attribute set for the
      // lines.
      DrawText(place.row, place.col + 2, place.cols - 4, L" " + text + L" ", std::wstring::npos, dim);
      break;
    }
    case eControlKind::CheckBox:
      // The mark puts four characters before the text, so the accelerator moves by four. npos is
      // passed on as it is: adding 4 would wrap it round to 3 and underline the blank after the
      // bracket.
      DrawText(place.row, place.col, place.cols, std::wstring(state.checked ? L"[X] " : L"[ ] ") + text,
               accelerator == std::wstring::npos ? accelerator : accelerator + 4, dim | (focused ? A_REVERSE : A_NORMAL));
      break;
    case eControlKind::PushButton: {
      // Brackets as room allows: "< Cancelar >", "<Cancelar>", "Cancelar".
      const std::wstring open = layout.isDefault ? L"[" : L"<", close = layout.isDefault ? L"]" : L">";
      std::wstring label = open + L" " + text + L" " + close;
      // shift counts the characters before the text, to keep the underline on its letter.
      // "Cancelar" needs 12, 10 or 8 columns in the three forms, so a place of 11 gets the second;
      // text too long even when bare is cut by DrawText.
      std::size_t shift = 2;
      if (static_cast<int>(label.size()) > place.cols) {
        label = open + text + close;
        shift = 1;
      }
      if (static_cast<int>(label.size()) > place.cols) {
        label = text;
        shift = 0;
      }
      const int pad = std::max(0, (place.cols - static_cast<int>(label.size())) / 2);
      DrawText(place.row, place.col + pad, place.cols - pad, label,
               accelerator == std::wstring::npos ? accelerator : accelerator + shift,
               dim | (focused ? A_REVERSE : A_NORMAL) | (layout.isDefault ? A_BOLD : A_NORMAL));
      break;
    }
    case eControlKind::Edit: {
      const std::wstring value = Wide(state.text);
      const std::wstring visible = layout.password ? std::wstring(value.size(), L'*') : value;
      // The session may have put in a shorter text since the cursor was last set.
      field.cursor = std::min(field.cursor, value.size());
      if (field.cursor < field.scroll) field.scroll = field.cursor;
      // Scrolls just far enough to keep the cursor in view. With 10 columns and the cursor at 12,
      // scroll becomes 3 and the cursor sits in the last cell. At the end of the text it stands
      // one past the last character, on a blank.
      if (field.cursor >= field.scroll + static_cast<std::size_t>(place.cols))
        field.scroll = field.cursor - static_cast<std::size_t>(place.cols) + 1;
      std::wstring line = visible.substr(std::min(field.scroll, visible.size()));
      // Padded with blanks so that the underline shows the whole width of the field.
      line.resize(static_cast<std::size_t>(place.cols), L' ');
      DrawText(place.row, place.col, place.cols, line, std::wstring::npos, dim | A_UNDERLINE);
      break;
    }
    case eControlKind::ComboBox: {
      std::wstring line = Wide(state.text);
      // Two columns are kept for the " v" that marks a combo box; longer text is cut before it.
      const std::size_t room = static_cast<std::size_t>(std::max(place.cols - 2, 0));
      line.resize(room, L' ');
      DrawText(place.row, place.col, place.cols, line + L" v", std::wstring::npos,
               dim | A_UNDERLINE | (focused ? A_REVERSE : A_NORMAL));
      break;
    }
    case eControlKind::ListBox: {
      const std::size_t rows = static_cast<std::size_t>(place.rows);
      if (state.selected >= 0) {
        const auto selected = static_cast<std::size_t>(state.selected);
        if (selected < field.scroll) field.scroll = selected;
        if (selected >= field.scroll + rows) field.scroll = selected - rows + 1;
      }
      field.scroll = std::min(field.scroll, state.items.size());
      for (std::size_t r = 0; r < rows; ++r) {
        const std::size_t item = field.scroll + r;
        std::wstring line = item < state.items.size() ? Wide(state.items[item]) : std::wstring();
        line.resize(static_cast<std::size_t>(place.cols), L' ');
        const bool chosen = static_cast<int>(item) == state.selected;
        // The chosen line looks different without focus, so it stays visible while showing that
        // keys go elsewhere.
        const attr_t mark = chosen ? (focused ? A_REVERSE : A_BOLD | A_UNDERLINE) : A_NORMAL;
        DrawText(place.row + static_cast<int>(r), place.col, place.cols, line, std::wstring::npos, dim | mark);
      }
      break;
    }
  }
}

// end is the first column the label may not use. With the label at column 2 and an edit field at
// column 20, end is 19: the label gets 17 columns and one blank stays before the field.
int CCursesForm::FreeColumns(std::size_t index) const {
  const CPlace& place = m_places[index];
  int end = m_nCols - 1;
  for (std::size_t i = 0; i < m_places.size(); ++i) {
    const CPlace& other = m_places[i];
    if (i == index || !other.inside || m_layout.controls[i].kind == eControlKind::GroupBox) continue;
    // A hidden neighbour takes no room. As this is worked out on each draw, the label shrinks
    // again once the neighbour appears.
    if (!m_session.State(i).visible) continue;
    const bool sameRows = other.row <= place.row && place.row < other.row + other.rows;
    if (sameRows && other.col > place.col) end = std::min(end, other.col - 1);
  }
  // A frame that holds the label ends it too.
  for (std::size_t i = 0; i < m_places.size(); ++i) {
    const CPlace& frame = m_places[i];
    if (m_layout.controls[i].kind != eControlKind::GroupBox || !frame.inside) continue;
    const int right = frame.col + frame.cols - 1;
    if (frame.col < place.col && place.col < right && frame.row < place.row && place.row < frame.row + frame.rows - 1)
      end = std::min(end, right);
  }
  // The label's own width is the least it gets, even when a neighbour begins sooner.
  return std::max(place.cols, end - place.col);
}

// The cursor shows only in a focused edit field, and not while waiting. Its column is relative to
// the scroll offset, so the field must have been drawn first.
void CCursesForm::PlaceCursor() {
  const int focus = FocusIndex();
  if (focus < 0 || m_layout.controls[static_cast<std::size_t>(focus)].kind != eControlKind::Edit || m_bWaiting) {
    curs_set(0);
    return;
  }
  const CField& field = m_fields[static_cast<std::size_t>(focus)];
  const CPlace& place = m_places[static_cast<std::size_t>(focus)];
  wmove(m_window, place.row, place.col + static_cast<int>(field.cursor - field.scroll));
  curs_set(1);
}

// Used for Tab, the arrows and accelerators alike, so a control without tabStop cannot be reached
// by its letter either.
bool CCursesForm::Focusable(std::size_t index) const {
  const os_ui::ControlLayout& layout = m_layout.controls[index];
  if (!layout.tabStop || layout.kind == eControlKind::Static || layout.kind == eControlKind::GroupBox) return false;
  if (!m_places[index].inside) return false;
  const os_ui::ControlState state = m_session.State(index);
  return state.enabled && state.visible;
}

// The session holds the focus as an id, looked up afresh on each call. The result is -1 when that
// control is gone, hidden, disabled or not placed, so callers must check before indexing.
int CCursesForm::FocusIndex() const {
  const int id = m_session.FocusId();
  for (std::size_t i = 0; i < m_layout.controls.size(); ++i)
    if (m_layout.controls[i].id == id && Focusable(i)) return static_cast<int>(i);
  return -1;
}

// Entering an edit field puts the cursor after its last character. The text is read after Focused,
// so a change made by that call is counted.
void CCursesForm::FocusAt(std::size_t index) {
  m_session.Focused(m_layout.controls[index].id);
  if (m_layout.controls[index].kind == eControlKind::Edit)
    m_fields[index].cursor = Wide(m_session.State(index).text).size();
}

void CCursesForm::MoveFocus(bool forward) {
  const std::size_t count = m_layout.controls.size();
  const int current = FocusIndex();
  // Without a focus the search starts at the far end, so that its first step lands on control 0
  // going forward, or on the last one going back.
  std::size_t at = current >= 0 ? static_cast<std::size_t>(current) : (forward ? count - 1 : 0);
  for (std::size_t step = 0; step < count; ++step) {
    // Adding count before subtracting keeps the unsigned index from wrapping below zero. The
    // search takes count steps and so ends at the starting control if no other can take the focus.
    at = forward ? (at + 1) % count : (at + count - 1) % count;
    if (Focusable(at)) {
      FocusAt(at);
      return;
    }
  }
}

// Returns the id of the first control marked as default; 0 means there is none, and PressDefault
// then does nothing.
int CCursesForm::DefaultButton() const {
  for (const os_ui::ControlLayout& layout : m_layout.controls)
    if (layout.isDefault) return layout.id;
  return 0;
}

void CCursesForm::PressDefault() {
  if (const int id = DefaultButton()) m_session.Clicked(id);
}

// The first usable match in layout order wins. Edit fields and lists just get the focus, while
// buttons and check boxes are clicked as well.
void CCursesForm::PressAccelerator(wint_t letter) {
  for (std::size_t i = 0; i < m_layout.controls.size(); ++i) {
    const os_ui::ControlState state = m_session.State(i);
    if (!state.visible || !state.enabled || !m_places[i].inside) continue;
    const os_ui::ShownText shown = os_ui::ShowText(state.text);
    const std::size_t at = WideAccelerator(shown);
    const std::wstring text = Wide(shown.text);
    // A text without an accelerator gives npos, which is past any size and so is skipped here.
    if (at >= text.size() || std::towlower(text[at]) != std::towlower(static_cast<wint_t>(letter))) continue;
    const eControlKind kind = m_layout.controls[i].kind;
    // A label or frame cannot take the focus, so its letter goes to the next control after it that
    // can. The search ends here even if there is none.
    if (kind == eControlKind::Static || kind == eControlKind::GroupBox) {
      for (std::size_t j = i + 1; j < m_layout.controls.size(); ++j)
        if (Focusable(j)) return FocusAt(j);
      return;
    }
    if (!Focusable(i)) continue;
    // The focus moves first, so the session knows of it before the click arrives.
    FocusAt(i);
    if (kind == eControlKind::PushButton || kind == eControlKind::CheckBox) m_session.Clicked(m_layout.controls[i].id);
    return;
  }
}

// kind tells function keys from characters, and must be tested along with key because their
// numbers overlap: 258 is KEY_DOWN as a function key but the letter Ă as a character.
void CCursesForm::HandleKey(int kind, wint_t key) {
  if (kind == ERR) return;
  const int focus = FocusIndex();
  // Static stands for no focus here: it is never focusable, so it matches none of the tests below.
  // at is then 0 and must not be used.
  const eControlKind focusKind = focus >= 0 ? m_layout.controls[static_cast<std::size_t>(focus)].kind : eControlKind::Static;
  const std::size_t at = static_cast<std::size_t>(std::max(focus, 0));
  if (kind == KEY_CODE_YES) {
    switch (key) {
      case KEY_RESIZE: Place(); return;
      case KEY_BTAB: MoveFocus(false); return;
      // Leaves the switch to join the Enter handling shared with the character forms.
      case KEY_ENTER: break;
      default:
        // The focused control has first claim on these keys: an edit field needs Left and Right
        // for its cursor, a list Up and Down for its choice. What a list refuses moves the focus.
        if (focus >= 0 && focusKind == eControlKind::Edit) return HandleEditKey(at, kind, key);
        if (focus >= 0 && HandleListKey(at, kind, key)) return;
        if (key == KEY_UP || key == KEY_LEFT) MoveFocus(false);
        if (key == KEY_DOWN || key == KEY_RIGHT) MoveFocus(true);
        return;
    }
  }
  if (kind == OK && key == kEscape) {
    // Alt and a letter arrive as Esc and the letter.
    wtimeout(m_window, kAltTimeoutMs);
    wint_t next = 0;
    const int more = wget_wch(m_window, &next);
    // Back to waiting without limit; otherwise reads in Run would time out and it would redraw
    // over and over.
    wtimeout(m_window, -1);
    if (more == OK && next > L' ') PressAccelerator(next);
    else m_session.Cancelled();
    return;
  }
  const bool enter = (kind == KEY_CODE_YES && key == KEY_ENTER) || (kind == OK && (key == L'\r' || key == L'\n'));
  if (enter) {
    // Check boxes, combo boxes, edit fields, a list with nothing selected and no focus at all end
    // up at the default button.
    const int id = focus >= 0 ? m_layout.controls[at].id : 0;
    if (focusKind == eControlKind::PushButton) m_session.Clicked(id);
    else if (focusKind == eControlKind::ListBox && m_session.State(at).selected >= 0)
      m_session.Activated(id, m_session.State(at).selected);
    else PressDefault();
    return;
  }
  if (kind == OK && key == L'\t') return MoveFocus(true);
  if (focus < 0) return;
  if (focusKind == eControlKind::Edit) return HandleEditKey(at, kind, key);
  if (kind == OK && key == L' ' && (focusKind == eControlKind::CheckBox || focusKind == eControlKind::PushButton))
    m_session.Clicked(m_layout.controls[at].id);
}

// Works on a copy of the session's text. Cursor moves return early; a real change leaves the
// branches and is sent whole through TextEdited, and the next Draw shows what the session then
// holds.
void CCursesForm::HandleEditKey(std::size_t index, int kind, wint_t key) {
  const os_ui::ControlState state = m_session.State(index);
  std::wstring text = Wide(state.text);
  CField& field = m_fields[index];
  std::size_t& cursor = field.cursor;
  cursor = std::min(cursor, text.size());
  if (kind == KEY_CODE_YES) {
    switch (key) {
      case KEY_LEFT: cursor -= cursor > 0 ? 1 : 0; return;
      case KEY_RIGHT: cursor += cursor < text.size() ? 1 : 0; return;
      case KEY_HOME: cursor = 0; return;
      case KEY_END: cursor = text.size(); return;
      case KEY_UP: MoveFocus(false); return;
      case KEY_DOWN: MoveFocus(true); return;
      case KEY_BACKSPACE:
        if (cursor == 0) return;
        text.erase(--cursor, 1);
        break;
      case KEY_DC:
        if (cursor >= text.size()) return;
        text.erase(cursor, 1);
        break;
      default: return;
    }
  } else if (key == 127 || key == 8) {
    if (cursor == 0) return;
    text.erase(--cursor, 1);
  } else if (key >= L' ') {
    // The limit counts characters, not bytes: "ção" is 5 bytes long but fills a limit of 3. Zero
    // or less means no limit.
    if (state.limit > 0 && text.size() >= static_cast<std::size_t>(state.limit)) {
      beep();
      return;
    }
    text.insert(cursor++, 1, static_cast<wchar_t>(key));
  } else {
    return;
  }
  m_session.TextEdited(m_layout.controls[index].id, Narrow(text));
}

// True means the key is used up; on false HandleKey may move the focus with it.
bool CCursesForm::HandleListKey(std::size_t index, int kind, wint_t key) {
  const eControlKind listKind = m_layout.controls[index].kind;
  if (kind != KEY_CODE_YES || (listKind != eControlKind::ListBox && listKind != eControlKind::ComboBox)) return false;
  const os_ui::ControlState state = m_session.State(index);
  const int count = static_cast<int>(state.items.size());
  // An empty list still takes Up and Down, so the focus does not move just because there is
  // nothing to choose.
  if (count == 0) return key == KEY_UP || key == KEY_DOWN;
  // One line of the old page stays in view: 6 rows move by 5. A combo box has one row and moves by
  // 1.
  const int page = std::max(1, m_places[index].rows - 1);
  int chosen = state.selected;
  switch (key) {
    // With nothing selected, Up picks the first line, and so does Down, as -1 + 1 is 0.
    case KEY_UP: chosen = chosen < 0 ? 0 : chosen - 1; break;
    case KEY_DOWN: chosen = chosen + 1; break;
    case KEY_PPAGE: chosen -= page; break;
    case KEY_NPAGE: chosen += page; break;
    case KEY_HOME: chosen = 0; break;
    case KEY_END: chosen = count - 1; break;
    default: return false;
  }
  // Stops at either end instead of wrapping. A key that changes nothing is not reported but still
  // counts as used, so the focus stays in the list.
  chosen = std::clamp(chosen, 0, count - 1);
  if (chosen != state.selected) m_session.Selected(m_layout.controls[index].id, chosen);
  return true;
}

// The message box: centred over whatever is on the screen, the default
// button first in focus; Tab or the arrows move between the buttons, Enter
// takes the one in focus, a button's first letter takes that button, and
// Esc gives the box's cancel answer when it has one.
int RunMessageBox(const os_ui::MessageBoxView& message) {
  std::vector<std::wstring> lines;
  const int widest = std::max(20, COLS - 8);
  std::wstring rest;
  for (const std::wstring text = Wide(message.text); const wchar_t c : text) {
    // Breaks at a newline or after widest characters, 72 on an 80-column terminal, without regard
    // to words. A newline right after a full line makes one break, not two.
    if (c == L'\n' || static_cast<int>(rest.size()) >= widest) {
      lines.push_back(rest);
      rest.clear();
      if (c == L'\n') continue;
    }
    rest += c;
  }
  lines.push_back(rest);
  std::wstring buttons;
  std::vector<int> starts;
  for (const os_ui::MessageBoxButton& button : message.buttons) {
    if (!buttons.empty()) buttons += L"  ";
    // Remembers where each button begins, so the focused one can be drawn again in reverse over
    // the row. After "< Sim >", 7 wide, and two blanks, the second button starts at 9.
    starts.push_back(static_cast<int>(buttons.size()));
    buttons += L"< " + Wide(button.label) + L" >";
  }
  int width = static_cast<int>(buttons.size()) + 4;
  for (const std::wstring& line : lines) width = std::max(width, static_cast<int>(line.size()) + 4);
  width = std::min(width, COLS);
  // Four rows on top of the text: two of frame, a blank one and the buttons. When the terminal is
  // too low, the drawing loop drops the last lines of text and keeps the buttons.
  const int height = std::min(LINES, static_cast<int>(lines.size()) + 4);
  WINDOW* window = newwin(height, width, std::max(0, (LINES - height) / 2), std::max(0, (COLS - width) / 2));
  keypad(window, TRUE);
  // Needs at least one button; a default index beyond the last is brought back to it.
  std::size_t focus = std::min(message.defaultIndex, message.buttons.size() - 1);
  // 0 means no answer yet, so button ids must not be 0, and a cancelId of 0 makes Esc do nothing.
  int answer = 0;
  curs_set(0);
  while (answer == 0) {
    werase(window);
    box(window, 0, 0);
    const std::wstring caption = L" " + Wide(message.caption) + L" ";
    mvwaddnwstr(window, 0, 2, caption.c_str(), std::max(0, width - 4));
    for (std::size_t i = 0; i < lines.size() && static_cast<int>(i) + 1 < height - 2; ++i)
      mvwaddnwstr(window, static_cast<int>(i) + 1, 2, lines[i].c_str(), width - 4);
    const int left = std::max(1, (width - static_cast<int>(buttons.size())) / 2);
    mvwaddnwstr(window, height - 2, left, buttons.c_str(), width - 2);
    const std::wstring chosen = L"< " + Wide(message.buttons[focus].label) + L" >";
    wattrset(window, A_REVERSE);
    mvwaddnwstr(window, height - 2, left + starts[focus], chosen.c_str(), static_cast<int>(chosen.size()));
    wattrset(window, A_NORMAL);
    wrefresh(window);
    wint_t key = 0;
    const int kind = wget_wch(window, &key);
    if (kind == KEY_CODE_YES && (key == KEY_RIGHT || key == KEY_DOWN)) focus = (focus + 1) % message.buttons.size();
    else if (kind == KEY_CODE_YES && (key == KEY_LEFT || key == KEY_UP || key == KEY_BTAB))
      focus = (focus + message.buttons.size() - 1) % message.buttons.size();
    else if (kind == KEY_CODE_YES && key == KEY_ENTER) answer = message.buttons[focus].id;
    else if (kind != OK) continue;
    else if (key == L'\t') focus = (focus + 1) % message.buttons.size();
    else if (key == L'\r' || key == L'\n' || key == L' ') answer = message.buttons[focus].id;
    else if (key == kEscape) answer = message.cancelId;
    else
      for (const os_ui::MessageBoxButton& button : message.buttons)
        if (!button.label.empty() && std::towlower(Wide(button.label)[0]) == std::towlower(key)) answer = button.id;
  }
  delwin(window);
  touchwin(stdscr);
  wnoutrefresh(stdscr);
  return answer;
}

}  // namespace kdui_curses
