#include "platform/help_text.h"

#include <vector>

#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QStringList>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include "platform/help_viewer.h"

namespace platform::help_text {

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

namespace {

// Elements that never hold others, or that the reader closes by itself, do not deepen the nesting.
bool opens_a_level(const QString& name) {
    static const QStringList flat = {
        QStringLiteral("br"),   QStringLiteral("hr"),   QStringLiteral("img"),  QStringLiteral("meta"),
        QStringLiteral("link"), QStringLiteral("input"), QStringLiteral("col"), QStringLiteral("area"),
        QStringLiteral("base"), QStringLiteral("wbr"),  QStringLiteral("p"),    QStringLiteral("li"),
        QStringLiteral("dt"),   QStringLiteral("dd"),   QStringLiteral("tr"),   QStringLiteral("td"),
        QStringLiteral("th"),   QStringLiteral("option"), QStringLiteral("html"), QStringLiteral("head"),
        QStringLiteral("body")};
    return !name.isEmpty() && !flat.contains(name);
}

// Elements that never hold content of their own.
bool is_void(const QString& name) {
    static const QStringList none = {QStringLiteral("br"),    QStringLiteral("hr"),   QStringLiteral("img"),
                                     QStringLiteral("meta"),  QStringLiteral("link"), QStringLiteral("input"),
                                     QStringLiteral("col"),   QStringLiteral("area"), QStringLiteral("base"),
                                     QStringLiteral("wbr")};
    return none.contains(name);
}

// The markup is read here the way Qt's HTML reader reads it, so that every tag it will see is
// counted: a '<' always opens a tag, blanks may follow it, names and values may be quoted and
// may hold entities, and a quoted value may hold a '>'.
class t_markup_reader {
public:
    explicit t_markup_reader(const QString& text) : t_(text), n_(text.size()) {}

    struct word {
        QString text;
        bool entity = false;  // an entity was decoded in it
    };

    void skip_blanks(qsizetype& pos) const {
        while (pos < n_ && t_[pos].isSpace() && t_[pos] != QChar::ParagraphSeparator) ++pos;
    }

    // An entity after '&'. Numeric entities are decoded exactly; a named one becomes a stand-in,
    // since none of them stands for a letter or a digit.
    QString entity(qsizetype& pos) const {
        const qsizetype start = pos;
        qsizetype length = 0;
        bool bad = false;
        while (pos < n_) {
            const QChar c = t_[pos++];
            if (c.isSpace() || pos - start > 9) {
                bad = true;
                break;
            }
            if (c == QLatin1Char(';')) break;
            ++length;
        }
        if (!bad && length > 0) {
            const QStringView name = QStringView(t_).mid(start, length);
            if (name.size() > 1 && name[0] == QLatin1Char('#')) {
                QStringView digits = name.mid(1);
                int base = 10;
                if (digits[0].toLower() == QLatin1Char('x')) {
                    digits = digits.mid(1);
                    base = 16;
                }
                bool ok = false;
                const uint code = digits.toUInt(&ok, base);
                if (ok) {
                    if (code >= 0x80 && code < 0xA0) return QString(QChar(QChar::ReplacementCharacter));
                    const char32_t c32 = code;
                    return QString::fromUcs4(&c32, 1);
                }
            } else {
                bool letters = true;
                for (const QChar c : name) letters = letters && c.isLetterOrNumber() && c.unicode() < 0x80;
                if (letters) return QString(QChar(QChar::ReplacementCharacter));
            }
        }
        pos = start;
        return QStringLiteral("&");
    }

    // One word of a tag: its name, an attribute's name or an attribute's value.
    word read_word(qsizetype& pos) const {
        word w;
        if (pos < n_ && t_[pos] == QLatin1Char('"')) {
            ++pos;
            while (pos < n_) {
                const QChar c = t_[pos++];
                if (c == QLatin1Char('"')) break;
                if (c == QLatin1Char('&')) {
                    w.entity = true;
                    w.text += entity(pos);
                } else {
                    w.text += c;
                }
            }
        } else if (pos < n_ && t_[pos] == QLatin1Char('\'')) {
            ++pos;
            while (pos < n_) {
                const QChar c = t_[pos++];
                if (c == QLatin1Char('\'') && t_[pos - 2] != QLatin1Char('\\')) break;
                w.text += c;
            }
        } else {
            while (pos < n_) {
                const QChar c = t_[pos++];
                if (c == QLatin1Char('>') || (c == QLatin1Char('/') && pos < n_ && t_[pos] == QLatin1Char('>')) ||
                    c == QLatin1Char('<') || c == QLatin1Char('=') || c.isSpace()) {
                    --pos;
                    break;
                }
                if (c == QLatin1Char('&')) {
                    w.entity = true;
                    w.text += entity(pos);
                } else {
                    w.text += c;
                }
            }
        }
        return w;
    }

