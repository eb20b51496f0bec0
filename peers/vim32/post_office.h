// The post office: a folder that holds its settings file "postoffice.ini",
// each user's folder (with the user's Maildir) and the address books. The
// format is described in README.md. Texts are UTF-8 here; the VIM calls
// convert them to and from code page 1252.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vim32 {

struct User {
  std::string login;
  std::string passwordHash;  // crypt(3); empty: the user has no password
  std::string name;
  std::string address;
  std::filesystem::path folder;  // holds Maildir/ and Attachments/
};

struct BookEntry {
  std::string name;
  std::string address;  // as VIM shows it: "local@domain at Gateway", or a user's login
};

struct AddressBook {
  std::string name;
  std::vector<BookEntry> entries;  // in file order
};

class CPostOffice {
 public:
  // The post office in that folder; nullopt when it has no settings file.
  static std::optional<CPostOffice> Open(const std::filesystem::path& folder);

  const std::filesystem::path& Folder() const { return m_folder; }
  // The gateway through which Internet mail comes and goes; empty: none.
  const std::string& InternetGateway() const { return m_internetGateway; }
  bool IsGateway(std::string_view name) const;

  // The user of that login, or else of that address. Logins, addresses and
  // book names compare without regard to letter case.
  std::optional<User> FindUser(std::string_view login) const;
  // The address books in the order of the settings file; a book whose file
  // cannot be read is empty.
  std::vector<AddressBook> Books() const;
  std::optional<AddressBook> FindBook(std::string_view name) const;

 private:
  // The user of a "User:<login>" section that names a folder of its own.
  std::optional<User> UserOfSection(const std::string& section) const;

  std::filesystem::path m_folder;
  std::string m_settingsFile;
  std::string m_internetGateway;
  std::vector<std::string> m_gateways;
};

// True when the password opens the user's account: it matches the stored
// hash, or, for a user without one, it is empty.
bool CheckPassword(const User& user, const std::string& password);

// A name that stays inside the folder it is taken in: one path element,
// neither "." nor "..".
bool IsPlainName(std::string_view name);

}  // namespace vim32
