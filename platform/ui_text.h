#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include <QString>

// Helpers for the texts the user reads, once tr() or QCoreApplication::translate has put them in
// the user's language.
namespace platform {

// The text of a count: one for exactly 1, many for every other count. many comes from a
// translation's plural forms (translate with the count, "%n messages"), so that each language
// gets as many forms as it has; the text for 1 is apart so that the English texts need no
// translation of their own.
QString counted(long long n, const QString& one, const QString& many);

// pattern, a translated text, with %1 .. %9 replaced by the arguments in one pass: an argument's
// own "%2" stays as it is, and its bytes (a file name that is no UTF-8, say) pass unchanged.
std::string fill_in(const QString& pattern, std::initializer_list<std::string_view> args);

}  // namespace platform
