// The binary Excel workbooks: BIFF8 (Excel 97-2003, texts in a shared string
// table) and BIFF5 (Excel 5, texts in Windows-1252), one worksheet each,
// inside a compound file.

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "gradesheet/export/compoundfile.h"
#include "gradesheet/export/sheetwriter.h"
#include "gradesheet/export/writerfailure.h"
#include "model/util/wautils.h"

namespace gradesheet {

namespace {

constexpr std::uint16_t kBof = 0x0809;
constexpr std::uint16_t kEof = 0x000A;
constexpr std::uint16_t kCodepage = 0x0042;
constexpr std::uint16_t kWindow1 = 0x003D;
constexpr std::uint16_t kFont = 0x0031;
constexpr std::uint16_t kXf = 0x00E0;
constexpr std::uint16_t kStyle = 0x0293;
constexpr std::uint16_t kBoundSheet = 0x0085;
constexpr std::uint16_t kSst = 0x00FC;
constexpr std::uint16_t kContinue = 0x003C;
constexpr std::uint16_t kDimensions = 0x0200;
constexpr std::uint16_t kWindow2 = 0x023E;
constexpr std::uint16_t kNumber = 0x0203;
constexpr std::uint16_t kLabel = 0x0204;
constexpr std::uint16_t kLabelSst = 0x00FD;

// The largest record body BIFF8 allows (BIFF5: 2080, far more than needed).
constexpr std::size_t kMaxRecordData = 8224;
// The cell format every cell uses: the first after the 15 style formats.
constexpr std::uint16_t kCellXf = 15;

class Bytes {
public:
    void U8(std::uint8_t v) { data_ += static_cast<char>(v); }
    void U16(std::uint16_t v) {
        U8(v & 0xFF);
        U8(v >> 8);
    }
    void U32(std::uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void F64(double v) {
        const auto bits = std::bit_cast<std::uint64_t>(v);
        U32(static_cast<std::uint32_t>(bits & 0xFFFFFFFF));
        U32(static_cast<std::uint32_t>(bits >> 32));
    }
    void Raw(const std::string& v) { data_ += v; }
    const std::string& Data() const { return data_; }
    std::size_t Size() const { return data_.size(); }

private:
    std::string data_;
};

void Record(Bytes& out, std::uint16_t type, const Bytes& body) {
    out.U16(type);
    out.U16(static_cast<std::uint16_t>(body.Size()));
    out.Raw(body.Data());
}

// The code points of a UTF-8 text; a malformed byte stands for itself as
// Windows-1252 would read it.
std::u16string Utf16(const std::string& text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = model::UTF8CharLength(text, i);
        const auto lead = static_cast<unsigned char>(text[i]);
        char32_t cp = lead;
        if (length == 1 && lead >= 0x80) {
            const std::string fallback = model::Win1252ToUTF8(text.substr(i, 1));
            out += Utf16(fallback);
            ++i;
            continue;
        }
        if (length > 1) {
            cp = lead & (0xFF >> (length + 1));
            for (std::size_t k = 1; k < length; ++k) {
                cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            }
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += length;
    }
    return out;
}

bool FitsLatin1(const std::u16string& text) {
    for (char16_t c : text) {
        if (c > 0xFF) return false;
    }
    return true;
}

// The characters of a BIFF8 string: one option byte (0 Latin-1, 1 UTF-16),
// then the characters.
void Chars8(Bytes& out, const std::u16string& text, bool latin1) {
    for (char16_t c : text) latin1 ? out.U8(static_cast<std::uint8_t>(c)) : out.U16(c);
}

// The shared strings in a SST record with CONTINUE records as needed. A
// string's length and option byte never split; its characters may, and the
// part that continues starts with its own option byte.
void SharedStrings(Bytes& out, const std::vector<std::u16string>& strings, std::uint32_t total) {
    std::vector<Bytes> records(1);
    records[0].U32(total);
    records[0].U32(static_cast<std::uint32_t>(strings.size()));
    for (const std::u16string& text : strings) {
        const bool latin1 = FitsLatin1(text);
        const std::size_t charSize = latin1 ? 1 : 2;
        if (records.back().Size() + 3 + charSize > kMaxRecordData) records.emplace_back();
        records.back().U16(static_cast<std::uint16_t>(text.size()));
        records.back().U8(latin1 ? 0 : 1);
        std::size_t done = 0;
        while (done < text.size()) {
            const std::size_t room = (kMaxRecordData - records.back().Size()) / charSize;
            if (room == 0) {
                records.emplace_back();
                records.back().U8(latin1 ? 0 : 1);
                continue;
            }
            const std::size_t count = std::min(room, text.size() - done);
            Chars8(records.back(), text.substr(done, count), latin1);
            done += count;
        }
    }
    for (std::size_t i = 0; i < records.size(); ++i)
        Record(out, i == 0 ? kSst : kContinue, records[i]);
}

class XlsSheetWriter : public SheetWriter {
public:
    explicit XlsSheetWriter(bool biff8) : biff8_(biff8) {}

