/*
 * Turns a sync state into two lines of JSON text and back, and reads and writes that text as a
 * file. On the way out the body is built first, since the header line carries its size and hash;
 * on the way in the body is checked against both before its records are read. The readers below
 * turn input they refuse into a t_sync_state_error, so a caller gets a complete state or none. A
 * shorter path reads the header alone, for a sync that may have nothing to do. The same hash also
 * serves to tell whether an event's text or the message list has changed.
 */
#include "sync/sync_state.h"

#include <sys/stat.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "messages/mess_list.h"
#include "platform/regular_file.h"
#include "platform/safe_write.h"
#include "platform/ui_text.h"

namespace {

// Version 1 was one record without a header; it is still read.
constexpr int first_version = 1;
// Written into each header. version_of refuses a number it does not know, so a new format needs
// its number added there as well as here.
constexpr int format_version = 2;
// Twice the largest data file a start loads: a state holds no more than the messages it syncs,
// and a larger file is refused by its size before any of it is read.
constexpr qint64 max_state_size = qint64(512) << 20;
// A header holds addresses, names and a token: far less than this.
constexpr qint64 max_header_size = 64 * 1024;
// Its digests are stored in state files, as the body's hash and as event text hashes: with another
// method the bodies already written would no longer match their headers.
constexpr auto hash_method = QCryptographicHash::Blake2b_256;

// Takes the bytes as UTF-8, which is also what toStdString gives back when a state is read, so
// UTF-8 text survives the round trip unchanged.
QString q(const std::string& s) { return QString::fromStdString(s); }

// The position of each element is the format: messages_from expects exactly six, the block's five
// fields at 0 to 4 and the text at 5.
QJsonArray messages_json(const std::vector<t_synced_message>& messages) {
    QJsonArray out;
    for (const t_synced_message& m : messages)
        out.append(QJsonArray{m.key.yr, m.key.mth, m.key.day, m.key.hr, m.key.qtr_hr, q(m.text)});
    return out;
}

// The texts of the sync state, in the user's language.
struct texts {
    // Gives tr() to a plain struct under the context t_sync_state. The QT_TRANSLATE_NOOP marks
    // must name the same context, or damaged would look up their texts in vain.
    Q_DECLARE_TR_FUNCTIONS(t_sync_state)
};

// Being noreturn, it lets the readers go on after a failed check as if the value were good,
// without a return of their own.
[[noreturn]] void damaged_because(const std::string& why) {
    throw t_sync_state_error(platform::fill_in(texts::tr("the sync state is damaged (%1)"), {why}));
}

// why is marked with QT_TRANSLATE_NOOP("t_sync_state", ...).
[[noreturn]] void damaged(const char* why) { damaged_because(texts::tr(why).toStdString()); }

// Reads the first five elements and ignores what follows, so the same function serves messages,
// journal entries and moves, whose arrays all begin with a block. The callers check the length of
// the array.
t_block_key key_from(const QJsonArray& a) {
    std::int32_t f[5];
    for (int i = 0; i < 5; ++i) {
        if (!a[i].isDouble())
            damaged(QT_TRANSLATE_NOOP("t_sync_state", "a block field is no number"));
        const double d = a[i].toDouble();
        // The range is tested before the cast, because converting a double that does not fit the
        // integer is undefined. The last test refuses fractions: 2.5 becomes 2 and differs, while
        // 100000 is already refused by the range.
        if (d < -1 || d > 99999 || d != static_cast<std::int32_t>(d))
            damaged(QT_TRANSLATE_NOOP("t_sync_state", "a block field is out of range"));
        f[i] = static_cast<std::int32_t>(d);
    }
    return {f[0], f[1], f[2], f[3], f[4]};
}

// A missing field reads as empty text, but one that is there with another type, null included, is
// damage.
std::string text_field(const QJsonObject& o, const char* name) {
    const QJsonValue v = o.value(QLatin1String(name));
    if (v.isUndefined()) return {};
    if (!v.isString()) damaged_because(platform::fill_in(texts::tr("\"%1\" is no text"), {name}));
    return v.toString().toStdString();
}

// The list itself must be there, even if empty. An element that is no array becomes an empty one
// through toArray and so fails the test for six elements.
std::vector<t_synced_message> messages_from(const QJsonValue& value) {
    if (!value.isArray())
        damaged(QT_TRANSLATE_NOOP("t_sync_state", "a list of messages is missing"));
    std::vector<t_synced_message> out;
    for (const QJsonValue& v : value.toArray()) {
        const QJsonArray a = v.toArray();
        if (a.size() != 6 || !a[5].isString())
            damaged(QT_TRANSLATE_NOOP("t_sync_state", "a message is not block and text"));
        out.push_back({key_from(a), a[5].toString().toStdString()});
    }
    return out;
}

std::string hash_text(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, hash_method).toHex().toStdString();
}

