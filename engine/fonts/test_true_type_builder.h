/*
 * Turns a TrueTypeSpec into the bytes of a complete TrueType file, held in a string. Build writes
 * each table into a string of its own, files it in a map under its four-letter tag, and at the end
 * puts the header, the table directory and the padded tables together. Numbers pass through U16
 * and U32, which store the high byte first as the format requires, and Format4 encodes the codes
 * of one charmap. No state outlives a call.
 */
#pragma once

// Test support: small TrueType programs made to measure. Glyph g (from 1) is a rectangle
// 100 × g units wide whose advance is 100 × g + 50, so a glyph is known by its advance; glyph 0
// is empty. The charmaps, the glyph names of a "post" table and the style bits are chosen by
// the test.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Core::Testing {

// The two ids tell a reader what the codes mean: (3,1) is Windows Unicode, (3,0) Windows symbol
// and (1,0) Macintosh Roman.
struct TrueTypeCharmap {
    uint16_t platformId = 3;
    uint16_t encodingId = 1;
    // The map's ascending order matters, because Format4 writes its segments in this order and
    // readers may search them by halves.
    std::map<uint16_t, uint16_t> codes;  // character code to glyph
};

struct TrueTypeSpec {
    // Counts the empty glyph 0, so the default gives three rectangles.
    uint16_t glyphCount = 4;
    std::vector<TrueTypeCharmap> charmaps;
    // Names of glyphs 0, 1, ...; empty: a "post" table without names.
    std::vector<std::string> glyphNames;
    // head.macStyle: bit 0 bold, bit 1 italic.
    uint16_t macStyle = 0;
    // xMin, yMin, xMax and yMax at 1000 units to the em, written as given and not worked out from
    // the outlines.
    int16_t box[4] = {-100, -250, 1100, 900};
};

