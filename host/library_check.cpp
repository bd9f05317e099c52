/*
 * Compares the extents an ELF file declares in its own headers with the bytes really on disk, and
 * returns the first mismatch as readable text. The checks go from the file header to its identity,
 * the ends of both tables and then the loadable segments, because later steps rely on fields the
 * earlier ones accepted. Without ELF support at compile time, the other variant answers with an
 * empty text at once.
 */
#include "library_check.h"

#include <QFile>

#if defined(__ELF__)
#include <elf.h>
#include <link.h>
#endif

#include <cstring>

namespace marlowen::host {

#if defined(__ELF__)

namespace {

// The program's own ELF class: ElfW(...) names the 32- or 64-bit structures to match it.
constexpr unsigned char kNativeClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;

QString shorterThan(qint64 size, quint64 needed, const char* what)
{
    return QStringLiteral("the file is %1 bytes, but its %2 reach to byte %3 (cut short?)").arg(size).arg(QLatin1String(what)).arg(needed);
}

} // namespace

QString libraryFileProblem(const QString& path)
{
    QFile file{path};
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("it cannot be read: %1").arg(file.errorString());
    }
    const qint64 size = file.size();
    ElfW(Ehdr) header{};
    if (size < static_cast<qint64>(sizeof header) || file.read(reinterpret_cast<char*>(&header), sizeof header) != static_cast<qint64>(sizeof header)) {
        return QStringLiteral("the file is %1 bytes, too short for a shared library").arg(size);
    }
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
        return QStringLiteral("it is not an ELF shared library");
    }
    if (header.e_ident[EI_CLASS] != kNativeClass || header.e_type != ET_DYN) {
        return QStringLiteral("it is not a %1-bit ELF shared library").arg(sizeof(void*) * 8);
    }
    // A table at offset 64 with 11 entries of 56 bytes ends at 680, so a 600-byte file stops here.
    // The entry size must match the structure because the loop below reads entries back to back.
    const quint64 programHeadersEnd = quint64{header.e_phoff} + quint64{header.e_phnum} * header.e_phentsize;
    if (header.e_phentsize != sizeof(ElfW(Phdr)) || programHeadersEnd > static_cast<quint64>(size)) {
        return shorterThan(size, programHeadersEnd, "program headers");
    }
    // Linkers usually put this table near the end, so it also reveals a cut behind the loadable
    // segments.
    const quint64 sectionHeadersEnd = quint64{header.e_shoff} + quint64{header.e_shnum} * header.e_shentsize;
    if (sectionHeadersEnd > static_cast<quint64>(size)) {
        return shorterThan(size, sectionHeadersEnd, "section headers");
    }
    file.seek(static_cast<qint64>(header.e_phoff));
    for (int i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) segment{};
        if (file.read(reinterpret_cast<char*>(&segment), sizeof segment) != static_cast<qint64>(sizeof segment)) {
            return shorterThan(size, programHeadersEnd, "program headers");
        }
        const quint64 segmentEnd = quint64{segment.p_offset} + segment.p_filesz;
        // The size in the file counts, not the size in memory: zero-filled data such as .bss takes
        // no bytes on disk.
        if (segment.p_type == PT_LOAD && segmentEnd > static_cast<quint64>(size)) {
            return shorterThan(size, segmentEnd, "segments");
        }
    }
    return {};
}

#else

QString libraryFileProblem(const QString& /*path*/)
{
    return {};
}

#endif

} // namespace marlowen::host
