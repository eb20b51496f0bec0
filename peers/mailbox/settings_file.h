// Reading the settings files of the mail-library stand-ins: profile files in
// sections of "key=value" lines, read through the platform's profile calls.
#pragma once
#include <string>
#include <vector>

namespace mailbox {

// The value of a key, of any length; empty when absent.
std::string ReadSetting(const std::string& file, const std::string& section, const std::string& key);

// The keys of a section, in file order; the section names for a null
// section.
std::vector<std::string> ReadSettingKeys(const std::string& file, const char* section);

// True when the password opens an account whose stored hash is this crypt(3)
// hash. An empty hash opens nothing: accounts without a password are the
// caller's decision. The comparison takes the same time wherever the texts
// differ.
bool PasswordMatchesHash(const std::string& hash, const std::string& password);

}  // namespace mailbox
