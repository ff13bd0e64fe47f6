#include "platform/program_location.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace platform {

std::string executable_dir() {
    QString dir = QCoreApplication::applicationDirPath();
    if (dir.isEmpty()) {
        // Before the application object exists the kernel still knows where we run from.
        dir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        dir = QFileInfo(dir).absolutePath();
    }
    dir = QDir::cleanPath(dir);
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir.toStdString();
}

}  // namespace platform
