#pragma once

#include <map>
#include <string>

#include <QImage>

// Reading PDFs back with poppler's tools, as a PDF reader sees them.
namespace pdf_tools {

// What pdftotext finds in the file, in the order it was drawn; empty when it fails.
std::string text(const std::string& pdf);
// What pdftotext finds in the file in reading order, as a reader's search sees it: the words of
// a line that reads right to left in their order, whatever order the file draws them in.
std::string reading_text(const std::string& pdf);
// pdfinfo's fields ("Pages", "Page size", "Page rot", ...), values without the padding.
std::map<std::string, std::string> info(const std::string& pdf);
// The page's width and height in points, from pdfinfo; false when it gives none.
bool page_size(const std::string& pdf, double& width, double& height);
// How many pictures the file holds (pdfimages -list); -1 when it cannot be read.
int image_count(const std::string& pdf);
// The first page drawn at dpi, without smoothing; a null image when it fails.
QImage first_page(const std::string& pdf, int dpi);

}  // namespace pdf_tools
