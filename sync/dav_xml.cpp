/*
 * Turns a CalDAV server's XML answers into plain structs and builds the XML bodies of the client's
 * requests. Parsing is one forward pass: parse_multistatus hands a single QXmlStreamReader down
 * through response, propstat and prop, and each helper starts on an element's opening tag and
 * leaves the reader on its closing tag. The helpers report no errors themselves; the reader keeps
 * its error, their loops stop, and parse_multistatus throws before a half-read result can be
 * returned. The body builders all write through t_body, which gives each document the same two
 * namespace prefixes.
 */
#include "sync/dav_xml.h"

#include <initializer_list>

#include <QCoreApplication>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "sync/http_status.h"

namespace {

const QString dav_ns = QStringLiteral("DAV:");
const QString caldav_ns = QStringLiteral("urn:ietf:params:xml:ns:caldav");

// Compares the namespace and the local name, never the prefix, because servers choose their own:
// <D:href> and <href xmlns="DAV:"> both match.
bool is(const QXmlStreamReader& x, const QString& ns, const char* name) {
    return x.namespaceUri() == ns && x.name() == QLatin1String(name);
}

// Consumes the element up to its closing tag, so a caller must not skip it afterwards. Markup
// inside is flattened to its text, and blanks or line breaks around the value are dropped.
std::string text_of(QXmlStreamReader& x) {
    return x.readElementText(QXmlStreamReader::IncludeChildElements).trimmed().toStdString();
}

// The first DAV:href inside the element the reader stands on.
std::string href_inside(QXmlStreamReader& x) {
    std::string href;
    int depth = 1;
    while (depth > 0 && !x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (is(x, dav_ns, "href") && href.empty()) {
                href = text_of(x);
                // text_of has already passed the closing tag of this href, so depth must not be
                // raised for it. Otherwise the loop would run on beyond the enclosing element.
                continue;
            }
            ++depth;
        } else if (x.isEndElement()) {
            --depth;
        }
    }
    return href;
}

// What one propstat holds, kept apart from the response until that group's status is known.
struct t_props {
    std::string etag, calendar_data, display_name, principal, home_set;
    bool is_collection = false, is_calendar = false, calendar_data_too_large = false;
    std::vector<std::string> components;
};

void read_resourcetype(QXmlStreamReader& x, t_props& p) {
    while (x.readNextStartElement()) {
        if (is(x, dav_ns, "collection")) p.is_collection = true;
        else if (is(x, caldav_ns, "calendar")) p.is_calendar = true;
        // Moves to the end of this child. Without it, the next readNextStartElement would meet the
        // closing tag of <collection/> and return false, and a <calendar/> after it would be
        // missed.
        x.skipCurrentElement();
    }
}

void read_components(QXmlStreamReader& x, t_props& p) {
    while (x.readNextStartElement()) {
        // Names are put in upper case, so "vevent" and "VEVENT" compare equal later.
        if (is(x, caldav_ns, "comp"))
            p.components.push_back(x.attributes().value(QStringLiteral("name")).toString()
                                       .toUpper().toStdString());
        x.skipCurrentElement();
    }
}

// The text of the calendar-data element the reader stands on, read a piece at a time and kept
// only up to max_calendar_data: a larger one is passed over, so that it is never held whole.
void read_calendar_data(QXmlStreamReader& x, t_props& p) {
    std::string data;
    bool too_large = false;
    for (int depth = 1; depth > 0 && !x.atEnd();) {
        x.readNext();
        if (x.isStartElement()) {
            ++depth;
        } else if (x.isEndElement()) {
            --depth;
        } else if (x.isCharacters() && !too_large) {
            data += x.text().toString().toStdString();
            // Counts UTF-8 bytes after each piece; a text of exactly max_calendar_data bytes is
            // still kept.
            if (data.size() > max_calendar_data) {
                too_large = true;
                // Swapping with an empty string gives the memory back, which clear() need not do.
                // The loop goes on without storing, since the reader must still reach the closing
                // tag.
                std::string().swap(data);
            }
        }
    }
    p.calendar_data = std::move(data);
    p.calendar_data_too_large = too_large;
}

void read_prop(QXmlStreamReader& x, t_props& p) {
    while (x.readNextStartElement()) {
        if (is(x, dav_ns, "getetag")) p.etag = text_of(x);
        else if (is(x, caldav_ns, "calendar-data")) read_calendar_data(x, p);
        else if (is(x, dav_ns, "displayname")) p.display_name = text_of(x);
        else if (is(x, dav_ns, "resourcetype")) read_resourcetype(x, p);
        else if (is(x, caldav_ns, "supported-calendar-component-set")) read_components(x, p);
        else if (is(x, dav_ns, "current-user-principal")) p.principal = href_inside(x);
        else if (is(x, caldav_ns, "calendar-home-set")) p.home_set = href_inside(x);
        else x.skipCurrentElement();
    }
}

