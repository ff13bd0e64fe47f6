#pragma once

#include <memory>
#include <vector>

#include <QString>
#include <QTextBrowser>

class QLabel;
class QLineEdit;
class QPushButton;
class QUrl;
class QWidget;

namespace platform {

// The browser inside the help window. Every picture and style sheet of a help file comes
// through its loader: regular files under the help file's own folder only, never more than
// help_viewer::max_file_size of one, and a picture that is refused or cannot be shown is a
// transparent pixel, so that the document never reads a picture by its name itself.
class t_help_browser : public QTextBrowser {
    Q_OBJECT

public:
    explicit t_help_browser(QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;
    void set_resource_dir(const QString& dir) { resource_dir_ = dir; }

private:
    // The bytes of a resource under the help file's folder; empty when it is refused.
    QByteArray read_resource(const QUrl& name) const;

    QString resource_dir_;
};

// The program's help window. A help file is HTML with named anchors, one per topic keyword, and
// an "Index" anchor for the list of topics. One window is created on first use and reused; it
// first opens centred on the screen of the program's active window and no larger than that
// screen's free area.
//
// It behaves as help windows do: every topic shown (by a request, a link or the Index button)
// goes into a history that Back (Alt+Left, Backspace) and Forward (Alt+Right) walk, each page
// where it was left; Ctrl+F (or F3) opens a find line whose text is looked for in the page as it
// is typed, Enter or F3 going to the next place and Shift+Enter or Shift+F3 to the one before,
// round from the end to the start; Esc closes the find line, and where none is open the window.
//
// A request is accepted (true) whenever the window can show something: the help file's topic,
// or a page of its own saying that the file or the topic is missing. It is refused (false) only
// when the request itself is unusable: an empty file name, or no window can be made.
class t_help_viewer {
public:
    // Files longer than this are shown up to this many bytes, with a note that the rest is left
    // out. A real help file is a few dozen kilobytes; the cap keeps a wrong file from stalling
    // the window while it is laid out.
    static constexpr qint64 max_file_size = 1024 * 1024;
    // Markup nested deeper than these limits, or with more tags, is shown as plain text: the
    // HTML reader's time grows steeply with nesting, and with nested tables exponentially.
    static constexpr int max_nesting = 200;
    static constexpr int max_table_nesting = 6;
    static constexpr int max_tags = 20000;
    // Pictures in a help file larger than this are shown as the placeholder.
    static constexpr qint64 max_picture_pixels = 4096LL * 4096;
    static constexpr int max_picture_mb = 128;
    // A table costs its grid of rows times columns, however few cells it holds: spans, the
    // number of cells and the grids of all tables together are kept within these.
    static constexpr int max_table_span = 100;
    static constexpr int max_table_cells = 2000;
    static constexpr long long max_table_grid = 20000;
    // The grids as counted can be larger in markup that leaves tables open or closes them
    // oddly; rows and cell tags times all the spans together bound them whatever the grouping.
    static constexpr long long max_table_grid_bound = 2000000;

    t_help_viewer();
    ~t_help_viewer();
    t_help_viewer(const t_help_viewer&) = delete;
    t_help_viewer& operator=(const t_help_viewer&) = delete;

    bool show_keyword(const QString& help_file, const QString& keyword);
    bool show_index(const QString& help_file);

    // What the window shows, for the window's own buttons and for tests.
    enum class page { none, topic, missing_file, missing_topic };
    page current_page() const { return page_; }
    // The anchor the window was opened at, as spelled in the file; empty at the file's top.
    const QString& current_anchor() const { return anchor_; }
    QWidget* window() const { return window_.get(); }
    t_help_browser* browser() const { return browser_; }

    // The history's commands, as the window's buttons and keys give them.
    void back();
    void forward();
    bool can_go_back() const;
    bool can_go_forward() const { return history_pos_ + 1 < history_.size(); }
    // Opens the find line with the keyboard in it.
    void open_find();
    // Looks for the find line's text from the place found last, onwards or backwards, round
    // the page's end; false when the page does not hold it.
    bool find_next(bool backwards = false);
    // Closes the find line and gives the keyboard back to the page.
    void close_find();

private:
    enum class target { keyword, index };
    // One topic the window showed, and how far down it was read.
    struct t_visit {
        target what;
        QString keyword;
        int scroll = 0;
    };
    bool request(const QString& help_file, target what, const QString& keyword);
    bool ensure_window();
    void build_find_bar();
    void place_window();
    // Shows the topic and, when it was found, adds it to the history after the one on show.
    void visit(target what, const QString& keyword);
    void show_visit(const t_visit& v);
    void remember_scroll();
    void follow_history();
    bool load_file(const QString& help_file);
    void go_to(target what, const QString& keyword);
    void show_message(page kind, const QString& html_text);
    void link_clicked(const QUrl& url);
    QString find_anchor(const QString& name) const;
    void present();

    std::unique_ptr<QWidget> window_;
    t_help_browser* browser_ = nullptr;
    QPushButton* index_button_ = nullptr;
    QPushButton* back_button_ = nullptr;
    QPushButton* forward_button_ = nullptr;
    QWidget* find_bar_ = nullptr;
    QLineEdit* find_edit_ = nullptr;
    QLabel* find_status_ = nullptr;
    std::vector<t_visit> history_;
    std::size_t history_pos_ = 0;
    QString help_file_;
    page page_ = page::none;
    QString anchor_;
};

}  // namespace platform
