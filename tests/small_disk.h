#pragma once

#include <string>

#include <QTemporaryDir>
#include <sys/mount.h>

namespace test_support {

// A file system of its own, a few kilobytes large, mounted on a fresh folder while the object
// lives: a disk that a test can fill. Mounting needs root; ok() says whether it worked.
class small_disk {
public:
    explicit small_disk(int kilobytes) : small_disk(std::string(), kilobytes) {}
    // Mounted on folder (with or without its trailing '/'), which must exist, instead of a
    // folder of its own.
    small_disk(const std::string& folder, int kilobytes)
        : path_(folder.empty() ? dir_.path().toStdString() : folder) {
        if (path_.size() > 1 && path_.back() == '/') path_.pop_back();
        const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0777";
        mounted_ = dir_.isValid() &&
                   ::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~small_disk() {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    }
    small_disk(const small_disk&) = delete;
    small_disk& operator=(const small_disk&) = delete;

    bool ok() const { return mounted_; }
    // The mounted folder with a trailing '/'.
    std::string path() const { return path_ + "/"; }

private:
    QTemporaryDir dir_;
    std::string path_;
    bool mounted_ = false;
};

}  // namespace test_support
