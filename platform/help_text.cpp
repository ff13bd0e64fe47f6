#include "platform/help_text.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>

#include "platform/help_viewer.h"

namespace platform::help_text {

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

namespace {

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

}  // namespace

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

}  // namespace platform::help_text
