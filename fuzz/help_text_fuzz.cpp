// The help window's reading of a file's bytes, without the window: decoding, the check that
// the markup can be laid out in reasonable time, and the break opportunities put into long
// runs. help_fuzz covers the whole window; this one reaches many more inputs per second.
//
// Whatever the input: no crash, no sanitizer report, and the text comes back unchanged apart
// from the zero-width spaces added.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QString>

#include "platform/help_text.h"

#include "fuzz_support.h"

const char* const fuzz_target_name = "help_text_fuzz";

namespace {

QString without_breaks(QString s) { return s.remove(QChar(0x200B)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (bool truncated : {false, true}) {
        const QString text = platform::help_text::decode(bytes, truncated);
        check(!text.contains(QChar(0)), "a NUL survived decoding");
        check(truncated || !text.isEmpty() || bytes.isEmpty(), "bytes decoded to nothing");
        const QString source = without_breaks(text);

        QString html;
        if (platform::help_text::tame_markup(text, html)) {
            check(without_breaks(html) == source, "markup changed beyond its break points");
        }
        const QString plain = platform::help_text::breakable_plain_text(text);
        check(without_breaks(plain) == source, "plain text changed beyond its break points");
    }
    return 0;
}
