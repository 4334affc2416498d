/*
 * Builds a complete compound file in memory for a single stream: a 512-byte header, the stream's
 * sectors, one directory sector and the FAT sectors, joined in that order. Sectors are numbered
 * from the first one after the header, so the stream starts at sector 0, the directory follows it
 * and the FAT sectors come last. The FAT links each stream sector to the next, ends the stream and
 * directory chains, and marks the FAT's own sectors.
 */
#include "gradesheet/export/compoundfile.h"

#include <cstdint>

#include "gradesheet/export/exportoptions.h"

namespace gradesheet {

namespace {

constexpr std::uint32_t kSector = 512;
// Each FAT entry is four bytes, so one sector maps 128 sectors.
constexpr std::uint32_t kEntriesPerFatSector = kSector / 4;
// The header lists at most 109 FAT sectors; past that the function throws rather than writing
// DIFAT sectors.
constexpr std::uint32_t kHeaderFatSlots = 109;
constexpr std::uint32_t kMiniStreamCutoff = 4096;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;

void Put16(std::string& out, std::size_t at, std::uint16_t v) {
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>(v >> 8);
}

void Put32(std::string& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// One 128-byte directory entry.
std::string DirectoryEntry(const std::u16string& name, std::uint8_t type, std::uint32_t child,
                           std::uint32_t start, std::uint32_t size) {
    std::string entry(128, '\0');
    // Names are written as UTF-16 little-endian, at most 31 units; the length field counts the
    // units plus a terminator, in bytes.
    for (std::size_t i = 0; i < name.size() && i < 31; ++i) Put16(entry, 2 * i, name[i]);
    Put16(entry, 64, static_cast<std::uint16_t>(name.empty() ? 0 : 2 * (name.size() + 1)));
    entry[66] = static_cast<char>(type);
    entry[67] = type == 0 ? 0 : 1;  // black in the red-black tree
    Put32(entry, 68, kNoStream);    // left sibling
    Put32(entry, 72, kNoStream);    // right sibling
    Put32(entry, 76, child);
    Put32(entry, 116, start);
    Put32(entry, 120, size);
    return entry;
}

}  // namespace

std::string CompoundFile(const std::u16string& name, std::string data) {
    // Padding to the cutoff keeps the stream out of the mini stream, and the recorded stream size
    // includes this padding.
    if (data.size() < kMiniStreamCutoff) data.resize(kMiniStreamCutoff, '\0');
    const auto streamSize = static_cast<std::uint32_t>(data.size());
    // Example: 10000 bytes round up to 10240, which is 20 sectors, so the directory is sector 20
    // and the FAT starts at sector 21.
    data.resize((data.size() + kSector - 1) / kSector * kSector, '\0');
    const auto streamSectors = static_cast<std::uint32_t>(data.size() / kSector);
    const std::uint32_t directorySector = streamSectors;

    // The FAT covers the stream, the directory and the FAT sectors themselves.
    std::uint32_t fatSectors = 1;
    while (streamSectors + 1 + fatSectors > fatSectors * kEntriesPerFatSector) ++fatSectors;
    // The loop above stops at the smallest FAT that maps the stream, the directory and itself: 200
    // stream sectors need 202 entries, more than one sector of 128 holds, so two FAT sectors are
    // used.
    if (fatSectors > kHeaderFatSlots) {
        throw EExport("Het rekenblad is te groot voor dit bestandsformaat.");
    }
    const std::uint32_t firstFatSector = directorySector + 1;

    std::string header(kSector, '\0');
    const unsigned char signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    for (std::size_t i = 0; i < sizeof signature; ++i) header[i] = static_cast<char>(signature[i]);
    Put16(header, 24, 0x003E);  // minor version
    Put16(header, 26, 0x0003);  // major version 3: 512-byte sectors
    Put16(header, 28, 0xFFFE);  // little-endian
    Put16(header, 30, 9);       // sector size 2^9
    Put16(header, 32, 6);       // mini sector size 2^6
    Put32(header, 44, fatSectors);
    Put32(header, 48, directorySector);
    Put32(header, 56, kMiniStreamCutoff);
    Put32(header, 60, kEndOfChain);  // no mini FAT
    Put32(header, 64, 0);
    Put32(header, 68, kEndOfChain);  // no DIFAT sectors
    Put32(header, 72, 0);
    for (std::uint32_t i = 0; i < kHeaderFatSlots; ++i) {
        // The header slots list the FAT sector numbers in order; the remaining slots are marked
        // free.
        Put32(header, 76 + 4 * i, i < fatSectors ? firstFatSector + i : kFreeSector);
    }

    std::string directory;
    // The root's child is entry 1, the stream; two empty entries fill the directory sector to 512
    // bytes.
    directory += DirectoryEntry(u"Root Entry", 5, 1, kEndOfChain, 0);
    directory += DirectoryEntry(name, 2, kNoStream, 0, streamSize);
    directory += DirectoryEntry(u"", 0, kNoStream, 0, 0);
    directory += DirectoryEntry(u"", 0, kNoStream, 0, 0);

    std::string fat(static_cast<std::size_t>(fatSectors) * kSector, '\0');
    // Every entry of the FAT sectors is written, so entries past the file's last sector read as
    // free.
    for (std::uint32_t i = 0; i < fatSectors * kEntriesPerFatSector; ++i) {
        std::uint32_t next = kFreeSector;
        if (i < streamSectors) {
            next = i + 1 < streamSectors ? i + 1 : kEndOfChain;
        } else if (i == directorySector) {
            next = kEndOfChain;
        } else if (i >= firstFatSector && i < firstFatSector + fatSectors) {
            next = kFatSector;
        }
        Put32(fat, 4 * i, next);
    }

    // The parts are joined in the order the sector numbers assume.
    return header + data + directory + fat;
}

}  // namespace gradesheet