QJsonObject object_of(const QByteArray& text) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (doc.isNull()) damaged_because(error.errorString().toStdString());
    if (!doc.isObject()) damaged(QT_TRANSLATE_NOOP("t_sync_state", "no state at the top"));
    return doc.object();
}

// A version that is missing, no number or not whole reads as 0, which is neither known version and
// is refused.
int version_of(const QJsonObject& o) {
    const int version = o.value(QStringLiteral("version")).toInt();
    if (version != first_version && version != format_version)
        damaged(QT_TRANSLATE_NOOP("t_sync_state", "an unknown version"));
    return version;
}

std::size_t count_field(const QJsonObject& o, const char* name) {
    const QJsonValue v = o.value(QLatin1String(name));
    if (v.isUndefined()) return 0;
    const double d = v.toDouble(-1);
    // The limits come before the cast to keep it defined. Up to 1e15 a double holds each whole
    // number exactly, so comparing with the cast value refuses only fractions, such as 1.5.
    if (!v.isDouble() || d < 0 || d > 1e15 || d != static_cast<double>(static_cast<std::int64_t>(d)))
        damaged_because(platform::fill_in(texts::tr("\"%1\" is no count"), {name}));
    return static_cast<std::size_t>(d);
}

// Serves both versions. The body's size and hash are not taken over, since only parse_sync_state
// needs them and reads them from the JSON object itself.
t_sync_state_header header_from(const QJsonObject& o) {
    t_sync_state_header h;
    h.account = text_field(o, "account");
    h.calendar_url = text_field(o, "calendar_url");
    h.calendar_name = text_field(o, "calendar_name");
    h.sync_token = text_field(o, "sync_token");
    h.messages = text_field(o, "messages");
    h.journal = count_field(o, "journal");
    h.pending = count_field(o, "pending");
    h.made = count_field(o, "made");
    h.events_whole = o.value(QStringLiteral("events_whole")).toBool();
    h.listed = static_cast<std::int64_t>(count_field(o, "listed"));
    return h;
}

QJsonArray key_json(const t_block_key& k) { return QJsonArray{k.yr, k.mth, k.day, k.hr, k.qtr_hr}; }

QJsonArray events_json(const std::vector<t_synced_event>& events) {
    QJsonArray out;
    for (const t_synced_event& e : events) {
        QJsonObject o{{QStringLiteral("href"), q(e.href)},
                      {QStringLiteral("etag"), q(e.etag)},
                      {QStringLiteral("uid"), q(e.uid)},
                      {QStringLiteral("read_only"), e.read_only},
                      {QStringLiteral("messages"), messages_json(e.messages)}};
        // Left out when false, which events_from reads back as false.
        if (e.made) o.insert(QStringLiteral("made"), true);
        // The hash and the end are saved only for an event kept whole; on any other event their
        // values do not survive writing.
        if (e.event) {
            o.insert(QStringLiteral("event"), true);
            o.insert(QStringLiteral("text_hash"), q(e.text_hash));
            if (e.last_end != 0) o.insert(QStringLiteral("last_end"), e.last_end);
        }
        out.append(o);
    }
    return out;
}

