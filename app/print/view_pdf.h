#pragma once

#include <stdexcept>
#include <string>

#include <QByteArray>
#include <QPageLayout>

#include "app/print/view_page.h"
#include "platform/regional.h"

// The file name an export offers first.
inline const char* const default_pdf_file_name = "vellamoor.pdf";

// The page of an export: landscape, on the user's paper (platform::user_paper: LC_PAPER, then
// LC_MEASUREMENT, then the locale), with a quarter of an inch of margin on every side.
QPageLayout default_pdf_page(const platform::t_paper& paper = platform::user_paper());

// The paper and its orientation in words, as "A4 landscape".
std::string page_description(const QPageLayout& page);

// A PDF that could not be made or written; what() is the text for the user.
class t_pdf_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The page of an export of the layout: the view on default_pdf_page, an agenda on the same
// paper upright.
QPageLayout default_pdf_page(t_print_layout layout,
                             const platform::t_paper& paper = platform::user_paper());

// The page as a one-page vector PDF: block outlines as paths, titles and messages as text.
// Throws t_pdf_error.
QByteArray view_pdf(const t_page_source& source, const QPageLayout& page, bool black_and_white,
                    t_page_painted* painted = nullptr);
// The view's page, or the agenda of its centre block's period on as many pages as it takes.
QByteArray layout_pdf(const t_page_source& source, t_print_layout layout, const QPageLayout& page,
                      bool black_and_white, t_page_painted* painted = nullptr);

// Writes layout_pdf to path through the safe writer, so that path holds either what it held or
// the whole new PDF, never a part of it. Returns what the pages showed. Throws t_pdf_error,
// naming the file.
t_page_painted write_layout_pdf(const std::string& path, const t_page_source& source,
                                t_print_layout layout, const QPageLayout& page,
                                bool black_and_white = false);
// The same for the view.
t_page_painted write_view_pdf(const std::string& path, const t_page_source& source,
                              const QPageLayout& page = default_pdf_page(),
                              bool black_and_white = false);

// What an export says it wrote: "the view" or "the agenda", and in brackets the heading, for an
// agenda its number of pages, and the paper: "(Day: Monday, 17 June 2024; A4 landscape)".
std::string export_summary(const t_page_painted& painted, t_print_layout layout,
                           const QPageLayout& page, const std::string& path);
