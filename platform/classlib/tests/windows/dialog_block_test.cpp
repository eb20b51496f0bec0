// The in-memory dialog template the system's dialogs are made from, read
// back word by word the way the system reads it, without a window.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "classlib/cp1252_literal.h"
#include "classlib/windows/dialog_block.h"

namespace {

// Chosen to cover each way of writing an item: five classes that are stored as a number and one
// stored by name, titles given as text, as nullptr and as "", and two sort styles that the block
// has to leave out. The euro sign tells code page 1252 from Latin-1.
const CDialogItemTemplate kItems[] = {
    {-1, "STATIC", CP1252("&Año:"), SS_LEFT, 5, 6, 40, 10},
    {200, "EDIT", nullptr, ES_AUTOHSCROLL | WS_TABSTOP, 50, 5, 100, 14},
    {201, "COMBOBOX", nullptr, CBS_DROPDOWNLIST | CBS_SORT | WS_TABSTOP, 50, 25, 100, 60},
    {202, "LISTBOX", nullptr, LBS_SORT | LBS_NOTIFY, 50, 45, 100, 40},
    {203, "BUTTON", CP1252("Precio en €"), BS_AUTOCHECKBOX | WS_DISABLED, 5, 90, 60, 14},
    {204, "msctls_trackbar32", "", 0, 5, 110, 60, 14},
};
// DS_SETFONT is not given here; the builder has to add it, because a font name and size follow in
// the block.
const CDialogTemplate kTemplate = MakeDialogTemplate(920, DS_MODALFRAME | WS_POPUP | WS_CAPTION, CP1252("Configuración"),
                                                     "MS Sans Serif", 8, 10, 20, 220, 150, kItems);

// Reads the block as the system does: fixed fields, then texts or atoms.
class CBlockReader {
 public:
  // Keeps only a reference, so the block must outlive the reader.
  explicit CBlockReader(const std::vector<WORD>& block) : m_block(block) {}
  // In bytes from the start of the block, while m_at counts WORDs.
  std::size_t Offset() const { return m_at * sizeof(WORD); }
  bool AtEnd() const { return m_at == m_block.size(); }
  // Uses at(), so a block that is too short throws and fails the test instead of being read past
  // its end.
  WORD Word() { return m_block.at(m_at++); }
  DWORD Dword() {
    // The low half comes first. It is read in a statement of its own because the order in which
    // two calls within one expression run is not fixed.
    const WORD low = Word();
    return MAKELONG(low, Word());
  }
  short Short() { return static_cast<short>(Word()); }
  std::wstring Text() {
    std::wstring text;
    // The closing zero is consumed too, so the next read starts on the field after the text. An
    // empty text is a single zero WORD.
    for (WORD c = Word(); c != 0; c = Word()) text += static_cast<wchar_t>(c);
    return text;
  }
  // A class or a title: an atom after 0xFFFF, or a text.
  std::wstring AtomOrText() {
    if (m_block.at(m_at) != 0xFFFF) return Text();
    ++m_at;
    return L"#" + std::to_wstring(Word());
  }
  // An odd WORD index moves on by one and an even one stays: 71 (byte 142) becomes 72 (byte 144).
  // This counts from the start of the block, so it gives true DWORD addresses only if the block
  // itself is aligned.
  void SkipToDword() { m_at += m_at % 2; }

 private:
  const std::vector<WORD>& m_block;
  std::size_t m_at = 0;
};

struct CItemSeen {
  std::size_t offset;
  DWORD style;
  short x, y, cx, cy;
  WORD id;
  std::wstring className;
  std::wstring text;
};

TEST(DialogBlock, HeaderCarriesTheTemplatesPlaceCaptionAndFont) {
  const std::vector<WORD> block = kd_win::BuildDialogBlock(kTemplate, false);
  // An ASSERT, since the lines below read the block through a DLGTEMPLATE pointer.
  ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block.data()) % sizeof(DWORD), 0u) << "a block the system can read";
  const auto* header = reinterpret_cast<const DLGTEMPLATE*>(block.data());
  EXPECT_EQ(header->style, static_cast<DWORD>(DS_MODALFRAME | WS_POPUP | WS_CAPTION | DS_SETFONT));
  EXPECT_EQ(header->dwExtendedStyle, 0u);
  EXPECT_EQ(header->cdit, 6);
  EXPECT_EQ(header->x, 10);
  EXPECT_EQ(header->y, 20);
  EXPECT_EQ(header->cx, 220);
  EXPECT_EQ(header->cy, 150);

  CBlockReader in(block);
  for (int i = 0; i < 9; ++i) in.Word();  // the 18 bytes of DLGTEMPLATE
  EXPECT_EQ(in.Word(), 0) << "no menu";
  EXPECT_EQ(in.Word(), 0) << "the system's dialog class";
  EXPECT_EQ(in.Text(), L"Configuraci\u00f3n");
  EXPECT_EQ(in.Word(), 8);
  EXPECT_EQ(in.Text(), L"MS Sans Serif");

  // Built a second time to show that the flag alone adds DS_CENTER; the first block must not have
  // it.
  const std::vector<WORD> centered = kd_win::BuildDialogBlock(kTemplate, true);
  EXPECT_TRUE(reinterpret_cast<const DLGTEMPLATE*>(centered.data())->style & DS_CENTER);
  EXPECT_FALSE(header->style & DS_CENTER);
}