    struct tag {
        enum kind { comment, opening, closing } kind = opening;
        QString name;
        bool self_closing = false;
        QList<std::pair<QString, word>> attributes;
    };

    // The tag that starts at the '<' at pos; pos moves past its end.
    tag read_tag(qsizetype& pos) const {
        tag g;
        ++pos;
        skip_blanks(pos);
        if (pos < n_ && t_[pos] == QLatin1Char('!')) {
            g.kind = tag::comment;
            ++pos;
            if (pos + 1 < n_ && t_[pos] == QLatin1Char('-') && t_[pos + 1] == QLatin1Char('-')) {
                const qsizetype end = t_.indexOf(QLatin1String("-->"), pos + 2);
                pos = end >= 0 ? end + 3 : n_;
            } else {
                skip_past_gt(pos);
            }
            return g;
        }
        if (pos < n_ && t_[pos] == QLatin1Char('/')) {
            g.kind = tag::closing;
            ++pos;
            g.name = read_word(pos).text.toLower().trimmed();
            skip_past_gt(pos);
            return g;
        }
        g.name = read_word(pos).text.toLower();
        if (pos < n_ && t_[pos].isSpace()) {
            while (pos < n_) {
                skip_blanks(pos);
                if (pos < n_ && (t_[pos] == QLatin1Char('>') || t_[pos] == QLatin1Char('/'))) break;
                const QString key = read_word(pos).text.toLower();
                if (key.isEmpty()) break;
                word value{QStringLiteral("1"), false};
                skip_blanks(pos);
                if (pos < n_ && t_[pos] == QLatin1Char('=')) {
                    ++pos;
                    skip_blanks(pos);
                    value = read_word(pos);
                }
                if (value.text.isEmpty()) continue;
                g.attributes.append({key, value});
            }
        }
        while (pos < n_ && t_[pos] != QLatin1Char('>')) {
            if (t_[pos] == QLatin1Char('/')) g.self_closing = true;
            ++pos;
        }
        if (pos < n_) ++pos;
        return g;
    }

private:
    void skip_past_gt(qsizetype& pos) const {
        while (pos < n_) {
            if (t_[pos++] == QLatin1Char('>')) break;
        }
    }

    const QString& t_;
    const qsizetype n_;
};

// The tables of the markup as Qt's reader will lay them out: each table's rows and its widest
// row, counting the columns that cells spanning rows from above take up. What a table costs is
// its grid, rows times columns, whatever the cells hold.
class t_table_tally {
public:
    // False once the tables are too costly: a span beyond the limit, too many cells, or grids
    // too large all together.
    bool open_table() {
        stack_.push_back({});
        return stack_.size() <= static_cast<size_t>(t_help_viewer::max_table_nesting);
    }
    void close_table() {
        if (stack_.empty()) return;
        closed_grid_ += grid(stack_.back());
        stack_.pop_back();
    }
    bool open_row() {
        start_row(stack_.back());
        ++rows_;
        return fits();
    }
    void close_row() {
        if (!stack_.empty()) stack_.back().row_open = false;
    }
    bool open_cell(const t_markup_reader::tag& cell) {
        t_table& table = stack_.back();
        ++rows_;  // a cell may stand in a row of its own that the reader makes for it
        long colspan = 1, rowspan = 1;
        for (const auto& [key, value] : cell.attributes) {
            long* span = key == QLatin1String("colspan") ? &colspan
                         : key == QLatin1String("rowspan") ? &rowspan
                                                            : nullptr;
            if (!span) continue;
            // A value the reader might read as a larger number than it looks counts as too large.
            if (value.entity) return false;
            bool ok = false;
            const int v = value.text.toInt(&ok);
            if (ok) *span = qMax(1, v);
        }
        if (colspan > t_help_viewer::max_table_span || rowspan > t_help_viewer::max_table_span) return false;
        if (++cells_ > t_help_viewer::max_table_cells) return false;
        span_sum_ += colspan;
        table.width += colspan;
        table.max_width = qMax(table.max_width, table.width);
        if (rowspan > 1) table.carried.push_back({rowspan - 1, colspan});
        return fits();
    }
    bool has_table() const { return !stack_.empty(); }
    bool fits() const {
        long long grids = closed_grid_;
        for (const t_table& t : stack_) grids += grid(t);
        // However the reader groups the cells into tables and rows, no row is wider than all
        // the spans together and there are no more rows than row and cell tags.
        return grids <= t_help_viewer::max_table_grid &&
               static_cast<long long>(rows_) * span_sum_ <= t_help_viewer::max_table_grid_bound;
    }

private:
    struct t_table {
        long rows = 0, width = 0, max_width = 0;
        bool row_open = false;
        std::vector<std::pair<long, long>> carried;  // rows still spanned, columns taken
    };
    static long long grid(const t_table& t) { return static_cast<long long>(t.rows) * t.max_width; }
    static void start_row(t_table& t) {
        ++t.rows;
        t.row_open = true;
        t.width = 0;
        for (auto it = t.carried.begin(); it != t.carried.end();) {
            t.width += it->second;
            if (--it->first == 0)
                it = t.carried.erase(it);
            else
                ++it;
        }
        t.max_width = qMax(t.max_width, t.width);
    }

