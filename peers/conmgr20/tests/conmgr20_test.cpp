// The conduit calls over the simulated handheld, as a conduit sees them.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "conmgr20.h"
#include "handheld_file.h"
#include "test_support/temp_dir.h"

namespace {

// A handheld file with one mail database, a run registered on it, and the
// database open. `hand` is the handheld user's side of the same file.
class Conmgr : public ::testing::Test {
 protected:
  // Two connections work on one file: `hand` makes it and its database first, then the run opens
  // the same file by its path. The database must exist before CmOpenDatabase, which finds it by
  // name and does not create it.
  void SetUp() override {
    hand = CHandheldFile::Open(m_dir.Path("handheld.db"), true);
    ASSERT_TRUE(hand);
    const auto db = hand->CreateDatabase("MailDB", 0x6D61696C, 0x44415441, 0);
    ASSERT_TRUE(db);
    key = db->key;
    CmSetHandheldFile(m_dir.Path("handheld.db").c_str());
    ASSERT_EQ(CmBeginRun(&run), CM_OK);
    ASSERT_EQ(CmOpenDatabase("MailDB", 0, &handle, 0xE0), CM_OK);
  }
  // Injected failures go first so that none can answer CmEndRun. The path is set back to null
  // because it is not tied to a run and would otherwise carry over into the next test.
  void TearDown() override {
    CmClearFailures();
    CmEndRun(run);
    CmSetHandheldFile(nullptr);
  }

  // All requests share m_buffer, so a later fetch or Write overwrites the bytes of an earlier one;
  // compare them before the next call. recordSize stays 0 until Write or a fetch sets it.
  CmRecordRequest Request(std::uint32_t id = 0, std::int16_t category = 0) {
    CmRecordRequest r{};
    r.handle = handle;
    r.recordId = id;
    r.category = category;
    r.bufferSize = CM_RECORD_BUFFER_SIZE;
    r.buffer = m_buffer.data();
    return r;
  }
  // Id 0 makes a new record, and the id returned is the one the call put into the request. The
  // copy has no bounds check, so `bytes` must fit in m_buffer.
  std::uint32_t Write(const std::string& bytes, std::int16_t category = 0, std::uint32_t id = 0) {
    CmRecordRequest r = Request(id, category);
    std::memcpy(m_buffer.data(), bytes.data(), bytes.size());
    r.recordSize = static_cast<std::uint32_t>(bytes.size());
    EXPECT_EQ(CmWriteRecord(&r), CM_OK);
    return r.recordId;
  }
  std::string Bytes(const CmRecordRequest& r) const {
    return std::string(reinterpret_cast<const char*>(r.buffer), r.recordSize);
  }
  // The ids that a read function gives, one call after the other, until it fails.
  template <typename Read>
  std::vector<std::uint32_t> ReadAll(Read read, std::int16_t category = 0) {
    // The reset makes each list start at the first record, wherever an earlier read stopped. Any
    // status but CM_OK ends the loop, so an unexpected error fails the test instead of looping for
    // ever.
    std::vector<std::uint32_t> ids;
    EXPECT_EQ(SyncResetRecordIndex(handle), CM_OK);
    for (;;) {
      CmRecordRequest r = Request(0, category);
      const std::int32_t status = read(&r);
      if (status != CM_OK) {
        EXPECT_EQ(status, CM_NOT_FOUND);
        return ids;
      }
      // The plus yields a temporary, so push_back does not bind a reference to the request's own
      // field.
      ids.push_back(+r.recordId);
    }
  }
  std::vector<std::uint32_t> Changed() { return ReadAll(CmFetchNextChanged); }
  std::vector<std::uint32_t> InCategory(std::int16_t category) { return ReadAll(SyncReadNextRecInCategory, category); }

