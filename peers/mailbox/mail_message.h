// One mail message as the desktop mail store holds it: texts in UTF-8, line
// ends as line feeds, attachments with their decoded content.
#pragma once
#include <ctime>
#include <string>
#include <vector>

namespace mailbox {

struct MailAddress {
  std::string name;     // display name, may be empty
  std::string address;  // the bare address: local@domain
};

struct MailAttachment {
  std::string fileName;     // as the sender named it; may be empty
  std::string contentType;  // "type/subtype"
  std::string content;      // decoded bytes
};

enum class MailImportance { Low, Normal, High };

struct MailMessage {
  std::string subject;
  MailAddress from;
  std::vector<MailAddress> to, cc, bcc;
  std::string body;  // plain text
  std::vector<MailAttachment> attachments;
  std::time_t dateSent = 0;      // the Date header; 0 when absent or unreadable
  std::time_t dateReceived = 0;  // the newest Received stamp, else the Date header; 0 when neither
  MailImportance importance = MailImportance::Normal;
  bool receiptRequested = false;  // the sender asked for a read notification
  std::string messageId;          // without angle brackets
  std::string conversationId;     // the message id that started the thread, without angle brackets
};

}  // namespace mailbox
