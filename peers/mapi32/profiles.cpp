/*
 * Finds the profile file and turns its sections into Profile values. LoadProfile settles which
 * section is meant, by name, by default or by mailbox address, and then fills every field from one
 * parsed text. ProfileNames and DefaultProfileName go through the settings calls instead, one
 * lookup per value. In both ways a section counts as a profile only when it has a Maildir or an
 * Imap value. Nothing is kept here between calls.
 */
#include "profiles.h"

#include <strings.h>

#include <cstdlib>

#include "mailbox/settings_file.h"
#include "os/internal/command_line.h"
#include "os/internal/profile_text.h"

namespace mapi32 {
namespace fs = std::filesystem;

namespace {

constexpr const char* kProfilesSection = "Profiles";
constexpr std::string_view kProfilePrefix = "Profile:";

std::string ReadValue(const std::string& file, const std::string& section, const std::string& key) {
  return mailbox::ReadSetting(file, section, key);
}

std::string ProfileSection(const std::string& name) { return std::string(kProfilePrefix) + name; }

// The names of the file's [Profile:NAME] sections, in file order.
std::vector<std::string> ProfileSectionNames(const std::string& file) {
  // A null section asks for the section names instead of one section's keys. A bare "[Profile:]"
  // is skipped, since its name would be empty and an empty name means the default profile.
  std::vector<std::string> names;
  for (const std::string& section : mailbox::ReadSettingKeys(file, nullptr))
    if (section.size() > kProfilePrefix.size() &&
        strncasecmp(section.c_str(), kProfilePrefix.data(), kProfilePrefix.size()) == 0)
      names.push_back(section.substr(kProfilePrefix.size()));
  return names;
}

// The profile whose mailbox address (SenderAddress) is the name, without
// regard to case; empty when none is.
std::string ProfileOfAddress(const os_profile::CProfileText& text, std::string_view address) {
  for (const std::string& section : text.SectionNames()) {
    if (section.size() <= kProfilePrefix.size() ||
        strncasecmp(section.c_str(), kProfilePrefix.data(), kProfilePrefix.size()) != 0)
      continue;
    const std::string name = section.substr(kProfilePrefix.size());
    const std::string sender = text.Value(ProfileSection(name), "SenderAddress");
    if (!sender.empty() && sender.size() == address.size() &&
        strncasecmp(sender.c_str(), address.data(), address.size()) == 0)
      return name;
  }
  return {};
}

}  // namespace

fs::path ProfileFilePath() {
  // A variable that is set but empty counts as not set. The path is returned without a look at
  // whether the file exists.
  if (const char* explicitFile = std::getenv("KD_MAPI_PROFILES"); explicitFile && *explicitFile) return explicitFile;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
    return fs::path(config) / "kelvane" / "mapi32.ini";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".config" / "kelvane" / "mapi32.ini";
  return {};
}

// The file is read once: a profile file may be large with contacts, and
// each reading through the profile calls reads all of it.
std::optional<Profile> LoadProfile(const fs::path& file, std::string_view name) {
  const os_profile::CProfileText text(file.string().c_str());
  Profile profile;
  // The default applies only to an empty name; a wrong name never falls back to it.
  profile.name = name.empty() ? text.Value(kProfilesSection, "Default") : std::string(name);
  if (profile.name.empty()) return std::nullopt;
  std::string section = ProfileSection(profile.name);
  // Captures section by reference, so the same test serves again after the address lookup has
  // changed it.
  const auto hasMailbox = [&] { return !text.Value(section, "Maildir").empty() || !text.Value(section, "Imap").empty(); };
  if (!hasMailbox() && !name.empty()) {
    profile.name = ProfileOfAddress(text, name);
    if (profile.name.empty()) return std::nullopt;
    section = ProfileSection(profile.name);
  }
  // Still needed after the lookup: neither the default nor a profile found by its address is known
  // to have a mailbox.
  if (!hasMailbox()) return std::nullopt;
  // Relative paths are the profile file's folder's; absolute ones stand as they are.
  if (const std::string maildir = text.Value(section, "Maildir"); !maildir.empty())
    profile.maildir = file.parent_path() / maildir;
  profile.imap = text.Value(section, "Imap");
  profile.smtp = text.Value(section, "Smtp");
  if (const std::string ca = text.Value(section, "CaFile"); !ca.empty()) profile.caFile = (file.parent_path() / ca).string();
  if (const std::string cache = text.Value(section, "ImapCache"); !cache.empty())
    profile.imapCache = file.parent_path() / cache;
  // Kept as text; OpenImap parses it and can quote it when it is malformed.
  profile.imapCacheSize = text.Value(section, "ImapCacheSize");
  // Only "1" turns this on; "yes" or "true" leaves it off.
  profile.plainTextLogin = text.Value(section, "PlainTextLogin") == "1";
  profile.passwordHash = text.Value(section, "Password");
  profile.sender = {text.Value(section, "SenderName"), text.Value(section, "SenderAddress")};
  profile.submit = os_process::SplitArguments(text.Value(section, "Submit").c_str());
  // Uses the settled name, so a logon by address still gets [Contacts:Ana].
  for (auto& [contact, address] : text.Entries("Contacts:" + profile.name))
    profile.contacts.push_back({std::move(contact), std::move(address)});
  return profile;
}

std::vector<std::string> ProfileNames(const fs::path& file) {
  const std::string path = file.string();
  std::vector<std::string> names;
  for (const std::string& name : ProfileSectionNames(path))
    if (!ReadValue(path, ProfileSection(name), "Maildir").empty() || !ReadValue(path, ProfileSection(name), "Imap").empty())
      names.push_back(name);
  return names;
}

// Returned as written, so it may name a profile that ProfileNames does not list.
std::string DefaultProfileName(const fs::path& file) { return ReadValue(file.string(), kProfilesSection, "Default"); }

bool CheckPassword(const Profile& profile, std::string_view password) {
  // Without a hash any password passes here; for an IMAP account the server's login then decides.
  return profile.passwordHash.empty() || mailbox::PasswordMatchesHash(profile.passwordHash, std::string(password));
}

}  // namespace mapi32
