/*
 * Answers questions about a post office folder from its settings file: which gateways it knows,
 * who its users are and what its address books hold. Open reads the gateways once and keeps them,
 * while users and books are looked up in the settings file at each call. Folder and file names
 * taken from the settings pass IsPlainName before they are joined to the post office folder. Users
 * and books are returned as copies, so they do not depend on the CPostOffice object.
 */
#include "post_office.h"

#include <fstream>

#include "mailbox/settings_file.h"
#include "os/host_ext.h"

namespace vim32 {
namespace fs = std::filesystem;

namespace {

constexpr const char* kSettingsFile = "postoffice.ini";
constexpr const char* kPostOfficeSection = "PostOffice";
constexpr const char* kGatewaysSection = "Gateways";
constexpr const char* kBooksSection = "AddressBooks";
constexpr const char* kUserPrefix = "User:";

bool SameName(std::string_view a, std::string_view b) { return cp1252::CompareNoCase(a, b) == 0; }

// Carriage returns are trimmed as well, so a book file with CR LF line ends reads like one with
// LF. A text of blanks alone gives an empty string.
std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t\r") - first + 1));
}

// Lines of "display name<TAB>address"; blank lines and lines starting with
// '#' say nothing.
std::vector<BookEntry> ReadBookFile(const fs::path& file) {
  std::vector<BookEntry> entries;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const std::string text = Trimmed(line);
    if (text.empty() || text.front() == '#') continue;
    const auto tab = text.find('\t');
    // The line was trimmed first, so one that starts with a tab has lost it: "<TAB>luis" becomes
    // "luis" and is skipped here for want of a tab.
    if (tab == std::string::npos) continue;
    BookEntry entry{Trimmed(std::string_view(text).substr(0, tab)), Trimmed(std::string_view(text).substr(tab + 1))};
    if (!entry.address.empty()) entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace

bool IsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\\') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::optional<CPostOffice> CPostOffice::Open(const fs::path& folder) {
  std::error_code ec;
  if (folder.empty() || !fs::is_regular_file(folder / kSettingsFile, ec)) return std::nullopt;
  CPostOffice office;
  office.m_folder = folder;
  office.m_settingsFile = (folder / kSettingsFile).string();
  office.m_internetGateway = mailbox::ReadSetting(office.m_settingsFile, kPostOfficeSection, "InternetGateway");
  // The section's keys are the gateway names; their values are not read.
  office.m_gateways = mailbox::ReadSettingKeys(office.m_settingsFile, kGatewaysSection);
  return office;
}

bool CPostOffice::IsGateway(std::string_view name) const {
  for (const std::string& gateway : m_gateways)
    if (SameName(gateway, name)) return true;
  // The Internet gateway counts even when the gateway section does not list it. The test for empty
  // keeps an empty name from matching a gateway that is not set.
  return !m_internetGateway.empty() && SameName(m_internetGateway, name);
}

std::optional<User> CPostOffice::FindUser(std::string_view login) const {
  if (login.empty()) return std::nullopt;
  // Section names compare without regard to case, as logins do.
  if (auto user = UserOfSection(kUserPrefix + std::string(login))) return user;
  // A user may also be named by the address of the account.
  const std::string_view prefix = kUserPrefix;
  // Passing null instead of a section asks for the names of the sections. This slower pass runs
  // only when no section has the login, so a login wins over an equal address.
  for (const std::string& section : mailbox::ReadSettingKeys(m_settingsFile, nullptr)) {
    // "User:" is five characters, so "User:ana" goes on while a bare "User:" is passed over.
    if (section.size() <= prefix.size() || !SameName(std::string_view(section).substr(0, prefix.size()), prefix))
      continue;
    const std::string address = mailbox::ReadSetting(m_settingsFile, section, "Address");
    if (!address.empty() && SameName(address, login)) return UserOfSection(section);
  }
  return std::nullopt;
}

std::optional<User> CPostOffice::UserOfSection(const std::string& section) const {
  const std::string folder = mailbox::ReadSetting(m_settingsFile, section, "Folder");
  // This is also how a login without a section is noticed: its folder reads as empty, which is no
  // plain name.
  if (!IsPlainName(folder)) return std::nullopt;
  User user;
  // Both callers pass a section that starts with the prefix, so the cut is within range. Found by
  // login, the user carries the login in the spelling that was asked for; found by address, in
  // that of the settings file.
  user.login = section.substr(std::string_view(kUserPrefix).size());
  user.passwordHash = mailbox::ReadSetting(m_settingsFile, section, "Password");
  user.name = mailbox::ReadSetting(m_settingsFile, section, "Name");
  user.address = mailbox::ReadSetting(m_settingsFile, section, "Address");
  user.folder = m_folder / folder;
  return user;
}

std::vector<AddressBook> CPostOffice::Books() const {
  std::vector<AddressBook> books;
  for (const std::string& name : mailbox::ReadSettingKeys(m_settingsFile, kBooksSection)) {
    const std::string file = mailbox::ReadSetting(m_settingsFile, kBooksSection, name);
    AddressBook book{name, {}};
    // A book with an unsuitable file name is still listed, but without entries.
    if (IsPlainName(file)) book.entries = ReadBookFile(m_folder / file);
    books.push_back(std::move(book));
  }
  return books;
}

std::optional<AddressBook> CPostOffice::FindBook(std::string_view name) const {
  for (AddressBook& book : Books())
    if (SameName(book.name, name)) return std::move(book);
  return std::nullopt;
}

bool CheckPassword(const User& user, const std::string& password) {
  // A user without a hash is settled here, so the hash comparison is not given an empty one.
  if (user.passwordHash.empty()) return password.empty();
  return mailbox::PasswordMatchesHash(user.passwordHash, password);
}

}  // namespace vim32
