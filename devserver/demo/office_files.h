// Small Word and spreadsheet documents made on the fly for the demo's downloads: a .docx with one
// paragraph per line of a text, and a .xlsx with one sheet of text cells. Both are real Office
// Open XML packages that office programs open.
#pragma once

#include <QByteArray>
#include <string>
#include <vector>

namespace devserver::demo {

QByteArray demoDocx(const std::string& text);
QByteArray demoXlsx(const std::vector<std::vector<std::string>>& rows);

} // namespace devserver::demo
