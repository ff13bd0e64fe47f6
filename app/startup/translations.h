#pragma once

#include <string>

#include <QLocale>
#include <QTranslator>

// The program's texts and Qt's own (its buttons, its standard dialogs) in the user's language,
// for as long as the object lives. The program's translation is translations/vellamoor_LANG.qm
// among the shipped files, Qt's is qtbase_LANG.qm in Qt's folder of translations. The locale's
// languages are tried in the user's order of preference (LANGUAGE, then LC_ALL, LC_MESSAGES and
// LANG); English is the language the texts are written in, so it ends the search without a
// file, and a language without a file leaves the texts English.
class t_translations {
public:
    // shipped_dir ends with the path separator. Needs the application object.
    t_translations(const QLocale& locale, const std::string& shipped_dir);
    ~t_translations();
    t_translations(const t_translations&) = delete;
    t_translations& operator=(const t_translations&) = delete;

    // Whether the program's texts, and Qt's, are translated.
    bool program_translated() const { return program_loaded_; }
    bool qt_translated() const { return qt_loaded_; }

private:
    QTranslator program_;
    QTranslator qt_;
    bool program_loaded_ = false;
    bool qt_loaded_ = false;
};

// The folder of the program's translations among the shipped files in shipped_dir.
std::string translations_dir(const std::string& shipped_dir);
