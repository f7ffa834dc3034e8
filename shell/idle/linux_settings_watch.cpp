/*
 * Watches the settings file's folder with inotify, not the file itself: a file replaced by rename
 * is a new inode, which a watch on the old one would not follow. When events name the file,
 * changed_ runs from the GLib main loop. Readable drains the nonblocking descriptor. If the folder
 * is deleted, moved or its watch dropped, Readable re-creates and re-watches it at its path, then
 * reports a change.
 */
#include "shell/idle/linux_settings_watch.h"

#include <cerrno>
#include <climits>
#include <cstring>

#include <glib-unix.h>
#include <glib.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each missing folder on the way, made as XDG asks for a config folder.
void MakeFolders(const std::string& folder)
{
    // Makes each prefix in turn after the leading slash: for /a/b/c it tries /a, then /a/b, then
    // the whole string once find returns npos. Stops at the first mkdir error other than EEXIST.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return;
        }
        if (slash == std::string::npos) {
            return;
        }
    }
}

constexpr uint32_t FolderEvents =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF;

}  // namespace

SettingsWatch::SettingsWatch(const std::string& settingsPath, std::function<void()> changed)
    : changed_(std::move(changed))
{
    const std::size_t slash = settingsPath.rfind('/');
    // A path without a slash, or whose only slash is the first character, leaves fd_ at -1 and
    // Watching false.
    if (slash == std::string::npos || slash == 0) {
        return;
    }
    folder_ = settingsPath.substr(0, slash);
    name_ = settingsPath.substr(slash + 1);
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
        return;
    }
    AddFolderWatch();
    source_ = g_unix_fd_add(fd_, G_IO_IN, reinterpret_cast<GUnixFDSourceFunc>(&SettingsWatch::Readable), this);
}

SettingsWatch::~SettingsWatch()
{
    if (source_ != 0) {
        g_source_remove(source_);
    }
    if (fd_ >= 0) {
        close(fd_);
    }
}

void SettingsWatch::AddFolderWatch()
{
    MakeFolders(folder_);
    folderWatch_ = inotify_add_watch(fd_, folder_.c_str(), FolderEvents | IN_ONLYDIR);
}

int SettingsWatch::Readable(int fd, unsigned, void* data)
{
    auto* self = static_cast<SettingsWatch*>(data);
    // Room for 16 events that each carry the longest possible name.
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
    bool changed = false;
    bool folderGone = false;
    for (;;) {
        const ssize_t length = read(fd, buffer, sizeof buffer);
        // The nonblocking read returns -1 with EAGAIN once drained, which ends the loop.
        if (length <= 0) {
            break;
        }
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Each record is the fixed header plus len bytes of padded name.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            // IN_IGNORED comes when the kernel drops the watch, as it does after the folder is
            // removed.
            if ((event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) != 0) {
                folderGone = true;
            } else if (event->len > 0 && self->name_ == event->name) {
                changed = true;
            }
        }
    }
    if (folderGone) {
        // The folder went (or was moved away): watch the one at its place.
        inotify_rm_watch(fd, self->folderWatch_);
        self->AddFolderWatch();
        changed = true;
    }
    if (changed) {
        self->changed_();
    }
    return G_SOURCE_CONTINUE;
}
