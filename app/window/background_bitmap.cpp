/*
 * Loads a picture file for painting and caches the outcome, good or bad, under a snapshot of the
 * file's stat data. Each load takes a new snapshot and reads the file again only when that differs
 * from the kept one. The returned image pointer refers to the cached member, so it holds good only
 * until a later load or forget replaces the picture.
 */
#include "app/window/background_bitmap.h"

#include <cerrno>

#include <sys/stat.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include "platform/regular_file.h"

bool t_background_bitmap::t_file_state::operator==(const t_file_state& o) const {
    return path == o.path && stat_error == o.stat_error && mode == o.mode && device == o.device &&
           inode == o.inode && size == o.size && modified_s == o.modified_s &&
           modified_ns == o.modified_ns && changed_s == o.changed_s && changed_ns == o.changed_ns;
}

t_background_bitmap::t_result t_background_bitmap::load(const std::string& path) {
    t_file_state now;
    now.path = path;
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        now.stat_error = path.empty() ? ENOENT : errno;
        // Returning before state_ is touched keeps the last outcome, so the same file coming back
        // unchanged is neither decoded nor reported again.
        if (now.stat_error == ENOENT || now.stat_error == ENOTDIR) return {};
    } else {
        if (S_ISDIR(st.st_mode)) return {};
        now.mode = st.st_mode;
        now.device = st.st_dev;
        now.inode = st.st_ino;
        now.size = st.st_size;
        now.modified_s = st.st_mtim.tv_sec;
        now.modified_ns = st.st_mtim.tv_nsec;
        now.changed_s = st.st_ctim.tv_sec;
        now.changed_ns = st.st_ctim.tv_nsec;
    }
    if (known_ && now == state_) {
        if (outcome_ == t_outcome::picture) return {t_outcome::picture, &image_, false};
        return {outcome_, nullptr, false};
    }

    known_ = true;
    // The state is stored before the read is tried, so a failure is remembered too: the next load
    // in this state returns unreadable with report false.
    state_ = now;
    image_ = QImage();
    outcome_ = t_outcome::unreadable;
    QByteArray bytes;
    bool truncated = false;
    if (now.stat_error == 0 &&
        platform::read_regular_file(QByteArray::fromStdString(path), max_file_size, bytes,
                                    truncated) &&
        !truncated) {
        image_ = decode(bytes);
        if (!image_.isNull()) outcome_ = t_outcome::picture;
    }
    if (outcome_ == t_outcome::picture) return {t_outcome::picture, &image_, false};
    return {t_outcome::unreadable, nullptr, true};
}

void t_background_bitmap::forget() {
    known_ = false;
    image_ = QImage();
    outcome_ = t_outcome::no_file;
}

QImage t_background_bitmap::decode(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return {};
    QImageReader reader(&buffer);
    reader.setAllocationLimit(max_decoded_mb);
    const QImage image = reader.read();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) return {};
    return image.convertToFormat(QImage::Format_RGB32);
}
