#pragma once

#include <string>
#include <string_view>

// Saving a whole file so that a failure never costs the user a file: the bytes go to a temporary
// file in the target's folder, flushed to the disk, then renamed into place. Only a regular file
// is ever replaced (a symbolic link is followed to its file, whose permissions the new one
// keeps); a folder, a named pipe, a device or a socket at that name is refused and left as it
// was. Plain system calls: a caller that must not wait on the disk runs this on a thread of its
// own.

// The system's own words for an error number: "No space left on device".
std::string SystemReason(int error);

struct FileSaveResult {
    bool saved = false;
    // Why not, in a sentence: the system's own words ("No space left on device") or what the
    // target is that it was refused.
    std::string reason;
};

// Why `path` is no file to save to, checked before anything is asked or written; empty when it
// does not exist yet or is a regular file (or a link to one).
std::string SaveTargetRefusal(const std::string& path);

// `bytes` as the whole file at `path`. The target is checked again as it is replaced, in the one
// step that replaces it where the file system can (the old and the new file are exchanged, and
// exchanged back should the old one turn out to be no regular file).
FileSaveResult SaveFileReplacing(const std::string& path, std::string_view bytes);

// The last step alone, for a file already written as `from` in the open folder `folder`: renamed
// to `to`, never over anything but a regular file, checked in the same step where the file system
// can. Empty when done; otherwise the reason, and `from` is gone.
std::string MoveIntoPlace(int folder, const std::string& from, const std::string& to);
