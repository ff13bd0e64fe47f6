"""A small CalDAV server for the sync tests that can be told to misbehave.

    /usr/bin/python3 hostile_server.py SCENARIO.json REQUESTS.jsonl

It listens on the scenario's loopback address on a free port, prints the port on a line of its
own, and ends when its standard input closes (the test fixture holds the other end, so the
server goes with the test however the test ends). Every request is appended to REQUESTS.jsonl
as one JSON object: method, path, the Host header, whether it carried credentials, and every
header name with its value except Authorization's.

It serves one calendar collection well enough for a client to sync with it: PROPFIND of the
collection (depth 0 and 1), the calendar-multiget report, PUT and DELETE with If-Match and
If-None-Match. The sync-collection report is answered 501, so the client lists the calendar.
The scenario's rules come first: the first rule whose method and path match a request answers
it as the rule says, for as many requests as its "times" allow.

Scenario keys:
    host        the address to listen on (default 127.0.0.1; any of 127.0.0.0/8)
    calendar    the collection's path (default /cal/)
    events      [{href, etag, body, repeat: {token, text, count}}]: the members, each listed
                under its href exactly as written (hrefs and ETags go into the XML as they
                stand, so a scenario can write character references); a repeat replaces token
                in the body by text repeated count times
    rules       [{method, path, status, headers, body, repeat, trickle_ms, times}]: path "*"
                matches any; trickle_ms sends the body one byte at a time, that many
                milliseconds apart
"""

import json
import os
import posixpath
import re
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


def expand(answer):
    body = answer.get("body", "")
    repeat = answer.get("repeat")
    if repeat:
        body = body.replace(repeat["token"], repeat["text"] * int(repeat["count"]))
    return body.encode("utf-8")


def path_of(base, href):
    """The path a href names, resolved against base, its dot segments removed."""
    joined = urllib.parse.urljoin("http://server" + base, href)
    path = urllib.parse.urlsplit(joined).path
    return normal(path)


def normal(path):
    path = urllib.parse.unquote(path)
    kept = posixpath.normpath(path)
    if path.endswith("/") and not kept.endswith("/"):
        kept += "/"
    return kept