class TrueTypeBuilder {
public:
    static std::string Build(const TrueTypeSpec& spec) {
        std::map<std::string, std::string> tables;
        const uint16_t n = spec.glyphCount;

        std::string glyf;
        std::string loca;
        for (uint16_t g = 0; g < n; ++g) {
            // Short offsets are stored halved, which is exact because a rectangle takes 34 bytes.
            // Four glyphs give 0, 0, 17, 34 and a closing 51; equal neighbours mark glyph 0 as
            // empty.
            U16(loca, static_cast<uint16_t>(glyf.size() / 2));
            if (g == 0)
                continue;
            // Fits int16_t up to glyph 327, which is 32700 wide.
            const auto w = static_cast<int16_t>(100 * g);
            U16(glyf, 1);  // one contour
            for (int16_t v : {int16_t(0), int16_t(0), w, int16_t(700)})
                U16(glyf, static_cast<uint16_t>(v));
            U16(glyf, 3);  // last point
            U16(glyf, 0);  // no instructions
            for (int i = 0; i < 4; ++i)
                glyf.push_back(1);  // on curve, long coordinates
            // Coordinates are steps from the previous point: glyph 2 runs (0,0), (200,0),
            // (200,700), (0,700).
            for (int16_t dx : {int16_t(0), w, int16_t(0), static_cast<int16_t>(-w)})
                U16(glyf, static_cast<uint16_t>(dx));
            for (int16_t dy : {int16_t(0), int16_t(0), int16_t(700), int16_t(0)})
                U16(glyf, static_cast<uint16_t>(dy));
        }
        U16(loca, static_cast<uint16_t>(glyf.size() / 2));
        tables["glyf"] = glyf;
        tables["loca"] = loca;

        std::string head;
        U32(head, 0x00010000);
        U32(head, 0x00010000);
        U32(head, 0);
        U32(head, 0x5F0F3CF5);
        U16(head, 0);
        U16(head, 1000);
        head.append(16, '\0');
        for (int16_t v : spec.box)
            U16(head, static_cast<uint16_t>(v));
        U16(head, spec.macStyle);
        U16(head, 8);
        U16(head, 2);
        U16(head, 0);  // short offsets
        U16(head, 0);
        tables["head"] = head;

        std::string hhea;
        U32(hhea, 0x00010000);
        U16(hhea, 900);
        U16(hhea, static_cast<uint16_t>(-250));
        U16(hhea, 0);
        U16(hhea, static_cast<uint16_t>(100 * n + 50));
        hhea.append(22, '\0');
        // Gives every glyph its own advance in hmtx; with a smaller count the later glyphs would
        // share the last one.
        U16(hhea, n);
        tables["hhea"] = hhea;

        std::string maxp;
        U32(maxp, 0x00010000);
        U16(maxp, n);
        U16(maxp, 4);
        U16(maxp, 1);
        maxp.append(4, '\0');
        U16(maxp, 2);
        maxp.append(16, '\0');
        tables["maxp"] = maxp;

        std::string hmtx;
        for (uint16_t g = 0; g < n; ++g) {
            U16(hmtx, g == 0 ? 500 : static_cast<uint16_t>(100 * g + 50));
            U16(hmtx, 0);
        }
        tables["hmtx"] = hmtx;

        std::string cmap;
        U16(cmap, 0);
        U16(cmap, static_cast<uint16_t>(spec.charmaps.size()));
        std::string subtables;
        // Subtable offsets count from the start of the cmap table. Two charmaps of one code each
        // put their 32-byte subtables at 20 and 52.
        const uint32_t first = 4 + 8 * static_cast<uint32_t>(spec.charmaps.size());
        for (const TrueTypeCharmap& charmap : spec.charmaps) {
            U16(cmap, charmap.platformId);
            U16(cmap, charmap.encodingId);
            U32(cmap, first + static_cast<uint32_t>(subtables.size()));
            subtables += Format4(charmap.codes);
        }
        tables["cmap"] = cmap + subtables;

        std::string post;
        U32(post, spec.glyphNames.empty() ? 0x00030000 : 0x00020000);
        post.append(28, '\0');
        if (!spec.glyphNames.empty()) {
            U16(post, n);
            std::string strings;
            uint16_t next = 258;  // indices from 258 count the names stored after the table
            for (uint16_t g = 0; g < n; ++g) {
                // Glyphs past the end of the list get an empty name but still use up an index.
                // Names .notdef, A and B for four glyphs give the indices 0, 258, 259 and 260.
                const std::string name = g < spec.glyphNames.size() ? spec.glyphNames[g] : "";
                if (name == ".notdef") {
                    U16(post, 0);
                    continue;
                }
                U16(post, next++);
                strings.push_back(static_cast<char>(name.size()));
                strings += name;
            }
            post += strings;
        }
        tables["post"] = post;

        std::string name;
        U16(name, 0);
        U16(name, 0);
        U16(name, 6);
        tables["name"] = name;

        std::string font;
        U32(font, 0x00010000);
        U16(font, static_cast<uint16_t>(tables.size()));
        // The search fields suit the nine tables built above: 8 is the largest power of two within
        // 9, so they are 8 * 16, its exponent 3, and 9 * 16 - 128 = 16.
        U16(font, 128);
        U16(font, 3);
        U16(font, static_cast<uint16_t>(tables.size() * 16 - 128));
        uint32_t offset = 12 + 16 * static_cast<uint32_t>(tables.size());
        std::string data;
        // The map yields the tags in ascending order, as the directory needs them.
        for (auto& [tag, table] : tables) {
            font += tag;
            U32(font, 0);
            U32(font, offset + static_cast<uint32_t>(data.size()));
            U32(font, static_cast<uint32_t>(table.size()));
            data += table;
            // Starts the next table on a multiple of four; the length written above leaves the
            // padding out.
            data.append((4 - data.size() % 4) % 4, '\0');
        }
        return font + data;
    }

private:
    static void U16(std::string& out, uint16_t v) {
        out.push_back(static_cast<char>(v >> 8));
        out.push_back(static_cast<char>(v & 0xFF));
    }
    static void U32(std::string& out, uint32_t v) {
        U16(out, static_cast<uint16_t>(v >> 16));
        U16(out, static_cast<uint16_t>(v & 0xFFFF));
    }
    // One segment per code and the closing 0xFFFF segment.
    static std::string Format4(const std::map<uint16_t, uint16_t>& codes) {
        std::vector<std::pair<uint16_t, uint16_t>> segments(codes.begin(), codes.end());
        segments.emplace_back(0xFFFF, 0);
        const auto count = static_cast<uint16_t>(segments.size());
        std::string body;
        U16(body, static_cast<uint16_t>(count * 2));
        uint16_t range = 1;
        uint16_t selector = 0;
        // Finds the largest power of two within the segment count. Three segments give range 2 and
        // selector 1, stored as 4, 1 and 2.
        while (range * 2 <= count) {
            range = static_cast<uint16_t>(range * 2);
            ++selector;
        }
        U16(body, static_cast<uint16_t>(range * 2));
        U16(body, selector);
        U16(body, static_cast<uint16_t>(count * 2 - range * 2));
        for (const auto& segment : segments)
            U16(body, segment.first);
        U16(body, 0);
        for (const auto& segment : segments)
            U16(body, segment.first);
        // A reader adds the delta to the code modulo 65536: code 0x41 for glyph 1 stores 0xFFC0,
        // and the closing 0xFFFF plus 1 comes to glyph 0.
        for (const auto& [code, glyph] : segments)
            U16(body, code == 0xFFFF ? 1 : static_cast<uint16_t>(glyph - code));
        for (size_t i = 0; i < segments.size(); ++i)
            U16(body, 0);
        std::string table;
        U16(table, 4);
        // The length covers the whole subtable, so it adds the 6 bytes of format, length and
        // language.
        U16(table, static_cast<uint16_t>(body.size() + 6));
        U16(table, 0);
        return table + body;
    }
};

}  // namespace Core::Testing
