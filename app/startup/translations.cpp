#include "app/startup/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

#include "platform/native_path.h"

namespace {

// Loads base_LANG.qm from dir for the first of the locale's languages that is either English
// or has such a file; false when that is English or none has one.
bool load_first(QTranslator& translator, const QLocale& locale, const QString& base,
                const QString& dir) {
    for (QString language : locale.uiLanguages()) {
        language.replace(QLatin1Char('-'), QLatin1Char('_'));
        if (language == QLatin1String("C") || language == QLatin1String("en") ||
            language.startsWith(QLatin1String("en_")))
            return false;
        // "de_DE" is looked for as vellamoor_de_DE.qm, then as vellamoor_de.qm.
        if (translator.load(base + QLatin1Char('_') + language, dir)) return true;
    }
    return false;
}

}  // namespace

std::string translations_dir(const std::string& shipped_dir) {
    return shipped_dir + "translations/";
}

t_translations::t_translations(const QLocale& locale, const std::string& shipped_dir) {
    program_loaded_ =
        load_first(program_, locale, QStringLiteral("vellamoor"),
                   platform::qt_file_path(translations_dir(shipped_dir))) &&
        QCoreApplication::installTranslator(&program_);
    qt_loaded_ = load_first(qt_, locale, QStringLiteral("qtbase"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
                 QCoreApplication::installTranslator(&qt_);
}

t_translations::~t_translations() {
    if (program_loaded_) QCoreApplication::removeTranslator(&program_);
    if (qt_loaded_) QCoreApplication::removeTranslator(&qt_);
}