// Reads one group of properties and merges it into the response. The status may come after the
// properties, so they are gathered in p first and judged once the group has ended. A group with no
// readable status keeps 0 and is dropped.
void read_propstat(QXmlStreamReader& x, t_dav_response& r) {
    t_props p;
    int status = 0;
    while (x.readNextStartElement()) {
        if (is(x, dav_ns, "prop")) read_prop(x, p);
        else if (is(x, dav_ns, "status")) status = status_of_line(text_of(x));
        else x.skipCurrentElement();
    }
    // Only the properties the server found count; a group of missing ones (404) is passed by.
    if (!http_status::is_success(status)) return;
    // A response may have several successful groups, so an empty value never wipes out one found
    // earlier, and flags once set stay set. Of two non-empty values the later one wins; components
    // are replaced as a whole, not joined.
    if (!p.etag.empty()) r.etag = p.etag;
    if (!p.calendar_data.empty()) r.calendar_data = std::move(p.calendar_data);
    r.calendar_data_too_large = r.calendar_data_too_large || p.calendar_data_too_large;
    if (!p.display_name.empty()) r.display_name = p.display_name;
    if (!p.principal.empty()) r.current_user_principal = p.principal;
    if (!p.home_set.empty()) r.calendar_home_set = p.home_set;
    r.is_collection = r.is_collection || p.is_collection;
    r.is_calendar = r.is_calendar || p.is_calendar;
    if (!p.components.empty()) r.components = p.components;
}

// Takes the first href as the address of the response. A status directly below the response
// concerns the whole member, as when a sync report names a removed one with 404; the statuses
// inside propstat stay with their own group.
t_dav_response read_response(QXmlStreamReader& x) {
    t_dav_response r;
    while (x.readNextStartElement()) {
        if (is(x, dav_ns, "href")) {
            if (r.href.empty()) r.href = text_of(x);
            else x.skipCurrentElement();
        } else if (is(x, dav_ns, "status")) {
            r.status = status_of_line(text_of(x));
        } else if (is(x, dav_ns, "propstat")) {
            read_propstat(x, r);
        } else {
            x.skipCurrentElement();
        }
    }
    return r;
}

// Throws if the reader has met a syntax error. The reader keeps its first error, so one call after
// a loop covers everything the helpers read in it.
void check(const QXmlStreamReader& x) {
    if (x.hasError())
        throw t_dav_error(QCoreApplication::translate(
                              "t_dav_xml", "the server's answer is not valid XML (%1 at line %2)")
                              .arg(x.errorString(), QString::number(x.lineNumber()))
                              .toStdString());
}

// An XML document being written into memory, with both prefixes declared ahead of the root
// element.
class t_body {
public:
    t_body() : x_(&bytes_) {
        x_.writeStartDocument();
        x_.writeNamespace(dav_ns, QStringLiteral("d"));
        x_.writeNamespace(caldav_ns, QStringLiteral("c"));
    }
    QXmlStreamWriter& x() { return x_; }
    QByteArray done() {
        x_.writeEndDocument();
        return bytes_;
    }

private:
    // Must stay declared before x_, which is constructed with a pointer to it.
    QByteArray bytes_;
    QXmlStreamWriter x_;
};

}  // namespace

int status_of_line(const std::string& line) {
    // "HTTP/1.1 207 Multi-Status": the three digits after the first blank.
    const std::size_t blank = line.find(' ');
    if (blank == std::string::npos || line.size() < blank + 4) return 0;
    int code = 0;
    for (std::size_t i = blank + 1; i < blank + 4; ++i) {
        if (line[i] < '0' || line[i] > '9') return 0;
        code = code * 10 + (line[i] - '0');
    }
    if (line.size() > blank + 4 && line[blank + 4] != ' ') return 0;
    return code;
}

// Returns the whole list or throws t_dav_error with a text for the user. The size is checked
// before any parsing starts.
t_multistatus parse_multistatus(const QByteArray& body) {
    if (static_cast<std::size_t>(body.size()) > max_dav_body)
        throw t_dav_error(
            QCoreApplication::translate("t_dav_xml", "the server's answer is too large")
                .toStdString());
    QXmlStreamReader x(body);
    t_multistatus result;
    if (!x.readNextStartElement()) {
        // Comes first so that a syntax error is reported with its own reason and line.
        check(x);
        throw t_dav_error(QCoreApplication::translate(
                              "t_dav_xml", "the server's answer is empty where a list was expected")
                              .toStdString());
    }
    if (!is(x, dav_ns, "multistatus"))
        throw t_dav_error(
            QCoreApplication::translate("t_dav_xml",
                                        "the server's answer is not a WebDAV list (it begins "
                                        "with <%1>)")
                .arg(x.name().toString())
                .toStdString());
    while (x.readNextStartElement()) {
        if (is(x, dav_ns, "response")) {
            // Tested before the next response is read: a list of exactly max_dav_responses passes,
            // and one more throws.
            if (result.responses.size() == max_dav_responses)
                throw t_dav_error(QCoreApplication::translate(
                                      "t_dav_xml", "the server's answer lists too many items")
                                      .toStdString());
            result.responses.push_back(read_response(x));
        } else if (is(x, dav_ns, "sync-token")) {
            result.sync_token = text_of(x);
        } else {
            x.skipCurrentElement();
        }
    }
    // The loop above ends the same way at the closing tag and at an error, so an answer cut off
    // midway is told from a complete one here.
    check(x);
    // Whatever follows the root element must be no more than blanks and comments.
    while (!x.atEnd()) x.readNext();
    check(x);
    return result;
}

