// Sorting text keys by their collation keys gives exactly the order, and the
// note of differences, that sorting with the fields' own comparison gives:
// each key object is sorted, and the same entries are sorted again, stably,
// with the public comparison callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/number_fields.h"
#include "core/sort_key.h"
#include "core/string_field.h"

namespace {

// Texts that collate alike in some ways and not in others: blanks, case,
// accents, ñ, symbols, digits, empty texts, many equal ones.
std::vector<std::string> Texts(int count) {
  const char* const pieces[] = {"",  " ",  "\t", "a", "A", "\xE1", "\xC1", "b",  "\xF1",
                                "n", "o",  "-",  "'", "1", " a",   "ch",   "\x80", "Zo"};
  const int kinds = static_cast<int>(std::size(pieces));
  std::vector<std::string> texts;
  unsigned seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, static_cast<int>((seed >> 16) % kinds); };
  for (int i = 0; i < count; ++i) {
    std::string text;
    for (int n = next() % 4; n > 0; --n) text += pieces[next()];
    texts.push_back(text);
  }
  return texts;
}

class TextKeySort : public ::testing::Test {
 protected:
  static constexpr int kRows = 700;

  TextKeySort() {
    const std::vector<std::string> texts = Texts(kRows * 3);
    for (const std::string& text : texts) m_fields.push_back(std::make_unique<CStringField>(text.c_str(), 0));
  }
  CBaseField* Field(int row, int key) { return m_fields[static_cast<std::size_t>(row * 3 + key)].get(); }

  // The row offsets in the key object's order.
  static std::vector<long> Walk(CSortedTDFields& keys) {
    std::vector<long> rows;
    long offset = -1;
    for (long r = keys.PositionToFirst(offset); r == 0; r = keys.PositionToNext(offset)) rows.push_back(offset);
    return rows;
  }
  // The entries sorted with a comparison callback, equal ones kept in their
  // order.
  template <class Entry>
  static void StableSort(std::vector<Entry>& entries, int (*compare)(const void*, const void*)) {
    std::stable_sort(entries.begin(), entries.end(),
                     [compare](const Entry& a, const Entry& b) { return compare(&a, &b) < 0; });
  }
  template <class Entry>
  static std::vector<long> Offsets(const std::vector<Entry>& entries) {
    std::vector<long> rows;
    for (const Entry& entry : entries) rows.push_back(entry.m_Offset);
    return rows;
  }

  std::vector<std::unique_ptr<CBaseField>> m_fields;
};

TEST_F(TextKeySort, OneKeyAscendingAndDescendingAsTheFieldsCompare) {
  for (int rows : {kRows, 2}) {
    for (bool reverse : {false, true}) {
      CSortedTDFields keys(rows, 0);
      std::vector<CSortField> plain;
      for (int r = 0; r < rows; ++r) {
        ASSERT_EQ(keys.AssignFieldPtr(Field(r, 0), r * 3), 0);
        plain.push_back({Field(r, 0), r * 3});
      }
      const long sorted = reverse ? keys.ReverseSort() : keys.ReSort();
      const int keyedDiffs = CSortedTDFields::m_AnyDiffs;
      CSortedTDFields::m_AnyDiffs = 0;
      StableSort(plain, reverse ? CSortedTDFields::QRevSortCmp : CSortedTDFields::QSortCmp);
      EXPECT_EQ(Walk(keys), Offsets(plain)) << rows << (reverse ? " descending" : " ascending");
      EXPECT_EQ(keyedDiffs, CSortedTDFields::m_AnyDiffs);
      EXPECT_EQ(sorted, CSortedTDFields::m_AnyDiffs ? 0 : 1);
    }
  }
}

