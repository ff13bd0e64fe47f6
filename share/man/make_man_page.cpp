// Writes the manual page from its template, with the synopsis and the options made from the
// table that --help prints, so that the page names every option --help names, in its words.
//
//   make_man_page TEMPLATE OUTPUT VERSION DATE
//
// The template's lines "@SYNOPSIS@" and "@OPTIONS@" become those sections' bodies;
// "@PROJECT_VERSION@" and "@VELLAMOOR_RELEASE_DATE@" anywhere become the version and the date.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/startup/usage_text.h"

namespace {

std::string replaced(std::string text, const std::string& what, const std::string& with) {
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// Plain text as roff prints it: backslashes and hyphens escaped, and a line never taken for a
// request.
std::string roff(const std::string& plain) {
    std::string out;
    for (char c : plain) {
        if (c == '\\') out += "\\e";
        else if (c == '-') out += "\\-";
        else out += c;
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

// "--pdf FILE.pdf" in bold and italics; choices of the argument each in italics.
std::string option_words(const t_usage_option& o) {
    std::string words = "\\fB" + roff(o.option) + "\\fR";
    if (o.other_spelling != nullptr) words += ", \\fB" + roff(o.other_spelling) + "\\fR";
    if (o.argument != nullptr) {
        std::string argument = "\\fI" + roff(o.argument) + "\\fR";
        argument = replaced(argument, "|", "\\fR|\\fI");
        words += " " + argument;
    }
    return words;
}

std::string synopsis() {
    std::string s = ".B vellamoor\n.RI [ \"Qt options\" ]\n";
    for (const t_usage_option& o : usage_options) {
        if (o.goes_with != nullptr) continue;
        std::string line = "\\fBvellamoor\\fR " + option_words(o);
        for (const t_usage_option& with : usage_options)
            if (with.goes_with != nullptr && std::string(with.goes_with) == o.option)
                line += " [" + option_words(with) + "]";
        s += ".br\n" + line + "\n";
    }
    return s;
}

std::string options(const std::string& version) {
    std::string s;
    for (const t_usage_option& o : usage_options) {
        s += ".TP\n" + option_words(o) + "\n";
        // The summary as the first sentence.
        std::string summary = o.summary;
        if (!summary.empty() && summary[0] >= 'a' && summary[0] <= 'z') summary[0] -= 'a' - 'A';
        s += roff(summary) + ".\n";
        if (*o.details != '\0') s += roff(replaced(o.details, "@VERSION@", version)) + "\n";
    }
    s += ".PP\n" + roff(usage_closing) + "\n";
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: make_man_page TEMPLATE OUTPUT VERSION DATE\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "make_man_page: cannot read " << argv[1] << "\n";
        return 1;
    }
    const std::string version = argv[3];
    std::ostringstream page;
    for (std::string line; std::getline(in, line);) {
        if (line == "@SYNOPSIS@") page << synopsis();
        else if (line == "@OPTIONS@") page << options(version);
        else page << line << "\n";
    }
    std::string text = replaced(page.str(), "@PROJECT_VERSION@", version);
    text = replaced(text, "@VELLAMOOR_RELEASE_DATE@", argv[4]);
    // Written whole to a file beside the output first, so that a failed run leaves no half page.
    const std::string temporary = std::string(argv[2]) + ".new";
    {
        std::ofstream out(temporary, std::ios::binary);
        out << text;
        if (!out.flush()) {
            std::cerr << "make_man_page: cannot write " << temporary << "\n";
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), argv[2]) != 0) {
        std::cerr << "make_man_page: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
