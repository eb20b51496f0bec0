// The attached files of the messages a user opens: real files in the user's
// folder, "Attachments/<reference in 16 hex digits>/<n>-<name>", private to
// the user. They are written when the message is first opened, stay while
// the message does, and go with it when it is removed.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "mailbox/mail_message.h"
#include "os/win32/vim.h"
#include "post_office.h"

namespace vim32 {

std::filesystem::path AttachmentFolder(const User& user, const VIMREF& ref);

// The paths of the message's attachment files, in order, written where
// they are missing; nullopt when one cannot be written.
std::optional<std::vector<std::string>> SaveAttachments(const User& user, const VIMREF& ref,
                                                        const std::vector<mailbox::MailAttachment>& attachments);

void RemoveAttachments(const User& user, const VIMREF& ref);

}  // namespace vim32
