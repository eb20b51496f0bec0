// Handing a message to the local mail submission program (a sendmail-like
// program such as "/usr/sbin/sendmail -t -i").
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace mailbox {

// Runs the program named first in the command (an absolute path) directly,
// with the words that follow as its arguments: no shell sees them. The
// message goes to its standard input; its exit status decides. True when it
// ran and exited 0; otherwise error says why.
bool SubmitMessage(const std::vector<std::string>& command, std::string_view bytes, std::string& error);

}  // namespace mailbox
