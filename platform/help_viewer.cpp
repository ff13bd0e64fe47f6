#include "platform/help_viewer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace platform {

namespace {

const QString window_title = QStringLiteral("Vellamoor Help");

// Reads at most `limit` bytes of a regular file. Devices, pipes and directories are refused, so
// that neither an endless source nor a blocking open can stall the window.
bool read_capped(const QString& path, qint64 limit, QByteArray& data, bool& truncated) {
    const QFileInfo info(path);
    if (!info.isFile()) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    data = file.read(limit + 1);
    truncated = data.size() > limit;
    if (truncated) data.truncate(limit);
    return true;
}

// Help files are UTF-8; anything that is not valid UTF-8 is taken byte for byte as Latin-1, so
// every byte shows as some character.
QString decode(const QByteArray& data, bool truncated) {
    QByteArray bytes = data;
    if (truncated) {
        // A cut may split the last UTF-8 sequence; leave that sequence out.
        qsizetype lead = bytes.size();
        while (lead > 0 && bytes.size() - lead < 4 &&
               (static_cast<unsigned char>(bytes[lead - 1]) & 0xC0) == 0x80)
            --lead;
        if (lead > 0) {
            const unsigned char c = static_cast<unsigned char>(bytes[lead - 1]);
            const qsizetype need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            if (bytes.size() - (lead - 1) < need) bytes.truncate(lead - 1);
        }
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError()) text = QString::fromLatin1(data);
    text.replace(QChar(0), QChar(QChar::ReplacementCharacter));
    return text;
}

bool is_tag_char(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char(':'); }

// Elements that never hold others, or that the reader closes by itself, do not deepen the nesting.
bool opens_a_level(const QString& name) {
    static const QStringList flat = {
        QStringLiteral("br"),   QStringLiteral("hr"),   QStringLiteral("img"),  QStringLiteral("meta"),
        QStringLiteral("link"), QStringLiteral("input"), QStringLiteral("col"), QStringLiteral("area"),
        QStringLiteral("base"), QStringLiteral("wbr"),  QStringLiteral("p"),    QStringLiteral("li"),
        QStringLiteral("dt"),   QStringLiteral("dd"),   QStringLiteral("tr"),   QStringLiteral("td"),
        QStringLiteral("th"),   QStringLiteral("option"), QStringLiteral("html"), QStringLiteral("head"),
        QStringLiteral("body")};
    return !flat.contains(name);
}

// Walks the markup once. It says whether Qt's reader can take the text in reasonable time, and
// inserts a zero-width space into every run of more than `run_limit` characters without blanks
// outside tags (tags between the characters of a run do not break it), since laying out one
// unbreakable run takes time quadratic in its length. Entities are never split.
bool tame_markup(const QString& text, QString& out) {
    constexpr int run_limit = 200;
    out.clear();
    out.reserve(text.size() + text.size() / run_limit + 16);
    int depth = 0, table_depth = 0, tags = 0, run = 0, entity_length = 0;
    bool in_entity = false;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c == QLatin1Char('<')) {
            if (text.mid(i, 4) == QLatin1String("<!--")) {
                const qsizetype end = text.indexOf(QLatin1String("-->"), i + 4);
                const qsizetype stop = end < 0 ? n : end + 3;
                out += text.mid(i, stop - i);
                i = stop;
                continue;
            }
            const bool closing = i + 1 < n && text[i + 1] == QLatin1Char('/');
            qsizetype j = i + (closing ? 2 : 1);
            const qsizetype name_start = j;
            while (j < n && is_tag_char(text[j])) ++j;
            if (j > name_start && text[name_start].isLetter()) {
                const qsizetype end = text.indexOf(QLatin1Char('>'), j);
                const qsizetype stop = end < 0 ? n : end + 1;
                const QString name = text.mid(name_start, j - name_start).toLower();
                const bool self_closing = end > 0 && text[end - 1] == QLatin1Char('/');
                if (++tags > help_viewer::max_tags) return false;
                if (name == QLatin1String("table")) {
                    table_depth = closing ? qMax(0, table_depth - 1) : table_depth + 1;
                    if (table_depth > help_viewer::max_table_nesting) return false;
                }
                if (opens_a_level(name) && !self_closing) {
                    depth = closing ? qMax(0, depth - 1) : depth + 1;
                    if (depth > help_viewer::max_nesting) return false;
                }
                out += text.mid(i, stop - i);
                i = stop;
                in_entity = false;
                continue;
            }
        }
        if (c.isSpace()) {
            run = 0;
            in_entity = false;
        } else {
            if (!in_entity && run >= run_limit) {
                out += QChar(0x200B);
                run = 0;
            }
            ++run;
            if (c == QLatin1Char('&')) {
                in_entity = true;
                entity_length = 0;
            }
            if (in_entity && (c == QLatin1Char(';') || ++entity_length > 12)) in_entity = false;
        }
        out += c;
        ++i;
    }
    return true;
}