    void Write(const Sheet& sheet, const std::string& path) const override {
        CheckSheetSize(sheet.RowCount(), sheet.ColumnCount(), biff8_ ? 65536 : 16384, 256);
        const std::string file = CompoundFile(biff8_ ? u"Workbook" : u"Book", Workbook(sheet));
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out) WriterFailed(path, std::strerror(errno));
        out.write(file.data(), static_cast<std::streamsize>(file.size()));
        out.close();
        if (!out) WriterFailed(path, std::strerror(errno));
    }

private:
    void Bof(Bytes& out, std::uint16_t kind) const {
        Bytes body;
        body.U16(biff8_ ? 0x0600 : 0x0500);
        body.U16(kind);
        // The build and year of the Excel that wrote the file: 97 for BIFF8,
        // 5.0 for BIFF5 (readers tell Excel 5 from Excel 95 by them).
        body.U16(biff8_ ? 0x0DBB : 0x096C);
        body.U16(biff8_ ? 0x07CC : 0x07C9);
        if (biff8_) {
            body.U32(0);  // file history
            body.U32(6);  // lowest version that can read the file
        }
        Record(out, kBof, body);
    }

    static void Eof(Bytes& out) { Record(out, kEof, Bytes()); }

    void Font(Bytes& out) const {
        Bytes body;
        body.U16(200);     // 10 point
        body.U16(0);       // no attributes
        body.U16(0x7FFF);  // automatic colour
        body.U16(400);     // normal weight
        body.U16(0);       // no super- or subscript
        body.U8(0);        // no underline
        body.U8(0);        // family
        body.U8(0);        // character set
        body.U8(0);
        body.U8(5);
        if (biff8_) body.U8(0);  // the name's characters are Latin-1
        body.Raw("Arial");
        Record(out, kFont, body);
    }

    void Xf(Bytes& out, bool style) const {
        Bytes body;
        body.U16(0);                        // font 0
        body.U16(0);                        // number format "General"
        body.U16(style ? 0xFFF5 : 0x0001);  // style (no parent) or cell of style 0; locked
        body.U8(0x20);                      // aligned at the bottom
        if (biff8_) {
            body.U8(0);                    // no rotation
            body.U8(0);                    // no indent
            body.U8(style ? 0x00 : 0xF8);  // attributes of their own
            body.U32(0);                   // no borders
            body.U32(0);
            body.U16(0x20C0);  // default pattern colours
        } else {
            body.U8(style ? 0x00 : 0xF8);
            body.U32(0x20C0);  // default pattern colours, no pattern
            body.U32(0);       // no borders
        }
        Record(out, kXf, body);
    }

    void BoundSheet(Bytes& out, const std::string& name, std::size_t& offsetAt) const {
        Bytes body;
        body.U32(0);  // the sheet's offset, filled in once known
        body.U16(0);  // a visible worksheet
        if (biff8_) {
            const std::u16string text = Utf16(model::UTF8Left(name, 31));
            const bool latin1 = FitsLatin1(text);
            body.U8(static_cast<std::uint8_t>(text.size()));
            body.U8(latin1 ? 0 : 1);
            Chars8(body, text, latin1);
        } else {
            const std::string text = model::UTF8ToWin1252(model::UTF8Left(name, 31), '?');
            body.U8(static_cast<std::uint8_t>(text.size()));
            body.Raw(text);
        }
        offsetAt = out.Size() + 4;
        Record(out, kBoundSheet, body);
    }

