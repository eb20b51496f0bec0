// What the Simple MAPI library needs of a mailbox, whatever holds it: a walk
// over the inbox in a stable order, a message's bytes and read mark, marking
// it read, moving it to the trash, and sending. A message is named by an id
// that stays the same while its flags change; ids are at most a long Simple
// MAPI id and never empty.
#pragma once
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "mailbox/mail_message.h"

namespace mailbox {

enum class eStoreResult {
  Ok,
  Gone,    // no such message (any more)
  Failed,  // the store could not do it; Error() says why
};

// A message on its way out: the bytes the sender files (with its Bcc
// header), the bytes that go over the wire (without), and the envelope.
struct OutgoingMail {
  std::string filed;
  std::string wire;
  std::string sender;                   // bare address
  std::vector<std::string> recipients;  // bare addresses: To, Cc and Bcc
};

class CMailStore {
 public:
  virtual ~CMailStore() = default;

  enum class eStep { Found, End, UnknownSeed, Failed };
  // The inbox message after the seed (the first one for an empty seed, which
  // starts a new walk over the inbox as it is now), skipping read ones when
  // asked. A walk ends: mail that arrives while it runs waits for the next.
  virtual eStep Next(std::string_view seed, bool unreadOnly, std::string& rId) = 0;

  // An inbox message's bytes and whether it has been read.
  virtual eStoreResult Read(std::string_view id, std::string& rBytes, bool& rSeen) = 0;
  // When the message reached the mailbox; 0 when unknown.
  virtual std::time_t DeliveryTime(std::string_view id) = 0;
  virtual eStoreResult MarkSeen(std::string_view id) = 0;
  // Deleting is moving to the trash, where the user can still find it.
  virtual eStoreResult MoveToTrash(std::string_view id) = 0;
  // Sends (or, for a mailbox without a way to send, leaves in the outbox)
  // and files the message among the sent mail. Once sent, a failure to file
  // it does not fail the send.
  virtual eStoreResult Send(const OutgoingMail& mail) = 0;

  // Why the last operation failed, in one line.
  const std::string& Error() const { return m_strError; }

 protected:
  eStoreResult Fail(std::string why) {
    m_strError = std::move(why);
    return eStoreResult::Failed;
  }
  std::string m_strError;
};

}  // namespace mailbox
