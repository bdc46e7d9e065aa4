/*
 * Rebuilds one face of a font file as a standalone font with a pruned character map. The entry
 * point at the end picks the face, reads its table directory and character map, prunes that map,
 * and passes newly written cmap and name tables to the assembler, which copies the other tables
 * and works out offsets and checksums afresh. One Reader goes through the whole parse and its
 * failure flag stays set, so a run of reads can be made first and tested once afterwards. Failures
 * come back as an empty result, not as an exception.
 */
#include "services/pdf_text_face.h"

#include <QtEndian>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace tolvane {
namespace {

// Bounds-checked big-endian reads; any read past the end marks the input bad.
class Reader {
public:
    // Keeps a reference to the bytes instead of a copy, so the array must outlive the reader.
    explicit Reader(const QByteArray &data)
        : _data(data)
    {
    }

    bool bad() const { return _bad; }
    qsizetype size() const { return _data.size(); }

    // Takes 64-bit positions so that sums of 32-bit file fields cannot wrap before the comparison.
    // After one failed check the answer stays false even for ranges inside the data, and later
    // reads then yield zero or empty bytes.
    bool fits(qint64 at, qint64 count)
    {
        if (at < 0 || count < 0 || at + count > _data.size())
            _bad = true;
        return !_bad;
    }
    quint16 u16(qint64 at) { return fits(at, 2) ? qFromBigEndian<quint16>(_data.constData() + at) : 0; }
    quint32 u32(qint64 at) { return fits(at, 4) ? qFromBigEndian<quint32>(_data.constData() + at) : 0; }
    QByteArray bytes(qint64 at, qint64 count) { return fits(at, count) ? _data.mid(at, count) : QByteArray(); }

private:
    const QByteArray &_data;
    bool _bad = false;
};

// Appends big-endian values to a growing buffer. Fields whose value is known only later are first
// written as zeros and then overwritten through put_u32.
class Writer {
public:
    // Keeps only the low 16 bits, so callers must have checked that a length or count fits.
    void u16(quint32 value)
    {
        const quint16 v = quint16(value);
        char raw[2];
        qToBigEndian(v, raw);
        _out.append(raw, 2);
    }
    void u32(quint32 value)
    {
        char raw[4];
        qToBigEndian(value, raw);
        _out.append(raw, 4);
    }
    void bytes(const QByteArray &data) { _out.append(data); }
    // Aligns relative to the start of the buffer: 54 bytes grow to 56, and 56 stay 56.
    void pad4()
    {
        while (_out.size() % 4)
            _out.append('\0');
    }
    // Overwrites four bytes already in the buffer. The position is not checked, so the space must
    // have been written before.
    void put_u32(qsizetype at, quint32 value) { qToBigEndian(value, _out.data() + at); }
    qsizetype size() const { return _out.size(); }
    const QByteArray &data() const { return _out; }

private:
    QByteArray _out;
};

// The offset counts from the start of the whole file, for a face inside a collection too.
struct Table {
    quint32 offset = 0;
    quint32 length = 0;
};

using Tables = std::map<quint32, Table>;

// The first character lands in the top byte, so the value equals what u32 reads from a tag on
// disk: "head" gives 0x68656164. Ordering by this number is therefore ordering by tag, which the
// directory written by assemble depends on.
constexpr quint32 tag(const char (&name)[5])
{
    return quint32(quint8(name[0])) << 24 | quint32(quint8(name[1])) << 16 | quint32(quint8(name[2])) << 8
        | quint32(quint8(name[3]));
}

// `face` is the file offset of the face's directory: a 12-byte header, then 16-byte records of
// tag, checksum, offset and length. A table reaching past the end of the file marks the reader
// bad, which ends the loop and makes the caller give up on the file.
Tables read_tables(Reader &in, quint32 face)
{
    Tables tables;
    const quint16 count = in.u16(face + 4);
    for (quint32 i = 0; i < count && !in.bad(); ++i) {
        const qint64 record = face + 12 + 16 * qint64(i);
        const Table table {in.u32(record + 8), in.u32(record + 12)};
        if (in.fits(table.offset, table.length))
            tables[in.u32(record)] = table;
    }
    return tables;
}

// The Windows-platform family name (typographic first), empty when absent.
QString family_name(Reader &in, const Tables &tables)
{
    const auto name = tables.find(tag("name"));
    if (name == tables.end())
        return {};
    const qint64 base = name->second.offset;
    const quint16 count = in.u16(base + 2);
    // String offsets in the records count from this storage area, not from the table start.
    const qint64 strings = base + in.u16(base + 4);
    QString found[2];
    for (quint16 i = 0; i < count && !in.bad(); ++i) {
        const qint64 record = base + 6 + 12 * qint64(i);
        const quint16 id = in.u16(record + 6);
        // Takes only Unicode names of the Windows platform: id 16 is the typographic family and id
        // 1 the plain one.
        if (in.u16(record) != 3 || in.u16(record + 2) != 1 || (id != 1 && id != 16))
            continue;
        const QByteArray raw = in.bytes(strings + in.u16(record + 10), in.u16(record + 8));
        QString text;
        // Decodes UTF-16 big-endian by hand; an odd last byte is ignored.
        for (qsizetype at = 0; at + 1 < raw.size(); at += 2)
            text.append(QChar(quint16(quint8(raw[at])) << 8 | quint8(raw[at + 1])));
        // Records in several languages overwrite one another, so the last one for an id is the
        // name that gets compared.
        found[id == 16 ? 0 : 1] = text;
    }
    return found[0].isEmpty() ? found[1] : found[0];
}

// The glyph map is ordered by code point. The pruning step and both format writers need that order
// to find lowest codes and consecutive runs.
struct CharMap {
    std::map<quint32, quint32> glyphs;  // code point -> glyph
    QByteArray variations;  // format 14 subtable, as found
};

void read_format12(Reader &in, qint64 at, CharMap &map)
{
    const quint32 groups = in.u32(at + 12);
    // Checks the whole group array at once, so a count larger than the data fails here and not in
    // the loop.
    if (!in.fits(at + 16, qint64(groups) * 12))
        return;
    for (quint32 g = 0; g < groups; ++g) {
        const qint64 group = at + 16 + 12 * qint64(g);
        const quint32 first = in.u32(group), last = in.u32(group + 4), glyph = in.u32(group + 8);
        // Skips reversed groups and those beyond Unicode, which also bounds the inner loop.
        if (last < first || last > 0x10FFFF)
            continue;
        // A group starting at U+4E00 with glyph 100 maps U+4E02 to 102. Where groups overlap,
        // emplace keeps the first mapping.
        for (quint32 code = first; code <= last; ++code)
            map.glyphs.emplace(code, glyph + (code - first));
    }
}

void read_format4(Reader &in, qint64 at, CharMap &map)
{
    const quint16 segments = in.u16(at + 6) / 2;
    // Four parallel arrays follow the 14-byte header. The extra 2 steps over a reserved word
    // between the end codes and the start codes.
    const qint64 ends = at + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                 ranges = deltas + 2 * segments;
    for (quint16 s = 0; s < segments && !in.bad(); ++s) {
        const quint16 first = in.u16(starts + 2 * s), last = in.u16(ends + 2 * s);
        const quint16 delta = in.u16(deltas + 2 * s), range = in.u16(ranges + 2 * s);
        // The code is wider than 16 bits, so the loop cannot wrap at 0xFFFF; that code belongs to
        // the closing segment and is left out.
        for (quint32 code = first; code <= last && code != 0xFFFF; ++code) {
            quint32 glyph = 0;
            if (range == 0) {
                // The sum is taken modulo 65536: code 0x4E00 with delta 0xB264 gives glyph 100.
                glyph = quint16(code + delta);
            } else {
                // A range offset counts from the place of its own entry in the ranges array, hence
                // the `ranges + 2 * s` in the sum.
                const qint64 slot = ranges + 2 * s + range + 2 * qint64(code - first);
                if (!in.fits(slot, 2))
                    return;
                glyph = in.u16(slot);
                // Zero means no glyph and must stay zero, so the delta is added only to real
                // entries.
                if (glyph != 0)
                    glyph = quint16(glyph + delta);
            }
            if (glyph != 0)
                map.glyphs.emplace(code, glyph);
        }
    }
}

std::optional<CharMap> read_cmap(Reader &in, const Tables &tables)
{
    const auto cmap = tables.find(tag("cmap"));
    if (cmap == tables.end())
        return std::nullopt;
    const qint64 base = cmap->second.offset;
    const quint16 count = in.u16(base + 2);
    // Format 12 reaches all planes and format 4 only the first, so the latter is read only when no
    // format 12 subtable exists.
    std::optional<qint64> full, bmp;
    CharMap map;
    for (quint16 i = 0; i < count && !in.bad(); ++i) {
        const qint64 record = base + 4 + 8 * qint64(i);
        const quint16 platform = in.u16(record), encoding = in.u16(record + 2);
        const qint64 at = base + in.u32(record + 4);
        const quint16 format = in.u16(at);
        const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        if (unicode && format == 12)
            full = at;
        else if (unicode && format == 4)
            bmp = at;
        else if (platform == 0 && encoding == 5 && format == 14)
            map.variations = in.bytes(at, in.u32(at + 2));
    }
    if (full)
        read_format12(in, *full, map);
    else if (bmp)
        read_format4(in, *bmp, map);
    // A map without entries counts as a failure, as does any read past the end up to this point.
    if (in.bad() || map.glyphs.empty())
        return std::nullopt;
    return map;
}

// What shop texts are typed in: printable ASCII, CJK ideographs, CJK
// punctuation and the full-width forms.
bool is_typed(quint32 code)
{
    return (code >= 0x20 && code < 0x7F) || (code >= 0x3000 && code <= 0x303F) || (code >= 0x3400 && code <= 0x4DBF)
        || (code >= 0x4E00 && code <= 0x9FFF) || (code >= 0xF900 && code <= 0xFAFF)
        || (code >= 0xFF00 && code <= 0xFFEF) || (code >= 0x20000 && code <= 0x3FFFF);
}

// A glyph's text is the lowest code point mapping to it, so a look-alike
// below the typed one (a radical before its ideograph, an em space before
// the ideographic space) leaves the map.
void drop_look_alikes(CharMap &map)
{
    std::map<quint32, quint32> lowest_typed;  // glyph -> code point
    for (const auto &[code, glyph] : map.glyphs)
        if (is_typed(code))
            lowest_typed.emplace(glyph, code);
    for (auto it = map.glyphs.begin(); it != map.glyphs.end();) {
        const auto typed = lowest_typed.find(it->second);
        // With U+2F00 and U+4E00 both on glyph 100, U+2F00 goes. An untyped code above the typed
        // one stays, since it is not the lowest for that glyph.
        const bool shadows = !is_typed(it->first) && typed != lowest_typed.end() && it->first < typed->second;
        it = shadows ? map.glyphs.erase(it) : std::next(it);
    }
}

QByteArray format12(const CharMap &map)
{
    struct Group {
        quint32 first, last, glyph;
    };
    std::vector<Group> groups;
    for (const auto &[code, glyph] : map.glyphs) {
        // A group grows only while code and glyph advance together: 0x41 to 10 and 0x42 to 11
        // share one, and 0x43 to 20 opens the next.
        if (!groups.empty() && groups.back().last + 1 == code
            && groups.back().glyph + (code - groups.back().first) == glyph)
            groups.back().last = code;
        else
            groups.push_back({code, code, glyph});
    }
    Writer out;
    out.u16(12);
    out.u16(0);
    out.u32(quint32(16 + 12 * groups.size()));
    out.u32(0);
    out.u32(quint32(groups.size()));
    for (const Group &g : groups) {
        out.u32(g.first);
        out.u32(g.last);
        out.u32(g.glyph);
    }
    return out.data();
}

// The BMP part as format 4, empty when it does not fit the format's 64 KB.
QByteArray format4(const CharMap &map)
{
    struct Segment {
        quint32 first, last;
        qint32 delta;  // used when `glyphs` is empty
        std::vector<quint32> glyphs;  // one per code point otherwise
    };
    std::vector<std::pair<quint32, quint32>> codes;
    for (const auto &[code, glyph] : map.glyphs)
        if (code < 0xFFFF && glyph <= 0xFFFF)
            codes.emplace_back(code, glyph);
    std::vector<Segment> segments;
    // Runs of a constant glyph offset get a segment of their own when long
    // enough to pay for it; shorter ones join a neighbouring glyph list.
    constexpr size_t own_segment = 4;
    for (size_t i = 0; i < codes.size();) {
        size_t run = i + 1;
        while (run < codes.size() && codes[run].first == codes[run - 1].first + 1
            && codes[run].second == codes[run - 1].second + 1)
            ++run;
        // A segment covers its codes without gaps, so a short run may extend the previous glyph
        // list only when it follows directly.
        const bool joins
            = !segments.empty() && !segments.back().glyphs.empty() && segments.back().last + 1 == codes[i].first;
        // A segment costs eight bytes and a listed glyph two, so four codes are the break-even
        // point.
        if (run - i >= own_segment) {
            segments.push_back(
                {codes[i].first, codes[run - 1].first, qint32(codes[i].second) - qint32(codes[i].first), {}});
        } else {
            // The end before the start is a placeholder; the loop below raises it, as a run holds
            // at least one code.
            if (!joins)
                segments.push_back({codes[i].first, codes[i].first - 1, 0, {}});
            for (size_t k = i; k < run; ++k) {
                segments.back().last = codes[k].first;
                segments.back().glyphs.push_back(codes[k].second);
            }
        }
        i = run;
    }
    // The closing segment the format requires: 0xFFFF plus delta 1 wraps to glyph 0.
    segments.push_back({0xFFFF, 0xFFFF, 1, {}});
    const size_t count = segments.size();
    size_t listed = 0;
    for (const Segment &s : segments)
        listed += s.glyphs.size();
    // Fourteen header bytes and the reserved word make 16, then four 2-byte entries per segment
    // and two bytes per listed glyph. The length field has 16 bits, hence the limit.
    const size_t length = 16 + 8 * count + 2 * listed;
    if (length > 0xFFFF)
        return {};
    // Search hints built on the largest power of two not above the count: five segments give power
    // 4 and log2 2, so the fields read 10, 8, 2 and 2.
    quint32 power = 1, log2 = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    Writer out;
    out.u16(4);
    out.u16(quint32(length));
    out.u16(0);
    out.u16(quint32(2 * count));
    out.u16(2 * power);
    out.u16(log2);
    out.u16(quint32(2 * count) - 2 * power);
    for (const Segment &s : segments)
        out.u16(s.last);
    out.u16(0);
    for (const Segment &s : segments)
        out.u16(s.first);
    for (const Segment &s : segments)
        out.u16(s.glyphs.empty() ? quint32(s.delta) & 0xFFFF : 0);
    size_t next = 0;
    for (size_t i = 0; i < count; ++i) {
        const Segment &s = segments[i];
        // Distance from this entry to its first listed glyph: the rest of this array, then the
        // lists of earlier segments. With three segments, entry 1 and nothing listed before it,
        // that is 4 bytes.
        out.u16(s.glyphs.empty() ? 0 : quint32(2 * (count - i) + 2 * next));
        next += s.glyphs.size();
    }
    for (const Segment &s : segments)
        for (quint32 glyph : s.glyphs)
            out.u16(glyph);
    return out.data();
}

QByteArray cmap_table(const CharMap &map)
{
    const QByteArray bmp = format4(map), full = format12(map);
    struct Record {
        quint16 platform, encoding;
        const QByteArray *subtable;
    };
    // Records go in by ascending platform and encoding, the order the table format asks for.
    std::vector<Record> records;
    if (!bmp.isEmpty())
        records.push_back({0, 3, &bmp});
    records.push_back({0, 4, &full});
    if (!map.variations.isEmpty())
        records.push_back({0, 5, &map.variations});
    if (!bmp.isEmpty())
        records.push_back({3, 1, &bmp});
    records.push_back({3, 10, &full});

    Writer out;
    out.u16(0);
    out.u16(quint32(records.size()));
    std::map<const QByteArray *, quint32> offsets;
    quint32 next = quint32(4 + 8 * records.size());
    for (const Record &r : records) {
        // Keyed by address, so two records naming the same subtable share one offset and one copy
        // of the bytes.
        if (!offsets.contains(r.subtable)) {
            offsets[r.subtable] = next;
            next += quint32(r.subtable->size());
        }
        out.u16(r.platform);
        out.u16(r.encoding);
        out.u32(offsets[r.subtable]);
    }
    // Subtables must be written in the order of first use, the same order in which the offsets
    // were handed out.
    std::set<const QByteArray *> written;
    for (const Record &r : records)
        if (written.insert(r.subtable).second)
            out.bytes(*r.subtable);
    return out.data();
}

QByteArray name_table(const QString &family)
{
    QString postscript;
    // PostScript names allow no spaces or delimiters, so "Tolvane CJK Text" becomes
    // "TolvaneCJKText".
    for (QChar c : family)
        if (c.unicode() > 0x20 && c.unicode() < 0x7F && !QStringLiteral("[](){}<>/%").contains(c))
            postscript.append(c);
    const std::pair<quint16, QString> names[]
        = {{1, family}, {2, QStringLiteral("Regular")}, {3, postscript}, {4, family}, {6, postscript}, {16, family}};
    QByteArray strings;
    Writer out;
    out.u16(0);
    out.u16(quint32(std::size(names)));
    // Strings start after the 6-byte header and the 12-byte records; six records put them at 78.
    out.u16(quint32(6 + 12 * std::size(names)));
    for (const auto &[id, text] : names) {
        QByteArray utf16;
        for (QChar c : text) {
            utf16.append(char(c.unicode() >> 8));
            utf16.append(char(c.unicode() & 0xFF));
        }
        out.u16(3);
        out.u16(1);
        out.u16(0x409);
        out.u16(id);
        out.u16(quint32(utf16.size()));
        // The offset is taken before the string is appended, so it points at the start of this
        // name.
        out.u16(quint32(strings.size()));
        strings.append(utf16);
    }
    out.bytes(strings);
    return out.data();
}

// Adds big-endian 32-bit words modulo 2^32. Bytes missing from the last word count as zero, so 01
// 02 03 adds 0x01020300 and the unpadded length gives the same sum as the padded one.
quint32 checksum(const QByteArray &data, qsizetype from, qsizetype length)
{
    quint32 sum = 0;
    for (qsizetype at = from; at < from + length; at += 4) {
        quint32 word = 0;
        for (int k = 0; k < 4; ++k)
            word = word << 8 | (at + k < from + length ? quint8(data[at + k]) : 0);
        sum += word;
    }
    return sum;
}

QByteArray assemble(Reader &in, quint32 face, const Tables &tables, const QByteArray &cmap, const QByteArray &name)
{
    std::map<quint32, QByteArray> contents;
    for (const auto &[t, table] : tables)
        contents[t] = in.bytes(table.offset, table.length);
    // A signature no longer matches the changed tables.
    contents.erase(tag("DSIG"));
    contents[tag("cmap")] = cmap;
    contents[tag("name")] = name;
    // Indexing creates an empty entry when the table is absent, and that fails the size test as
    // well.
    if (in.bad() || contents[tag("head")].size() < 54)
        return {};
    // The file-wide checksum adjustment sits at byte 8 and must be zero while both the table's own
    // checksum and the whole-file sum are taken.
    contents[tag("head")].replace(8, 4, QByteArray(4, '\0'));

    const quint32 count = quint32(contents.size());
    quint32 power = 1, log2 = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    Writer out;
    out.u32(in.u32(face));  // the face's own version: TrueType or CFF outlines
    out.u16(count);
    // The same kind of search hints with 16-byte records: ten tables give 128, 3 and 32.
    out.u16(16 * power);
    out.u16(log2);
    out.u16(16 * count - 16 * power);
    const qsizetype directory = out.size();
    // Reserves the directory, since offsets and checksums are known only as the tables are
    // appended.
    for (quint32 i = 0; i < count; ++i) {
        out.u32(0);
        out.u32(0);
        out.u32(0);
        out.u32(0);
    }
    qsizetype head_at = -1;
    qsizetype record = directory;
    for (const auto &[t, data] : contents) {
        // The header and directory fill a multiple of four bytes and each table is padded, so
        // every table starts aligned.
        const qsizetype at = out.size();
        if (t == tag("head"))
            head_at = at;
        out.bytes(data);
        out.pad4();
        out.put_u32(record, t);
        out.put_u32(record + 4, checksum(out.data(), at, data.size()));
        out.put_u32(record + 8, quint32(at));
        out.put_u32(record + 12, quint32(data.size()));
        record += 16;
    }
    // Must be the last write, because the sum covers the finished directory too. The field was
    // zero until now, so the whole file then adds up to the constant.
    out.put_u32(head_at + 8, 0xB1B0AFBAu - checksum(out.data(), 0, out.size()));
    return out.data();
}

}  // namespace

