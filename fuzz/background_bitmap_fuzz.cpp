// The background bitmap as the calendar loads it at a repaint: the bytes of an arbitrary file
// under the bitmap's name, read and decoded by the same loader, then loaded again unchanged.
//
// Whatever the file holds: no crash, no sanitizer report, no hang; a picture is never empty;
// a file that cannot be shown is reported at its first load and not at the second; an
// unchanged file gives the same outcome twice.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "app/window/background_bitmap.h"

#include "fuzz_support.h"

const char* const fuzz_target_name = "background_bitmap_fuzz";

namespace {

QCoreApplication* app = nullptr;
QTemporaryDir* dir = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    app = new QCoreApplication(*argc, *argv);
    dir = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = dir->filePath(QStringLiteral("background.bmp"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    const std::string name = path.toStdString();
    t_background_bitmap bitmap;
    const t_background_bitmap::t_result first = bitmap.load(name);
    check(first.outcome != t_background_bitmap::t_outcome::no_file, "an existing file counted as none");
    if (first.outcome == t_background_bitmap::t_outcome::picture) {
        check(first.image && !first.image->isNull() && first.image->width() > 0 && first.image->height() > 0,
              "an empty picture");
        check(first.image->format() == QImage::Format_RGB32, "a picture in another format");
        check(!first.report, "a picture reported as a failure");
    } else {
        check(first.image == nullptr && first.report, "a failure not reported");
    }
    const t_background_bitmap::t_result second = bitmap.load(name);
    check(second.outcome == first.outcome, "an unchanged file gave another outcome");
    check(!second.report, "an unchanged file reported twice");
    check(second.image == first.image, "an unchanged file decoded again");
    return 0;
}
