// The stored form of the mail-system password in "sync.ini": 32 groups
// "#<byte>", the password's bytes mixed with the C run-time generator and
// moved by a position table. It only hides the password from a casual look
// at the file; the seed and the table are the key, kept as a setting.
#pragma once
#include <array>

#include "classlib/cstring.h"
#include "os/win32.h"

constexpr int PASSWORD_SLOTS = 32;

struct CScrambleKey {
  WORD m_nSeed;
  std::array<int, PASSWORD_SLOTS> m_Table;  // a permutation of 0 .. PASSWORD_SLOTS - 1

  // The key stored passwords were written with when no other key is set.
  static const CScrambleKey& BuiltIn();
  bool IsPermutation() const;
  friend bool operator==(const CScrambleKey&, const CScrambleKey&) = default;
};

// The stored text of a password; the empty password gives the empty text.
// Only the first PASSWORD_SLOTS bytes are kept.
CString ScramblePassword(const CString& plain, const CScrambleKey& key = CScrambleKey::BuiltIn());
// The password of a stored text; a text that does not start with "#" (one
// typed by hand) gives the empty password.
CString UnscramblePassword(const CString& stored, const CScrambleKey& key = CScrambleKey::BuiltIn());

// The key kept in a profile file: section [Scramble], "Seed" (0 to 65535)
// and "Table" (the 32 positions, separated by commas or blanks). A missing or
// unusable value gives the built-in one.
CScrambleKey ReadScrambleKey(const char* profilePath);
