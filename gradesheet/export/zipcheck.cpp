#include "gradesheet/export/zipcheck.h"

#include <zip.h>

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gradesheet/export/writerfailure.h"
#include "opf/log.h"

namespace gradesheet {

namespace {

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};

// The package's XML parts: the parts themselves, the manifest and the
// relationships of the Office Open XML package.
bool IsXmlPart(const std::string& name) {
    return name.ends_with(".xml") || name.ends_with(".rels");
}

// Parses one XML part as it is read, chunk by chunk.
class XmlPartCheck {
public:
    void Add(const char* data, zip_int64_t size) {
        if (Failed()) return;
        reader_.addData(QByteArray(data, static_cast<qsizetype>(size)));
        while (!reader_.atEnd()) reader_.readNext();
    }

    // The problem in Dutch, empty when the part is one whole XML document.
    // Where the parser stopped goes to the log only.
    std::string Finish(const std::string& name) const {
        const QXmlStreamReader::TokenType type = reader_.tokenType();
        if (!reader_.hasError() && type == QXmlStreamReader::EndDocument) return {};
        const std::string part = "het deel \"" + name + "\"";
        if (!reader_.hasError() && type == QXmlStreamReader::NoToken)
            return part + " is leeg, misschien is de schijf vol";
        opf::LogError("XML-deel \"" + name + "\", regel " + std::to_string(reader_.lineNumber()) +
                      ", kolom " + std::to_string(reader_.columnNumber()) + ": " +
                      reader_.errorString().toStdString());
        if (reader_.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            return part + " is onvolledig weggeschreven, misschien is de schijf vol";
        return part + " is geen geldige XML";
    }

private:
    // A fault other than the missing rest stays a fault, whatever follows.
    bool Failed() const {
        return reader_.hasError() &&
               reader_.error() != QXmlStreamReader::PrematureEndOfDocumentError;
    }

    QXmlStreamReader reader_;
};

// Reads the entry to its end (libzip compares the size and CRC at the end)
// and parses an XML part; the problem, empty when there is none.
std::string ReadEntry(zip_t* archive, zip_uint64_t index) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) != 0) return zip_strerror(archive);
    const std::string name = stat.name ? stat.name : "";
    std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(archive, index, 0));
    if (!entry) return zip_strerror(archive);
    std::optional<XmlPartCheck> xml;
    if (IsXmlPart(name)) xml.emplace();
    std::vector<char> buffer(64 * 1024);
    zip_uint64_t total = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(entry.get(), buffer.data(), buffer.size());
        if (n < 0) return name + ": " + zip_file_strerror(entry.get());
        if (n == 0) break;
        total += static_cast<zip_uint64_t>(n);
        if (xml) xml->Add(buffer.data(), n);
    }
    if ((stat.valid & ZIP_STAT_SIZE) && total != stat.size)
        return name + ": " + std::to_string(total) + " van " + std::to_string(stat.size) +
               " bytes gelezen";
    return xml ? xml->Finish(name) : std::string();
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
