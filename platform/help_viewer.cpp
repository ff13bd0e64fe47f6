#include "platform/help_viewer.h"
#include "platform/help_text.h"
#include "platform/regular_file.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QPushButton>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace platform {

using help_text::breakable_plain_text;
using help_text::decode;
using help_text::tame_markup;

namespace {

const QString window_title = QStringLiteral("Vellamoor Help");

QString message_page(const QString& body) {
    return QStringLiteral("<html><body><h2>%1</h2>%2</body></html>").arg(window_title, body);
}

}  // namespace

t_help_browser::t_help_browser(QWidget* parent) : QTextBrowser(parent) {}

namespace {

// What a picture that is refused, or that is no picture, shows as: one transparent pixel. The
// reader must get a picture it can decode, for on anything else it reads the image's name as a
// file of its own, past this loader.
const QByteArray& placeholder_picture() {
    static const QByteArray bytes = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return png;
    }();
    return bytes;
}

// Whether the bytes hold a picture of a size the window can show.
bool is_showable_picture(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return false;
    QImageReader reader(&buffer);
    reader.setAllocationLimit(t_help_viewer::max_picture_mb);
    const QSize size = reader.size();
    if (size.isValid() &&
        static_cast<qint64>(size.width()) * size.height() > t_help_viewer::max_picture_pixels)
        return false;
    const QImage image = reader.read();
    return !image.isNull() &&
           static_cast<qint64>(image.width()) * image.height() <= t_help_viewer::max_picture_pixels;
}

}  // namespace

QVariant t_help_browser::loadResource(int type, const QUrl& name) {
    // Never a null result: on one the document would read the file itself. A refused picture
    // is the placeholder, a refused style sheet is empty.
    const bool picture = type == QTextDocument::ImageResource;
    const QVariant refused = picture ? QVariant(placeholder_picture()) : QVariant(QByteArray());
    if (!picture && type != QTextDocument::StyleSheetResource) return refused;
    const QByteArray bytes = read_resource(name);
    if (bytes.isEmpty()) return refused;
    if (picture && !is_showable_picture(bytes)) return refused;
    return bytes;
}

QByteArray t_help_browser::read_resource(const QUrl& name) const {
    if (resource_dir_.isEmpty()) return {};
    QString path;
    if (name.isLocalFile())
        path = name.toLocalFile();
    else if (name.scheme().isEmpty() && !name.path().isEmpty())
        path = QDir(resource_dir_).filePath(name.path());
    else
        return {};
    // Only files under the help file's folder, wherever links lead: both sides are resolved
    // through every symbolic link first.
    const QString dir = QFileInfo(resource_dir_).canonicalFilePath();
    const QString file = QFileInfo(path).canonicalFilePath();
    if (dir.isEmpty() || file.isEmpty() || !file.startsWith(dir + QLatin1Char('/'))) return {};
    QByteArray bytes;
    bool truncated = false;
    if (!read_regular_file(file, t_help_viewer::max_file_size, bytes, truncated) || truncated) return {};
    return bytes;
}

t_help_viewer::t_help_viewer() = default;

t_help_viewer::~t_help_viewer() = default;

bool t_help_viewer::show_keyword(const QString& help_file, const QString& keyword) {
    return request(help_file, target::keyword, keyword);
}

bool t_help_viewer::show_index(const QString& help_file) {
    return request(help_file, target::index, QString());
}

bool t_help_viewer::request(const QString& help_file, target what, const QString& keyword) {
    if (help_file.isEmpty()) return false;
    if (!ensure_window()) return false;
    help_file_ = help_file;
    present();
    if (load_file(help_file)) go_to(what, keyword);
    return true;
}

bool t_help_viewer::ensure_window() {
    if (window_) return true;
    // A window needs a running widget application; without one the request is refused.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return false;

    window_ = std::make_unique<QWidget>(nullptr, Qt::Window);
    window_->setObjectName(QStringLiteral("HelpWindow"));
    window_->setWindowTitle(window_title);
    window_->resize(640, 520);

    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(4, 4, 4, 4);
    auto* buttons = new QHBoxLayout;
    index_button_ = new QPushButton(QStringLiteral("&Index"), window_.get());
    index_button_->setObjectName(QStringLiteral("HelpIndexButton"));
    buttons->addWidget(index_button_);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    browser_ = new t_help_browser(window_.get());
    browser_->setObjectName(QStringLiteral("HelpBrowser"));
    // Links are handled here: only anchors inside the help file are followed; nothing outside
    // it is opened or started.
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);
    layout->addWidget(browser_, 1);

    QObject::connect(browser_, &QTextBrowser::anchorClicked, browser_,
                     [this](const QUrl& url) { link_clicked(url); });
    QObject::connect(index_button_, &QPushButton::clicked, browser_, [this] {
        if (!help_file_.isEmpty()) request(help_file_, target::index, QString());
    });
    return true;
}