std::vector<t_synced_event> events_from(const QJsonValue& value) {
    if (!value.isArray())
        damaged(QT_TRANSLATE_NOOP("t_sync_state", "the list of events is missing"));
    std::vector<t_synced_event> out;
    for (const QJsonValue& v : value.toArray()) {
        if (!v.isObject()) damaged(QT_TRANSLATE_NOOP("t_sync_state", "an event is not a record"));
        const QJsonObject e_json = v.toObject();
        t_synced_event e;
        e.href = text_field(e_json, "href");
        e.etag = text_field(e_json, "etag");
        e.uid = text_field(e_json, "uid");
        e.read_only = e_json.value(QStringLiteral("read_only")).toBool();
        e.made = e_json.value(QStringLiteral("made")).toBool();
        e.event = e_json.value(QStringLiteral("event")).toBool();
        e.text_hash = text_field(e_json, "text_hash");
        const QJsonValue last_end = e_json.value(QStringLiteral("last_end"));
        if (!last_end.isUndefined() && !last_end.isDouble())
            damaged(QT_TRANSLATE_NOOP("t_sync_state", "the end of an event is no number"));
        e.last_end = last_end.toDouble();
        if (e.href.empty()) damaged(QT_TRANSLATE_NOOP("t_sync_state", "an event has no address"));
        e.messages = messages_from(e_json.value(QStringLiteral("messages")));
        out.push_back(std::move(e));
    }
    return out;
}

// The journal: one [year, month, day, hour, quarter, origin] per block, origin 0 for a change
// the program recorded and 1 for one found by comparison.
QJsonArray journal_json(const std::vector<t_journal_entry>& journal) {
    QJsonArray out;
    for (const t_journal_entry& j : journal) {
        QJsonArray a = key_json(j.key);
        a.append(j.origin == t_journal_entry::t_origin::program ? 0 : 1);
        out.append(a);
    }
    return out;
}

std::vector<t_journal_entry> journal_from(const QJsonValue& value) {
    std::vector<t_journal_entry> out;
    // sync_state_text leaves out an empty journal, so a missing one means no entries.
    if (value.isUndefined()) return out;
    if (!value.isArray()) damaged(QT_TRANSLATE_NOOP("t_sync_state", "the journal is no list"));
    for (const QJsonValue& v : value.toArray()) {
        const QJsonArray a = v.toArray();
        if (a.size() != 6 || !a[5].isDouble())
            damaged(QT_TRANSLATE_NOOP("t_sync_state", "a journal entry is not block and origin"));
        // A number that is not whole, such as 0.5, gives -1 here and is refused by the next test.
        const int origin = a[5].toInt(-1);
        if (origin != 0 && origin != 1)
            damaged(QT_TRANSLATE_NOOP("t_sync_state", "a journal entry has an unknown origin"));
        out.push_back({key_from(a), origin == 0 ? t_journal_entry::t_origin::program
                                                : t_journal_entry::t_origin::comparison});
    }
    return out;
}

// The moves: one [from's five fields, to's five fields, text] per move.
QJsonArray moves_json(const std::vector<t_journal_move>& moves) {
    QJsonArray out;
    for (const t_journal_move& m : moves) {
        QJsonArray a = key_json(m.from);
        // Appended field by field: appending the array as one value would nest it, and the move
        // would have 7 elements instead of the 11 that moves_from asks for.
        for (const QJsonValue& v : key_json(m.to)) a.append(v);
        a.append(q(m.text));
        out.append(a);
    }
    return out;
}