    std::vector<t_table> stack_;
    long long closed_grid_ = 0;
    long rows_ = 0, cells_ = 0;
    long long span_sum_ = 0;
};

}  // namespace

// Walks the markup once, as Qt's reader will. It says whether that reader can take the text in
// reasonable time, and inserts a zero-width space into every run of more than `run_limit`
// characters without blanks outside tags (tags between the characters of a run do not break
// it), since laying out one unbreakable run takes time quadratic in its length. Entities are
// never split.
bool tame_markup(const QString& text, QString& out) {
    constexpr int run_limit = 200;
    out.clear();
    out.reserve(text.size() + text.size() / run_limit + 16);
    const t_markup_reader reader(text);
    t_table_tally tables;
    // The elements open now, as the reader nests them: a closing tag closes everything opened
    // after the element it names, tables too, so rows and cells are counted in the table the
    // reader puts them in.
    std::vector<QString> open;
    // Where each name stands in open, innermost last, so that finding one takes no search.
    QHash<QString, std::vector<size_t>> where;
    const QString table_name = QStringLiteral("table"), row_name = QStringLiteral("tr");
    const auto push = [&](const QString& name) {
        where[name].push_back(open.size());
        open.push_back(name);
    };
    const auto close_from = [&](size_t index) {
        while (open.size() > index) {
            if (open.back() == table_name)
                tables.close_table();
            else if (open.back() == row_name)
                tables.close_row();
            where[open.back()].pop_back();
            open.pop_back();
        }
    };
    const auto innermost = [&](const QString& name) -> qsizetype {
        const auto it = where.constFind(name);
        return it == where.constEnd() || it->empty() ? -1 : static_cast<qsizetype>(it->back());
    };
    // A row goes into the nearest open table, a cell into the nearest open row, and whatever
    // was opened after that table or row is closed by it; without one, the reader makes one.
    const auto into_nearest = [&](const QString& wanted) {
        const qsizetype k = innermost(wanted);
        if (k < 0) return false;
        close_from(static_cast<size_t>(k) + 1);
        return true;
    };
    const auto make_table = [&] {
        push(table_name);
        return tables.open_table();
    };
    const auto make_row = [&] {
        push(row_name);
        return tables.open_row();
    };
    int depth = 0, tags = 0, run = 0, entity_length = 0;
    bool in_entity = false;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c == QLatin1Char('<')) {
            const qsizetype start = i;
            const t_markup_reader::tag tag = reader.read_tag(i);
            out += QStringView(text).mid(start, i - start);
            in_entity = false;
            if (tag.kind == t_markup_reader::tag::comment) continue;
            if (++tags > t_help_viewer::max_tags) return false;
            const QString& name = tag.name;
            if (tag.kind == t_markup_reader::tag::closing) {
                const qsizetype k = innermost(name);
                if (k >= 0) close_from(static_cast<size_t>(k));
            } else {
                bool fits = true;
                if (name == table_name) {
                    fits = tables.open_table();
                    if (tag.self_closing) tables.close_table();
                } else if (name == row_name) {
                    fits = (into_nearest(table_name) || make_table()) && tables.open_row();
                } else if (name == QLatin1String("td") || name == QLatin1String("th")) {
                    fits = (into_nearest(row_name) || (make_table() && make_row())) &&
                           tables.open_cell(tag);
                }
                if (!fits) return false;
                if (!tag.self_closing && !name.isEmpty() && !is_void(name)) {
                    // A paragraph or an item the last one left open is its sibling, not its child.
                    if ((name == QLatin1String("p") || name == QLatin1String("li")) && !open.empty() &&
                        open.back() == name)
                        close_from(open.size() - 1);
                    push(name);
                }
            }
            if (opens_a_level(name) && !tag.self_closing) {
                depth = tag.kind == t_markup_reader::tag::closing ? qMax(0, depth - 1) : depth + 1;
                if (depth > t_help_viewer::max_nesting) return false;
            }
            continue;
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

bool tables_fit(const QTextDocument& document) {
    std::vector<std::pair<const QTextFrame*, int>> frames{{document.rootFrame(), 0}};
    long long grids = 0;
    while (!frames.empty()) {
        const auto [frame, outer_tables] = frames.back();
        frames.pop_back();
        int tables = outer_tables;
        if (const auto* table = qobject_cast<const QTextTable*>(frame)) {
            if (++tables > t_help_viewer::max_table_nesting) return false;
            grids += static_cast<long long>(table->rows()) * table->columns();
            if (grids > t_help_viewer::max_table_grid) return false;
        }
        for (const QTextFrame* child : frame->childFrames()) frames.emplace_back(child, tables);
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

}  // namespace platform::help_text
