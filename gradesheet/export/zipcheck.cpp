#include "gradesheet/export/zipcheck.h"

#include <zip.h>

#include <memory>
#include <vector>

#include "gradesheet/export/writerfailure.h"

namespace gradesheet {

namespace {

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};

// Reads the entry to its end; libzip compares the size and CRC at the end.
std::string ReadEntry(zip_t* archive, zip_uint64_t index) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) != 0) return zip_strerror(archive);
    std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(archive, index, 0));
    if (!entry) return zip_strerror(archive);
    std::vector<char> buffer(64 * 1024);
    zip_uint64_t total = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(entry.get(), buffer.data(), buffer.size());
        if (n < 0) return std::string(stat.name) + ": " + zip_file_strerror(entry.get());
        if (n == 0) break;
        total += static_cast<zip_uint64_t>(n);
    }
    if ((stat.valid & ZIP_STAT_SIZE) && total != stat.size)
        return std::string(stat.name) + ": " + std::to_string(total) + " van " +
               std::to_string(stat.size) + " bytes gelezen";
    return {};
}

}  // namespace

void CheckZipArchive(const std::string& path, std::initializer_list<const char*> required) {
    int code = 0;
    std::unique_ptr<zip_t, ArchiveCloser> archive(
        zip_open(path.c_str(), ZIP_CHECKCONS | ZIP_RDONLY, &code));
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const std::string cause = std::string("archief onleesbaar: ") + zip_error_strerror(&error);
        zip_error_fini(&error);
        WriterFailed(path, cause);
    }
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count <= 0) WriterFailed(path, "archief zonder inhoud");
    for (const char* name : required) {
        if (zip_name_locate(archive.get(), name, 0) < 0)
            WriterFailed(path, std::string("archief zonder \"") + name + "\"");
    }
    for (zip_int64_t i = 0; i < count; ++i) {
        const std::string problem = ReadEntry(archive.get(), static_cast<zip_uint64_t>(i));
        if (!problem.empty()) WriterFailed(path, "archief beschadigd: " + problem);
    }
}

}  // namespace gradesheet
