#pragma once

#include <string>

#include <QTemporaryDir>
#include <sys/mount.h>

namespace test_support {

// A file system of its own, a few kilobytes large, mounted on a fresh folder while the object
// lives: a disk that a test can fill. Mounting needs root; ok() says whether it worked.
class small_disk {
public:
    explicit small_disk(int kilobytes) {
        const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0777";
        mounted_ = dir_.isValid() &&
                   ::mount("tmpfs", dir_.path().toLocal8Bit().constData(), "tmpfs", 0,
                           options.c_str()) == 0;
    }
    ~small_disk() {
        if (mounted_) ::umount2(dir_.path().toLocal8Bit().constData(), MNT_DETACH);
    }
    small_disk(const small_disk&) = delete;
    small_disk& operator=(const small_disk&) = delete;

    bool ok() const { return mounted_; }
    // The mounted folder with a trailing '/'.
    std::string path() const { return dir_.path().toStdString() + "/"; }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

}  // namespace test_support