QByteArray pdf_text_face(const QByteArray &file, const QString &family, const QString &new_family)
{
    Reader in(file);
    std::vector<quint32> faces;
    // A collection lists its face offsets from byte 12; any other file is taken as one face at
    // offset 0.
    if (in.u32(0) == tag("ttcf")) {
        const quint32 count = in.u32(8);
        for (quint32 i = 0; i < count && in.fits(12 + 4 * qint64(i), 4); ++i)
            faces.push_back(in.u32(12 + 4 * qint64(i)));
    } else {
        faces.push_back(0);
    }
    if (in.bad() || faces.empty())
        return {};
    // The first face stands unless a family name matches, ignoring case.
    quint32 face = faces.front();
    for (quint32 candidate : faces) {
        const Tables tables = read_tables(in, candidate);
        if (family_name(in, tables).compare(family, Qt::CaseInsensitive) == 0) {
            face = candidate;
            break;
        }
    }
    // A broken table in any face looked at before the match rejects the whole file.
    if (in.bad())
        return {};
    const Tables tables = read_tables(in, face);
    std::optional<CharMap> map = read_cmap(in, tables);
    if (!map || !tables.contains(tag("head")))
        return {};
    drop_look_alikes(*map);
    return assemble(in, face, tables, cmap_table(*map), name_table(new_family));
}

}  // namespace tolvane
