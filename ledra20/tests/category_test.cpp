// Categories: slots, ids, names, file names and the category block of a
// table file.
#include <gtest/gtest.h>

#include <memory>

#include "core/category_mgr.h"
#include "test_table.h"

namespace {

using ledra_test::Cp;

// Adds a category by name with automatic index and id; returns the result.
CatError AddNamed(CCategoryMgr& mgr, const char* name, int index = -1, int id = -1) {
  // The pointer keeps ownership until Add answers eCatOk. A refused category is freed when this
  // function returns; an accepted one belongs to the manager, so release may only come after the
  // result is known.
  auto cat = std::make_unique<CCategory>();
  cat->SetName(name);
  cat->SetIndex(index);
  cat->SetID(id);
  const CatError result = mgr.Add(cat.get());
  if (result == eCatOk) cat.release();
  return result;
}

CString FileNameAt(CCategoryMgr& mgr, int index) {
  CCategory* cat = nullptr;
  return mgr.FindIndex(index, cat) == eCatOk ? cat->GetFileName() : CString("<none>");
}

TEST(CategoryMgr, ANewManagerHoldsTheUnfiledCategory) {
  CCategoryMgr mgr;
  EXPECT_EQ(mgr.GetCount(), 1);
  CCategory* cat = nullptr;
  ASSERT_EQ(mgr.FindIndex(0, cat), eCatOk);
  EXPECT_EQ(cat->GetID(), 0);
  EXPECT_EQ(cat->GetName(), "Sin archivar");
  EXPECT_EQ(cat->GetFileName(), "Sin archivar");
  // FindFirst sets the walk on slot 0. With no other slot in use, the next step ends it and also
  // clears the caller's pointer, so the old category can't be used by mistake.
  EXPECT_EQ(mgr.FindFirst(cat), eCatOk);
  EXPECT_EQ(cat->GetIndex(), 0);
  EXPECT_EQ(mgr.FindNext(cat), eCatNotFound);
  EXPECT_EQ(cat, nullptr);
}

TEST(CategoryMgr, AddHandsOutTheFirstFreeIndexAndTheNextAutomaticId) {
  CCategoryMgr mgr;
  auto cat = std::make_unique<CCategory>();
  cat->SetName("Trabajo");
  ASSERT_EQ(mgr.Add(cat.get()), eCatOk);
  // Add writes the index, id and file name into the very object it was given, so they can be read
  // here through the pointer that release returns.
  CCategory* added = cat.release();
  // Slot 0 belongs to the unfiled category, which makes 1 the first free index. Automatic ids
  // begin at 128, so the following one is 129.
  EXPECT_EQ(added->GetIndex(), 1);
  EXPECT_EQ(added->GetID(), 128);
  EXPECT_EQ(added->GetNameDirty(), 1);
  EXPECT_EQ(added->GetFileName(), "Trabajo");
  EXPECT_EQ(mgr.GetNextAddID(), 129);
}

TEST(CategoryMgr, AddRefusesTakenOrInvalidSlotsAndIds) {
  CCategoryMgr mgr;
  // Index 0 and id 0 are refused because the unfiled category has them, 16 and 256 because they
  // lie just past the last slot and the last id. Of the negative values only -1 asks for an
  // automatic choice; -2 and -5 are errors.
  struct Case {
    int index, id;
    CatError expected;
  } cases[] = {{0, -1, eCatBadIndex}, {16, -1, eCatBadIndex}, {-2, -1, eCatBadIndex},
               {-1, 0, eCatBadID},    {-1, 256, eCatBadID},   {-1, -5, eCatBadID}};
  for (const Case& c : cases)
    EXPECT_EQ(AddNamed(mgr, "x", c.index, c.id), c.expected) << "index " << c.index << " id " << c.id;
  // A refused Add leaves nothing behind: after six failures the unfiled category is still alone.
  EXPECT_EQ(mgr.GetCount(), 1);
  // An explicit id may lie below 128. The two calls after this one each clash in one value only,
  // which shows that index and id are checked separately.
  EXPECT_EQ(AddNamed(mgr, "handheld", 3, 7), eCatOk);
  EXPECT_EQ(AddNamed(mgr, "again", 3, 8), eCatBadIndex);
  EXPECT_EQ(AddNamed(mgr, "again", 4, 7), eCatBadID);
}

TEST(CategoryMgr, SixteenCategoriesFillTheManager) {
  CCategoryMgr mgr;
  // Fifteen additions plus the unfiled category make sixteen. The repeated name is no obstacle,
  // since only indexes, ids and file names have to be unique.
  for (int i = 0; i < 15; ++i) ASSERT_EQ(AddNamed(mgr, "c"), eCatOk) << i;
  EXPECT_EQ(mgr.GetFreeIndex(), -1);
  EXPECT_EQ(AddNamed(mgr, "c"), eCatFull);
  EXPECT_EQ(mgr.GetCount(), 16);
}

TEST(CategoryMgr, AutomaticIdsWrapFrom255To128) {
  CCategoryMgr mgr;
  // Deleting slot 1 in each round keeps the manager from filling up, and the freed id is not
  // handed out again at once: the counter goes on from 128 to 254.
  for (int id = 128; id < 255; ++id) {
    ASSERT_EQ(mgr.GetNextAddID(), id);
    ASSERT_EQ(AddNamed(mgr, "c"), eCatOk);
    mgr.Delete(1);
  }
  // The next automatic id is now 255; after it the search starts over at 128.
  EXPECT_EQ(AddNamed(mgr, "a"), eCatOk);
  CCategory* cat = nullptr;
  mgr.FindIndex(1, cat);
  EXPECT_EQ(cat->GetID(), 255);
  EXPECT_EQ(mgr.GetNextAddID(), 128);
  // Taking 128 explicitly moves the next automatic id on to 129, although no automatic id was
  // handed out in between.
  EXPECT_EQ(AddNamed(mgr, "b", -1, 128), eCatOk);
  EXPECT_EQ(mgr.GetNextAddID(), 129);  // taken ids are skipped
}

TEST(CategoryMgr, AutomaticIdsStayAbove127WhateverTheFileSaid) {
  CCategoryMgr mgr;
  // The block holds a next id of 3 and a count of zero. The 3 lies outside the automatic range, so
  // it is replaced by 128.
  LoadBytes(mgr, Bytes().U32(3).U32(0).str());
  EXPECT_EQ(mgr.GetNextAddID(), 128);
}

TEST(CategoryMgr, FileNamesAreShortUniqueAndCaseBlind) {
  CCategoryMgr mgr;
  // The order of the cases matters, because each file name depends on those already taken.
  // "PERSONAL" finds its plain form and the suffixes 0 and 1 in use in another letter case, and so
  // becomes "PERSONA2" with its own capitals kept.
  struct Case {
    const char* name;
    const char* fileName;
  } cases[] = {
      {"Personal", "Personal"},          // eight letters: the name itself
      {"Personal", "Persona0"},          // the same again: seven letters and a digit
      {"Personal", "Persona1"},
      {"PERSONAL", "PERSONA2"},          // a case-only difference counts as taken
      {" . . ", "0"},                    // nothing left: "0"
      {"Proveedores2", "Proveedo"},      // cut to eight
      {"a*b+c,d.e/f:g;h<i=j>k?l[m]n|o\\p^q\"r s", "abcdefgh"},
  };
  for (const Case& c : cases) ASSERT_EQ(AddNamed(mgr, c.name), eCatOk) << c.name;
  // Slot 0 is the unfiled category and additions fill the slots upwards, so the first case sits at
  // index 1.
  int index = 1;
  for (const Case& c : cases) EXPECT_EQ(FileNameAt(mgr, index++), c.fileName) << c.name;
  CString out;
  // GenFileName works out a name without adding a category. The unfiled category's own file name
  // keeps its space and full length, so "SINARCHI" is still free.
  mgr.GenFileName(out, "SIN ARCHIVAR");  // spaces go, and the rest is cut to eight
  EXPECT_EQ(out, "SINARCHI");
}

TEST(CategoryMgr, SuffixesCutTheBaseByTheirOwnLength) {
  CCategoryMgr mgr;
  // The first of the twelve gets the plain name and slot n gets suffix n - 2. Slot 11 ends in 9;
  // slot 12 needs the two digits of 10, so the base shrinks from seven letters to six to stay
  // within eight.
  for (int i = 0; i < 12; ++i) AddNamed(mgr, "Abcdefgh");
  EXPECT_EQ(FileNameAt(mgr, 1), "Abcdefgh");
  EXPECT_EQ(FileNameAt(mgr, 2), "Abcdefg0");
  EXPECT_EQ(FileNameAt(mgr, 11), "Abcdefg9");
  EXPECT_EQ(FileNameAt(mgr, 12), "Abcdef10");
  CString out;
  mgr.GenFileName(out, "abc");
  EXPECT_EQ(out, "abc");
}

TEST(CategoryMgr, RenamingToTheSameFormTakesTheNextSuffix) {
  CCategoryMgr mgr;
  AddNamed(mgr, "Casa");
  // The category's own old file name "Casa" still counts as taken during the rename, and the
  // comparison ignores case. "casa" therefore gets suffix 0, and being short it loses no letters.
  EXPECT_EQ(mgr.Rename(1, "casa"), eCatOk);
  CCategory* cat = nullptr;
  mgr.FindIndex(1, cat);
  EXPECT_EQ(cat->GetName(), "casa");
  EXPECT_EQ(cat->GetFileName(), "casa0");
  EXPECT_EQ(mgr.Rename(9, "x"), eCatNotFound);
}

TEST(CategoryMgr, FindByIdAndNameWalkInIndexOrder) {
  CCategoryMgr mgr;
  // The slots are filled out of order and "Dos" is used twice, so the search below must return the
  // lower index, 2, and not simply the first or last one added.
  AddNamed(mgr, "Dos", 2, 20);
  AddNamed(mgr, "Uno", 1, 10);
  AddNamed(mgr, "Dos", 5, 50);
  CCategory* cat = nullptr;
  ASSERT_EQ(mgr.FindName("Dos", cat), eCatOk);
  EXPECT_EQ(cat->GetIndex(), 2);
  EXPECT_EQ(mgr.FindName("dos", cat), eCatNotFound);  // names match exactly
  EXPECT_EQ(cat, nullptr);
  ASSERT_EQ(mgr.FindID(50, cat), eCatOk);
  EXPECT_EQ(cat->GetIndex(), 5);
  EXPECT_EQ(mgr.FindID(51, cat), eCatNotFound);
  // Deleting the category just visited does not disturb a walk.
  std::vector<int> seen;
  // The index is noted before the delete. The next step must then go on from slot 1 even though
  // that slot is now empty, and reach 2 and 5.
  for (CatError r = mgr.FindFirst(cat); r == eCatOk; r = mgr.FindNext(cat)) {
    seen.push_back(cat->GetIndex());
    if (cat->GetIndex() == 1) mgr.Delete(1);
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 5}));
  EXPECT_EQ(mgr.Delete(1), eCatNotFound);
  // With this argument the unfiled category goes too. From then on lookups answer eCatEmpty, which
  // is distinct from the eCatNotFound of a manager that still holds something.
  mgr.DeleteAllCategories(1);
  EXPECT_EQ(mgr.GetCount(), 0);
  EXPECT_EQ(mgr.FindIndex(0, cat), eCatEmpty);
  EXPECT_EQ(mgr.FindFirst(cat), eCatEmpty);
  EXPECT_EQ(mgr.FindName("Dos", cat), eCatEmpty);
}

