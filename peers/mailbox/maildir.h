// A Maildir store: the inbox is the root folder, the outbox, the trash and
// the sent mail are the Maildir++ subfolders ".Outbox", ".Trash" and ".Sent". Each folder keeps a message
// per file in new/ (not yet seen by a reader) or cur/, and the file name
// carries the message's flags after ":2," (S seen, R replied, F flagged,
// T trashed, D draft, P passed), in ASCII order.
#pragma once
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mailbox {

enum class MailFolder { Inbox, Outbox, Trash, Sent };

struct MaildirEntry {
  std::string id;     // the file name without its flags: stays the same while the flags change
  std::string flags;  // the letters after ":2,"; empty for a file in new/
  std::filesystem::path path;

  bool HasFlag(char flag) const { return flags.find(flag) != std::string::npos; }
};

class CMaildir {
 public:
  explicit CMaildir(std::filesystem::path root) : m_root(std::move(root)) {}

  const std::filesystem::path& Root() const { return m_root; }
  std::filesystem::path FolderPath(MailFolder folder) const;

  // Makes the folders that are missing (private to the user): the inbox, the
  // outbox and the trash. False when one cannot be made.
  bool Create() const;
  // Makes one folder when it is missing, as Create does.
  bool Create(MailFolder folder) const;

  // The messages of a folder, new/ and cur/ together, ordered by id (file
  // names start with the delivery time, so this is the order of arrival).
  std::vector<MaildirEntry> List(MailFolder folder) const;
  std::optional<MaildirEntry> Find(MailFolder folder, std::string_view id) const;

  std::optional<std::string> Read(const MaildirEntry& entry) const;
  // The file's modification time: when the message was delivered.
  std::time_t DeliveryTime(const MaildirEntry& entry) const;

  // Adds a flag to a message, which moves a message from new/ to cur/. The
  // entry is updated to the new file. False when the file cannot be renamed.
  bool AddFlag(MaildirEntry& entry, char flag) const;

  // Stores a message in a folder's new/ the Maildir way: written and flushed
  // under tmp/, then linked into new/. Returns its id.
  std::optional<std::string> Deliver(MailFolder folder, std::string_view bytes) const;

  // Moves a message into another folder's cur/, keeping its flags. A message
  // with the same id already there is never replaced: the moved one gets a
  // new id. Returns the id under which it now lives.
  std::optional<std::string> Move(const MaildirEntry& entry, MailFolder to) const;

  // A fresh unique file name: "<seconds>.M<microseconds>P<pid>Q<count>.<host>".
  static std::string UniqueName();

 private:
  std::filesystem::path m_root;
};

}  // namespace mailbox
