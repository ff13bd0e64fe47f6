#include "platform/help_viewer.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStringDecoder>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "platform/help_text.h"
#include "platform/regular_file.h"

namespace platform {

using help_text::breakable_plain_text;
using help_text::decode;
using help_text::tame_markup;

namespace {

// The texts of the help window, in the user's language.
struct texts {
    Q_DECLARE_TR_FUNCTIONS(t_help_viewer)
};

QString window_title() { return texts::tr("Vellamoor Help"); }

QString message_page(const QString& body) {
    return QStringLiteral("<html><body><h2>%1</h2>%2</body></html>").arg(window_title(), body);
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
    // The history is one file's.
    if (help_file != help_file_) {
        history_.clear();
        history_pos_ = 0;
    }
    help_file_ = help_file;
    present();
    remember_scroll();
    if (load_file(help_file)) visit(what, keyword);
    follow_history();
    return true;
}

void t_help_viewer::remember_scroll() {
    // The topic on show keeps how far down it was read, for a Back to it.
    if (page_ == page::topic && !history_.empty())
        history_[history_pos_].scroll = browser_->verticalScrollBar()->value();
}

void t_help_viewer::visit(target what, const QString& keyword) {
    go_to(what, keyword);
    if (page_ != page::topic) return;
    if (!history_.empty()) history_.resize(history_pos_ + 1);
    history_.push_back({what, keyword, browser_->verticalScrollBar()->value()});
    history_pos_ = history_.size() - 1;
}

void t_help_viewer::show_visit(const t_visit& v) {
    // A message page has replaced the help text; the file is read again first.
    if (page_ != page::topic && !load_file(help_file_)) return;
    go_to(v.what, v.keyword);
    browser_->verticalScrollBar()->setValue(v.scroll);
}

bool t_help_viewer::can_go_back() const {
    return !history_.empty() && (history_pos_ > 0 || page_ != page::topic);
}

void t_help_viewer::back() {
    if (!window_ || !can_go_back()) return;
    if (page_ == page::topic) {
        remember_scroll();
        --history_pos_;
    }
    // From a message page, Back is the topic it replaced.
    show_visit(history_[history_pos_]);
    follow_history();
}

void t_help_viewer::forward() {
    if (!window_ || !can_go_forward()) return;
    remember_scroll();
    ++history_pos_;
    show_visit(history_[history_pos_]);
    follow_history();
}

void t_help_viewer::follow_history() {
    back_button_->setEnabled(can_go_back());
    forward_button_->setEnabled(can_go_forward());
}

void t_help_viewer::open_find() {
    if (!window_) return;
    find_bar_->show();
    find_edit_->setFocus();
    find_edit_->selectAll();
}

void t_help_viewer::close_find() {
    if (!window_) return;
    find_bar_->hide();
    find_status_->clear();
    browser_->setFocus();
}

bool t_help_viewer::find_next(bool backwards) {
    if (!window_) return false;
    const QString text = find_edit_->text();
    find_status_->clear();
    if (text.isEmpty()) return false;
    const QTextDocument::FindFlags flags =
        backwards ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    if (browser_->find(text, flags)) return true;
    // Round the end of the page to its other end, and once more from there.
    const QTextCursor was = browser_->textCursor();
    browser_->moveCursor(backwards ? QTextCursor::End : QTextCursor::Start);
    if (browser_->find(text, flags)) return true;
    browser_->setTextCursor(was);
    find_status_->setText(texts::tr("Not found"));
    return false;
}

bool t_help_viewer::ensure_window() {
    if (window_) return true;
    // A window needs a running widget application; without one the request is refused.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return false;

    window_ = std::make_unique<QWidget>(nullptr, Qt::Window);
    window_->setObjectName(QStringLiteral("HelpWindow"));
    window_->setWindowTitle(window_title());

    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(4, 4, 4, 4);
    auto* buttons = new QHBoxLayout;
    QStyle* style = window_->style();
    back_button_ = new QPushButton(style->standardIcon(QStyle::SP_ArrowBack), texts::tr("&Back"),
                                   window_.get());
    back_button_->setObjectName(QStringLiteral("HelpBackButton"));
    forward_button_ = new QPushButton(style->standardIcon(QStyle::SP_ArrowForward),
                                      texts::tr("&Forward"), window_.get());
    forward_button_->setObjectName(QStringLiteral("HelpForwardButton"));
    index_button_ = new QPushButton(texts::tr("&Index"), window_.get());
    index_button_->setObjectName(QStringLiteral("HelpIndexButton"));
    for (QPushButton* b : {back_button_, forward_button_, index_button_}) {
        // The keys go on to the page, whose keys move it.
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // The help file is written in English. A translation of the program says so here, in its
    // own words; in English there is nothing to say.
    const char* const english_only = QT_TRANSLATE_NOOP(
        "t_help_viewer", "The help is in English: it has not been translated yet.");
    const QString note = texts::tr(english_only);
    if (note != QLatin1String(english_only)) {
        auto* label = new QLabel(note, window_.get());
        label->setObjectName(QStringLiteral("HelpLanguageNote"));
        label->setWordWrap(true);
        layout->addWidget(label);
    }

    browser_ = new t_help_browser(window_.get());
    browser_->setObjectName(QStringLiteral("HelpBrowser"));
    // Links are handled here: only anchors inside the help file are followed; nothing outside
    // it is opened or started.
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);
    layout->addWidget(browser_, 1);
    build_find_bar();
    layout->addWidget(find_bar_);

    QObject::connect(browser_, &QTextBrowser::anchorClicked, browser_,
                     [this](const QUrl& url) { link_clicked(url); });
    QObject::connect(index_button_, &QPushButton::clicked, browser_, [this] {
        if (!help_file_.isEmpty()) request(help_file_, target::index, QString());
    });
    QObject::connect(back_button_, &QPushButton::clicked, browser_, [this] { back(); });
    QObject::connect(forward_button_, &QPushButton::clicked, browser_, [this] { forward(); });

    // The window's keys, wherever the keyboard is in it.
    using keys = QList<QKeySequence>;
    const struct {
        const char* name;
        keys shortcuts;
        std::function<void()> run;
    } commands[] = {
        {"HelpBack", {QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Backspace),
                      QKeySequence(Qt::Key_Back)},
         [this] { back(); }},
        {"HelpForward", {QKeySequence(Qt::ALT | Qt::Key_Right), QKeySequence(Qt::Key_Forward)},
         [this] { forward(); }},
        {"HelpFind", {QKeySequence(Qt::CTRL | Qt::Key_F)}, [this] { open_find(); }},
        {"HelpFindNext", {QKeySequence(Qt::Key_F3)}, [this] {
             if (find_bar_->isHidden()) open_find();
             find_next();
         }},
        {"HelpFindPrevious", {QKeySequence(Qt::SHIFT | Qt::Key_F3)}, [this] {
             if (find_bar_->isHidden()) open_find();
             find_next(true);
         }},
        {"HelpClose", {QKeySequence(Qt::Key_Escape)}, [this] { window_->close(); }},
    };
    for (const auto& c : commands) {
        auto* a = new QAction(window_.get());
        a->setObjectName(QString::fromLatin1(c.name));
        a->setShortcuts(c.shortcuts);
        QObject::connect(a, &QAction::triggered, window_.get(), c.run);
        window_->addAction(a);
    }
    follow_history();
    place_window();
    return true;
}

namespace {

// Hands the keys of one widget to a function before the widget sees them; the function says
// whether it took the key.
class t_key_taker : public QObject {
public:
    t_key_taker(QObject* parent, std::function<bool(QEvent*)> take)
        : QObject(parent), take_(std::move(take)) {}
    bool eventFilter(QObject*, QEvent* event) override { return take_(event); }

private:
    std::function<bool(QEvent*)> take_;
};

}  // namespace

void t_help_viewer::build_find_bar() {
    find_bar_ = new QWidget(window_.get());
    find_bar_->setObjectName(QStringLiteral("HelpFindBar"));
    auto* row = new QHBoxLayout(find_bar_);
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(texts::tr("Find:"), find_bar_);
    find_edit_ = new QLineEdit(find_bar_);
    find_edit_->setObjectName(QStringLiteral("HelpFindEdit"));
    label->setBuddy(find_edit_);
    find_status_ = new QLabel(find_bar_);
    find_status_->setObjectName(QStringLiteral("HelpFindStatus"));
    row->addWidget(label);
    row->addWidget(find_edit_, 1);
    row->addWidget(find_status_);
    find_bar_->hide();

    // As the text is typed, the page shows its first place from where the last one began, so
    // that a longer word stays on the same place.
    QObject::connect(find_edit_, &QLineEdit::textEdited, find_edit_, [this] {
        QTextCursor c = browser_->textCursor();
        c.setPosition(c.selectionStart());
        browser_->setTextCursor(c);
        find_next();
    });
    // Enter finds on, Shift+Enter back; Esc is the line's, to close it, not the window's.
    find_edit_->installEventFilter(new t_key_taker(find_edit_, [this](QEvent* event) {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (key->key() != Qt::Key_Escape && !enter) return false;
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        if (enter)
            find_next(key->modifiers() & Qt::ShiftModifier);
        else
            close_find();
        return true;
    }));
}

void t_help_viewer::place_window() {
    // Centred on the screen the program is used on, and no larger than its free area, with
    // room left for the frame the window manager puts round it.
    constexpr int frame_w = 16;
    constexpr int frame_h = 48;
    const QWidget* active = QApplication::activeWindow();
    const QScreen* screen = active ? active->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        window_->resize(640, 520);
        return;
    }
    const QRect free = screen->availableGeometry();
    const QSize size(std::min(640, free.width() - frame_w), std::min(520, free.height() - frame_h));
    window_->resize(size);
    window_->move(free.x() + (free.width() - window_->width() - frame_w) / 2,
                  free.y() + (free.height() - window_->height() - frame_h) / 2);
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
        show_message(page::missing_file, texts::tr("<p>The help file %1 could not be found.</p>")
                                             .arg(help_file.toHtmlEscaped()));
        return false;
    }
    if (!read_regular_file(help_file, max_file_size, data, truncated)) {
        show_message(
            page::missing_file,
            texts::tr("<p>The help file %1 could not be read.</p>").arg(help_file.toHtmlEscaped()));
        return false;
    }

    const QFileInfo info(help_file);
    const QString text = decode(data, truncated);
    QTextDocument* doc = browser_->document();
    doc->clear();
    browser_->set_resource_dir(info.absolutePath());
    doc->setBaseUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
    const QString cut_note =
        texts::tr("The help file is longer than %1 KiB; the rest of it is not shown.")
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
            shown.prepend(texts::tr("The markup of this help file is nested too deeply, holds too "
                                    "many tags or tables too large to lay out; it is shown as "
                                    "plain text.") +
                          QStringLiteral("\n\n"));
        if (truncated) shown += QStringLiteral("\n\n") + cut_note;
        browser_->setPlainText(shown);
    }
    window_->setWindowTitle(window_title() + QStringLiteral(" - ") + info.fileName());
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
                     texts::tr("<p>No help topic is named \u201C%1\u201D.</p>"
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
    window_->setWindowTitle(window_title());
    page_ = kind;
    anchor_.clear();
}

void t_help_viewer::link_clicked(const QUrl& url) {
    const bool same_file =
        (url.scheme().isEmpty() && url.path().isEmpty()) ||
        (url.isLocalFile() && QFileInfo(url.toLocalFile()) == QFileInfo(help_file_));
    if (!same_file || help_file_.isEmpty()) return;
    const QString fragment = url.fragment(QUrl::FullyDecoded);
    remember_scroll();
    if (page_ != page::topic) {
        // A message page has replaced the help text; fetch the file again first.
        if (!load_file(help_file_)) return;
    }
    if (fragment.isEmpty() || fragment.compare(QStringLiteral("Index"), Qt::CaseInsensitive) == 0)
        visit(target::index, QString());
    else
        visit(target::keyword, fragment);
    follow_history();
}

}  // namespace platform
