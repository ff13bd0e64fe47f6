#include "sync/sync_state.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/regular_file.h"
#include "platform/safe_write.h"

namespace {

constexpr int format_version = 1;
constexpr qint64 max_state_size = qint64(1) << 30;

QString q(const std::string& s) { return QString::fromStdString(s); }

QJsonArray messages_json(const std::vector<t_synced_message>& messages) {
    QJsonArray out;
    for (const t_synced_message& m : messages)
        out.append(QJsonArray{m.key.yr, m.key.mth, m.key.day, m.key.hr, m.key.qtr_hr, q(m.text)});
    return out;
}

[[noreturn]] void damaged(const std::string& why) {
    throw t_sync_state_error("the sync state is damaged (" + why + ")");
}

std::string text_field(const QJsonObject& o, const char* name) {
    const QJsonValue v = o.value(QLatin1String(name));
    if (v.isUndefined()) return {};
    if (!v.isString()) damaged(std::string("\"") + name + "\" is no text");
    return v.toString().toStdString();
}

std::vector<t_synced_message> messages_from(const QJsonValue& value) {
    if (!value.isArray()) damaged("a list of messages is missing");
    std::vector<t_synced_message> out;
    for (const QJsonValue& v : value.toArray()) {
        const QJsonArray a = v.toArray();
        if (a.size() != 6 || !a[5].isString()) damaged("a message is not block and text");
        std::int32_t f[5];
        for (int i = 0; i < 5; ++i) {
            if (!a[i].isDouble()) damaged("a block field is no number");
            const double d = a[i].toDouble();
            if (d < -1 || d > 99999 || d != static_cast<std::int32_t>(d))
                damaged("a block field is out of range");
            f[i] = static_cast<std::int32_t>(d);
        }
        out.push_back({{f[0], f[1], f[2], f[3], f[4]}, a[5].toString().toStdString()});
    }
    return out;
}

}  // namespace

std::string sync_state_text(const t_sync_state& state) {
    QJsonArray events;
    for (const t_synced_event& e : state.events) {
        QJsonObject o{{QStringLiteral("href"), q(e.href)},
                      {QStringLiteral("etag"), q(e.etag)},
                      {QStringLiteral("uid"), q(e.uid)},
                      {QStringLiteral("read_only"), e.read_only},
                      {QStringLiteral("messages"), messages_json(e.messages)}};
        events.append(o);
    }
    const QJsonObject root{{QStringLiteral("version"), format_version},
                           {QStringLiteral("account"), q(state.account)},
                           {QStringLiteral("calendar_url"), q(state.calendar_url)},
                           {QStringLiteral("calendar_name"), q(state.calendar_name)},
                           {QStringLiteral("sync_token"), q(state.sync_token)},
                           {QStringLiteral("events"), events},
                           {QStringLiteral("history"), messages_json(state.history)}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact).toStdString() + "\n";
}

t_sync_state parse_sync_state(const std::string& text) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    if (doc.isNull()) damaged(error.errorString().toStdString());
    if (!doc.isObject()) damaged("no state at the top");
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("version")).toInt() != format_version)
        damaged("an unknown version");
    t_sync_state state;
    state.account = text_field(root, "account");
    state.calendar_url = text_field(root, "calendar_url");
    state.calendar_name = text_field(root, "calendar_name");
    state.sync_token = text_field(root, "sync_token");
    const QJsonValue events = root.value(QStringLiteral("events"));
    if (!events.isArray()) damaged("the list of events is missing");
    for (const QJsonValue& v : events.toArray()) {
        if (!v.isObject()) damaged("an event is not a record");
        const QJsonObject o = v.toObject();
        t_synced_event e;
        e.href = text_field(o, "href");
        e.etag = text_field(o, "etag");
        e.uid = text_field(o, "uid");
        e.read_only = o.value(QStringLiteral("read_only")).toBool();
        if (e.href.empty()) damaged("an event has no address");
        e.messages = messages_from(o.value(QStringLiteral("messages")));
        state.events.push_back(std::move(e));
    }
    state.history = messages_from(root.value(QStringLiteral("history")));
    return state;
}

std::optional<t_sync_state> read_sync_state(const std::string& file_name) {
    struct stat st {};
    if (::stat(file_name.c_str(), &st) != 0 && errno == ENOENT) return std::nullopt;
    QByteArray data;
    bool truncated = false;
    if (!platform::read_regular_file(QByteArray::fromStdString(file_name), max_state_size, data,
                                     truncated) ||
        truncated)
        throw t_sync_state_error("the sync state " + file_name + " cannot be read");
    return parse_sync_state(data.toStdString());
}

void write_sync_state(const std::string& file_name, const t_sync_state& state) {
    try {
        platform::safe_write(file_name, sync_state_text(state));
    } catch (const platform::t_safe_write_error& e) {
        throw t_sync_state_error("Unable to write to " + file_name + ": " + e.what());
    }
}
