#pragma once

#include <QLocale>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "app/startup/translations.h"
#include "model/local_clock.h"

class QWidget;

namespace test_support {

// The program in another language while the object lives: its translation and Qt's for locale,
// from the build, and locale as the default locale (month and weekday names, number and date
// formats), the calendar's regional names and the outermost block's title with them. The
// texts, names and locale of before come back at the end.
class scoped_translation {
public:
    explicit scoped_translation(const QLocale& locale);
    ~scoped_translation();
    scoped_translation(const scoped_translation&) = delete;
    scoped_translation& operator=(const scoped_translation&) = delete;

    bool program_translated() const { return translations_->program_translated(); }
    bool qt_translated() const { return translations_->qt_translated(); }

private:
    QLocale old_;
    std::unique_ptr<t_translations> translations_;
};

// Replaces the local clock for the lifetime of the object.
class fixed_clock {
public:
    explicit fixed_clock(t_local_time t);
    ~fixed_clock();
    void set(t_local_time t) { now_ = t; }
    t_local_time& now() { return now_; }

private:
    t_local_time now_;
};

// A fresh directory, removed with everything in it at the end of the test.
class temp_dir {
public:
    temp_dir();
    // The directory with a trailing '/'.
    std::string path() const;
    std::string file(const std::string& name) const { return path() + name; }

private:
    QTemporaryDir dir_;
};

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
bool file_exists(const std::string& path);

// Sets an environment variable while the object lives, for the programs a test starts then.
class scoped_env {
public:
    scoped_env(const char* name, const char* value);
    ~scoped_env();
    scoped_env(const scoped_env&) = delete;
    scoped_env& operator=(const scoped_env&) = delete;

private:
    const char* name_;
    std::string old_;
    bool had_;
};

// Fills the disk that holds path with a file of that name until nothing more can be written.
void fill_disk(const std::string& path);

// Copies the built program and the files it ships, its translations among them, into dir, ready
// to start there; false when something could not be copied.
bool install_program(const temp_dir& dir);

// Lays out the built program as a system install under prefix: prefix/bin/vellamoor and the
// files it ships in prefix/share/vellamoor/; false when something could not be copied.
bool install_system_program(const temp_dir& prefix);

// Resizes the window until its calendar paint box is w x h; false when that cannot be had.
bool set_calendar_area(QWidget& form, int w, int h);

// No display and a platform that needs one: a program that opened a window would fail.
QProcessEnvironment without_display();

// One finished run of an installed program (exit_code -1: it crashed or did not end in time,
// and was killed).
struct t_program_result {
    int exit_code = -1;
    std::string out;
    std::string err;
};
// Runs the program installed in program with args in working_dir, without a display, and
// waits up to timeout_ms for it to end.
t_program_result run_without_display(const temp_dir& program, const QStringList& args,
                                     const std::string& working_dir, int timeout_ms);

}  // namespace test_support
