// The mail preferences object, its word list and its archived form.
#include <gtest/gtest.h>

#include "classlib/archive.h"
#include "prefs/filter.h"
#include "test_support/archived.h"
#include "test_support/bytes.h"

namespace {

// Checks the defaults of the mail preferences, the numbering of their word list and the exact
// bytes of their archived form. Storing and loading are both held against the same hand-built
// bytes, so an error made alike in both directions would still show. The last test feeds in a
// false word count.
TEST(MailPrefs, FreshFilterLetsAllMailThroughWithoutSignature) {
  const CFilter prefs;
  EXPECT_EQ(prefs.m_nFilterMode, FILTER_ALL);
  EXPECT_EQ(prefs.m_nTruncateSize, 4000);
  EXPECT_EQ(prefs.m_bHighPriority, 1);
  EXPECT_EQ(prefs.m_nToWords + prefs.m_nFromWords + prefs.m_nSubjectWords, 0);
  EXPECT_TRUE(prefs.m_strSignature.IsEmpty());
  EXPECT_EQ(prefs.m_pWords->GetCount(), 0);
}

TEST(FilterWords, NumbersFromZeroAgainAfterRemoveAll) {
  CFilterTypeMgr words;
  // Starts as a pointer that is not null, so the check after the failed GetAt shows that a miss
  // clears the output.
  CFilterType* word = reinterpret_cast<CFilterType*>(1);
  EXPECT_FALSE(words.GetAt(0, word));
  EXPECT_EQ(word, nullptr);
  words.Add(new CFilterType(FILTER_WORD_TO, "uno"));
  words.Add(new CFilterType(FILTER_WORD_FROM, "dos"));
  words.RemoveAll();
  EXPECT_EQ(words.GetCount(), 0);
  words.Add(new CFilterType(FILTER_WORD_SUBJECT, "tres"));
  ASSERT_TRUE(words.GetAt(0, word));
  EXPECT_EQ(word->m_strWord, "tres");
  EXPECT_FALSE(words.GetAt(1, word));
}

std::string ArchivedFilter() {
  // A length byte and the signature, six numbers of four bytes starting with the truncate size 250
  // and the mode 3, then the word count 2 and for each word its kind, length and text. "\x03" and
  // "ana" are separate literals because the escape would otherwise take the "a" as a further hex
  // digit.
  return std::string("\x03sig") + Le32(250) + Le32(3) + Le32(0) + Le32(0) + Le32(1) + Le32(1) + Le32(2) + Le32(1) +
         "\x03" "ana" + Le32(2) + "\x07" "informe";
}

TEST(MailPrefs, ArchivesSignatureThenSixNumbersThenWordsAndReadsThemBack) {
  CFilter prefs;
  prefs.m_strSignature = "sig";
  prefs.m_nTruncateSize = 250;
  prefs.m_nFilterMode = FILTER_RETRIEVE_MATCHING;
  prefs.m_bHighPriority = 0;
  prefs.m_nFromWords = 1;
  prefs.m_nSubjectWords = 1;
  prefs.m_pWords->Add(new CFilterType(FILTER_WORD_FROM, "ana"));
  prefs.m_pWords->Add(new CFilterType(FILTER_WORD_SUBJECT, "informe"));
  EXPECT_EQ(StoreBytes(prefs), ArchivedFilter());

  CFilter loaded;
  // Loads the hand-built bytes, not the ones just stored, so reading is checked on its own.
  LoadBytes(loaded, ArchivedFilter());
  EXPECT_EQ(loaded.m_strSignature, "sig");
  EXPECT_EQ(loaded.m_nTruncateSize, 250);
  EXPECT_EQ(loaded.m_nFilterMode, FILTER_RETRIEVE_MATCHING);
  EXPECT_EQ(loaded.m_nSubjectWords, 1);
  CFilterType* word = nullptr;
  ASSERT_TRUE(loaded.m_pWords->GetAt(1, word));
  EXPECT_EQ(word->m_nKind, FILTER_WORD_SUBJECT);
  EXPECT_EQ(word->m_strWord, "informe");
}

TEST(MailPrefs, ImpossibleWordCountFailsWithoutAllocatingForIt) {
  // An empty signature, six zero numbers (6 x 4 = 24 bytes) and a count of 4294967295, followed by
  // a single word of kind 1 and then the end of the data.
  const std::string bytes = std::string(1, '\0') + std::string(24, '\0') + Le32(0xFFFFFFFF) + Le32(1) + "\x01x";
  CFilter loaded;
  EXPECT_THROW(LoadBytes(loaded, bytes), CArchiveException);
  // Words are added as they are read, so the one complete word stays in the list when the data
  // runs out.
  EXPECT_EQ(loaded.m_pWords->GetCount(), 1);
}

}  // namespace
