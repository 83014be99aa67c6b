// The extended attributes of a file (its ACL among them, as system.posix_acl_access), copied
// onto the file that is to replace it, so that access granted by an ACL and a user's own
// attributes survive the replacement.
#pragma once

#include <string>

namespace zukei {

// Copies every extended attribute of the file at `from` (links followed) onto the open file
// `to`. Best effort: an attribute the runner may not set (trusted.*, a security label the
// policy forbids) or that the file system does not hold is left out, as an owner the runner
// may not give is.
void copyExtendedAttributes(const std::string& from, int to);

}  // namespace zukei