std::vector<t_journal_move> moves_from(const QJsonValue& value) {
    std::vector<t_journal_move> out;
    if (value.isUndefined()) return out;
    if (!value.isArray()) damaged(QT_TRANSLATE_NOOP("t_sync_state", "the moves are no list"));
    for (const QJsonValue& v : value.toArray()) {
        const QJsonArray a = v.toArray();
        if (a.size() != 11 || !a[10].isString())
            damaged(QT_TRANSLATE_NOOP("t_sync_state", "a move is not two blocks and a text"));
        // key_from starts at element 0, so the second block, elements 5 to 9, is copied into an
        // array of its own.
        QJsonArray to;
        for (int i = 5; i < 10; ++i) to.append(a[i]);
        out.push_back({key_from(a), key_from(to), a[10].toString().toStdString()});
    }
    return out;
}

// Takes the body's object, or for version 1 the whole record. Events and history must be there;
// the other lists may be missing.
void read_body(const QJsonObject& o, t_sync_state& state) {
    state.events = events_from(o.value(QStringLiteral("events")));
    state.history = messages_from(o.value(QStringLiteral("history")));
    const QJsonValue pending = o.value(QStringLiteral("pending"));
    // events_from refuses a missing list, so the absence of pending events has to be caught before
    // the call.
    if (!pending.isUndefined()) state.pending = events_from(pending);
    state.journal = journal_from(o.value(QStringLiteral("journal")));
    state.moves = moves_from(o.value(QStringLiteral("moves")));
}

// The header's counts of journal, pending and made have no place in the state, which gets the
// lists themselves from read_body.
void use_header(const t_sync_state_header& h, t_sync_state& state) {
    state.account = h.account;
    state.calendar_url = h.calendar_url;
    state.calendar_name = h.calendar_name;
    state.sync_token = h.sync_token;
    state.messages = h.messages;
    state.listed = h.listed;
    state.events_whole = h.events_whole;
}

}  // namespace

std::string sync_state_text(const t_sync_state& state) {
    QJsonObject body_json{{QStringLiteral("events"), events_json(state.events)},
                          {QStringLiteral("history"), messages_json(state.history)}};
    // Written only when there is something in them, so that a state without either reads as
    // it did before they were kept.
    if (!state.pending.empty()) body_json.insert(QStringLiteral("pending"), events_json(state.pending));
    if (!state.journal.empty()) body_json.insert(QStringLiteral("journal"), journal_json(state.journal));
    if (!state.moves.empty()) body_json.insert(QStringLiteral("moves"), moves_json(state.moves));
    // The size and hash below are taken from exactly these bytes, without the line break added
    // after them. A state with no events, history or other lists gives {"events":[],"history":[]},
    // so body_size is 26.
    const QByteArray body = QJsonDocument(body_json).toJson(QJsonDocument::Compact);
    QJsonObject header{{QStringLiteral("version"), format_version},
                       {QStringLiteral("account"), q(state.account)},
                       {QStringLiteral("calendar_url"), q(state.calendar_url)},
                       {QStringLiteral("calendar_name"), q(state.calendar_name)},
                       {QStringLiteral("sync_token"), q(state.sync_token)},
                       {QStringLiteral("messages"), q(state.messages)},
                       {QStringLiteral("body_size"), static_cast<double>(body.size())},
                       {QStringLiteral("body_hash"), q(hash_text(body))}};
    // The counts repeat what the body holds so that a reader of the header alone can see them.
    // Zero is left out, and count_field reads a missing count as 0.
    if (!state.journal.empty())
        header.insert(QStringLiteral("journal"), static_cast<double>(state.journal.size()));
    if (!state.pending.empty())
        header.insert(QStringLiteral("pending"), static_cast<double>(state.pending.size()));
    if (state.listed > 0) header.insert(QStringLiteral("listed"), static_cast<double>(state.listed));
    // Counts only the events already in the state; the pending ones have a count of their own.
    const auto made = std::count_if(state.events.begin(), state.events.end(),
                                    [](const t_synced_event& e) { return e.made; });
    if (made > 0) header.insert(QStringLiteral("made"), static_cast<double>(made));
    if (state.events_whole) header.insert(QStringLiteral("events_whole"), true);
    // Compact JSON holds no line break, so that each record is one line.
    return QJsonDocument(header).toJson(QJsonDocument::Compact).toStdString() + "\n" +
           body.toStdString() + "\n";
}

