// The repeat field and its rules in the archive: the bytes written, checked
// against bytes assembled by hand, and what reading refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/table_status.h"
#include "dates/repeat_field.h"
#include "dates_support.h"
#include "test_table.h"

namespace {

using ledra_test::At;

// Four different bytes, so a swapped byte order can't go unnoticed; the top bit is clear, so it
// stays positive as a signed number.
constexpr std::uint32_t kEnd = 0x12345678;

// A reference to a class not yet seen in the archive: tag, schema 1, name.
Bytes NewClass(const char* name) {
  // The name's length takes 16 bits and no terminating zero is written: "CWeekly" gives a length
  // of 7 and 13 bytes in all.
  return Bytes().U16(0xFFFF).U16(1).U16(static_cast<std::uint16_t>(std::strlen(name))).Raw(name);
}

// The base rule's data with interval 2, end kEnd and first day Monday.
Bytes RuleData(std::uint32_t brand) { return Bytes().U32(brand).U32(2).U32(kEnd).U32(eMonday); }

// With asReferences each object goes through WriteObject, which puts a class or object tag before
// the data; otherwise Serialize writes the bare data.
std::string Store(const std::vector<CObject*>& objects, bool asReferences) {
  CMemFile file;
  {
    // The inner block ends the archive's life before the file is read, as its destructor flushes
    // what is still buffered.
    CArchive ar(&file, CArchive::store);
    for (CObject* object : objects) {
      if (asReferences)
        ar.WriteObject(object);
      else
        object->Serialize(ar);
    }
  }
  return std::string(file.Data().begin(), file.Data().end());
}

// Reads the fields one after the other from one archive.
void Load(const std::string& bytes, const std::vector<CRepeateEvtField*>& fields) {
  CMemFile file(bytes.data(), bytes.size());
  CArchive ar(&file, CArchive::load);
  // One archive serves all the fields, because its numbering of classes and objects must carry
  // over from one to the next. An archive exception passes on to the caller.
  for (CRepeateEvtField* field : fields) field->Serialize(ar);
}

// The rule pointer owns its object, so a case can be moved but not copied.
struct RuleCase {
  std::unique_ptr<CRepeateDayInfo> rule;
  const char* name;
  std::string data;
};

std::vector<RuleCase> EveryRuleClass() {
  std::vector<RuleCase> cases;
  // Takes ownership of the rule passed in.
  auto add = [&](CRepeateDayInfo* rule, const char* name, const Bytes& data) {
    cases.push_back({std::unique_ptr<CRepeateDayInfo>(rule), name, data.str()});
  };
  add(new CRepeateDayInfo(eRepeatNone, 2, kEnd, eMonday), "CRepeateDayInfo", RuleData(0));
  add(new CDayName(eWednesday, 2, kEnd, eMonday), "CDayName", RuleData(1).U32(eWednesday));
  // 0x49 is binary 1001001, so three separate bits are set; it is written as a single byte after
  // the first day of the week, which the base data already holds once.
  add(new CWeekly(0x49, 2, kEnd, eMonday), "CWeekly", RuleData(2).U32(eMonday).U8(0x49));
  // The constructor takes the week first, but the file has the day first: Friday, then 4 for the
  // last week.
  add(new CDayOfMonth(eLastWeek, eFriday, 2, kEnd, eMonday), "CDayOfMonth", RuleData(3).U32(eFriday).U32(4));
  // The file reverses the constructor's order: Saturday, then 2 for the third week, then 9 for
  // October. Weeks and months count from 0.
  add(new CDayOfYear(eOctober, eThirdWeek, eSaturday, 2, kEnd, eMonday), "CDayOfYear",
      RuleData(6).U32(eSaturday).U32(2).U32(9));
  add(new CDateOfMonth(30, 2, kEnd, eMonday), "CDateOfMonth", RuleData(4).U32(30));
  // Day 17 comes before the month, and July is 6, counted from 0.
  add(new CDateOfYear(eJuly, 17, 2, kEnd, eMonday), "CDateOfYear", RuleData(5).U32(17).U32(6));
  return cases;
}

TEST(RepeatArchive, EveryRuleIsWrittenByClassNameAndItsData) {
  for (const RuleCase& c : EveryRuleClass()) {
    EXPECT_EQ(Store({c.rule.get()}, true), NewClass(c.name).str() + c.data) << c.name;
  }
}

TEST(RepeatArchive, EveryRuleIsReadBackFromItsBytes) {
  for (const RuleCase& c : EveryRuleClass()) {
    const std::string bytes = NewClass(c.name).str() + c.data;
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    // ReadObject creates an object that the caller owns, of the class named in the bytes, which
    // may be any class derived from the one asked for.
    std::unique_ptr<CObject> read(ar.ReadObject(RUNTIME_CLASS(CRepeateDayInfo)));
    ASSERT_NE(read, nullptr) << c.name;
    EXPECT_STREQ(read->GetRuntimeClass()->m_lpszClassName, c.name);
    const auto* rule = static_cast<CRepeateDayInfo*>(read.get());
    EXPECT_EQ(rule->GetMyBrand(), c.rule->GetMyBrand()) << c.name;
    EXPECT_EQ(rule->GetEndDate(), static_cast<long>(kEnd)) << c.name;
    // Stored without a tag, the rule must give the same data again, which covers members that have
    // no check of their own above.
    EXPECT_EQ(Store({read.get()}, false), c.data) << c.name;  // every member came back
  }
}

class RepeatFieldArchive : public ledra_test::ZoneTest {
 protected:
  RepeatFieldArchive() {
    weekly.SetRepWeekly(CWeekly(0x49, 2, kEnd, eMonday));
    weekly.AddException(At(1997, 6, 9, 10));
    // Added after the later date on purpose: the file lists exceptions in the order they were
    // added, not by date.
    weekly.AddException(At(1997, 6, 2, 10));
    daily.SetRepDaily(CDayName(eWednesday, 2, kEnd, eMonday));
  }
  static Bytes WeeklyData() { return RuleData(2).U32(eMonday).U8(0x49); }
  static Bytes DailyData() { return RuleData(1).U32(eWednesday); }