class Calendar:
    def __init__(self, scenario):
        self.path = scenario.get("calendar", "/cal/")
        self.lock = threading.Lock()
        self.members = {}  # listed href -> {etag, body}
        for e in scenario.get("events", []):
            self.members[e["href"]] = {"etag": e["etag"], "body": expand(e)}
        self.counter = 0

    def find(self, path):
        for href, m in self.members.items():
            if path_of(self.path, href) == normal(path):
                return href, m
        return None, None


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def record(self):
        headers = {k: v for k, v in self.headers.items() if k.lower() != "authorization"}
        entry = {
            "method": self.command,
            "path": self.path,
            "host": self.headers.get("Host", ""),
            "authorization": "Authorization" in self.headers,
            "headers": headers,
            "server": "%s:%d" % self.server.server_address[:2],
        }
        with self.server.log_lock:
            with open(self.server.log_name, "a", encoding="utf-8") as log:
                log.write(json.dumps(entry) + "\n")

    def read_body(self):
        n = int(self.headers.get("Content-Length", "0") or "0")
        return self.rfile.read(n) if n > 0 else b""

    def answer(self, status, body=b"", headers=None, trickle_ms=0):
        try:
            self.send_response(status)
            for k, v in (headers or {}).items():
                self.send_header(k, v)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if trickle_ms > 0:
                for i in range(len(body)):
                    self.wfile.write(body[i:i + 1])
                    self.wfile.flush()
                    time.sleep(trickle_ms / 1000.0)
            else:
                self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            # The client gave up on the answer, as it may.
            self.close_connection = True

    def rule_for(self):
        with self.server.rules_lock:
            for rule in self.server.rules:
                if rule.get("method", "*") not in ("*", self.command):
                    continue
                if rule.get("path", "*") not in ("*", self.path):
                    continue
                left = rule.get("times", -1)
                if left == 0:
                    continue
                if left > 0:
                    rule["times"] = left - 1
                return rule
        return None

    def handle_any(self):
        self.record()
        body = self.read_body()
        rule = self.rule_for()
        if rule is not None:
            self.answer(rule.get("status", 200), expand(rule), rule.get("headers"),
                        rule.get("trickle_ms", 0))
            return
        cal = self.server.calendar
        method = self.command
        if method == "PROPFIND" and normal(self.path) == normal(cal.path):
            self.propfind(self.headers.get("Depth", "0"))
        elif method == "REPORT" and normal(self.path) == normal(cal.path):
            if b"calendar-multiget" in body:
                self.multiget(body)
            else:
                self.answer(501)
        elif method == "PUT":
            self.put(body)
        elif method == "DELETE":
            self.delete()
        elif method == "MKCALENDAR":
            self.answer(201)
        else:
            self.answer(404)

    def multistatus(self, responses):
        xml = ('<?xml version="1.0" encoding="utf-8"?>\n'
               '<d:multistatus xmlns:d="DAV:" xmlns:c="urn:ietf:params:xml:ns:caldav">'
               + "".join(responses) + "</d:multistatus>")
        self.answer(207, xml.encode("utf-8"), {"Content-Type": "application/xml; charset=utf-8"})

    def propfind(self, depth):
        cal = self.server.calendar
        responses = [
            "<d:response><d:href>%s</d:href><d:propstat><d:prop>"
            "<d:resourcetype><d:collection/><c:calendar/></d:resourcetype>"
            "<d:displayname>Hostile</d:displayname>"
            '<c:supported-calendar-component-set><c:comp name="VEVENT"/>'
            "</c:supported-calendar-component-set>"
            "</d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>" % cal.path]
        if depth != "0":
            with cal.lock:
                for href, m in cal.members.items():
                    responses.append(
                        "<d:response><d:href>%s</d:href><d:propstat><d:prop>"
                        "<d:getetag>%s</d:getetag><d:resourcetype/></d:prop>"
                        "<d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>"
                        % (href, m["etag"]))
        self.multistatus(responses)

    def multiget(self, body):
        cal = self.server.calendar
        responses = []
        for wanted in re.findall(rb"<[^>]*href>([^<]*)</", body):
            wanted = wanted.decode("utf-8")
            with cal.lock:
                href, m = cal.find(path_of(cal.path, wanted))
            if m is None:
                responses.append("<d:response><d:href>%s</d:href>"
                                 "<d:status>HTTP/1.1 404 Not Found</d:status></d:response>"
                                 % wanted)
                continue
            data = (m["body"].decode("utf-8").replace("&", "&amp;").replace("<", "&lt;")
                    .replace(">", "&gt;"))
            responses.append("<d:response><d:href>%s</d:href><d:propstat><d:prop>"
                             "<d:getetag>%s</d:getetag><c:calendar-data>%s</c:calendar-data>"
                             "</d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>"
                             "</d:response>" % (href, m["etag"], data))
        self.multistatus(responses)

    def put(self, body):
        cal = self.server.calendar
        with cal.lock:
            href, m = cal.find(self.path)
            if self.headers.get("If-None-Match") == "*" and m is not None:
                return self.answer(412)
            match = self.headers.get("If-Match")
            if match is not None and (m is None or m["etag"] != match):
                return self.answer(412)
            cal.counter += 1
            etag = '"w%d"' % cal.counter
            if href is None:
                href = self.path
            cal.members[href] = {"etag": etag, "body": body}
        self.answer(201 if m is None else 204, b"", {"ETag": etag})

    def delete(self):
        cal = self.server.calendar
        with cal.lock:
            href, m = cal.find(self.path)
            if m is None:
                return self.answer(404)
            match = self.headers.get("If-Match")
            if match is not None and m["etag"] != match:
                return self.answer(412)
            del cal.members[href]
        self.answer(204)

    do_GET = do_PUT = do_DELETE = do_PROPFIND = do_REPORT = do_MKCALENDAR = handle_any
    do_POST = do_OPTIONS = do_HEAD = handle_any


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        scenario = json.load(f)
    server = ThreadingHTTPServer((scenario.get("host", "127.0.0.1"), 0), Handler)
    server.daemon_threads = True
    server.log_name = sys.argv[2]
    server.log_lock = threading.Lock()
    server.rules = scenario.get("rules", [])
    server.rules_lock = threading.Lock()
    server.calendar = Calendar(scenario)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print(server.server_address[1], flush=True)
    # The test holds standard input open for as long as the server is wanted.
    sys.stdin.read()
    os._exit(0)


if __name__ == "__main__":
    main()