    std::string Workbook(const Sheet& sheet) const {
        const std::vector<SheetCell> cells = sheet.SortedCells();
        // BIFF8 keeps every text once in the shared string table.
        std::vector<std::u16string> strings;
        std::map<std::u16string, std::uint32_t> index;
        std::vector<std::uint32_t> cellString(cells.size(), 0);
        std::uint32_t total = 0;
        if (biff8_) {
            for (std::size_t i = 0; i < cells.size(); ++i) {
                if (cells[i].kind != CellKind::Text) continue;
                const std::u16string text = Utf16(cells[i].text).substr(0, 32767);
                auto [it, added] = index.emplace(text, static_cast<std::uint32_t>(strings.size()));
                if (added) strings.push_back(text);
                cellString[i] = it->second;
                ++total;
            }
        }

        Bytes out;
        Bof(out, 0x0005);
        Bytes codepage;
        codepage.U16(biff8_ ? 1200 : 1252);
        Record(out, kCodepage, codepage);
        Bytes window;
        for (std::uint16_t v : {0x0168, 0x001E, 0x4000, 0x2000, 0x0038, 0, 0, 1, 0x0258}) {
            window.U16(v);
        }
        Record(out, kWindow1, window);
        // Readers expect at least four fonts (index 4 is never used).
        for (int i = 0; i < 4; ++i) Font(out);
        for (int i = 0; i < 15; ++i) Xf(out, true);
        Xf(out, false);
        Bytes style;
        style.U16(0x8000);  // built-in style of format 0
        style.U8(0);        // "Normal"
        style.U8(0xFF);
        Record(out, kStyle, style);
        std::size_t offsetAt = 0;
        BoundSheet(out, sheet.Name(), offsetAt);
        if (biff8_) SharedStrings(out, strings, total);
        Eof(out);

        const auto sheetOffset = static_cast<std::uint32_t>(out.Size());
        Bof(out, 0x0010);
        Bytes dimensions;
        if (biff8_) {
            dimensions.U32(0);
            dimensions.U32(static_cast<std::uint32_t>(sheet.RowCount()));
        } else {
            dimensions.U16(0);
            dimensions.U16(static_cast<std::uint16_t>(sheet.RowCount()));
        }
        dimensions.U16(0);
        dimensions.U16(static_cast<std::uint16_t>(sheet.ColumnCount()));
        dimensions.U16(0);
        Record(out, kDimensions, dimensions);
        for (std::size_t i = 0; i < cells.size(); ++i) Cell(out, cells[i], cellString[i]);
        Bytes window2;
        window2.U16(0x06B6);  // grid, headers, zeros shown; the selected sheet
        window2.U16(0);
        window2.U16(0);
        if (biff8_) {
            window2.U16(0x40);  // automatic grid colour
            window2.U16(0);
            window2.U16(0);
            window2.U16(0);
            window2.U32(0);
        } else {
            window2.U32(0);
        }
        Record(out, kWindow2, window2);
        Eof(out);

        std::string data = out.Data();
        for (int i = 0; i < 4; ++i) {
            data[offsetAt + i] = static_cast<char>((sheetOffset >> (8 * i)) & 0xFF);
        }
        return data;
    }

    void Cell(Bytes& out, const SheetCell& cell, std::uint32_t sharedString) const {
        Bytes body;
        body.U16(static_cast<std::uint16_t>(cell.row));
        body.U16(static_cast<std::uint16_t>(cell.column));
        body.U16(kCellXf);
        if (cell.kind == CellKind::Number) {
            body.F64(cell.number);
            Record(out, kNumber, body);
        } else if (biff8_) {
            body.U32(sharedString);
            Record(out, kLabelSst, body);
        } else {
            // Excel 5 holds at most 255 characters in a cell.
            const std::string text = model::UTF8ToWin1252(model::UTF8Left(cell.text, 255), '?');
            body.U16(static_cast<std::uint16_t>(text.size()));
            body.Raw(text);
            Record(out, kLabel, body);
        }
    }

    bool biff8_;
};

}  // namespace

std::unique_ptr<SheetWriter> MakeXlsWriter(bool biff8) {
    return std::make_unique<XlsSheetWriter>(biff8);
}

}  // namespace gradesheet
