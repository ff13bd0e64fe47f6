// The help file as the help window prepares it, with the files it names beside it: the input is
// split at each "\n--8<--\n" into the help file and then, in this order, "pic.bmp", "pic.png"
// and "style.css" in the help file's folder. The window reads the file, checks and prepares its
// markup, sets it and lays it out, which fetches every picture and style sheet through the
// window's own loader.
//
// Whatever the input: no crash, no sanitizer report, no hang, and every request is accepted.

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

void write(const QString& name, const QByteArray& bytes) {
    QFile file(dir->filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    file.write(bytes);
}

}  // namespace

// Fontconfig keeps the fallback fonts it looks up for the process's lifetime; that is its cache,
// not a leak of the viewer's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    app = new QApplication(*argc, *argv);
    dir = new QTemporaryDir;
    viewer = new platform::t_help_viewer;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QByteArray cut("\n--8<--\n");
    const char* const names[] = {"Fuzz.hlp", "pic.bmp", "pic.png", "style.css"};
    qsizetype from = 0;
    for (int part = 0; part < 4; ++part) {
        qsizetype to = part < 3 ? bytes.indexOf(cut, from) : -1;
        const QByteArray piece = from <= bytes.size() ? bytes.mid(from, to < 0 ? -1 : to - from) : QByteArray();
        write(QString::fromLatin1(names[part]), piece);
        from = to < 0 ? bytes.size() + 1 : to + cut.size();
    }
    const QString path = dir->filePath(QStringLiteral("Fuzz.hlp"));
    if (!viewer->show_index(path)) std::abort();
    viewer->browser()->document()->size();
    QCoreApplication::processEvents();
    return 0;
}
