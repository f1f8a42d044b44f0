// The tables that FreeType and fontconfig need of a TrueType font, and no
// more: no hinting, no OS/2 metrics, no glyph names.
#include "test_font.h"

#include <QtEndian>

#include <cstdint>
#include <map>
#include <vector>

namespace {

// The characters that the font draws: printable ASCII.
constexpr char16_t kFirstChar = 0x20;
constexpr char16_t kLastChar = 0x7E;
constexpr int kUnitsPerEm = 1000;
constexpr int kAdvance = 500;
// Two glyphs: 0, .notdef, empty, and 1, the box that every character maps to.
constexpr int kGlyphs = 2;
constexpr int kBoxLeft = 50, kBoxRight = 450, kBoxBottom = 0, kBoxTop = 700;

// Big-endian fields, as every table of the font has them.
class Bytes {
public:
    Bytes &U16(unsigned v)
    {
        Append<quint16>(static_cast<quint16>(v));
        return *this;
    }
    Bytes &I16(int v)
    {
        Append<qint16>(static_cast<qint16>(v));
        return *this;
    }
    Bytes &U32(std::uint32_t v)
    {
        Append<quint32>(v);
        return *this;
    }
    Bytes &Raw(const QByteArray &bytes)
    {
        data_ += bytes;
        return *this;
    }
    const QByteArray &Data() const { return data_; }

private:
    template <class T>
    void Append(T v)
    {
        char big[sizeof(T)];
        qToBigEndian(v, big);
        data_.append(big, sizeof(T));
    }
    QByteArray data_;
};

QByteArray Head()
{
    Bytes b;
    b.U32(0x00010000).U32(0x00010000).U32(0).U32(0x5F0F3CF5); // version, revision, adjustment, magic
    b.U16(0x000B).U16(kUnitsPerEm); // flags, units per em
    b.U32(0).U32(0).U32(0).U32(0); // created, modified
    b.I16(kBoxLeft).I16(kBoxBottom).I16(kBoxRight).I16(kBoxTop); // bounding box
    b.U16(0).U16(8).I16(2).I16(0).I16(0); // style, smallest size, direction, short offsets, glyph format
    return b.Data();
}

QByteArray HorizontalHeader()
{
    Bytes b;
    b.U32(0x00010000).I16(800).I16(-200).I16(0); // version, ascender, descender, line gap
    b.U16(kAdvance).I16(0).I16(0).I16(kBoxRight); // widest advance, bearings, extent
    b.I16(1).I16(0).I16(0); // upright caret
    b.I16(0).I16(0).I16(0).I16(0).I16(0); // reserved, metric format
    b.U16(kGlyphs);
    return b.Data();
}

QByteArray MaximumProfile()
{
    Bytes b;
    b.U32(0x00010000).U16(kGlyphs);
    b.U16(4).U16(1).U16(0).U16(0); // points, contours, composite points and contours
    b.U16(2).U16(0).U16(0).U16(0).U16(0).U16(0).U16(0).U16(0).U16(0); // zones, the rest unused
    return b.Data();
}

QByteArray HorizontalMetrics()
{
    Bytes b;
    b.U16(kAdvance).I16(0); // .notdef
    b.U16(kAdvance).I16(kBoxLeft); // the box
    return b.Data();
}

// The box: one contour of four points on the curve, clockwise.
QByteArray Glyphs()
{
    Bytes b;
    b.I16(1).I16(kBoxLeft).I16(kBoxBottom).I16(kBoxRight).I16(kBoxTop);
    b.U16(3).U16(0); // last point of the contour, no instructions
    for (int i = 0; i < 4; ++i)
        b.Raw(QByteArray(1, '\x01')); // on the curve, both coordinates 16-bit deltas
    b.I16(kBoxLeft).I16(0).I16(kBoxRight - kBoxLeft).I16(0);
    b.I16(kBoxBottom).I16(kBoxTop - kBoxBottom).I16(0).I16(kBoxBottom - kBoxTop);
    return b.Data();
}

// Short offsets, halved: .notdef takes no bytes, the box the rest.
QByteArray Locations(int glyphBytes)
{
    Bytes b;
    b.U16(0).U16(0).U16(unsigned(glyphBytes / 2));
    return b.Data();
}

// Windows Unicode, format 4: the printable ASCII characters to the box.
QByteArray CharacterMap()
{
    const unsigned segments = 2;
    const unsigned chars = kLastChar - kFirstChar + 1;
    Bytes sub;
    sub.U16(4).U16(16 + 8 * segments + 2 * chars).U16(0);
    sub.U16(2 * segments).U16(4).U16(1).U16(0); // search range for two segments
    sub.U16(kLastChar).U16(0xFFFF).U16(0); // ends, pad
    sub.U16(kFirstChar).U16(0xFFFF); // starts
    sub.I16(0).I16(1); // deltas: 0xFFFF maps to 0
    sub.U16(2 * segments).U16(0); // the first reads the glyph array just after
    for (unsigned i = 0; i < chars; ++i)
        sub.U16(1);
    Bytes b;
    b.U16(0).U16(1).U16(3).U16(1).U32(12);
    b.Raw(sub.Data());
    return b.Data();
}

QByteArray Names(const QString &family)
{
    const std::map<unsigned, QString> names{{1, family},
                                            {2, QStringLiteral("Regular")},
                                            {4, family},
                                            {6, QString(family).remove(QLatin1Char(' '))}};
    Bytes records;
    Bytes strings;
    for (const auto &[id, text] : names) {
        Bytes utf16;
        for (QChar c : text)
            utf16.U16(c.unicode());
        records.U16(3).U16(1).U16(0x0409).U16(id);
        records.U16(unsigned(utf16.Data().size())).U16(unsigned(strings.Data().size()));
        strings.Raw(utf16.Data());
    }
    Bytes b;
    b.U16(0).U16(unsigned(names.size())).U16(unsigned(6 + records.Data().size()));
    b.Raw(records.Data()).Raw(strings.Data());
    return b.Data();
}

QByteArray PostScript()
{
    Bytes b;
    b.U32(0x00030000).U32(0).I16(-100).I16(50).U32(0); // no glyph names; angle, underline, proportional
    b.U32(0).U32(0).U32(0).U32(0);
    return b.Data();
}

// Each table starts at a multiple of four bytes.
QByteArray Padded(QByteArray table)
{
    table.append((4 - table.size() % 4) % 4, '\0');
    return table;
}

std::uint32_t CheckSum(const QByteArray &table)
{
    const QByteArray padded = Padded(table);
    std::uint32_t sum = 0;
    for (qsizetype i = 0; i < padded.size(); i += 4)
        sum += qFromBigEndian<quint32>(padded.constData() + i);
    return sum;
}

} // namespace

QByteArray BoxFont(const QString &family)
{
    const QByteArray glyphs = Glyphs();
    // By tag, as the table directory lists them.
    const std::vector<std::pair<const char *, QByteArray>> tables{
        {"cmap", CharacterMap()},
        {"glyf", glyphs},
        {"head", Head()},
        {"hhea", HorizontalHeader()},
        {"hmtx", HorizontalMetrics()},
        {"loca", Locations(int(glyphs.size()))},
        {"maxp", MaximumProfile()},
        {"name", Names(family)},
        {"post", PostScript()},
    };
    const unsigned count = unsigned(tables.size());
    unsigned power = 1, log = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log;
    }
    Bytes directory;
    directory.U32(0x00010000).U16(count).U16(power * 16).U16(log).U16(count * 16 - power * 16);
    Bytes body;
    std::uint32_t offset = 12 + 16 * count;
    for (const auto &[tag, table] : tables) {
        directory.Raw(QByteArray(tag, 4)).U32(CheckSum(table)).U32(offset).U32(std::uint32_t(table.size()));
        const QByteArray padded = Padded(table);
        body.Raw(padded);
        offset += std::uint32_t(padded.size());
    }
    return directory.Data() + body.Data();
}
