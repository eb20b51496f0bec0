// Reading the settings files of the mail-library stand-ins: profile files in
// sections of "key=value" lines, read through the platform's profile calls.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mailbox {

// The value of a key, of any length; empty when absent.
std::string ReadSetting(const std::string& file, const std::string& section, const std::string& key);

// The keys of a section, in file order; the section names for a null
// section.
std::vector<std::string> ReadSettingKeys(const std::string& file, const char* section);

// Every key of a section with its value, in file order, from one reading of
// the file: the same keys and values as ReadSettingKeys and ReadSetting give
// one at a time (a key written twice has the value of its first line).
std::vector<std::pair<std::string, std::string>> ReadSettingSection(const std::string& file, const std::string& section);

// The same readings from the text of a file read once (ReadSettingsText;
// empty when the file cannot be read), for a caller that reads several.
std::string ReadSettingsText(const std::string& file);
std::vector<std::string> SettingSectionNames(std::string_view text);
std::string SettingOf(std::string_view text, std::string_view section, std::string_view key);
std::vector<std::pair<std::string, std::string>> SettingSectionOf(std::string_view text, std::string_view section);

// True when the password opens an account whose stored hash is this crypt(3)
// hash. An empty hash opens nothing: accounts without a password are the
// caller's decision. The comparison takes the same time wherever the texts
// differ.
bool PasswordMatchesHash(const std::string& hash, const std::string& password);

}  // namespace mailbox