namespace {

// A property asked for: its namespace and its name.
struct t_prop_name {
    // A reference, so the string must outlive the list; the namespace constants last as long as
    // the program.
    const QString& ns;
    const char* name;
};

// A PROPFIND body asking for the properties named.
QByteArray propfind_body(std::initializer_list<t_prop_name> props) {
    t_body b;
    auto& x = b.x();
    x.writeStartElement(dav_ns, QStringLiteral("propfind"));
    x.writeStartElement(dav_ns, QStringLiteral("prop"));
    for (const t_prop_name& p : props) x.writeEmptyElement(p.ns, QString::fromLatin1(p.name));
    x.writeEndElement();
    x.writeEndElement();
    return b.done();
}

}  // namespace

// One question serves several discovery steps. Properties a resource lacks come back in a group
// with a failure status, which read_propstat drops.
QByteArray propfind_discovery_body() {
    return propfind_body({{dav_ns, "resourcetype"},
                          {dav_ns, "displayname"},
                          {dav_ns, "current-user-principal"},
                          {caldav_ns, "calendar-home-set"},
                          {caldav_ns, "supported-calendar-component-set"}});
}

// The resource type is asked for along with the ETag so that collections in the listing can be
// told from plain members.
QByteArray propfind_etags_body() {
    return propfind_body({{dav_ns, "resourcetype"}, {dav_ns, "getetag"}});
}

// An empty token is still written, as an empty element, which RFC 6578 defines as a request for
// the initial state. Level 1 limits the report to the collection's direct members. Bodies are not
// asked for here; calendar_multiget_body does that.
QByteArray sync_collection_body(const std::string& sync_token) {
    t_body b;
    auto& x = b.x();
    x.writeStartElement(dav_ns, QStringLiteral("sync-collection"));
    x.writeTextElement(dav_ns, QStringLiteral("sync-token"), QString::fromStdString(sync_token));
    x.writeTextElement(dav_ns, QStringLiteral("sync-level"), QStringLiteral("1"));
    x.writeStartElement(dav_ns, QStringLiteral("prop"));
    x.writeEmptyElement(dav_ns, QStringLiteral("getetag"));
    x.writeEndElement();
    x.writeEndElement();
    return b.done();
}

// The properties go before the hrefs, the order RFC 4791 lays down for this report. The writer
// escapes the text, so an "&" in a path goes out as "&amp;".
QByteArray calendar_multiget_body(const std::vector<std::string>& hrefs) {
    t_body b;
    auto& x = b.x();
    x.writeStartElement(caldav_ns, QStringLiteral("calendar-multiget"));
    x.writeStartElement(dav_ns, QStringLiteral("prop"));
    x.writeEmptyElement(dav_ns, QStringLiteral("getetag"));
    x.writeEmptyElement(caldav_ns, QStringLiteral("calendar-data"));
    x.writeEndElement();
    for (const std::string& h : hrefs)
        x.writeTextElement(dav_ns, QStringLiteral("href"), QString::fromStdString(h));
    x.writeEndElement();
    return b.done();
}

QByteArray mkcalendar_body(const std::string& display_name) {
    t_body b;
    auto& x = b.x();
    x.writeStartElement(caldav_ns, QStringLiteral("mkcalendar"));
    x.writeStartElement(dav_ns, QStringLiteral("set"));
    x.writeStartElement(dav_ns, QStringLiteral("prop"));
    x.writeTextElement(dav_ns, QStringLiteral("displayname"), QString::fromStdString(display_name));
    x.writeStartElement(caldav_ns, QStringLiteral("supported-calendar-component-set"));
    x.writeEmptyElement(caldav_ns, QStringLiteral("comp"));
    // Belongs to the comp element just begun: the writer leaves an empty element's tag open for
    // attributes until the next write, so nothing may come between the two calls. The component
    // set restricts the new calendar to events.
    x.writeAttribute(QStringLiteral("name"), QStringLiteral("VEVENT"));
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndElement();
    return b.done();
}