// The same break opportunities for text shown as it is.
QString breakable_plain_text(const QString& text) {
    constexpr int run_limit = 200;
    QString out;
    out.reserve(text.size() + text.size() / run_limit + 16);
    int run = 0;
    for (const QChar c : text) {
        if (c.isSpace()) {
            run = 0;
        } else if (++run > run_limit) {
            out += QChar(0x200B);
            run = 1;
        }
        out += c;
    }
    return out;
}

QString message_page(const QString& body) {
    return QStringLiteral("<html><body><h2>%1</h2>%2</body></html>").arg(window_title, body);
}

}  // namespace

help_browser::help_browser(QWidget* parent) : QTextBrowser(parent) {}

QVariant help_browser::loadResource(int type, const QUrl& name) {
    // An empty result, not a null one: on a null result the document would read the file itself.
    const QVariant refused = QByteArray();
    if (type != QTextDocument::ImageResource && type != QTextDocument::StyleSheetResource)
        return refused;
    if (resource_dir_.isEmpty()) return refused;
    QString path;
    if (name.isLocalFile())
        path = name.toLocalFile();
    else if (name.scheme().isEmpty())
        path = QDir(resource_dir_).filePath(name.path());
    else
        return refused;
    const QString dir = QFileInfo(resource_dir_).canonicalFilePath();
    const QString file = QFileInfo(path).canonicalFilePath();
    if (dir.isEmpty() || file.isEmpty() || !file.startsWith(dir + QLatin1Char('/'))) return refused;
    QByteArray data;
    bool truncated = false;
    if (!read_capped(file, help_viewer::max_file_size, data, truncated) || truncated) return refused;
    return data;
}

help_viewer::help_viewer() = default;

help_viewer::~help_viewer() = default;

bool help_viewer::show_keyword(const QString& help_file, const QString& keyword) {
    return request(help_file, target::keyword, keyword);
}

bool help_viewer::show_index(const QString& help_file) {
    return request(help_file, target::index, QString());
}

bool help_viewer::request(const QString& help_file, target what, const QString& keyword) {
    if (help_file.isEmpty()) return false;
    if (!ensure_window()) return false;
    help_file_ = help_file;
    present();
    if (load_file(help_file)) go_to(what, keyword);
    return true;
}

bool help_viewer::ensure_window() {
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

    browser_ = new help_browser(window_.get());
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

void help_viewer::present() {
    window_->show();
    window_->raise();
    window_->activateWindow();
}

bool help_viewer::load_file(const QString& help_file) {
    QByteArray data;
    bool truncated = false;
    if (!QFileInfo::exists(help_file)) {
        show_message(page::missing_file,
                     QStringLiteral("<p>The help file %1 could not be found.</p>")
                         .arg(help_file.toHtmlEscaped()));
        return false;
    }
    if (!read_capped(help_file, max_file_size, data, truncated)) {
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
    if (Qt::mightBeRichText(text) && tame_markup(text, html)) {
        browser_->setHtml(truncated ? html + QStringLiteral("<p><i>%1</i></p>").arg(cut_note) : html);
    } else {
        QString shown = breakable_plain_text(text);
        if (Qt::mightBeRichText(text))
            shown.prepend(QStringLiteral("The markup of this help file is nested too deeply or "
                                         "holds too many tags; it is shown as plain text.\n\n"));
        if (truncated) shown += QStringLiteral("\n\n") + cut_note;
        browser_->setPlainText(shown);
    }
    window_->setWindowTitle(window_title + QStringLiteral(" - ") + info.fileName());
    page_ = page::topic;
    anchor_.clear();
    return true;
}

QString help_viewer::find_anchor(const QString& name) const {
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

void help_viewer::go_to(target what, const QString& keyword) {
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

void help_viewer::show_message(page kind, const QString& html_text) {
    browser_->document()->clear();
    browser_->set_resource_dir(QString());
    browser_->document()->setBaseUrl(QUrl());
    browser_->setHtml(message_page(html_text));
    window_->setWindowTitle(window_title);
    page_ = kind;
    anchor_.clear();
}

void help_viewer::link_clicked(const QUrl& url) {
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