TEST_F(TextKeySort, TwoAndThreeKeysAsTheFieldsCompare) {
  CSubSortedTDFields two(kRows, 0, 1);
  CSubSorted3TDFields three(kRows, 0, 1, 2);
  std::vector<CSort2Field> plainTwo;
  std::vector<CSort3Field> plainThree;
  for (int r = 0; r < kRows; ++r) {
    ASSERT_EQ(two.Assign2FieldPtr(Field(r, 0), r * 3, Field(r, 1)), 0);
    ASSERT_EQ(three.Assign3FieldPtr(Field(r, 0), r * 3, Field(r, 1), Field(r, 2)), 0);
    CSort2Field entry2;
    entry2.m_pField = Field(r, 0);
    entry2.m_Offset = r * 3;
    entry2.m_pField2 = Field(r, 1);
    plainTwo.push_back(entry2);
    CSort3Field entry3;
    static_cast<CSort2Field&>(entry3) = entry2;
    entry3.m_pField3 = Field(r, 2);
    plainThree.push_back(entry3);
  }
  ASSERT_EQ(two.ReSort(), 0);
  ASSERT_EQ(three.ReSort(), 0);
  StableSort(plainTwo, CSubSortedTDFields::QSort2FieldCmp);
  StableSort(plainThree, CSubSorted3TDFields::QSort3FieldCmp);
  EXPECT_EQ(Walk(two), Offsets(plainTwo));
  EXPECT_EQ(Walk(three), Offsets(plainThree));
}

// A class derived from the text field may compare otherwise; an integer key
// is no text at all; two entries of one offset are no rows. Such sorts keep
// to the fields' own comparison.
class CReversedText : public CStringField {
 public:
  using CStringField::CStringField;
  int Compare(const CBaseField* other) override { return -CStringField::Compare(other); }
};

TEST_F(TextKeySort, OtherKeysKeepToTheFieldsOwnComparison) {
  CReversedText b("b", 0), a("a", 0), c("c", 0);
  CStringField x("x", 0), y("y", 0), z("z", 0);
  CIntegerField two(2), one(1);
  const struct {
    const char* what;
    std::vector<CBaseField*> fields;
    std::vector<int> offsets;
  } cases[] = {
      {"a derived text class", {&a, &b, &c}, {0, 3, 6}},
      {"a number among texts", {&two, &x, &one}, {0, 3, 6}},
      {"one offset twice", {&y, &z, &x}, {6, 0, 6}},
  };
  for (const auto& c : cases) {
    CSortedTDFields keys(3, 0);
    std::vector<CSortField> plain;
    for (std::size_t i = 0; i < 3; ++i) {
      ASSERT_EQ(keys.AssignFieldPtr(c.fields[i], c.offsets[i]), 0);
      plain.push_back({c.fields[i], c.offsets[i]});
    }
    keys.ReSort();
    StableSort(plain, CSortedTDFields::QSortCmp);
    EXPECT_EQ(Walk(keys), Offsets(plain)) << c.what;
  }
  // The derived class's own order: descending.
  CSortedTDFields keys(3, 0);
  for (CBaseField* field : {&a, &c, &b}) keys.AssignFieldPtr(field, field == &a ? 0 : field == &b ? 3 : 6);
  keys.ReSort();
  EXPECT_EQ(Walk(keys), (std::vector<long>{6, 3, 0}));
}

// Equal keys keep the order in which they were entered, whichever way the
// keys are compared: the order is the library's own, not the C library's.
// Enough rows that a sort which is not stable would show it.
TEST_F(TextKeySort, EqualKeysKeepTheirOrder) {
  constexpr int kEntries = 60;
  CIntegerField numbers[] = {CIntegerField(2), CIntegerField(0), CIntegerField(1)};
  CStringField texts[] = {CStringField("c", 0), CStringField("a", 0), CStringField("b", 0)};
  for (bool byText : {false, true}) {
    CSortedTDFields keys(kEntries, 0);
    std::vector<long> expected[3];  // by key, the offsets in the order entered
    for (int i = 0; i < kEntries; ++i) {
      CBaseField* field = byText ? static_cast<CBaseField*>(&texts[i % 3]) : &numbers[i % 3];
      ASSERT_EQ(keys.AssignFieldPtr(field, i * 3), 0);
      expected[(i % 3 + 2) % 3].push_back(i * 3);  // keys 0 ("a"), 1 ("b"), 2 ("c") in that order
    }
    keys.ReSort();
    std::vector<long> all;
    for (const auto& group : expected) all.insert(all.end(), group.begin(), group.end());
    EXPECT_EQ(Walk(keys), all) << (byText ? "texts" : "numbers");
  }
}

}  // namespace