TEST(DialogBlock, EveryControlFollowsOnADwordBoundaryAsItsTemplateGivesIt) {
  const std::vector<WORD> block = kd_win::BuildDialogBlock(kTemplate, false);
  CBlockReader in(block);
  // Nine WORDs of DLGTEMPLATE, then the menu and the class. With the caption (14 WORDs), the point
  // size (1) and the font name (14) this makes 40 WORDs, which puts the first control at byte 80.
  for (int i = 0; i < 11; ++i) in.Word();
  in.Text();
  in.Word();
  in.Text();
  std::vector<CItemSeen> items;
  for (std::size_t i = 0; i < kTemplate.nItems; ++i) {
    // The padding is skipped before each control and not after it, so the last one ends the block
    // with no filler and AtEnd can hold.
    in.SkipToDword();
    CItemSeen item{};
    item.offset = in.Offset();
    item.style = in.Dword();
    EXPECT_EQ(in.Dword(), 0u) << "extended style of item " << i;
    item.x = in.Short();
    item.y = in.Short();
    item.cx = in.Short();
    item.cy = in.Short();
    item.id = in.Word();
    item.className = in.AtomOrText();
    item.text = in.AtomOrText();
    EXPECT_EQ(in.Word(), 0) << "no creation data for item " << i;
    items.push_back(item);
  }
  EXPECT_TRUE(in.AtEnd()) << "nothing after the last control";

  // Offsets worked out by hand: 80 is right after the font name; the edit,
  // the combo box and the list box each end on a WORD and are padded.
  struct CExpected {
    std::size_t offset;
    WORD id;
    const wchar_t* className;
    const wchar_t* text;
    DWORD style;
  };
  // Each offset follows from the item before. The label takes 18 bytes of fixed fields, 4 for the
  // class, 12 for five letters and a zero, and 2 for the creation data: 80 + 36 = 116. The edit
  // takes 18 + 4 + 2 + 2 = 26 and ends at 142, padded to 144. The label's id -1 reads back as
  // 0xFFFF in a WORD.
  const CExpected expected[] = {
      {80, 0xFFFF, L"#130", L"&A\u00f1o:", SS_LEFT},
      {116, 200, L"#129", L"", ES_AUTOHSCROLL | WS_TABSTOP},
      {144, 201, L"#133", L"", CBS_DROPDOWNLIST | WS_TABSTOP},
      {172, 202, L"#131", L"", LBS_NOTIFY},
      {200, 203, L"#128", L"Precio en \u20ac", BS_AUTOCHECKBOX | WS_DISABLED},
      {248, 204, L"msctls_trackbar32", L"", 0},
  };
  // Guards the loop below, which indexes both lists with the same number.
  ASSERT_EQ(items.size(), std::size(expected));
  for (std::size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(items[i].offset, expected[i].offset);
    EXPECT_EQ(items[i].id, expected[i].id);
    EXPECT_EQ(items[i].className, expected[i].className);
    EXPECT_EQ(items[i].text, expected[i].text) << "code page 1252, not Latin-1: the euro sign is U+20AC";
    EXPECT_EQ(items[i].style, expected[i].style | WS_CHILD | WS_VISIBLE) << "lists unsorted: the library sorts";
    EXPECT_EQ(items[i].x, kItems[i].x);
    EXPECT_EQ(items[i].y, kItems[i].y);
    EXPECT_EQ(items[i].cx, kItems[i].cx);
    EXPECT_EQ(items[i].cy, kItems[i].cy);
  }
  // The last item starts at 248 and takes 18 bytes, 36 for its class name of 17 letters and a
  // zero, and 2 each for the empty title and the creation data. The total of 306 is no multiple of
  // 4, so the end is not padded.
  EXPECT_EQ(block.size() * sizeof(WORD), 306u);
}

}  // namespace
