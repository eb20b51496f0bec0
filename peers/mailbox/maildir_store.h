// The mail store over a Maildir: the inbox walked through one listing a
// walk, the trash and the sent mail as its subfolders, and outgoing mail
// delivered into the outbox, then handed to a submission program when one is
// set and filed among the sent mail once it took it.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "mailbox/folder_index.h"
#include "mailbox/mail_store.h"
#include "mailbox/maildir.h"

namespace mailbox {

class CMaildirStore final : public CMailStore {
 public:
  // submit: the submission program and its arguments; empty: sent mail
  // waits in the outbox.
  CMaildirStore(std::filesystem::path root, std::vector<std::string> submit)
      : m_maildir(std::move(root)), m_submit(std::move(submit)) {}

  // Makes the folders that are missing; false when one cannot be made.
  bool Open() { return m_maildir.Create(); }

  eStep Next(std::string_view seed, bool unreadOnly, std::string& rId) override;
  eStoreResult Read(std::string_view id, std::string& rBytes, bool& rSeen) override;
  std::time_t DeliveryTime(std::string_view id) override;
  eStoreResult MarkSeen(std::string_view id) override;
  eStoreResult MoveToTrash(std::string_view id) override;
  eStoreResult Send(const OutgoingMail& mail) override;

 private:
  CMaildir m_maildir;
  std::vector<std::string> m_submit;
  CFolderIndex m_inbox{m_maildir, MailFolder::Inbox};
};

}  // namespace mailbox