  CRepeateEvtField weekly, daily, empty;
};

TEST_F(RepeatFieldArchive, AFieldIsItsKindExceptionsAndRuleReference) {
  // The kind 8, a 16-bit count, the dates and then the rule. The dates are expected without the
  // hour 10 they were added with.
  const Bytes expected = Bytes()
                             .U32(8)
                             .U16(2)
                             .U32(static_cast<std::uint32_t>(At(1997, 6, 9)))
                             .U32(static_cast<std::uint32_t>(At(1997, 6, 2)))
                             .Raw(NewClass("CWeekly").str())
                             .Raw(WeeklyData().str());
  EXPECT_EQ(Store({&weekly}, false), expected.str());
  // A field without a rule still writes its kind and count, then the null tag 0 in place of an
  // object.
  EXPECT_EQ(Store({&empty}, false), Bytes().U32(8).U16(0).U16(0x0000).str());

  CRepeateEvtField read;
  Load(expected.str(), {&read});
  EXPECT_EQ(read.Compare(&weekly), 0);
  EXPECT_EQ(read.IsException(At(1997, 6, 2, 18)), 1);
}

// Classes and objects share one counter: CWeekly is class 1 and its object
// 2; the second weekly rule is object 3 of class 1; CDayName is class 4.
TEST_F(RepeatFieldArchive, LaterRulesOfAClassSeenBeforeReferToItsIndex) {
  CRepeateEvtField weekly1, weekly2, daily2;
  weekly1.SetRepWeekly(CWeekly(0x49, 2, kEnd, eMonday));
  weekly2.SetRepWeekly(CWeekly(0x49, 2, kEnd, eMonday));
  daily2.SetRepDaily(CDayName(eWednesday, 2, kEnd, eMonday));
  // The high bit of a tag marks a class already named: 0x8001 is class 1. The null tag takes no
  // number, so CDayName still becomes 4 and its first object 5.
  const Bytes expected = Bytes()
                             .U32(8).U16(0).Raw(NewClass("CWeekly").str()).Raw(WeeklyData().str())
                             .U32(8).U16(0).U16(0x8001).Raw(WeeklyData().str())
                             .U32(8).U16(0).U16(0x0000)
                             .U32(8).U16(0).Raw(NewClass("CDayName").str()).Raw(DailyData().str())
                             .U32(8).U16(0).U16(0x8004).Raw(DailyData().str());
  EXPECT_EQ(Store({&weekly1, &weekly2, &empty, &daily, &daily2}, false), expected.str());

  CRepeateEvtField read[5];
  // All five are read in one call, since 0x8001 and 0x8004 mean something only in the archive that
  // named those classes.
  Load(expected.str(), {&read[0], &read[1], &read[2], &read[3], &read[4]});
  const CRepeateEvtField* written[] = {&weekly1, &weekly2, &empty, &daily, &daily2};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(read[i].Compare(written[i]), 0) << i;
}

// Past 0xFFFE dates the count takes the long form: 0xFFFF, then 32 bits.
TEST_F(RepeatFieldArchive, LongExceptionListsUseTheLongCount) {
  // 0xFFFE is the last count that fits the short form; 0xFFFF itself marks the long one, so that
  // count already needs it.
  for (std::uint32_t count : {0xFFFEu, 0xFFFFu}) {
    Bytes bytes;
    bytes.U32(8);
    if (count < 0xFFFF)
      bytes.U16(static_cast<std::uint16_t>(count));
    else
      bytes.U16(0xFFFF).U32(count);
    // From i = 49711 on the product passes 32 bits and wraps, which unsigned arithmetic allows.
    // The values need only come back as written.
    for (std::uint32_t i = 0; i < count; ++i) bytes.U32(i * 86400);
    bytes.Raw(NewClass("CDayName").str()).Raw(DailyData().str());

    CRepeateEvtField read;
    Load(bytes.str(), {&read});
    EXPECT_EQ(read.GetNumExceptions(), static_cast<int>(count));
    // Writing must choose the same form of the count as the bytes that were read.
    EXPECT_EQ(Store({&read}, false), bytes.str()) << count;
  }
}

// A second reference to a rule read before gets a copy of its own: each
// field owns its rule. Our files never hold such references.
TEST_F(RepeatFieldArchive, AReferenceToARuleReadBeforeGetsACopy) {
  // Tag 0x0002 has no high bit, so it refers to an object: the weekly rule, number 2 after its
  // class took 1.
  const Bytes bytes = Bytes()
                          .U32(8).U16(0).Raw(NewClass("CWeekly").str()).Raw(WeeklyData().str())
                          .U32(8).U16(0).U16(0x0002);
  CRepeateEvtField first, second;
  Load(bytes.str(), {&first, &second});
  const CRepeateDayInfo *a = nullptr, *b = nullptr;
  ASSERT_EQ(first.GetRepeateInfo(a), 0);
  ASSERT_EQ(second.GetRepeateInfo(b), 0);
  // Different addresses but equal content: were the rule shared, both fields would own the same
  // object.
  EXPECT_NE(a, b);
  EXPECT_EQ(second.Compare(&first), 0);
}

TEST_F(RepeatFieldArchive, ARuleKeepsTheBrandItsFileGives) {
  // A weekly rule whose data says brand 5: it stays a weekly rule in every
  // operation, never taken for another class.
  const Bytes bytes = Bytes().U32(8).U16(0).Raw(NewClass("CWeekly").str()).Raw(RuleData(5).U32(eMonday).U8(0x49).str());
  CRepeateEvtField odd;
  Load(bytes.str(), {&odd});
  const CRepeateDayInfo* rule = nullptr;
  ASSERT_EQ(odd.GetRepeateInfo(rule), 0);
  EXPECT_EQ(rule->GetMyBrand(), eRepeatYearlyByDate);
  // The class and the brand disagree, so the field doesn't compare equal even to itself.
  EXPECT_EQ(odd.Compare(&odd), -1);
  CRepeateEvtField target;
  target.SetRepDaily(CDayName());
  // Assign reports 0 although it takes over no rule, so the result alone doesn't show that the
  // rule changed.
  EXPECT_EQ(target.Assign(odd), 0);
  ASSERT_EQ(target.GetRepeateInfo(rule), 0);
  EXPECT_EQ(rule->GetMyBrand(), eRepeatDaily);  // kept: no yearly rule to take
}

TEST_F(RepeatFieldArchive, ABaseRuleOfBrandZeroKeepsNoExceptions) {
  const Bytes bytes = Bytes()
                          .U32(8).U16(1).U32(static_cast<std::uint32_t>(At(1997, 6, 9)))
                          .Raw(NewClass("CRepeateDayInfo").str()).Raw(RuleData(0).str());
  CRepeateEvtField read;
  Load(bytes.str(), {&read});
  // The file holds one exception, but with brand 0 the field reports none, finds none and accepts
  // none.
  EXPECT_EQ(read.GetNumExceptions(), 0);
  EXPECT_EQ(read.IsException(At(1997, 6, 9)), 0);
  EXPECT_EQ(read.AddException(At(1997, 6, 10)), -1);
  CDateException cursor;
  EXPECT_EQ(read.FindFirstException(cursor), eNotRepeating);
  EXPECT_EQ(Store({&read}, false), bytes.str());  // but they are kept
}

TEST_F(RepeatFieldArchive, ReadingRefusesWhatIsNoRepeatField) {
  // A rule that reads well by itself, so the case using it fails on its wrong kind 5 alone.
  const std::string weeklyRule = NewClass("CWeekly").str() + WeeklyData().str();
  // Each case expects its own cause. The count past the data claims 0x7FFFFFFF dates and holds
  // two, so reading must stop at the end of the data.
  const struct {
    const char* what;
    std::string bytes;
    int cause;
  } cases[] = {
      {"a class no one knows", Bytes().U32(8).U16(0).Raw(NewClass("CMonthly").str()).Raw(WeeklyData().str()).str(),
       CArchiveException::badClass},
      {"another schema", Bytes().U32(8).U16(0).U16(0xFFFF).U16(2).U16(7).Raw("CWeekly").Raw(WeeklyData().str()).str(),
       CArchiveException::badSchema},
      {"a class outside the rules", Bytes().U32(8).U16(0).Raw(NewClass("CIntegerField").str()).U32(1).U32(5).str(),
       CArchiveException::badClass},
      {"a field for a rule", Bytes().U32(8).U16(0).Raw(NewClass("CRepeateEvtField").str()).U32(8).U16(0).U16(0).str(),
       CArchiveException::badClass},
      {"another kind", Bytes().U32(5).U16(0).Raw(weeklyRule).str(), CArchiveException::badSchema},
      {"a count past the data", Bytes().U32(8).U16(0xFFFF).U32(0x7FFFFFFF).U32(1).U32(2).str(),
       CArchiveException::endOfFile},
      {"an object never read", Bytes().U32(8).U16(0).U16(0x0005).str(), CArchiveException::badIndex},
      {"a class never named", Bytes().U32(8).U16(0).U16(0x8003).Raw(WeeklyData().str()).str(),
       CArchiveException::badIndex},
  };
  for (const auto& c : cases) {
    // The field starts with a daily rule and one exception, so the checks after the failure can
    // tell an untouched field from an emptied one.
    CRepeateEvtField field;
    field.SetRepDaily(CDayName(eFriday));
    field.AddException(At(1997, 6, 6));
    try {
      Load(c.bytes, {&field});
      // Reached only if Load returns without throwing.
      ADD_FAILURE() << c.what << ": read";
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.m_cause, c.cause) << c.what;
    }
    const CRepeateDayInfo* rule = nullptr;
    // A failed read must leave the field whole: neither the rule nor the exceptions may be
    // replaced before everything has been read.
    ASSERT_EQ(field.GetRepeateInfo(rule), 0) << c.what;  // unchanged
    EXPECT_EQ(rule->GetMyBrand(), eRepeatDaily) << c.what;
    EXPECT_EQ(field.GetNumExceptions(), 1) << c.what;
  }
}

TEST_F(RepeatFieldArchive, EveryCutOfAFieldFailsToRead) {
  const std::string whole = Store({&weekly}, false);
  // Every length from 0 up to one byte short; the full 48 bytes would read without error.
  for (std::size_t size = 0; size < whole.size(); ++size) {
    CRepeateEvtField field;
    EXPECT_THROW(Load(whole.substr(0, size), {&field}), CArchiveException) << size;
    // From 14 bytes on both dates are present and only the rule is cut, yet the field must not
    // keep them.
    EXPECT_EQ(field.GetNumExceptions(), 0) << size;
  }
}

}  // namespace
