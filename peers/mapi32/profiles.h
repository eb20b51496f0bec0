// Mail profiles of the Simple MAPI library, read from a profile file:
//
//   [Profiles]
//   Default=Ana                      ; used when a logon names no profile
//   [Profile:Ana]
//   Maildir=Maildir                  ; relative to the profile file's folder
//   Password=$y$j9T$...              ; a crypt(3) hash; no key: no password
//   SenderName=Ana García
//   SenderAddress=ana@ejemplo.es
//   Submit=/usr/sbin/sendmail -t -i  ; optional: sent mail goes to this program
//
// or, instead of the Maildir, an IMAP account (the logon's password is the
// account's, and goes to the server only):
//
//   Imap=imaps://ana@mail.ejemplo.es/      ; imap://… for STARTTLS
//   Smtp=submission://ana@mail.ejemplo.es/ ; optional: without it sent mail waits in Outbox
//   CaFile=/etc/kelvane/ca.pem             ; optional: else the system's authorities
//   ImapCache=cache                        ; optional: else under $XDG_CACHE_HOME/kelvane/imap
//   ImapCacheSize=256M                     ; optional: the cache's bytes of messages at most (K, M, G; 0: none)
//   PlainTextLogin=1   ; a local test server without TLS only: lets the password go unencrypted
//   [Contacts:Ana]
//   Luis Pérez=luis@ejemplo.es       ; display name = address
//
// The file is UTF-8 text. It is found through the environment variable
// KD_MAPI_PROFILES, else at $XDG_CONFIG_HOME/kelvane/mapi32.ini (by default
// ~/.config/kelvane/mapi32.ini).
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mailbox/mail_message.h"

namespace mapi32 {

struct Profile {
  std::string name;
  std::filesystem::path maildir;
  std::string passwordHash;  // empty: the profile needs no password
  mailbox::MailAddress sender;
  std::vector<mailbox::MailAddress> contacts;  // in file order
  // The mail submission program and its arguments (split as a command line
  // is, double quotes grouping); empty: sent mail waits in the outbox.
  std::vector<std::string> submit;
  // An IMAP account instead of the Maildir (empty: none) and its SMTP
  // submission server, as URLs.
  std::string imap, smtp;
  std::string caFile;
  bool plainTextLogin = false;
  std::filesystem::path imapCache;  // empty: the user's cache folder
  std::string imapCacheSize;        // as written; empty: the cache's default
};

// Where the profile file is looked for; empty when no place is known.
std::filesystem::path ProfileFilePath();

// The named profile (names compare without regard to case), or the file's
// default profile for an empty name. A name that names no profile may be
// the mailbox address of one (its SenderAddress, without regard to case):
// 16-bit mail systems log on with the mailbox's name, not a profile's. nullopt when the file has no such
// profile or the profile names neither a Maildir nor an IMAP account.
std::optional<Profile> LoadProfile(const std::filesystem::path& file, std::string_view name);

// The names of the file's profiles that can be logged on to (they name a
// Maildir or an IMAP account), in file order; and the name of the default profile.
std::vector<std::string> ProfileNames(const std::filesystem::path& file);
std::string DefaultProfileName(const std::filesystem::path& file);

// True when the password opens the profile. A profile without a password
// needs none; a hash that crypt(3) cannot use opens nothing.
bool CheckPassword(const Profile& profile, std::string_view password);

}  // namespace mapi32