TEST(CategoryMgr, CopiesAreDeepAndSelfAssignmentChangesNothing) {
  CCategoryMgr mgr;
  AddNamed(mgr, "Uno");
  CCategoryMgr copy(mgr);
  mgr.Rename(1, "Cambiado");
  CCategory* cat = nullptr;
  copy.FindIndex(1, cat);
  EXPECT_EQ(cat->GetName(), "Uno");

  CCategoryMgr assigned;
  // The target starts out empty, so the count of 2 after the assignment proves that the unfiled
  // category is copied as well.
  assigned.Delete(0);
  assigned = mgr;
  EXPECT_EQ(assigned.GetCount(), 2);
  assigned.FindIndex(1, cat);
  EXPECT_EQ(cat->GetName(), "Cambiado");

  // An assignment that emptied its target before copying would lose both categories here, as
  // source and target are the same object.
  CCategoryMgr& self = mgr;
  mgr = self;
  EXPECT_EQ(mgr.GetCount(), 2);
  ASSERT_EQ(mgr.FindIndex(1, cat), eCatOk);
  EXPECT_EQ(cat->GetName(), "Cambiado");
  EXPECT_EQ(StoreBytes(mgr), StoreBytes(assigned));
}

TEST(CategoryArchive, OnlyUserCategoriesAreWrittenAndCounted) {
  CCategoryMgr mgr;
  EXPECT_EQ(StoreBytes(mgr), Bytes().U32(128).U32(0).str());  // 8 bytes for the unfiled category alone

  // An id given explicitly leaves the dirty flag at 0, while an automatic one sets it to 1.
  // Records are written in index order, so the second category, which takes free slot 1, comes
  // before this one in slot 3.
  AddNamed(mgr, "Trabajo", 3, 130);
  AddNamed(mgr, Cp("Niños"), -1, -1);
  const std::string records = Bytes()
                                  .U32(1).U32(128).U32(1).Text(Cp("Niños").str()).Text(Cp("Niños").str())
                                  .U32(3).U32(130).U32(0).Text("Trabajo").Text("Trabajo")
                                  .str();
  // The header holds the next automatic id, 129 after 128 was handed out, and then the number of
  // records.
  EXPECT_EQ(StoreBytes(mgr), Bytes().U32(129).U32(2).str() + records);
  // Without the unfiled category the count still matches the records.
  mgr.Delete(0);
  EXPECT_EQ(StoreBytes(mgr), Bytes().U32(129).U32(2).str() + records);

  // The new manager brings its own unfiled category, which the block does not contain; with the
  // two records read that makes three.
  CCategoryMgr loaded;
  LoadBytes(loaded, StoreBytes(mgr));
  EXPECT_EQ(loaded.GetCount(), 3);
  EXPECT_EQ(StoreBytes(loaded), StoreBytes(mgr));
  CCategory* cat = nullptr;
  ASSERT_EQ(loaded.FindIndex(3, cat), eCatOk);
  EXPECT_EQ(cat->GetID(), 130);
  EXPECT_EQ(cat->GetNameDirty(), 0);
}

