#include "profiles.h"

#include <crypt.h>
#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "os/process.h"
#include "os/profile.h"

namespace mapi32 {
namespace fs = std::filesystem;

namespace {

constexpr const char* kProfilesSection = "Profiles";

// A value of any length: the buffer grows until the value fits.
std::string ReadValue(const std::string& file, const std::string& section, const std::string& key) {
  for (DWORD size = 256;; size *= 2) {
    std::string buffer(size, '\0');
    const DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buffer.data(), size, file.c_str());
    if (n < size - 1 || size >= (1u << 20)) return buffer.substr(0, n);
  }
}

// The keys of a section; the section names for a null section.
std::vector<std::string> ReadNames(const std::string& file, const char* section) {
  for (DWORD size = 1024;; size *= 2) {
    std::string buffer(size, '\0');
    const DWORD n = GetPrivateProfileStringA(section, nullptr, "", buffer.data(), size, file.c_str());
    if (n >= size - 2 && size < (1u << 22)) continue;
    std::vector<std::string> keys;
    for (const char* p = buffer.data(); *p; p += std::strlen(p) + 1) keys.emplace_back(p);
    return keys;
  }
}

// The profile whose mailbox address (SenderAddress) is the name, without
// regard to case; empty when none is.
std::string ProfileOfAddress(const std::string& file, std::string_view address) {
  const std::string prefix = "Profile:";
  for (const std::string& section : ReadNames(file, nullptr)) {
    if (section.size() <= prefix.size() || strncasecmp(section.c_str(), prefix.c_str(), prefix.size()) != 0) continue;
    const std::string sender = ReadValue(file, section, "SenderAddress");
    if (!sender.empty() && sender.size() == address.size() &&
        strncasecmp(sender.c_str(), address.data(), address.size()) == 0)
      return section.substr(prefix.size());
  }
  return {};
}

bool SameBytes(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace

fs::path ProfileFilePath() {
  if (const char* explicitFile = std::getenv("KD_MAPI_PROFILES"); explicitFile && *explicitFile) return explicitFile;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
    return fs::path(config) / "kelvane" / "mapi32.ini";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".config" / "kelvane" / "mapi32.ini";
  return {};
}

std::optional<Profile> LoadProfile(const fs::path& file, std::string_view name) {
  const std::string path = file.string();
  Profile profile;
  profile.name = name.empty() ? ReadValue(path, kProfilesSection, "Default") : std::string(name);
  if (profile.name.empty()) return std::nullopt;
  std::string section = "Profile:" + profile.name;
  std::string maildir = ReadValue(path, section, "Maildir");
  if (maildir.empty() && !name.empty()) {
    profile.name = ProfileOfAddress(path, name);
    if (profile.name.empty()) return std::nullopt;
    section = "Profile:" + profile.name;
    maildir = ReadValue(path, section, "Maildir");
  }
  if (maildir.empty()) return std::nullopt;
  profile.maildir = file.parent_path() / maildir;  // an absolute Maildir path stands as it is
  profile.passwordHash = ReadValue(path, section, "Password");
  profile.sender = {ReadValue(path, section, "SenderName"), ReadValue(path, section, "SenderAddress")};
  profile.submit = os_process::SplitArguments(ReadValue(path, section, "Submit").c_str());
  const std::string contacts = "Contacts:" + profile.name;
  for (const std::string& key : ReadNames(path, contacts.c_str())) profile.contacts.push_back({key, ReadValue(path, contacts, key)});
  return profile;
}

bool CheckPassword(const Profile& profile, std::string_view password) {
  if (profile.passwordHash.empty()) return true;
  struct crypt_data data {};
  const std::string phrase(password);
  const char* hashed = crypt_rn(phrase.c_str(), profile.passwordHash.c_str(), &data, sizeof data);
  // A failed hash starts with '*', which no stored hash does.
  return hashed && hashed[0] != '*' && SameBytes(hashed, profile.passwordHash);
}

}  // namespace mapi32
