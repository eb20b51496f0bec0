// The messages of a user's Maildir as VIM shows them: found by reference,
// read, and described attribute by attribute.
#pragma once
#include <optional>
#include <string>

#include "mailbox/mail_message.h"
#include "mailbox/maildir.h"
#include "objects.h"
#include "os/win32/vim.h"

namespace vim32 {

// The inbox message with this reference; one the session handed out is
// found by its id.
std::optional<mailbox::MaildirEntry> FindByRef(const Session& session, const VIMREF& ref);
// Remembers which message a reference handed out names.
void RememberRef(const Session& session, const VIMREF& ref, const std::string& id);

// The inbox message as stored; a file that holds no message at all reads as
// its text. Without a date of its own it is dated by its delivery.
std::optional<mailbox::MailMessage> LoadMessage(const Session& session, mailbox::MaildirEntry entry);

// What the attributes of one message are made from. The mail itself is
// needed only for what is not in the Maildir entry.
struct MessageFacts {
  VIMREF ref{};
  bool unread = false;
  const mailbox::MailMessage* mail = nullptr;
  std::string gateway;  // the post office's Internet gateway
};

// Whether the attribute needs the message read (rather than its entry).
bool NeedsMail(DWORD dwAttribute);

// Writes one value; the descriptor was checked (CheckDescriptors).
VIMSTATUS PutMessageValue(DWORD dwAttribute, void* pValue, DWORD dwSize, const MessageFacts& facts);

// VIM's priority of the message's importance.
WORD PriorityOf(mailbox::MailImportance importance);

}  // namespace vim32
