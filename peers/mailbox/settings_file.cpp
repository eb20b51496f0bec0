/*
 * Reads settings through a profile call that cuts long answers short without giving the size
 * needed, so both readers double their buffer until the answer fits or a cap is reached. The
 * password check stands apart and shares no state with them.
 */
#include "mailbox/settings_file.h"

#include <crypt.h>

#include <cstring>
#include <string_view>

#include "os/win32/profile.h"

namespace mailbox {
namespace {

bool SameBytes(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  // Differences gather in diff, so a mismatch in the first byte still runs the loop to its end.
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace

std::string ReadSetting(const std::string& file, const std::string& section, const std::string& key) {
  for (DWORD size = 256;; size *= 2) {
    std::string buffer(size, '\0');
    const DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buffer.data(), size, file.c_str());
    // A cut value returns size - 1: 255 from the first buffer means another try with 512. At 1 MiB
    // what was read is returned as it is.
    if (n < size - 1 || size >= (1u << 20)) return buffer.substr(0, n);
  }
}

std::vector<std::string> ReadSettingKeys(const std::string& file, const char* section) {
  for (DWORD size = 1024;; size *= 2) {
    std::string buffer(size, '\0');
    const DWORD n = GetPrivateProfileStringA(section, nullptr, "", buffer.data(), size, file.c_str());
    // A cut list returns size - 2, as it ends in two nulls; the second stops the loop below.
    if (n >= size - 2 && size < (1u << 22)) continue;
    std::vector<std::string> keys;
    for (const char* p = buffer.data(); *p; p += std::strlen(p) + 1) keys.emplace_back(p);
    return keys;
  }
}

bool PasswordMatchesHash(const std::string& hash, const std::string& password) {
  if (hash.empty()) return false;
  struct crypt_data data {};
  const char* hashed = crypt_rn(password.c_str(), hash.c_str(), &data, sizeof data);
  // A failed hash starts with '*', which no stored hash does.
  return hashed && hashed[0] != '*' && SameBytes(hashed, hash);
}

}  // namespace mailbox
