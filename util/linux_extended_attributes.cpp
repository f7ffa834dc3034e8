#include "util/linux_extended_attributes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include <sys/types.h>
#include <sys/xattr.h>

namespace {

constexpr std::string_view AccessList = "system.posix_acl_access";
// Labels the system sets on every new file by its own rules (SELinux, Smack,
// IMA); they may not be removable, and are kept as it set them.
constexpr std::string_view SecurityPrefix = "security.";
// A list or a value that grows while it is read is read again, this often.
constexpr int ReadAttempts = 4;

std::string Described(std::string_view name, int error)
{
    const std::string what = name == AccessList ? "its access control list" : "its extended attribute " + std::string(name);
    return what + " (" + std::strerror(error) + ")";
}

// Reads a list of names or a value: size asked first, then read; again if it
// grew meanwhile. False with errno set.
template <typename Read>
bool ReadSized(Read read, std::vector<char>* bytes)
{
    for (int attempt = 0; attempt < ReadAttempts; ++attempt) {
        const ssize_t size = read(nullptr, 0);
        if (size < 0) {
            return false;
        }
        bytes->resize(static_cast<std::size_t>(size));
        const ssize_t got = read(bytes->data(), bytes->size());
        if (got >= 0) {
            bytes->resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE) {
            return false;
        }
    }
    errno = ERANGE;
    return false;
}

std::vector<std::string> Names(const std::vector<char>& list)
{
    std::vector<std::string> names;
    for (std::size_t at = 0; at < list.size();) {
        const std::size_t length = strnlen(list.data() + at, list.size() - at);
        if (length > 0) {
            names.emplace_back(list.data() + at, length);
        }
        at += length + 1;
    }
    return names;
}

bool Unsupported(int error)
{
    return error == ENOTSUP || error == ENOSYS;
}

}  // namespace

std::string CopyExtendedAttributes(const std::string& place, int fd)
{
    std::vector<char> list;
    if (!ReadSized([&](char* into, std::size_t size) { return llistxattr(place.c_str(), into, size); }, &list)) {
        // A file system without extended attributes gives neither file any.
        return Unsupported(errno) ? std::string() : "its extended attributes (" + std::string(std::strerror(errno)) + ")";
    }
    const std::vector<std::string> old = Names(list);
    for (const std::string& name : old) {
        std::vector<char> value;
        if (!ReadSized([&](char* into, std::size_t size) { return lgetxattr(place.c_str(), name.c_str(), into, size); },
                       &value)) {
            if (errno == ENODATA) {
                continue;  // gone since it was listed
            }
            return Described(name, errno);
        }
        if (fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) == 0) {
            continue;
        }
        const int error = errno;
        // One the user may not set may be there already, as the system made it.
        std::vector<char> mine;
        if (!ReadSized([&](char* into, std::size_t size) { return fgetxattr(fd, name.c_str(), into, size); }, &mine) ||
            mine != value) {
            return Described(name, error);
        }
    }
    if (!ReadSized([&](char* into, std::size_t size) { return flistxattr(fd, into, size); }, &list)) {
        return Unsupported(errno) ? std::string() : "its extended attributes (" + std::string(std::strerror(errno)) + ")";
    }
    for (const std::string& name : Names(list)) {
        if (std::find(old.begin(), old.end(), name) != old.end() || name.starts_with(SecurityPrefix)) {
            continue;
        }
        if (fremovexattr(fd, name.c_str()) != 0 && errno != ENODATA) {
            return Described(name, errno);
        }
    }
    return {};
}
