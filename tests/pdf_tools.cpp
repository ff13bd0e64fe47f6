/*
 * Runs poppler's command line programs as child processes and turns what they print, or the
 * picture they write, into values a test can compare. The public functions hand their arguments to
 * run(), which blocks until the program ends and folds a timeout, a crash and a failing exit code
 * into an empty string.
 */
#include "tests/pdf_tools.h"

#include <cstdio>
#include <sstream>

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace pdf_tools {

namespace {

// The tool's standard output; empty when it cannot be run or fails.
std::string run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // Also false when the program could not be started; the kill then has nothing to stop, and the
    // second wait returns at once.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished(5000);
        return {};
    }
    return p.readAllStandardOutput().toStdString();
}

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

std::string text(const std::string& pdf) {
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), q(pdf), QStringLiteral("-")});
}

std::string reading_text(const std::string& pdf) {
    return run(QStringLiteral("pdftotext"), {q(pdf), QStringLiteral("-")});
}

std::map<std::string, std::string> info(const std::string& pdf) {
    std::map<std::string, std::string> fields;
    std::istringstream in(run(QStringLiteral("pdfinfo"), {q(pdf)}));
    std::string line;
    while (std::getline(in, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        // The first colon splits the line, so a value may hold colons itself; "Pages:   3" gives
        // "Pages" and "3".
        const auto start = line.find_first_not_of(' ', colon + 1);
        fields[line.substr(0, colon)] = start == std::string::npos ? "" : line.substr(start);
    }
    return fields;
}

bool page_size(const std::string& pdf, double& width, double& height) {
    const auto fields = info(pdf);
    const auto found = fields.find("Page size");
    return found != fields.end() &&
           std::sscanf(found->second.c_str(), "%lf x %lf", &width, &height) == 2;
}

int image_count(const std::string& pdf) {
    const std::string listing = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), q(pdf)});
    // A file without pictures still prints the headings and gives 2 - 2 = 0, so empty output can
    // stand for failure.
    if (listing.empty()) return -1;
    // Two heading lines, then one line per picture.
    int lines = 0;
    for (char c : listing) lines += c == '\n';
    return lines - 2;
}

QImage first_page(const std::string& pdf, int dpi) {
    QTemporaryDir dir;
    if (!dir.isValid()) return {};
    const QString stem = dir.filePath(QStringLiteral("page"));
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-r"),
         QString::number(dpi), QStringLiteral("-aa"), QStringLiteral("no"),
         QStringLiteral("-aaVector"), QStringLiteral("no"), q(pdf), stem});
    // Loaded while dir still exists, as its destructor deletes the file; a null image stays null
    // through the conversion.
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

}  // namespace pdf_tools