  // Declared before `hand`, so it is destroyed after it: the connection's object goes before the
  // directory that holds its file.
  TestDir m_dir;
  std::unique_ptr<CHandheldFile> hand;
  std::int64_t key = 0;
  std::uint32_t run = 0;
  std::uint8_t handle = 0;
  std::array<std::uint8_t, CM_RECORD_BUFFER_SIZE + 8> m_buffer{};
};

using Ids = std::vector<std::uint32_t>;

TEST_F(Conmgr, CallsNeedARunOnAConnectedHandheld) {
  // `handle` keeps its old value after this, which lets the calls below show what a leftover
  // handle gives without a run and then in a new one.
  ASSERT_EQ(CmEndRun(run), CM_OK);
  std::uint16_t count = 0;
  EXPECT_EQ(SyncGetDBRecordCount(handle, &count), CM_NO_RUN);
  EXPECT_EQ(CmOpenDatabase("MailDB", 0, &handle, 0xE0), CM_NO_RUN);
  EXPECT_EQ(SyncYieldCycles(30), CM_OK);

  // Naming an absent file is not reported here; it shows when the run begins, and no file is
  // created for it.
  CmSetHandheldFile(m_dir.Path("absent.db").c_str());
  EXPECT_EQ(CmBeginRun(&run), CM_NOT_CONNECTED);
  EXPECT_TRUE(CM_NOT_CONNECTED & CM_LINK_ERROR_BIT);

  CmSetHandheldFile(m_dir.Path("handheld.db").c_str());
  ASSERT_EQ(CmBeginRun(&run), CM_OK);
  // A wrong run number ends nothing: the next call answers CM_NOT_OPEN, not CM_NO_RUN, so the run
  // is still going.
  EXPECT_EQ(CmEndRun(run + 1), CM_NO_RUN);
  EXPECT_EQ(SyncGetDBRecordCount(handle, &count), CM_NOT_OPEN) << "the last run's handles ended with it";
  ASSERT_EQ(CmOpenDatabase("MailDB", 0, &handle, 0xE0), CM_OK);
}

TEST_F(Conmgr, DatabasesOpenByNameAndAreCreatedFromTheRequest) {
  std::uint8_t other = 0;
  EXPECT_EQ(CmOpenDatabase("Nope", 0, &other, 0xE0), CM_NOT_FOUND);

  CmCreateRequest create{};
  create.creator = 0x41424344;
  create.card = 1;
  create.type = 0x45464748;
  std::memset(create.name, 'n', sizeof create.name);  // no terminator in the field
  ASSERT_EQ(CmCreateDatabase(&create), CM_OK);
  EXPECT_NE(+create.handle, 0);
  // The fixture's database is still open, so the two handles must differ.
  EXPECT_NE(+create.handle, handle);
  const auto made = hand->FindDatabase(std::string(31, 'n'));
  ASSERT_TRUE(made) << "the name is cut to the 31 characters the field holds";
  EXPECT_EQ(made->creator, 0x41424344u);
  EXPECT_EQ(made->type, 0x45464748u);
  EXPECT_EQ(made->card, 1);
  // The same unterminated name is cut to the same 31 characters, so it collides with the first.
  // The refusal leaves the request's handle usable: it closes once, and the second close finds
  // nothing open.
  EXPECT_EQ(CmCreateDatabase(&create), CM_ALREADY_EXISTS);
  EXPECT_EQ(CmCloseDatabase(create.handle), CM_OK);
  EXPECT_EQ(CmCloseDatabase(create.handle), CM_NOT_OPEN);
}

TEST_F(Conmgr, WritesAssignIdsAndReadsFillTheRequest) {
  const std::uint32_t first = Write("uno", 0);
  const std::uint32_t second = Write("dos", 3);
  EXPECT_NE(first, 0u);
  EXPECT_NE(second, 0u);
  EXPECT_NE(first, second);
  EXPECT_EQ(Write("UNO!", 4, first), first) << "a known id is rewritten in place";

  CmRecordRequest r = Request(first);
  ASSERT_EQ(CmFetchById(&r), CM_OK);
  EXPECT_EQ(Bytes(r), "UNO!");
  EXPECT_EQ(+r.category, 4);
  // The rewrite changed the bytes and the category but not the place: the record still ranks
  // before `second`.
  EXPECT_EQ(+r.index, 0);
  EXPECT_EQ(+r.attributes, 0) << "what the desktop writes is not marked changed";

  r = Request(0x7FFF0000);
  EXPECT_EQ(CmFetchById(&r), CM_NOT_FOUND);

  // Neither side of a buffer is ever overrun.
  m_buffer.fill(0xEE);
  r = Request(first);
  // The record has 4 bytes and the buffer claims 2. The call reports the needed size in recordSize
  // and copies nothing, not even the part that would fit.
  r.bufferSize = 2;
  EXPECT_EQ(CmFetchById(&r), CM_TOO_BIG);
  EXPECT_EQ(+r.recordSize, 4u);
  EXPECT_EQ(m_buffer[0], 0xEE);
  r = Request();
  // On a write recordSize is the caller's claim, and 10 bytes cannot come from a buffer of 9.
  r.recordSize = 10;
  r.bufferSize = 9;
  EXPECT_EQ(CmWriteRecord(&r), CM_BAD_ARGUMENT);
  r = Request(first);
  r.buffer = nullptr;
  EXPECT_EQ(CmFetchById(&r), CM_BAD_ARGUMENT);
  EXPECT_EQ(CmWriteRecord(nullptr), CM_BAD_ARGUMENT);

  r = Request(second);
  // The desktop's delete removes the record at once, without the deleted mark that UserDelete
  // leaves, so a second delete finds nothing and the count drops to 1.
  ASSERT_EQ(CmDeleteRecord(&r), CM_OK);
  EXPECT_EQ(CmDeleteRecord(&r), CM_NOT_FOUND);
  std::uint16_t count = 0;
  ASSERT_EQ(SyncGetDBRecordCount(handle, &count), CM_OK);
  EXPECT_EQ(count, 1);
}

TEST_F(Conmgr, CategoryReadsSkipDeletedRecordsAndRestartOnReset) {
  const std::uint32_t a = Write("a", 1);
  Write("b", 0);
  const std::uint32_t c = Write("c", 1);
  const std::uint32_t d = Write("d", 1);
  // This only marks the record, so it keeps its rank: a is 0, b 1, c 2 and d 3. That is why d
  // reports index 3 below although it is the second record read.
  ASSERT_TRUE(hand->UserDelete(key, c));
  EXPECT_EQ(InCategory(1), (Ids{a, d}));
  EXPECT_EQ(InCategory(1), (Ids{a, d})) << "a reset starts again";
  EXPECT_EQ(InCategory(2), Ids{});

  CmRecordRequest r = Request(0, 1);
  // InCategory has read to the end, so without this reset the next read would find nothing.
  ASSERT_EQ(SyncResetRecordIndex(handle), CM_OK);
  ASSERT_EQ(SyncReadNextRecInCategory(&r), CM_OK);
  EXPECT_EQ(Bytes(r), "a");
  EXPECT_EQ(+r.index, 0);
  ASSERT_EQ(SyncReadNextRecInCategory(&r), CM_OK);
  EXPECT_EQ(Bytes(r), "d");
  EXPECT_EQ(+r.index, 3) << "the position counts every record";
}

TEST_F(Conmgr, ChangedRecordsAreWhatTheHandheldChangedSinceTheMarksWereCleared) {
  const std::uint32_t kept = Write("kept", 0);
  const std::uint32_t moved = Write("moved", 0);
  const std::uint32_t edited = Write("edited", 0);
  const std::uint32_t gone = Write("gone", 0);
  EXPECT_EQ(Changed(), Ids{});

  ASSERT_TRUE(hand->UserMove(key, moved, 3));
  ASSERT_TRUE(hand->UserChange(key, edited, {'E'}));
  ASSERT_TRUE(hand->UserDelete(key, gone));
  const auto added = hand->UserAdd(key, 1, {'n', 'e', 'w'});
  ASSERT_TRUE(added);
  // The order is that of position, not of the changes, and the added record comes last. The
  // records lie in categories 3, 0 and 1, so this read does not filter by category.
  EXPECT_EQ(Changed(), (Ids{moved, edited, gone, *added}));

  // A record marked deleted can still be fetched by id until it is purged.
  CmRecordRequest r = Request(gone);
  ASSERT_EQ(CmFetchById(&r), CM_OK);
  EXPECT_EQ(+r.attributes, CM_ATTR_DELETED | CM_ATTR_MODIFIED);
  r = Request(moved);
  ASSERT_EQ(CmFetchById(&r), CM_OK);
  EXPECT_EQ(+r.attributes, CM_ATTR_MODIFIED);
  EXPECT_EQ(+r.category, 3);

  // The desktop's write stores the request's attributes, here 0, which takes away the modified
  // mark the user's edit had set.
  Write("rewritten by the desktop", 0, edited);
  EXPECT_EQ(Changed(), (Ids{moved, gone, *added}));
  ASSERT_EQ(CmClearChanges(handle), CM_OK);
  EXPECT_EQ(Changed(), Ids{});
  EXPECT_EQ(InCategory(0), (Ids{kept, edited})) << "a deleted record stays deleted after the marks are cleared";
}

TEST_F(Conmgr, PositionMapGivesTheIdsBigEndian) {
  const std::uint32_t a = Write("a");
  const std::uint32_t b = Write("b");
  Write("c");
  ASSERT_TRUE(hand->UserDelete(key, b));

  CmPositionMapRequest map{};
  map.handle = handle;
  map.idsWanted = 10;
  // Ten ids are wanted, but 8 bytes at 4 each hold two, so the smaller number wins. The second is
  // that of a record marked deleted, which the map still lists.
  map.bufferBytes = 8;  // room for two ids only
  map.buffer = m_buffer.data();
  // The ninth byte must keep this fill, which shows that nothing is written past the stated size.
  m_buffer.fill(0xEE);
  ASSERT_EQ(SyncReadPositionXMap(&map), CM_OK);
  EXPECT_EQ(+map.idsDelivered, 2);
  const std::vector<std::uint8_t> expected = {
      static_cast<std::uint8_t>(a >> 24), static_cast<std::uint8_t>(a >> 16), static_cast<std::uint8_t>(a >> 8),
      static_cast<std::uint8_t>(a),       static_cast<std::uint8_t>(b >> 24), static_cast<std::uint8_t>(b >> 16),
      static_cast<std::uint8_t>(b >> 8),  static_cast<std::uint8_t>(b),       0xEE};
  EXPECT_EQ(std::vector<std::uint8_t>(m_buffer.begin(), m_buffer.begin() + 9), expected);
}

TEST_F(Conmgr, ARecordsIndexIsItsRankWhateverWasAskedBeforeAndWhoeverChangedTheFile) {
  for (const char* bytes : {"a", "b", "c", "d", "e", "f"}) Write(bytes);
  // The records asked for by id, in position order or backwards, against
  // their ranks in the file as it is now.
  auto expectRanks = [&](bool backwards, bool lastOnly = false) {
    const std::vector<CmRecord> ranked = hand->Records(key);
    // With lastOnly only the final record is asked for. Asking for the earlier ones first would
    // refresh the rank that RecordById remembers and hide a stale one.
    for (std::size_t n = lastOnly ? ranked.size() - 1 : 0; n < ranked.size(); ++n) {
      const CmRecord& expected = ranked[backwards ? ranked.size() - 1 - n : n];
      const auto found = hand->RecordById(key, expected.id);
      ASSERT_TRUE(found);
      EXPECT_EQ(found->index, expected.index) << "record " << expected.id << (backwards ? " walking back" : "");
    }
  };
  const std::vector<CmRecord> before = hand->Records(key);
  expectRanks(false);
  expectRanks(true);
  expectRanks(false);
  // An earlier record goes, through the conduit's connection and then through
  // this one, and the last record is asked for straight away.
  CmRecordRequest r = Request(before[1].id);
  // The walk above ended on f with index 5. With b gone and g added, g ranks 5; counting on from
  // the remembered index would give 6.
  ASSERT_EQ(CmDeleteRecord(&r), CM_OK);
  Write("g");
  expectRanks(false, true);
  // This change comes through the same connection that remembers the rank. With d gone too, g
  // drops from 5 to 4.
  ASSERT_TRUE(hand->RemoveRecord(key, before[3].id));
  expectRanks(false, true);
  expectRanks(true);
}

TEST_F(Conmgr, PositionMapOfAFileThatCannotBeReadIsAFailureNotAnEmptyMap) {
  // A record of the handheld user's: the raw connection below waits for no lock.
  ASSERT_TRUE(hand->UserAdd(key, 0, {'a'}));
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(m_dir.Path("handheld.db").c_str(), &raw), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(raw, "ALTER TABLE records RENAME TO unreadable", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(raw);

  CmPositionMapRequest map{};
  map.handle = handle;
  map.idsWanted = 10;
  map.bufferBytes = 8;
  map.buffer = m_buffer.data();
  map.idsDelivered = 7;
  EXPECT_EQ(SyncReadPositionXMap(&map), CM_STORAGE_FAILED);
  EXPECT_EQ(+map.idsDelivered, 0);
}

TEST_F(Conmgr, PurgesRemoveWhatTheirRuleSays) {
  const std::uint32_t inbox = Write("i", 0);
  const std::uint32_t deletedInbox = Write("x", 0);
  const std::uint32_t trash1 = Write("t", 2);
  const std::uint32_t trash2 = Write("u", 2);
  const std::uint32_t filed = Write("f", 3);
  ASSERT_TRUE(hand->UserDelete(key, deletedInbox));
  ASSERT_TRUE(hand->UserDelete(key, trash2));
  // Reads through `hand` and includes records marked deleted, so an id missing from the list means
  // the record is really gone.
  auto ids = [&] {
    Ids list;
    for (const CmRecord& record : hand->Records(key)) list.push_back(record.id);
    return list;
  };

  // Purges by mark across categories: one record goes from category 0 and one from category 2. The
  // category purge after it removes trash1, which carries no mark.
  ASSERT_EQ(CmPurgeDeleted(handle), CM_OK);
  EXPECT_EQ(ids(), (Ids{inbox, trash1, filed}));
  ASSERT_EQ(SyncPurgeAllRecsInCategory(handle, 2), CM_OK);
  EXPECT_EQ(ids(), (Ids{inbox, filed}));
  ASSERT_EQ(CmDeleteAll(handle), CM_OK);
  EXPECT_EQ(ids(), Ids{});
  // The database is empty here, so an id worked out from the remaining records could repeat an old
  // one.
  EXPECT_NE(Write("after"), filed) << "ids are not reused";
}

TEST_F(Conmgr, PreferencesAreReadByCreatorAndId) {
  ASSERT_TRUE(hand->SetPreference(0x6D61696C, 1, {1, 2, 3}));
  ASSERT_TRUE(hand->SetPreference(0x6D61696C, 3, {'F', 'i', 'r', 'm', 'a', 0}));
  CmPreferenceRequest r{};
  r.creator = 0x6D61696C;
  r.preferenceId = 3;
  // More than the block holds; blockSize reports the 6 bytes stored, the closing zero included.
  r.bytesWanted = 0xFFFF;
  r.backedUp = 1;
  r.bufferSize = CM_RECORD_BUFFER_SIZE;
  r.buffer = m_buffer.data();
  ASSERT_EQ(SyncReadAppPreference(&r), CM_OK);
  EXPECT_EQ(+r.blockSize, 6u);
  EXPECT_STREQ(reinterpret_cast<const char*>(m_buffer.data()), "Firma");

  r.preferenceId = 2;
  EXPECT_EQ(SyncReadAppPreference(&r), CM_NOT_FOUND);
  r.preferenceId = 1;
  // The block with id 1 has 3 bytes, so it is refused whole, as a record would be.
  r.bufferSize = 2;
  m_buffer.fill(0xEE);
  EXPECT_EQ(SyncReadAppPreference(&r), CM_TOO_BIG);
  EXPECT_EQ(m_buffer[0], 0xEE);
}

// A run killed (here: a child process that ends without a word) keeps the
// new records it wrote only once a call of another kind followed them, and a
// write over a record the handheld has at once.
TEST_F(Conmgr, NewRecordsReachTheFileWithTheNextCallOfAnotherKind) {
  ASSERT_EQ(CmEndRun(run), CM_OK);
  const auto killedAfter = [&](const std::function<void()>& calls) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::uint32_t childRun = 0;
      if (CmBeginRun(&childRun) != CM_OK || CmOpenDatabase("MailDB", 0, &handle, 0xE0) != CM_OK) _exit(2);
      calls();
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  };
  const auto texts = [&] {
    std::vector<std::string> out;
    for (const CmRecord& r : hand->Records(key)) out.emplace_back(r.data.begin(), r.data.end());
    return out;
  };
  killedAfter([&] {
    Write("a");
    Write("b");
  });
  EXPECT_TRUE(texts().empty());
  killedAfter([&] {
    Write("a");
    Write("b");
    SyncYieldCycles(100);
  });
  EXPECT_EQ(texts(), (std::vector<std::string>{"a", "b"}));
  const std::uint32_t first = hand->Records(key).front().id;
  killedAfter([&] {
    Write("c");
    Write("A", 0, first);
  });
  EXPECT_EQ(texts(), (std::vector<std::string>{"A", "b", "c"}));
  ASSERT_EQ(CmBeginRun(&run), CM_OK);  // for TearDown
}

// What a progress display is told: each phase with its count in the run.
TEST_F(Conmgr, ThePhaseHandlerHearsWhatTheRunDoesWithItsCount) {
  static std::vector<std::string> heard;
  heard.clear();
  CmSetPhaseHandler([](std::uint8_t phase, std::uint32_t done, std::uint32_t total) {
    heard.push_back(std::to_string(phase) + ":" + std::to_string(done) + "/" + std::to_string(total));
  });
  CmNoteDesktopRead(1, 2);
  Write("a");
  Write("b");
  CmPositionMapRequest map{};
  map.handle = handle;
  map.idsWanted = 10;
  map.bufferBytes = 40;
  map.buffer = m_buffer.data();
  ASSERT_EQ(SyncReadPositionXMap(&map), CM_OK);
  CmRecordRequest r = Request(+Write("c"));
  ASSERT_EQ(CmFetchById(&r), CM_OK);
  ASSERT_EQ(CmEndRun(run), CM_OK);
  CmNoteDesktopRead(2, 2);  // outside a run: nobody is told
  CmSetPhaseHandler(nullptr);
  EXPECT_EQ(heard, (std::vector<std::string>{"1:1/2", "3:1/0", "3:2/0", "2:2/0", "3:3/0", "2:3/0"}));
  ASSERT_EQ(CmBeginRun(&run), CM_OK);  // for TearDown
}

TEST_F(Conmgr, InjectedFailuresStartAfterTheGivenCalls) {
  // The last argument is how many calls still succeed: one write passes, then each later one fails
  // until the failures are cleared.
  CmInjectFailure("CmWriteRecord", CM_LINK_ERROR_BIT | 0x4, 1);
  Write("first");
  CmRecordRequest r = Request();
  r.recordSize = 1;
  EXPECT_EQ(CmWriteRecord(&r), CM_LINK_ERROR_BIT | 0x4);
  EXPECT_EQ(CmWriteRecord(&r), CM_LINK_ERROR_BIT | 0x4);
  EXPECT_EQ(hand->Records(key).size(), 1u) << "a failed call does nothing";
  CmClearFailures();
  EXPECT_EQ(CmWriteRecord(&r), CM_OK);
}

}  // namespace
