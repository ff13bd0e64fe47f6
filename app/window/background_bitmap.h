#pragma once

#include <string>

#include <QByteArray>
#include <QImage>

// The background bitmap as the calendar paints it. The file is read only when it is a regular
// file, and without blocking. Its decoded picture is kept while the file stays as it was; a file
// whose path, size, modification time or identity changed is read again at the next repaint, so
// a mended file shows without further ado. A file that cannot be shown is reported once for each
// state it is found in.
class t_background_bitmap {
public:
    // Larger files are not read: no background bitmap comes near this size.
    static constexpr qint64 max_file_size = 256LL * 1024 * 1024;
    // Pictures that would take more memory than this once decoded are refused.
    static constexpr int max_decoded_mb = 256;

    enum class t_outcome { no_file, picture, unreadable };
    struct t_result {
        t_outcome outcome = t_outcome::no_file;
        const QImage* image = nullptr;  // the picture, for t_outcome::picture
        bool report = false;            // unreadable, in a state of the file not reported before
    };

    // What the file of that name gives now. As for a file-exists test, a folder is no file.
    t_result load(const std::string& path);
    // Forgets what is known: the next load reads the file again and reports a failure anew.
    void forget();

    // The picture in a bitmap file's bytes, or a null image when they hold none that can be shown.
    static QImage decode(const QByteArray& bytes);

private:
    struct t_file_state {
        std::string path;
        int stat_error = 0;
        unsigned mode = 0;
        unsigned long long device = 0, inode = 0;
        long long size = -1, modified_s = 0, modified_ns = 0, changed_s = 0, changed_ns = 0;
        bool operator==(const t_file_state& o) const;
    };

    bool known_ = false;
    t_file_state state_;
    t_outcome outcome_ = t_outcome::no_file;
    QImage image_;
};
