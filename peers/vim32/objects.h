// The objects behind the library's handles.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "handles.h"
#include "mailbox/folder_index.h"
#include "mailbox/mail_message.h"
#include "mailbox/maildir.h"
#include "post_office.h"

namespace vim32 {

struct Session {
  Session(CPostOffice o, User u, mailbox::CMaildir s) : office(std::move(o)), user(std::move(u)), store(std::move(s)) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  CPostOffice office;
  User user;
  mailbox::CMaildir store;
  // The inbox as this session enumerates and opens it: listed once a walk,
  // and the ids behind the references handed out, so that opening a message
  // does not list the folder again.
  mutable mailbox::CFolderIndex inbox{store, mailbox::MailFolder::Inbox};
  mutable std::mutex refLock;
  mutable std::unordered_map<std::uint64_t, std::string> idOfRef;
};

// The inbox, and where its last enumeration stopped: the id of the last
// message delivered, so that a batch goes on after it even when that message
// has gone in between.
struct Container {
  std::shared_ptr<const Session> session;
  VIMREF lastRef{};
  std::string lastId;
};

// One item of a message that was opened for reading.
struct ReadItem {
  DWORD dwClass = VIM_ITEM_TEXT;
  std::string label, name;  // code page 1252
  std::string fileName;     // the file that holds an attached file
  const mailbox::MailAttachment* attachment = nullptr;
};

// A message of the inbox, opened for reading.
struct OpenedMessage {
  std::shared_ptr<const Session> session;
  VIMREF ref{};
  bool unread = false;
  mailbox::MailMessage mail;
  std::vector<ReadItem> items;  // the text first, then each attached file
};

struct OutgoingRecipient {
  WORD wClass = VIM_RECIPIENT_TO;
  mailbox::MailAddress address;
  bool throughGateway = false;
};

// A message being put together for sending.
struct OutgoingMessage {
  std::shared_ptr<const Session> session;
  std::string subject, conversation;  // UTF-8
  WORD readReport = 0, deliveryReport = 0, priority = VIM_PRIORITY_NORMAL;
  WORD saveCopy = 1, allowGateway = 1;
  std::vector<OutgoingRecipient> recipients;
  std::string body;  // UTF-8, line feeds
  std::vector<mailbox::MailAttachment> attachments;
};

// An item opened for reading: its bytes and how far they were read.
struct ItemReader {
  std::string bytes;
  std::size_t offset = 0;
};

struct OpenBook {
  std::shared_ptr<const Session> session;
  AddressBook book;
};

struct Objects {
  CHandleTable<const Session> sessions;
  CHandleTable<Container> containers;
  CHandleTable<OpenedMessage> opened;
  CHandleTable<OutgoingMessage> outgoing;
  CHandleTable<ItemReader> items;
  CHandleTable<OpenBook> books;

  void CloseAll();
};

Objects& TheObjects();

}  // namespace vim32
