/*
 * Picks the text for a count and fills translated patterns with their arguments.
 */
#include "platform/ui_text.h"

namespace platform {

QString counted(long long n, const QString& one, const QString& many) {
    return n == 1 ? one : many;
}

std::string fill_in(const QString& pattern, std::initializer_list<std::string_view> args) {
    const std::string text = pattern.toStdString();
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const std::size_t arg = static_cast<std::size_t>(text[i + 1] - '1');
            // A number beyond the arguments is no place to fill: with two arguments, "%3" is
            // copied as it stands, percent sign first and the digit on the next turn.
            if (arg < args.size()) {
                out += *(args.begin() + arg);
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

}  // namespace platform
