// libFuzzer target: the help window opening an arbitrary help file, with the files it names
// beside it, at a keyword and at its index.
//
// The input is split at each "\n--8<--\n" into the help file and then, in this order,
// "pic.bmp", "pic.png" and "style.css" in the help file's folder; an input without a cut is the
// help file alone. The first line of the help file, when it is short, is the keyword asked for.
// The window reads the file, checks and prepares its markup, sets it and lays it out, which
// fetches every picture and style sheet through the window's own loader, and draws it.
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
    // The offscreen platform's notes on every shown window would drown the fuzzer's own output.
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
    QByteArray help_file;
    qsizetype from = 0;
    for (int part = 0; part < 4; ++part) {
        const qsizetype to = part < 3 ? bytes.indexOf(cut, from) : -1;
        const QByteArray piece =
            from <= bytes.size() ? bytes.mid(from, to < 0 ? -1 : to - from) : QByteArray();
        if (part == 0) help_file = piece;
        write(QString::fromLatin1(names[part]), piece);
        from = to < 0 ? bytes.size() + 1 : to + cut.size();
    }
    QString keyword = QStringLiteral("Tutorial");
    const qsizetype line_end = help_file.indexOf('\n');
    if (line_end > 0 && line_end <= 32)
        keyword = QString::fromUtf8(help_file.left(line_end)).trimmed();

    const QString path = dir->filePath(QStringLiteral("Fuzz.hlp"));
    if (!viewer->show_keyword(path, keyword)) std::abort();
    viewer->browser()->document()->size();
    if (!viewer->show_index(path)) std::abort();
    viewer->browser()->document()->size();
    viewer->window()->grab();
    QCoreApplication::processEvents();
    return 0;
}
