// libFuzzer target: the help viewer opening an arbitrary file at a keyword and at its index.
// Not part of the CMake build. From the repository root:
//
//   /usr/lib/qt6/libexec/moc platform/help_viewer.h -o /tmp/moc_help_viewer.cpp
//   clang++ -std=c++17 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -I. \
//       $(pkg-config --cflags Qt6Widgets) fuzz/help_fuzz.cpp platform/help_viewer.cpp \
//       /tmp/moc_help_viewer.cpp -o /tmp/help_fuzz $(pkg-config --libs Qt6Widgets)
//   mkdir -p /tmp/help_corpus && /tmp/help_fuzz -max_len=262144 -timeout=10 /tmp/help_corpus fuzz/corpus/help
//
// The first line of an input, when it is short, is the keyword asked for; the whole input is the
// file. Every input must load, lay out and draw without a crash, a sanitizer report or a hang.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>

#include "platform/help_viewer.h"

namespace {

QApplication* app = nullptr;
QTemporaryDir* dir = nullptr;
platform::t_help_viewer* viewer = nullptr;

}  // namespace

// Fontconfig keeps the fallback fonts it looks up for the process's lifetime; that is its cache,
// not a leak of the viewer's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The offscreen platform's notes on every shown window would drown the fuzzer's own output.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    app = new QApplication(*argc, *argv);
    dir = new QTemporaryDir;
    viewer = new platform::t_help_viewer;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString path = dir->filePath(QStringLiteral("Fuzz.hlp"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        file.write(bytes);
    }
    QString keyword = QStringLiteral("Tutorial");
    const qsizetype line_end = bytes.indexOf('\n');
    if (line_end > 0 && line_end <= 32) keyword = QString::fromUtf8(bytes.left(line_end)).trimmed();

    if (!viewer->show_keyword(path, keyword)) std::abort();
    viewer->browser()->document()->size();
    if (!viewer->show_index(path)) std::abort();
    viewer->browser()->document()->size();
    viewer->window()->grab();
    QCoreApplication::processEvents();
    return 0;
}
