// The read-back check of the zip-packaged formats on packages made by another
// zip writer (python3's zipfile): each archive is whole, only what a part
// holds tells a part cut while it was written.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "gradesheet/export/exportoptions.h"
#include "gradesheet/export/zipcheck.h"
#include "readback.h"
#include "support/tempfolder.h"

namespace {

namespace fs = std::filesystem;
using Parts = std::vector<std::pair<std::string, std::string>>;

// A manifest with content.xml as its only entry. The whole case packs it unchanged.
const char* const kManifest =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<manifest:manifest"
    " xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
    "<manifest:file-entry manifest:full-path=\"content.xml\"/></manifest:manifest>\n";
// A content document that ends in two newlines. The cases cut it at 150 and 39 bytes, and their
// names say what each cut leaves.
const char* const kContent =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\">"
    "<office:body/></office:document-content>\n\n";
// A relationships part with no trailing newline. One case cuts it at 160 bytes, inside a tag.
const char* const kRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Target=\"xl/workbook.xml\"/></Relationships>";

// The first `size` bytes of `text`.
std::string Cut(const std::string& text, std::size_t size) { return text.substr(0, size); }

// One archive to build and check: its parts in zip order, and the fragment of the refusal the
// check must give.
struct PackageCase {
    const char* what;
    Parts parts;
    const char* refusal;  // part of the Dutch refusal; "" when the package is whole
};

// Apart from the whole case, each case has one faulty part: cut, empty or with mismatched tags.
// zipfile still writes the archive around it whole, so the fault shows only in what the part
// holds.
const PackageCase kPackageCases[] = {
    {"whole",
     {{"mimetype", "application/x"},
      {"META-INF/manifest.xml", kManifest},
      {"content.xml", kContent},
      {"_rels/.rels", kRels}},
     ""},
    {"content cut in its closing tag",
     {{"mimetype", "application/x"}, {"content.xml", Cut(kContent, 150)}},
     "het deel \"content.xml\" is onvolledig weggeschreven, misschien is de schijf vol"},
    {"relationships cut in a tag",
     {{"_rels/.rels", Cut(kRels, 160)}},
     "het deel \"_rels/.rels\" is onvolledig weggeschreven"},
    {"only the declaration left",
     {{"xl/worksheets/sheet1.xml", Cut(kContent, 39)}},
     "het deel \"xl/worksheets/sheet1.xml\" is onvolledig weggeschreven"},
    {"an empty part",
     {{"content.xml", kContent}, {"xl/sharedStrings.xml", ""}},
     "het deel \"xl/sharedStrings.xml\" is leeg, misschien is de schijf vol"},
    {"tags that do not match",
     {{"styles.xml", "<a><b></a></b>"}},
     "het deel \"styles.xml\" is geen geldige XML"},
};

// Zips the parts, in their order and deflated, into `archive`.
void MakePackage(const testsupport::TempFolder& folder, const fs::path& archive,
                 const Parts& parts) {
    // The script takes the archive path first, then pairs of source file and name inside the
    // archive. Every argument is put in single quotes, so the paths and part names used here hold
    // none.
    std::string command = exporttest::Python() +
                          " -c 'import sys, zipfile\n"
                          "with zipfile.ZipFile(sys.argv[1], \"w\", zipfile.ZIP_DEFLATED) as z:\n"
                          "    for i in range(2, len(sys.argv), 2): z.write(sys.argv[i], "
                          "sys.argv[i + 1])' '" +
                          archive.string() + "'";
    // zipfile.write copies from files, so each part's text is first written to its own file deel0,
    // deel1 and so on in the folder.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const fs::path source = folder.File("deel" + std::to_string(i));
        testsupport::WriteFile(source, parts[i].second);
        command += " '" + source.string() + "' '" + parts[i].first + "'";
    }
    int status = 0;
    // stderr is merged into the output so that a failing script's message shows in the assertion.
    const std::string out = exporttest::Run(command + " 2>&1", status);
    ASSERT_EQ(status, 0) << out;
}

// Each case builds its archive in a fresh folder and checks it with an empty second argument. A
// refusal arrives as EExport and its text is kept for comparison.
TEST(ZipCheck, EveryXmlPartIsReadToTheEndOfItsDocument) {
    if (exporttest::Python().empty()) GTEST_SKIP() << "python3 missing";
    for (const PackageCase& c : kPackageCases) {
        SCOPED_TRACE(c.what);
        testsupport::TempFolder folder("zipcheck");
        const fs::path archive = folder.File("pakket.zip");
        MakePackage(folder, archive, c.parts);
        std::string refusal;
        try {
            gradesheet::CheckZipArchive(archive.string(), {});
        } catch (const gradesheet::EExport& e) {
            refusal = e.what();
        }
        // An empty expected fragment means the check must not throw at all. Otherwise the refusal
        // must contain the fragment, which also names the faulty part.
        if (*c.refusal == '\0') {
            EXPECT_EQ(refusal, "");
        } else {
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
        }
    }
}

}  // namespace
