// The post office's address books: their names in batches, entries matched
// by address or name without regard to letter case, and their attributes.
#include <gtest/gtest.h>

#include <vector>

#include "vim_library.h"

namespace {

// Gives each test an open session. The tests expect the books "Oficina", "Internet" and "Perdida"
// in the post office.
class PostOfficeBooks : public VimTest {
 protected:
  // The base class must set up first, since Open relies on what it prepares.
  void SetUp() override {
    VimTest::SetUp();
    m_session = Open();
  }
  // EXPECT is used because the ASSERT macros cannot stand in a function that returns a value.
  // After a failure the handle may still be 0.
  VIMADDRESSBOOK OpenNamed(const char* name) {
    VIMADDRESSBOOK book = 0;
    EXPECT_EQ(m_vim.OpenBook(m_session, name, &book), S(VIMSTS_SUCCESS)) << name;
    return book;
  }
  VIMSESSION m_session = 0;
};

TEST_F(PostOfficeBooks, NamesComeInBatchesInTheOrderOfThePostOffice) {
  // Room for two names of 256 bytes each. The descriptor gives the size of one value, and the
  // value for book i is read from names[i].
  char names[2][256] = {};
  VIMATTRDESC attr{VIMA_NAME, 256, names};
  VIMREF position{};
  std::vector<std::string> seen;
  std::vector<WORD> mores;
  for (;;) {
    // The count goes in as the room and comes back as the number delivered, so it is set again for
    // each round. Three books in rooms of two make batches of two and one, with more 1 and then 0.
    WORD count = 2, more = 0;
    ASSERT_EQ(m_vim.EnumerateBooks(m_session, &position, VIM_FORWARD, 1, &attr, &count, &more), S(VIMSTS_SUCCESS));
    for (WORD i = 0; i < count; ++i) seen.push_back(names[i]);
    mores.push_back(more);
    if (!more) break;
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Oficina", "Internet", "Perdida"}));
  EXPECT_EQ(mores, (std::vector<WORD>{1, 0}));
}

TEST_F(PostOfficeBooks, EntriesMatchByAddressOrName) {
  const VIMADDRESSBOOK office = OpenNamed("oficina");
  struct Case {
    DWORD attribute;
    const char* value;
    VIMSTATUS status;
    DWORD entry;
  } cases[] = {
      {VIMA_MATCH_ADDRESS, "LUIS", VIMSTS_SUCCESS, 2},
      {VIMA_NAME, "marta ruiz", VIMSTS_SUCCESS, 1},
      {VIMA_NAME, "Luis P\xE9rez", VIMSTS_SUCCESS, 2},
      {VIMA_MATCH_ADDRESS, "Marta Ruiz", VIMSTS_NO_MATCH, 0},
      {VIMA_MATCH_ADDRESS, "sin tabulador", VIMSTS_NO_MATCH, 0},
  };
  for (const Case& c : cases) {
    // A zero reference starts the search at the beginning of the book. It is fresh for each case
    // because the call writes the match into it; a case without a match must leave 0.
    VIMREF entry{};
    EXPECT_EQ(m_vim.MatchBook(office, nullptr, 0, 0, c.attribute, c.value, VIM_MATCH_EXACT, &entry, 0), c.status)
        << c.value;
    EXPECT_EQ(entry.dwLow, c.entry) << c.value;
  }
  // Entries are numbered from 1 and Luis is entry 2, so a search that starts after 2 must not find
  // him again.
  VIMREF after{2, 0};
  EXPECT_EQ(m_vim.MatchBook(office, nullptr, 0, 0, VIMA_MATCH_ADDRESS, "luis", VIM_MATCH_EXACT, &after, 0),
            S(VIMSTS_NO_MATCH))
      << "the search starts after the entry given";
  VIMREF entry{};
  // A match mode other than VIM_MATCH_EXACT is refused, although this address would match exactly.
  EXPECT_EQ(m_vim.MatchBook(office, nullptr, 0, 0, VIMA_MATCH_ADDRESS, "luis", 1, &entry, 0), S(VIMSTS_NOT_SUPPORTED));

  char name[1024];
  VIMADDRESS address{};
  VIMATTRDESC attrs[] = {{VIMA_NAME, sizeof name, name}, {VIMA_ADDRESS, sizeof address, &address}};
  // The reference found by matching also serves to fetch the entry. Name and address come back
  // together, the name in code page 1252, where \xE9 is the accented e.
  ASSERT_EQ(m_vim.GetEntry(office, {2, 0}, 0, 2, attrs), S(VIMSTS_SUCCESS));
  EXPECT_STREQ(name, "Luis P\xE9rez");
  EXPECT_EQ(address.dwCharSet, VIM_CHARSET_ANSI);
  EXPECT_STREQ(address.szAddress, "luis");
  // Entry 3 lies past the end of the book and is a bad parameter, not an empty result.
  EXPECT_EQ(m_vim.GetEntry(office, {3, 0}, 0, 2, attrs), S(VIMSTS_BAD_PARAM));
  EXPECT_EQ(m_vim.CloseBook(office), S(VIMSTS_SUCCESS));
  // The second close shows that the handle died with the first.
  EXPECT_EQ(m_vim.CloseBook(office), S(VIMSTS_INVALID_OBJECT));

  const VIMADDRESSBOOK lost = OpenNamed("Perdida");
  EXPECT_EQ(m_vim.MatchBook(lost, nullptr, 0, 0, VIMA_NAME, "luis", VIM_MATCH_EXACT, &entry, 0), S(VIMSTS_NO_MATCH))
      << "a book whose file is missing is empty";
  VIMADDRESSBOOK none = 0;
  EXPECT_EQ(m_vim.OpenBook(m_session, "Nadie", &none), S(VIMSTS_NO_SUCH_BOOK));
}

}  // namespace
