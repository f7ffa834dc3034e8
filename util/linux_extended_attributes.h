#pragma once
// A replacing file takes over the extended attributes of the file it
// replaces, its access control list (system.posix_acl_access) above all:
// without them the new file would shut out a user the list let in, or let
// in whom the folder's default list names and the old file did not.
#include <string>

// Gives the open file fd exactly the extended attributes of the file at
// place (which is no link): each one of the old file's set, each one the new
// file got otherwise (an inherited default list) removed, except a security
// label the system gives itself. Empty when done; else what could not be
// kept and why, in a few words ("its access control list (Operation not
// permitted)").
std::string CopyExtendedAttributes(const std::string& place, int fd);