TEST(CategoryArchive, ReadingReplacesCategoriesUnderTheSameIndex) {
  CCategoryMgr mgr;
  AddNamed(mgr, "Viejo", 2, 140);
  AddNamed(mgr, "Queda", 4, 141);
  // The record is index 2, id 9, dirty flag 1, name and file name. Reading merges by index: slot 2
  // is replaced and slot 4 stays. The file name is taken as stored, since one derived from the
  // name would be "Nuevo".
  LoadBytes(mgr, Bytes().U32(200).U32(1).U32(2).U32(9).U32(1).Text("Nuevo").Text("NUEVO").str());
  CCategory* cat = nullptr;
  ASSERT_EQ(mgr.FindIndex(2, cat), eCatOk);
  EXPECT_EQ(cat->GetName(), "Nuevo");
  EXPECT_EQ(cat->GetFileName(), "NUEVO");
  EXPECT_EQ(mgr.FindIndex(4, cat), eCatOk);
  EXPECT_EQ(mgr.GetNextAddID(), 200);
}

TEST(CategoryArchive, DamagedBlocksFailTheRead) {
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"index above 15", Bytes().U32(128).U32(1).U32(16).U32(1).U32(0).Text("a").Text("a").str()},
      {"negative index", Bytes().U32(128).U32(1).U32(0xFFFFFFFF).U32(1).U32(0).Text("a").Text("a").str()},
      {"negative count", Bytes().U32(128).U32(0x80000000).str()},
      {"count beyond the bytes", Bytes().U32(128).U32(0x7FFFFFFF).U32(1).U32(1).U32(0).Text("a").Text("a").str()},
      {"cut inside a record", Bytes().U32(128).U32(1).U32(1).U32(1).str()},
  };
  for (const Case& c : cases) {
    // Each case reads into a new manager, so whatever a failed read leaves behind can't affect the
    // next. As a signed number 0xFFFFFFFF is -1, and the count 0x7FFFFFFF runs out of bytes after
    // one whole record.
    CCategoryMgr mgr;
    EXPECT_THROW(LoadBytes(mgr, c.bytes), CArchiveException) << c.name;
  }
}

}  // namespace
