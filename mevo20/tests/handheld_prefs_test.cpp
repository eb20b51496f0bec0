// Handheld preference blocks into the mail preferences.
#include <gtest/gtest.h>

#include "handheld/hh_converter.h"
#include "handheld_fixtures.h"
#include "prefs/filter.h"
#include "test_support/bytes.h"

namespace {

// "kind:word" for every filter word, in order.
std::string Words(const CFilter& prefs) {
  std::string out;
  for (int i = 0; i < prefs.m_pWords->GetCount(); ++i) {
    CFilterType* word = nullptr;
    prefs.m_pWords->GetAt(i, word);
    // Kinds come out as numbers: 0 is a To word, 1 a From word and 2 a subject word, so two To
    // words read "0:cat 0:dog ", with the trailing space that the expected strings carry too.
    out += std::to_string(word->m_nKind) + ":" + word->m_strWord.str() + " ";
  }
  return out;
}

// The fixed part is six bytes. The first picks all, send-only or filtering; the second is high
// priority; when filtering, a zero third byte ignores matches and a nonzero one, here 7, retrieves
// them. The truncation size is a big-endian word, so 0xFFFF must come out as 65535 and not as -1.
TEST(UnpackPrefs, FixedFieldsAndEffectiveFilterMode) {
  struct Case {
    std::string header;
    LONG mode, highPriority, truncateSize;
  } cases[] = {
      {std::string("\0\0\0\0", 4) + Be16(4000), FILTER_ALL, 0, 4000},
      {std::string("\1\1\0\0", 4) + Be16(250), FILTER_SEND_ONLY, 1, 250},
      {std::string("\2\1\0\0", 4) + Be16(0xFFFF), FILTER_IGNORE_MATCHING, 1, 65535},
      {std::string("\2\0\7\0", 4) + Be16(1), FILTER_RETRIEVE_MATCHING, 0, 1},
  };
  for (const Case& c : cases) {
    // The three zero bytes are the terminators of three empty word lists.
    PrefRequest request(c.header + std::string(3, '\0'));
    CFilter prefs;
    ASSERT_EQ(CHHMailConverter().UnpackPrefs(&prefs, request.get()), 0) << c.mode;
    EXPECT_EQ(prefs.m_nFilterMode, c.mode);
    EXPECT_EQ(prefs.m_bHighPriority, c.highPriority) << c.mode;
    EXPECT_EQ(prefs.m_nTruncateSize, c.truncateSize) << c.mode;
  }
}

// After the fixed part come the To, From and subject lists, each ended by a zero byte or by the
// end of the block. Spaces, commas, semicolons and newlines separate words, and a run of them
// yields no empty word: ",,x" gives just "x".
TEST(UnpackPrefs, WordListsDropStopWordsAndEmptySegments) {
  struct Case {
    const char* name;
    // Lengths are spelled out in the rows because a plain literal would stop at its first zero
    // byte.
    std::string lists;
    std::string words;
    LONG to, from, subject;
  } cases[] = {
      {"examples", std::string("the cat, and dog\0,,x\0\0", 22), "0:cat 0:dog 1:x ", 2, 1, 0},
      {"stop words in any case", std::string("THE\nAnd;oR a b\0\0informe\0", 24), "0:b 2:informe ", 1, 0, 1},
      {"separator runs", std::string("\0\0 ;\n,uno,;\n dos \0", 18), "2:uno 2:dos ", 0, 0, 2},
      {"last list without terminator", std::string("a1\0b1\0c1 c2", 11), "0:a1 1:b1 2:c1 2:c2 ", 1, 1, 2},
      {"block ends after the first list", std::string("a1", 2), "0:a1 ", 1, 0, 0},
      {"no lists at all", "", "", 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Six zero bytes mean filter mode "all", yet the lists behind them must still be read.
    PrefRequest request(std::string(6, '\0') + c.lists);
    CFilter prefs;
    ASSERT_EQ(CHHMailConverter().UnpackPrefs(&prefs, request.get()), 0) << c.name;
    EXPECT_EQ(Words(prefs), c.words) << c.name;
    EXPECT_EQ(prefs.m_nToWords, c.to) << c.name;
    EXPECT_EQ(prefs.m_nFromWords, c.from) << c.name;
    EXPECT_EQ(prefs.m_nSubjectWords, c.subject) << c.name;
  }
}

TEST(UnpackPrefs, LongWordIsCutAt1023Characters) {
  PrefRequest request(std::string(6, '\0') + std::string(3000, 'w') + " corta" + '\0');
  CFilter prefs;
  ASSERT_EQ(CHHMailConverter().UnpackPrefs(&prefs, request.get()), 0);
  // Two words, not three: the 1977 characters beyond the limit are dropped and do not start a word
  // of their own.
  ASSERT_EQ(prefs.m_pWords->GetCount(), 2);
  CFilterType* word = nullptr;
  prefs.m_pWords->GetAt(0, word);
  EXPECT_EQ(word->m_strWord.GetLength(), CHHMailConverter::kMaxFilterWord);
  prefs.m_pWords->GetAt(1, word);
  EXPECT_EQ(word->m_strWord, "corta");
}

TEST(UnpackPrefs, BlockTooShortForItsFixedPartIsRefused) {
  // Five bytes are one short of the fixed part. They already hold a filtering mode and the first
  // byte of a size, so a converter that stored fields before checking the length would disturb the
  // defaults tested below.
  for (const std::string& bytes : {std::string(), std::string("\2\1\1\0\x0F", 5)}) {
    PrefRequest request(bytes);
    CFilter prefs;
    EXPECT_EQ(CHHMailConverter().UnpackPrefs(&prefs, request.get()), -1) << bytes.size();
    EXPECT_EQ(prefs.m_nFilterMode, FILTER_ALL);
    EXPECT_EQ(prefs.m_nTruncateSize, 4000);
  }
}

TEST(UnpackPrefs, NothingPastTheBlockSizeIsRead) {
  PrefRequest shortBlock(std::string("\2\1\1\0\x0F", 5), RECORD_BUFFER_SIZE);
  CFilter prefs;
  EXPECT_EQ(CHHMailConverter().UnpackPrefs(&prefs, shortBlock.get()), -1);
  EXPECT_EQ(prefs.m_nFilterMode, FILTER_ALL);

  // The second list has no terminator, so "dos" must end with the block's 13 bytes. The refused
  // call above used the same prefs and must have left no words in them.
  PrefRequest block(std::string("\0\0\0\0", 4) + Be16(100) + std::string("uno\0dos", 7), RECORD_BUFFER_SIZE);
  ASSERT_EQ(CHHMailConverter().UnpackPrefs(&prefs, block.get()), 0);
  EXPECT_EQ(Words(prefs), "0:uno 1:dos ");
  EXPECT_EQ(prefs.m_nTruncateSize, 100);
}

// The signature ends at the first zero byte or, without one, at the end of the block.
TEST(UnpackSignature, TextOfTheBlock) {
  struct Case {
    std::string bytes;
    const char* signature;
  } cases[] = {
      {std::string("Saludos\0basura", 14), "Saludos"},
      {"Sin final", "Sin final"},
      {"", ""},
  };
  for (const Case& c : cases) {
    PrefRequest request(c.bytes);
    EXPECT_EQ(CHHMailConverter().UnpackSignature(request.get()), c.signature);
  }
}

TEST(ConverterBase, UnpackPrefsFailsUnlessOverridden) {
  struct Bare : CHHConverter {
    LONG UnpackMail(CFilter*, CMessage*, HHRecordRequest*) override { return 0; }
    LONG PackMail(CFilter*, CMessage*, HHRecordRequest*) override { return 0; }
    CString UnpackSignature(HHPrefRequest*) override { return CString(); }
  } bare;
  // Ten bytes are enough for a valid fixed part, so the -1 comes from the base class and not from
  // a length check.
  PrefRequest request(std::string(10, '\0'));
  CFilter prefs;
  EXPECT_EQ(bare.UnpackPrefs(&prefs, request.get()), -1);
}

}  // namespace
