/*
 * Turns the export dialog's file-name text into the name to write, and maps file extensions and
 * list items onto export formats; each function only computes a value and touches no widget.
 */
#include "gradesheet/export/exportformrules.h"

#include <algorithm>
#include <cctype>

#include "model/util/wautils.h"

namespace gradesheet {

namespace {

// The extension without its dot, lower-cased; empty when the last part of
// the path has no dot.
std::string Extension(const std::string& fileName) {
    // A dot before the last slash or backslash belongs to a folder: for "a.b/c" the dot is at 1
    // and the slash at 3, so the result is empty.
    const std::size_t slash = fileName.find_last_of("/\\");
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = fileName.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

bool HasExtension(const std::string& fileName) {
    const std::size_t slash = fileName.find_last_of("/\\");
    const std::size_t dot = fileName.rfind('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

}  // namespace

std::string ExportFileNameOf(const std::string& text) {
    if (text.empty()) return {};
    std::string name = text;
    if (!HasExtension(name)) name += ".xls";
    return name;
}

TExportFormat FormatForFileName(const std::string& fileName, TExportFormat current) {
    const std::string ext = Extension(fileName);
    // With "Cijfers.XLS" an Excel 8 choice stays Excel 8, while an OpenOffice or Excel 2007 choice
    // falls back to Excel 5.
    if (ext == "xls") return current == efExcel5 || current == efExcel8 ? current : efExcel5;
    if (ext == "xlsx") return efOOXML;
    if (ext == "ods") return efOpenOffice;
    return current;
}

// Items follow the enum order after efUnknown: Excel 5 is item 0, Excel 2007 item 3, and efUnknown
// gives -1.
int FormatItem(TExportFormat format) { return static_cast<int>(format) - 1; }

TExportFormat FormatOfItem(int item) {
    if (item < 0 || item > 3) return efUnknown;
    return static_cast<TExportFormat>(item + 1);
}

}  // namespace gradesheet