t_sync_state_header parse_sync_state_header(const std::string& first_line) {
    const QJsonObject o = object_of(QByteArray::fromStdString(first_line));
    // version_of also lets a version 1 record through, which has to be refused here because it has
    // no separate header.
    if (version_of(o) != format_version) damaged(QT_TRANSLATE_NOOP("t_sync_state", "no header"));
    return header_from(o);
}

t_sync_state parse_sync_state(const std::string& text) {
    const std::size_t eol = text.find('\n');
    // Without a line break eol is npos, and substr then takes the whole text, so a version 1
    // record on a single line is read too.
    const QByteArray first = QByteArray::fromStdString(text.substr(0, eol));
    const QJsonObject head = object_of(first);
    t_sync_state state;
    if (version_of(head) == first_version) {
        // The search starts at the line break itself, which is among the characters skipped: blank
        // lines after the record pass, anything else is damage.
        if (eol != std::string::npos && text.find_first_not_of(" \t\r\n", eol) != std::string::npos)
            damaged(QT_TRANSLATE_NOOP("t_sync_state", "text after the state"));
        use_header(header_from(head), state);
        // An empty fingerprint means that it is not known, so nothing a version 1 record says here
        // is compared with the messages.
        state.messages.clear();
        read_body(head, state);
        return state;
    }
    use_header(header_from(head), state);
    if (eol == std::string::npos)
        damaged(QT_TRANSLATE_NOOP("t_sync_state", "the events are missing"));
    const std::size_t end = text.find('\n', eol + 1);
    // The second line break must be there and be the last character. With the first at 10 and a
    // body of 26 bytes, the second is at 37 and the text has 38 characters.
    if (end == std::string::npos || end + 1 != text.size())
        damaged(QT_TRANSLATE_NOOP("t_sync_state", "the events are cut or followed by more"));
    const QByteArray body = QByteArray::fromStdString(text.substr(eol + 1, end - eol - 1));
    const QJsonValue size = head.value(QStringLiteral("body_size"));
    // Checked before the body is parsed, so that a header never gets the lists of another write.
    // The size comes first and spares the hashing when it already differs; a missing hash reads as
    // empty and matches nothing.
    if (!size.isDouble() || size.toDouble() != static_cast<double>(body.size()) ||
        text_field(head, "body_hash") != hash_text(body))
        damaged(
            QT_TRANSLATE_NOOP("t_sync_state", "the events are not those written with the header"));
    read_body(object_of(body), state);
    return state;
}

std::optional<t_sync_state> read_sync_state(const std::string& file_name) {
    struct stat st {};
    // lstat looks at a link itself, so a link that leads nowhere does not pass for a missing file.
    // Only ENOENT means that there is no state; after any other failure the read below decides.
    if (::lstat(file_name.c_str(), &st) != 0 && errno == ENOENT) return std::nullopt;
    // A file of exactly 512 MiB still passes. The read has the same limit and its truncated flag
    // is checked too, since the file may grow between the two calls.
    if (S_ISREG(st.st_mode) && st.st_size > max_state_size)
        throw t_sync_state_error(
            platform::fill_in(texts::tr("the sync state %1 is larger than %2 MiB"),
                              {file_name, std::to_string(max_state_size >> 20)}));
    QByteArray data;
    bool truncated = false;
    if (!platform::read_regular_file(QByteArray::fromStdString(file_name), max_state_size, data,
                                     truncated, platform::t_links::refuse) ||
        truncated)
        throw t_sync_state_error(
            platform::fill_in(texts::tr("the sync state %1 cannot be read"), {file_name}));
    return parse_sync_state(data.toStdString());
}

