/*
 * Gives the tests a controlled surrounding: a clock, locale and environment that are changed while
 * an object lives, temporary folders and files, and copies of the built program that can be
 * started. The scoped objects save or replace a global setting in the constructor and undo that in
 * the destructor, so their lifetime has to span the code under test. For a run without a display,
 * a test first installs the program into a temp_dir and then passes that folder to
 * run_without_display.
 */
#include "tests/test_support.h"

#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QWidget>
#include <fstream>
#include <iterator>

#include "platform/regional.h"

namespace test_support {

// The lambda reads now_ at each call, so set() and now() take effect at once. It holds this, so
// the object must stay where it is while its clock is installed.
fixed_clock::fixed_clock(t_local_time t) : now_(t) {
    set_local_clock([this] { return now_; });
}

// Takes the lambda out before now_ goes. An outer fixed_clock is not put back, so use one at a
// time.
fixed_clock::~fixed_clock() { set_local_clock({}); }

temp_dir::temp_dir() { dir_.setAutoRemove(true); }

std::string temp_dir::path() const { return dir_.path().toStdString() + "/"; }

// A file that cannot be opened reads as an empty string; file_exists tells the two apart.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Folders count too, and a link counts only if its target exists.
bool file_exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// The old value is read before the body overwrites it. had_ tells an unset variable from an empty
// one. Only the pointer to name is kept, so the string must outlive the object.
scoped_env::scoped_env(const char* name, const char* value)
    : name_(name), old_(qgetenv(name).toStdString()), had_(qEnvironmentVariableIsSet(name)) {
    qputenv(name, value);
}

scoped_env::~scoped_env() {
    if (had_)
        qputenv(name_, QByteArray::fromStdString(old_));
    else
        qunsetenv(name_);
}

void fill_disk(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::WriteOnly)) return;
    const QByteArray block(64 * 1024, 'x');
    // The flush makes a full disk show in each round instead of leaving data in the buffer.
    while (f.write(block) == block.size() && f.flush()) {
    }
    // What a block did not take, a byte may.
    while (f.write("x", 1) == 1 && f.flush()) {
    }
}

namespace {

// The built translations, into the folder translations/ of dir.
bool copy_translations(const QDir& build, const QDir& dir) {
    const QDir from(build.filePath(QStringLiteral("translations")));
    if (!dir.mkpath(QStringLiteral("translations"))) return false;
    // QFile::copy does not overwrite, so a second install into the same folder fails.
    for (const QString& name : from.entryList({QStringLiteral("*.qm")}, QDir::Files))
        if (!QFile::copy(from.filePath(name), dir.filePath(QStringLiteral("translations/") + name)))
            return false;
    return true;
}

}  // namespace

// old_ takes the default locale before the body replaces it.
scoped_translation::scoped_translation(const QLocale& locale)
    : old_(QLocale()),
      translations_(std::make_unique<t_translations>(locale, VELLAMOOR_BUILD_DIR "/")) {
    QLocale::setDefault(locale);
    platform::install_regional_names(locale);
}

scoped_translation::~scoped_translation() {
    translations_.reset();
    QLocale::setDefault(old_);
    platform::install_regional_names(old_);
}

bool install_program(const temp_dir& dir) {
    const QDir build(QStringLiteral(VELLAMOOR_BUILD_DIR));
    if (!copy_translations(build, QDir(QString::fromStdString(dir.path())))) return false;
    for (const char* name : {"vellamoor", "jade.bmp", "Vellamor.hlp", "vellamoor.png"}) {
        const QString from = build.filePath(QString::fromLatin1(name));
        // A missing file is skipped here; only the program itself is required, by the check at the
        // end.
        if (!QFile::exists(from)) continue;
        const QString to = QString::fromStdString(dir.file(name));
        if (!QFile::copy(from, to)) return false;
        QFile::setPermissions(to, QFile::permissions(from));
    }
    return QFile::exists(QString::fromStdString(dir.file("vellamoor")));
}

bool install_system_program(const temp_dir& prefix) {
    const QDir build(QStringLiteral(VELLAMOOR_BUILD_DIR));
    const QDir root(QString::fromStdString(prefix.path()));
    if (!root.mkpath(QStringLiteral("bin")) || !root.mkpath(QStringLiteral("share/vellamoor")) ||
        !copy_translations(build, QDir(root.filePath(QStringLiteral("share/vellamoor")))))
        return false;
    const struct {
        const char* name;
        const char* folder;
    } files[] = {{"vellamoor", "bin"},
                 {"jade.bmp", "share/vellamoor"},
                 {"Vellamor.hlp", "share/vellamoor"},
                 {"vellamoor.png", "share/vellamoor"}};
    for (const auto& f : files) {
        const QString from = build.filePath(QString::fromLatin1(f.name));
        const QString to = root.filePath(QString::fromLatin1(f.folder) + QLatin1Char('/') +
                                         QString::fromLatin1(f.name));
        // Unlike in install_program, a file missing from the build fails the whole install.
        if (!QFile::copy(from, to)) return false;
        QFile::setPermissions(to, QFile::permissions(from));
    }
    return true;
}

bool set_calendar_area(QWidget& form, int w, int h) {
    QWidget* const area = form.findChild<QWidget*>(QStringLiteral("CalendarPaintBox"));
    if (!area) return false;
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        const QSize box = area->size();
        // The form changes by what the area lacks: at 600 x 400 with 640 x 480 wanted, it grows by
        // 40 x 80. The layout may not pass that on exactly, so the next round measures again.
        form.resize(form.size() + QSize(w - box.width(), h - box.height()));
        QApplication::processEvents();
    }
    return area->size() == QSize(w, h);
}

QProcessEnvironment without_display() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Replaces the offscreen platform that the test program may have set for itself.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return env;
}

t_program_result run_without_display(const temp_dir& program, const QStringList& args,
                                     const std::string& working_dir, int timeout_ms) {
    QProcess p;
    p.setProcessEnvironment(without_display());
    p.setWorkingDirectory(QString::fromStdString(working_dir));
    p.start(QString::fromStdString(program.file("vellamoor")), args);
    t_program_result r;
    if (!p.waitForFinished(timeout_ms)) {
        p.kill();
        p.waitForFinished(5000);
        // r still has exit code -1 and no output.
        return r;
    }
    r.exit_code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput().toStdString();
    r.err = p.readAllStandardError().toStdString();
    return r;
}

}  // namespace test_support
