// The OpenDocument spreadsheet: a zip package with the "mimetype" entry
// first and stored, the manifest, the content and the styles.

#include <zip.h>

#include <charconv>
#include <string>
#include <vector>

#include "gradesheet/export/sheetwriter.h"
#include "gradesheet/export/writerfailure.h"
#include "gradesheet/export/zipcheck.h"

namespace gradesheet {

namespace {

// Written both as the "mimetype" entry and as the manifest's media type for the root, so the two
// always match.
constexpr const char* kMimeType = "application/vnd.oasis.opendocument.spreadsheet";

std::string Escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            // Bytes from 0x80 up pass unchanged, so multi-byte UTF-8 survives; a byte such as 0x01
            // is dropped without trace.
            default:
                // Control characters other than tab and line ends are not allowed in XML.
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r') {
                    out += c;
                }
        }
    }
    return out;
}

// The shortest text that reads back as the same double.
std::string NumberText(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// A gap of 3 columns becomes one cell repeated three times; a gap of 0 adds nothing.
std::string EmptyCells(int count) {
    if (count <= 0) return {};
    if (count == 1) return "<table:table-cell/>";
    return "<table:table-cell table:number-columns-repeated=\"" + std::to_string(count) + "\"/>";
}

std::string ContentXml(const Sheet& sheet) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document-content"
        " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
        " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
        " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
        " office:version=\"1.2\">"
        "<office:body><office:spreadsheet><table:table table:name=\"" +
        Escape(sheet.Name()) + "\">";
    const int columns = sheet.ColumnCount();
    // The table always declares at least one column, even for an empty sheet.
    if (columns > 0) {
        xml += "<table:table-column table:number-columns-repeated=\"" + std::to_string(columns) +
               "\"/>";
    } else {
        xml += "<table:table-column/>";
    }
    // The loop below depends on this row-then-column order: it only moves forward, filling gaps
    // between rows and between cells with repeated empty elements.
    const std::vector<SheetCell> cells = sheet.SortedCells();
    int row = 0;
    std::size_t i = 0;
    // An empty sheet still gets one row with one cell.
    if (cells.empty()) xml += "<table:table-row><table:table-cell/></table:table-row>";
    while (i < cells.size()) {
        const int next = cells[i].row;
        // With cells in rows 0 and 3, row is 1 when row 3 comes up, so one empty row repeated 2
        // times fills rows 1 and 2.
        if (next > row) {
            xml += "<table:table-row table:number-rows-repeated=\"" + std::to_string(next - row) +
                   "\"><table:table-cell/></table:table-row>";
        }
        xml += "<table:table-row>";
        int column = 0;
        for (; i < cells.size() && cells[i].row == next; ++i) {
            const SheetCell& cell = cells[i];
            // A first cell in column 2 is preceded by two empty cells; after it, column is 3.
            xml += EmptyCells(cell.column - column);
            if (cell.kind == CellKind::Number) {
                // The same number text serves as the value and as the shown paragraph.
                const std::string number = NumberText(cell.number);
                xml += "<table:table-cell office:value-type=\"float\" office:value=\"" + number +
                       "\"><text:p>" + number + "</text:p></table:table-cell>";
            } else {
                xml += "<table:table-cell office:value-type=\"string\"><text:p>" +
                       Escape(cell.text) + "</text:p></table:table-cell>";
            }
            column = cell.column + 1;
        }
        xml += "</table:table-row>";
        row = next + 1;
    }
    xml += "</table:table></office:spreadsheet></office:body></office:document-content>\n";
    return xml;
}

std::string StylesXml() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<office:document-styles"
           " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
           " office:version=\"1.2\"/>\n";
}

std::string ManifestXml() {
    return std::string(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<manifest:manifest"
               " xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\""
               " manifest:version=\"1.2\">"
               "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\""
               " manifest:media-type=\"") +
           kMimeType +
           "\"/>"
           "<manifest:file-entry manifest:full-path=\"content.xml\""
           " manifest:media-type=\"text/xml\"/>"
           "<manifest:file-entry manifest:full-path=\"styles.xml\""
           " manifest:media-type=\"text/xml\"/>"
           "</manifest:manifest>\n";
}

class OdsSheetWriter : public SheetWriter {
public:
    void Write(const Sheet& sheet, const std::string& path) const override {
        // The size is checked first, before the archive is opened.
        CheckSheetSize(sheet.RowCount(), sheet.ColumnCount(), 1048576, 16384);
        // The texts must live until the archive is closed: libzip reads them then.
        const std::vector<std::pair<std::string, std::string>> entries = {
            {"mimetype", kMimeType},
            {"META-INF/manifest.xml", ManifestXml()},
            {"content.xml", ContentXml(sheet)},
            {"styles.xml", StylesXml()},
        };
        int code = 0;
        // ZIP_TRUNCATE empties an archive already at the path instead of adding to it. zip_open
        // gives only an error code, so its text is built through a zip_error_t.
        zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        if (!archive) {
            zip_error_t error;
            zip_error_init_with_code(&error, code);
            const std::string cause = zip_error_strerror(&error);
            zip_error_fini(&error);
            WriterFailed(path, cause);
        }
        // Entries go in the vector's order, which puts "mimetype" first in the archive.
        for (const auto& [name, data] : entries) {
            // With freep 0 libzip never frees the buffer; it reads it when the archive is closed.
            zip_source_t* source = zip_source_buffer(archive, data.data(), data.size(), 0);
            if (!source) Abandon(archive, path);
            const zip_int64_t index =
                zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            if (index < 0) {
                // A source that zip_file_add refused still belongs to the caller, so it is freed
                // here before giving up.
                zip_source_free(source);
                Abandon(archive, path);
            }
            // Only "mimetype" is stored uncompressed; every other entry is deflated.
            const zip_int32_t method = name == "mimetype" ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
            if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), method, 0) !=
                0) {
                Abandon(archive, path);
            }
        }
        // Entries are compressed and written only now; a failing zip_close leaves the archive
        // open, so Abandon discards it.
        if (zip_close(archive) != 0) Abandon(archive, path);
        // The finished file is then checked for the two entries named.
        CheckZipArchive(path, {"mimetype", "content.xml"});
    }

private:
    [[noreturn]] static void Abandon(zip_t* archive, const std::string& path) {
        // The error text is taken before zip_discard releases the archive that holds it.
        const std::string cause = zip_strerror(archive);
        zip_discard(archive);
        WriterFailed(path, cause);
    }
};

}  // namespace

// OdsSheetWriter has no fields, so one writer holds no state from one write to the next.
std::unique_ptr<SheetWriter> MakeOdsWriter() { return std::make_unique<OdsSheetWriter>(); }

}  // namespace gradesheet