void t_help_viewer::present() {
    window_->show();
    window_->raise();
    window_->activateWindow();
}

bool t_help_viewer::load_file(const QString& help_file) {
    QByteArray data;
    bool truncated = false;
    if (!QFileInfo::exists(help_file)) {
        show_message(page::missing_file,
                     QStringLiteral("<p>The help file %1 could not be found.</p>")
                         .arg(help_file.toHtmlEscaped()));
        return false;
    }
    if (!read_regular_file(help_file, max_file_size, data, truncated)) {
        show_message(page::missing_file,
                     QStringLiteral("<p>The help file %1 could not be read.</p>")
                         .arg(help_file.toHtmlEscaped()));
        return false;
    }

    const QFileInfo info(help_file);
    const QString text = decode(data, truncated);
    QTextDocument* doc = browser_->document();
    doc->clear();
    browser_->set_resource_dir(info.absolutePath());
    doc->setBaseUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
    const QString cut_note =
        QStringLiteral("The help file is longer than %1 KiB; the rest of it is not shown.")
            .arg(max_file_size / 1024);
    QString html;
    bool as_html = Qt::mightBeRichText(text) && tame_markup(text, html);
    if (as_html) {
        if (truncated) html += QStringLiteral("<p><i>%1</i></p>").arg(cut_note);
        // The document is built once aside, through the same loader, and judged before the
        // window lays anything of it out.
        QTextDocument trial(browser_);
        trial.setBaseUrl(doc->baseUrl());
        trial.setHtml(html);
        as_html = help_text::tables_fit(trial);
    }
    if (as_html) {
        browser_->setHtml(html);
    } else {
        QString shown = breakable_plain_text(text);
        if (Qt::mightBeRichText(text))
            shown.prepend(QStringLiteral("The markup of this help file is nested too deeply, holds "
                                         "too many tags or tables too large to lay out; it is "
                                         "shown as plain text.\n\n"));
        if (truncated) shown += QStringLiteral("\n\n") + cut_note;
        browser_->setPlainText(shown);
    }
    window_->setWindowTitle(window_title + QStringLiteral(" - ") + info.fileName());
    page_ = page::topic;
    anchor_.clear();
    return true;
}

QString t_help_viewer::find_anchor(const QString& name) const {
    const QTextDocument* doc = browser_->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            const QStringList names = fragment.charFormat().anchorNames();
            for (const QString& candidate : names) {
                if (candidate.compare(name, Qt::CaseInsensitive) == 0) return candidate;
            }
        }
    }
    return QString();
}

void t_help_viewer::go_to(target what, const QString& keyword) {
    if (what == target::index || keyword.isEmpty()) {
        // The index is the "Index" topic where the file has one, else the file's top.
        const QString index = find_anchor(QStringLiteral("Index"));
        page_ = page::topic;
        anchor_ = index;
        if (index.isEmpty()) {
            browser_->moveCursor(QTextCursor::Start);
            browser_->verticalScrollBar()->setValue(0);
        } else {
            browser_->scrollToAnchor(index);
        }
        return;
    }
    const QString found = find_anchor(keyword);
    if (found.isEmpty()) {
        show_message(page::missing_topic,
                     QStringLiteral("<p>No help topic is named \u201C%1\u201D.</p>"
                                    "<p><a href=\"#Index\">Show the list of topics</a></p>")
                         .arg(keyword.toHtmlEscaped()));
        return;
    }
    page_ = page::topic;
    anchor_ = found;
    browser_->scrollToAnchor(found);
}

void t_help_viewer::show_message(page kind, const QString& html_text) {
    browser_->document()->clear();
    browser_->set_resource_dir(QString());
    browser_->document()->setBaseUrl(QUrl());
    browser_->setHtml(message_page(html_text));
    window_->setWindowTitle(window_title);
    page_ = kind;
    anchor_.clear();
}

void t_help_viewer::link_clicked(const QUrl& url) {
    const bool same_file =
        (url.scheme().isEmpty() && url.path().isEmpty()) ||
        (url.isLocalFile() && QFileInfo(url.toLocalFile()) == QFileInfo(help_file_));
    if (!same_file || help_file_.isEmpty()) return;
    const QString fragment = url.fragment(QUrl::FullyDecoded);
    if (page_ != page::topic) {
        // A message page has replaced the help text; fetch the file again first.
        if (!load_file(help_file_)) return;
    }
    if (fragment.isEmpty() || fragment.compare(QStringLiteral("Index"), Qt::CaseInsensitive) == 0)
        go_to(target::index, QString());
    else
        go_to(target::keyword, fragment);
}

}  // namespace platform
