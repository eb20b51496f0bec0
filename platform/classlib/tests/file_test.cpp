// CFile over real files: open modes, sharing and the cause numbers a caller sees.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "classlib/archive.h"
#include "classlib/file.h"
#include "os/win32/files.h"
#include "test_support/temp_dir.h"

namespace {

// Gives the cause number of a failed open, or 0 when it succeeds, so a table can hold both kinds
// of result. Passing the exception object makes Open report a failure through it and return FALSE
// instead of throwing. The file is local and closes on return, so a successful try leaves no claim
// behind for the next one.
int OpenCause(const std::string& path, UINT flags) {
  CFile file;
  CFileException error;
  if (file.Open(path.c_str(), flags, &error)) return 0;
  return error.m_cause;
}

// The rows tell near neighbours apart: a missing file in an existing folder is fileNotFound, but a
// missing folder on the way is badPath, for reading and for creating alike. An empty name counts
// as a bad path, and a backslash works as a separator.
TEST(FileOpen, ReportsTheCauseOfAFailure) {
  TestDir dir;
  dir.Write("exists", "x");
  std::filesystem::create_directory(dir.Root() / "folder");
  struct Case {
    const char* what;
    std::string path;
    UINT flags;
    int cause;
  } cases[] = {
      {"missing file", dir.Path("missing"), CFile::modeRead, CFileException::fileNotFound},
      {"missing folder", dir.Path("nowhere/file"), CFile::modeRead, CFileException::badPath},
      {"create in missing folder", dir.Path("nowhere/file"), CFile::modeCreate | CFile::modeWrite,
       CFileException::badPath},
      {"folder opened as a file", dir.Path("folder"), CFile::modeReadWrite, CFileException::accessDenied},
      {"empty name", "", CFile::modeRead, CFileException::badPath},
      {"existing file", dir.Path("exists"), CFile::modeRead, 0},
      {"backslash separators", dir.Root().string() + "\\exists", CFile::modeRead, 0},
  };
  // The row's description is printed on a failure, since every row fails at this same line.
  for (const Case& c : cases) EXPECT_EQ(OpenCause(c.path, c.flags), c.cause) << c.what;
}

// Whatever a program writes is never written through a link planted where
// the file goes, nor does a finished file take a link's place; a link is
// still read through.
TEST(FileOpen, WritesNeverGoThroughALinkNorReplaceOne) {
  TestDir dir;
  dir.Write("victim", "untouched");
  dir.Write("new", "replacement");
  ASSERT_EQ(symlink(dir.Path("victim").c_str(), dir.Path("link").c_str()), 0);
  // This link names a file that does not exist. Creating through it would make that file, which
  // the last check of the test would notice.
  ASSERT_EQ(symlink(dir.Path("absent").c_str(), dir.Path("dangling").c_str()), 0);
  struct Case {
    const char* what;
    const char* name;
    UINT flags;
    int cause;
  } cases[] = {
      {"created over a link", "link", CFile::modeCreate | CFile::modeWrite, CFileException::accessDenied},
      {"opened for writing", "link", CFile::modeReadWrite, CFileException::accessDenied},
      {"created over a dangling link", "dangling", CFile::modeCreate | CFile::modeReadWrite,
       CFileException::accessDenied},
      {"read through a link", "link", CFile::modeRead, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(OpenCause(dir.Path(c.name), c.flags), c.cause) << c.what;
  // Even with leave to replace the target, the move must fail when the target is a link; the
  // checks below show that the link and its file are unchanged.
  EXPECT_FALSE(MoveFileExA(dir.Path("new").c_str(), dir.Path("link").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.Path("link")));
  EXPECT_EQ(dir.Read("victim"), "untouched");
  EXPECT_FALSE(std::filesystem::exists(dir.Path("absent")));
}

// Sharing is checked both ways: the second opener's access against what the first one allows, and
// the second one's own demands against the access the first already has. The fourth and fifth rows
// cover the latter: the first opener denies nothing, yet the second is refused.
TEST(FileOpen, SharingModesAreEnforcedBetweenOpeners) {
  TestDir dir;
  const std::string path = dir.Path("table.dat");
  dir.Write("table.dat", "data");
  struct Case {
    const char* what;
    UINT first;
    UINT second;
    int cause;
  } cases[] = {
      {"deny-write holder blocks a writer", CFile::modeReadWrite | CFile::shareDenyWrite,
       CFile::modeWrite | CFile::shareDenyNone, CFileException::sharingViolation},
      {"deny-write holder lets a reader in", CFile::modeRead | CFile::shareDenyWrite,
       CFile::modeRead | CFile::shareDenyWrite, 0},
      {"exclusive holder blocks a reader", CFile::modeReadWrite | CFile::shareExclusive,
       CFile::modeRead | CFile::shareDenyNone, CFileException::sharingViolation},
      {"a writer blocks a deny-write opener", CFile::modeWrite | CFile::shareDenyNone,
       CFile::modeRead | CFile::shareDenyWrite, CFileException::sharingViolation},
      {"a reader blocks an exclusive creator", CFile::modeRead | CFile::shareDenyNone,
       CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, CFileException::sharingViolation},
      {"deny-none holders coexist", CFile::modeReadWrite | CFile::shareDenyNone,
       CFile::modeReadWrite | CFile::shareDenyNone, 0},
  };
  for (const Case& c : cases) {
    // Stays open while the second open is tried and closes at the end of the round, so each row
    // starts with the file unclaimed.
    CFile first;
    // An ASSERT, because without a first holder the result of the second open would mean nothing.
    ASSERT_TRUE(first.Open(path.c_str(), c.first)) << c.what;
    EXPECT_EQ(OpenCause(path, c.second), c.cause) << c.what;
  }
  // A refused exclusive creator must not have emptied the file.
  EXPECT_EQ(dir.Read("table.dat"), "data");
  // Closing releases the claim.
  EXPECT_EQ(OpenCause(path, CFile::modeReadWrite | CFile::shareExclusive), 0);
}

TEST(FileOpen, CreateTruncatesUnlessToldNotTo) {
  TestDir dir;
  const std::string path = dir.Path("f");
  dir.Write("f", "old content");
  {
    // With modeNoTruncate the 11 bytes of "old content" are still there after opening.
    CFile f(path.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite);
    EXPECT_EQ(f.GetLength(), 11u);
  }
  {
    // Without it the file is emptied by the open itself, before anything is written. The block
    // closes the file before its content is read back.
    CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    EXPECT_EQ(f.GetLength(), 0u);
    f.Write("new", 3);
  }
  EXPECT_EQ(dir.Read("f"), "new");
}

TEST(FileArchive, RoundTripsThroughADiskFile) {
  TestDir dir;
  const std::string path = dir.Path("a.dat");
  {
    CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
    CArchive ar(&f, CArchive::store);
    // Each round writes 8 bytes: 4 for the LONG, then one length byte and the three letters. That
    // gives the 3000 * 8 expected when the file is opened again.
    for (int i = 0; i < 3000; ++i) ar << static_cast<LONG>(i) << CString("abc");
    // The archive is closed before its file, because it may still hold buffered data that has to
    // be written.
    ar.Close();
    f.Close();
  }
  CFile f(path.c_str(), CFile::modeRead | CFile::shareDenyWrite);
  EXPECT_EQ(f.GetLength(), 3000u * 8);
  CArchive ar(&f, CArchive::load);
  LONG v = 0;
  CString s;
  // Values are read in the order they were stored; a slip of even one byte would spoil the numbers
  // that follow, so ASSERT stops at the first wrong one.
  for (int i = 0; i < 3000; ++i) {
    ar >> v >> s;
    ASSERT_EQ(v, i);
  }
  EXPECT_EQ(s, "abc");
  // A text that claims more than the file holds fails without a huge allocation.
  dir.Write("bad.dat", std::string("\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 7) + "xyz");
  CFile bad(dir.Path("bad.dat").c_str(), CFile::modeRead);
  CArchive badAr(&bad, CArchive::load);
  // The failure has to come as the archive's own exception, not as a failed allocation or a short
  // string.
  EXPECT_THROW(badAr >> s, CArchiveException);
}

TEST(FileException, DescribesTheErrorInSpanish) {
  CFileException e(CFileException::fileNotFound, 2, "mail.dat");
  char buffer[255];
  ASSERT_TRUE(e.GetErrorMessage(buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "No se encontr\xF3 mail.dat.");
  // Room for four characters and the terminator, so the message is cut to "No s" and still ends
  // properly.
  char tiny[5];
  e.GetErrorMessage(tiny, sizeof tiny);
  EXPECT_STREQ(tiny, "No s");
}

}  // namespace
