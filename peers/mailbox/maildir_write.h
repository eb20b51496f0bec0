// How a message file changes on disk, the maildir(5) way, so that a power cut
// or a kill at any moment leaves each message whole under exactly one name:
// a new file is written under tmp/, synced and closed before it gets a name
// a reader sees; a rename never replaces a message already there; and the
// folders a rename touched are synced before the change counts as done.
#pragma once
#include <filesystem>
#include <string_view>

namespace mailbox {

// Writes all the bytes to the open file, through short writes and signals.
// False (with errno) when the file takes no more.
bool WriteAll(int fd, std::string_view bytes);

// Writes a new file (the user's alone), syncs it and checks its close. False
// (with errno) when any of that fails; a partly written file stays for the
// caller to remove.
bool WriteSynced(const std::filesystem::path& path, std::string_view bytes);

// Renames without ever replacing an existing file, then syncs the folder
// that now holds the file and the one it left (unless that is a tmp/, which
// no reader looks at). False (with errno) when the rename fails (EEXIST: the
// name is taken). Once renamed, the message is where the caller asked,
// whether or not a folder could be synced: reporting the move as failed
// would make a reader believe the message is still where it was (a mail
// program would delete or file it a second time), so such a fault counts
// the move as done, and the disk's trouble shows at the next write.
bool MoveSynced(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace mailbox
