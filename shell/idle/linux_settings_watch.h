#pragma once
// Wakes the watcher when the settings file changes (the settings program
// replaces it whole, by a rename), through inotify on its folder: the folder
// is made when missing (mode 0700, as the settings program makes it), so
// that there is always one to watch.
#include <functional>
#include <string>

class SettingsWatch {
public:
    // changed runs after each change to the file (written, replaced,
    // removed); nothing is read here.
    SettingsWatch(const std::string& settingsPath, std::function<void()> changed);
    ~SettingsWatch();
    SettingsWatch(const SettingsWatch&) = delete;
    SettingsWatch& operator=(const SettingsWatch&) = delete;

    bool Watching() const { return folderWatch_ >= 0; }

private:
    static int Readable(int fd, unsigned condition, void* self);
    void AddFolderWatch();

    std::string folder_;
    std::string name_;
    std::function<void()> changed_;
    int fd_ = -1;
    int folderWatch_ = -1;
    unsigned source_ = 0;
};
