#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// Turning the bytes of a help file into text the help window can show in reasonable time.
namespace platform::help_text {

// UTF-8, or byte for byte Latin-1 when the bytes are not UTF-8; NUL becomes U+FFFD. A cut
// (truncated) file loses the UTF-8 sequence the cut split.
QString decode(const QByteArray& data, bool truncated);

// False when the markup is nested too deeply or holds too many tags to be laid out in
// reasonable time. Otherwise out is the text with a zero-width space in every long run without
// blanks, entities never split.
bool tame_markup(const QString& text, QString& out);

// False when a document, as the HTML reader built it from the markup, holds tables nested deeper
// or grids (rows times columns) larger all together than the help window lays out in reasonable
// time. The reader's own repairs of broken markup can nest tables that the markup's tags alone
// do not, so the built document is what is judged, before it is ever laid out.
bool tables_fit(const QTextDocument& document);

// The same break opportunities for text shown as it is.
QString breakable_plain_text(const QString& text);

}  // namespace platform::help_text
