#pragma once

// The export's files read back by readers that are not the program's own:
// python3 with openpyxl, odfpy and xlrd (readsheet.py), and libfreexl for the
// binary workbooks when it is installed.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "export_fixture.h"
#include "samplesheets.h"

#ifdef SCORELON_HAVE_FREEXL
#include <freexl.h>
#endif

namespace exporttest {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

/// The command's standard output; `status` as pclose gives it.
inline std::string Run(const std::string& command, int& status) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        status = -1;
        return out;
    }
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    status = ::pclose(pipe);
    return out;
}

/// The python that has the three reader modules, or empty.
inline const std::string& Python() {
    static const std::string python = [] {
        for (const char* candidate : {"/usr/bin/python3", "python3"}) {
            int status = 0;
            Run(std::string(candidate) + " -c 'import openpyxl, odf, xlrd' 2>/dev/null", status);
            if (status == 0) return std::string(candidate);
        }
        return std::string();
    }();
    return python;
}

/// The sheet's name and cells as the outside reader sees them.
inline Lines ReadBack(const std::string& reader, const fs::path& file) {
    int status = 0;
    const std::string out = Run(
        Python() + " '" READSHEET_SCRIPT "' " + reader + " '" + file.string() + "' 2>&1", status);
    EXPECT_EQ(status, 0) << out;
    Lines lines;
    std::size_t start = 0;
    while (start < out.size()) {
        const std::size_t end = out.find('\n', start);
        lines.push_back(out.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

#ifdef SCORELON_HAVE_FREEXL
/// The sheet's name and cells as libfreexl reads them, after the BIFF version.
inline Lines ReadWithFreeXL(const fs::path& file) {
    const void* handle = nullptr;
    if (freexl_open(file.c_str(), &handle) != FREEXL_OK) return {"not opened"};
    Lines lines;
    unsigned int version = 0;
    const char* name = nullptr;
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_VERSION, &version) != FREEXL_OK ||
        freexl_get_worksheet_name(handle, 0, &name) != FREEXL_OK ||
        freexl_select_active_worksheet(handle, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) {
        freexl_close(handle);
        return {"not read"};
    }
    lines.push_back("biff:" + std::to_string(version * 10));
    lines.push_back(std::string("sheet:") + name);
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(handle, r, c, &value) != FREEXL_OK) {
                lines.push_back("bad cell");
                continue;
            }
            gradesheet::Sheet one;
            if (value.type == FREEXL_CELL_DOUBLE) {
                one.SetNumber(static_cast<int>(r), c, value.value.double_value);
            } else if (value.type == FREEXL_CELL_INT) {
                one.SetNumber(static_cast<int>(r), c, value.value.int_value);
            } else if (value.type == FREEXL_CELL_TEXT || value.type == FREEXL_CELL_SST_TEXT) {
                one.SetText(static_cast<int>(r), c, value.value.text_value);
            }
            for (const std::string& line : exporttest::Dump(one)) lines.push_back(line);
        }
    }
    freexl_close(handle);
    return lines;
}

#endif

}  // namespace exporttest
