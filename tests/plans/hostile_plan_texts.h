#pragma once

// Plans that cost a renderer far more than their size says, made from a healthy plan: a text
// of about 1 MB built from internal entities, as many elements as a plan may have, and a
// picture of 8000x8000 pixels embedded as a data: URL (a few kB of PNG).

#include <QByteArray>

#include <zlib.h>

#include <cstdint>
#include <string>

namespace marlowen::test {

// The plan with `markup` drawn over everything else.
inline std::string withOnTop(std::string plan, const std::string& markup)
{
    return plan.insert(plan.rfind("</svg>"), markup);
}

// 1,000,000 characters in one <text>: 1,000 references to an entity of 1,000 characters,
// within the expansion the restyler allows.
inline std::string withMegabyteOfText(std::string plan)
{
    std::string words;
    while (words.size() < 1000) {
        words += "Lorem ipsum dolor sit amet ";
    }
    words.resize(1000);
    plan.insert(plan.find("<svg"), "<!DOCTYPE svg [<!ENTITY w \"" + words + "\">]>\n");
    std::string text{"<text x=\"10\" y=\"40\" font-size=\"30\">"};
    for (int i{0}; i < 1000; ++i) {
        text += "&w;";
    }
    return withOnTop(std::move(plan), text + "</text>");
}

// Rectangles on top until the plan has `total` elements.
inline std::string withElementsUpTo(std::string plan, std::size_t total)
{
    std::size_t elements{0};
    for (std::size_t at{plan.find('<')}; at != std::string::npos; at = plan.find('<', at + 1)) {
        const char next{at + 1 < plan.size() ? plan[at + 1] : '\0'};
        elements += (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') ? 1 : 0;
    }
    std::string rectangles;
    rectangles.reserve((total - elements) * 28);
    for (std::size_t i{elements}; i < total; ++i) {
        rectangles += "<rect width=\"3\" height=\"3\"/>"; // 28 bytes: the plan stays under the size bound
    }
    return withOnTop(std::move(plan), rectangles);
}

// A grey PNG of side x side pixels, compressed row by row (never whole in memory).
inline QByteArray largePng(std::uint32_t side)
{
    QByteArray png{"\x89PNG\r\n\x1a\n", 8};
    const auto chunk{[&png](const char* type, const QByteArray& data) {
        const auto be{[](std::uint32_t v) {
            const char bytes[4]{static_cast<char>(v >> 24U), static_cast<char>(v >> 16U), static_cast<char>(v >> 8U), static_cast<char>(v)};
            return QByteArray{bytes, 4};
        }};
        const QByteArray typed{QByteArray{type, 4} + data};
        png += be(static_cast<std::uint32_t>(data.size())) + typed
            + be(static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), static_cast<uInt>(typed.size()))));
    }};
    QByteArray header;
    for (const std::uint32_t v : {side, side}) {
        header += QByteArray{"\0\0\0\0", 4};
        header[header.size() - 4] = static_cast<char>(v >> 24U);
        header[header.size() - 3] = static_cast<char>(v >> 16U);
        header[header.size() - 2] = static_cast<char>(v >> 8U);
        header[header.size() - 1] = static_cast<char>(v);
    }
    header += QByteArray{"\x08\x00\x00\x00\x00", 5}; // 8-bit grey, no interlace
    chunk("IHDR", header);

    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    QByteArray row(static_cast<qsizetype>(side) + 1, '\x80');
    row[0] = '\0'; // filter: none
    QByteArray compressed;
    char out[65536];
    for (std::uint32_t y{0}; y <= side; ++y) {
        const bool last{y == side};
        stream.next_in = last ? nullptr : reinterpret_cast<Bytef*>(row.data());
        stream.avail_in = last ? 0 : static_cast<uInt>(row.size());
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out);
            stream.avail_out = sizeof out;
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(out, static_cast<qsizetype>(sizeof out - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    chunk("IDAT", compressed);
    chunk("IEND", {});
    return png;
}

inline std::string withLargePicture(std::string plan, std::uint32_t side = 8000)
{
    return withOnTop(std::move(plan), "<image x=\"0\" y=\"0\" width=\"300\" height=\"300\" href=\"data:image/png;base64," + largePng(side).toBase64().toStdString() + "\"/>");
}

} // namespace marlowen::test