std::optional<t_sync_state_header> read_sync_state_header(const std::string& file_name) {
    struct stat st {};
    if (::lstat(file_name.c_str(), &st) != 0 && errno == ENOENT) return std::nullopt;
    QByteArray data;
    bool truncated = false;
    // Unlike in read_sync_state, truncated is no error here: a file longer than the limit is
    // normal, as the body follows the header.
    if (!platform::read_regular_file(QByteArray::fromStdString(file_name), max_header_size, data,
                                     truncated, platform::t_links::refuse))
        throw t_sync_state_error(
            platform::fill_in(texts::tr("the sync state %1 cannot be read"), {file_name}));
    // A first line that does not end within the bytes read counts as no header.
    const qsizetype eol = data.indexOf('\n');
    if (eol < 0) damaged(QT_TRANSLATE_NOOP("t_sync_state", "no header"));
    return parse_sync_state_header(data.left(eol).toStdString());
}

std::string event_text_hash(const std::string& text) {
    return hash_text(QByteArray::fromStdString(text));
}

// Feeds the hash one run of bytes in which each text comes after its length, so that texts cannot
// run into each other: "ab" and "c" differ from "a" and "bc". Bytes are gathered in chunk and
// handed over in pieces; where the pieces are cut does not change the result.
std::string messages_fingerprint(const t_mess_list& list, const std::vector<t_event>* events) {
    QCryptographicHash hash(hash_method);
    // Part of what is hashed: changing it, or the order or width of anything added below, changes
    // the fingerprint of an unchanged list, and those in stored states no longer match.
    std::string chunk = "messages 1\n";
    // Four bytes, lowest first, whatever the machine's own byte order: 258 becomes 2, 1, 0, 0.
    const auto add_number = [&chunk](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) chunk += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
        const t_list_itm& item = list[i];
        const t_block_key k = item.key();
        for (std::int32_t v : {k.yr, k.mth, k.day, k.hr, k.qtr_hr})
            add_number(static_cast<std::uint32_t>(v));
        chunk += list.is_shown(i) ? '\1' : '\0';
        add_number(static_cast<std::uint32_t>(item.mess.size()));
        chunk += item.mess;
        // Keeps chunk from growing to the size of the whole list; a single long text may still
        // take it past this limit.
        if (chunk.size() >= 64 * 1024) {
            hash.addData(QByteArrayView(chunk.data(), static_cast<qsizetype>(chunk.size())));
            chunk.clear();
        }
    }
    if (events && !events->empty()) {
        chunk += "events 1\n";
        for (const t_event& e : *events) {
            for (const std::string* part : {&e.uid, &e.text}) {
                add_number(static_cast<std::uint32_t>(part->size()));
                // What has been gathered, ending with this part's length, must reach the hash
                // before the part itself. The part then goes in directly, without being copied
                // into chunk.
                hash.addData(QByteArrayView(chunk.data(), static_cast<qsizetype>(chunk.size())));
                chunk.clear();
                hash.addData(QByteArrayView(part->data(), static_cast<qsizetype>(part->size())));
            }
        }
    }
    // Hands over what is left since the last full piece. After events chunk is empty and this adds
    // nothing.
    hash.addData(QByteArrayView(chunk.data(), static_cast<qsizetype>(chunk.size())));
    return hash.result().toHex().toStdString();
}

void write_sync_state(const std::string& file_name, const t_sync_state& state) {
    // The text is made whole in memory before safe_write is called. Its failure is turned into the
    // error type the readers throw, so callers have one type to catch for a state file that fails.
    try {
        platform::safe_write(file_name, sync_state_text(state), platform::side_file_rules);
    } catch (const platform::t_safe_write_error& e) {
        throw t_sync_state_error(
            platform::fill_in(texts::tr("Unable to write to %1: %2"), {file_name, e.what()}));
    }
}
