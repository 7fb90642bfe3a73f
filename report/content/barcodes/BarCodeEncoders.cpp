#include "report/content/barcodes/BarCodeEncoders.h"

#include "platform/rtl/QtText.h"

#include "report/content/barcodes/Code128.h"
#include "report/model/base/Units.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace report {

namespace {

// Left-hand odd-parity codes; the right-hand codes are their complements and
// the even-parity codes the right-hand ones read backwards.
constexpr std::array<std::string_view, 10> kSetA = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                                    "0110001", "0101111", "0111011", "0110111", "0001011"};

// The three digit sets, made once: right-hand codes complement the left,
// even-parity codes are the right-hand ones read backwards.
struct DigitSets
{
    std::array<std::array<char, 7>, 10> a{}, b{}, c{};

    constexpr DigitSets()
    {
        for (size_t d = 0; d < 10; ++d)
            for (size_t k = 0; k < 7; ++k) {
                a[d][k] = kSetA[d][k];
                c[d][k] = kSetA[d][k] == '1' ? '0' : '1';
                b[d][6 - k] = c[d][k];
            }
    }
};

constexpr DigitSets kDigitSets;

// A non-digit keeps the previous pattern.
std::string_view digitModules(char set, QChar digit, std::string_view previous)
{
    if (!rtl::isAsciiDigit(digit))
        return previous;
    const size_t d = size_t(digit.unicode() - u'0');
    const std::array<char, 7> &modules = set == 'A' ? kDigitSets.a[d] : set == 'B' ? kDigitSets.b[d] : kDigitSets.c[d];
    return {modules.data(), modules.size()};
}

constexpr std::array<std::string_view, 10> kEAN13Parity = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                                           "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};

constexpr std::array<std::string_view, 10> kUPCEParity = {"BBBAAA", "BBABAA", "BBAABA", "BBAAAB", "BABBAA",
                                                          "BAABBA", "BAAABB", "BABABA", "BABAAB", "BAABAB"};

constexpr std::array<std::string_view, 4> kAddOn2Parity = {"AA", "AB", "BA", "BB"};

constexpr std::array<std::string_view, 10> kAddOn5Parity = {"BBAAA", "BABAA", "BAABA", "BAAAB", "ABBAA",
                                                            "AABBA", "AAABB", "ABABA", "ABAAB", "AABAB"};

// Wide elements of each digit, bit k for element k: "00110", "10001", ...
constexpr std::array<uint8_t, 10> kTwoOfFiveWide = {0b01100, 0b10001, 0b10010, 0b00011, 0b10100,
                                                    0b00101, 0b00110, 0b11000, 0b01001, 0b01010};

constexpr std::array<std::string_view, 10> kPostnet = {"22111", "11122", "11212", "11221", "12112",
                                                       "12121", "12211", "21112", "21121", "21211"};

// Each digit's tall bars, bit k for bar k.
constexpr std::array<uint8_t, 10> kPostnetTall = [] {
    std::array<uint8_t, 10> tall{};
    for (size_t d = 0; d < 10; ++d)
        for (size_t k = 0; k < 5; ++k)
            if (kPostnet[d][k] == '2')
                tall[d] = uint8_t(tall[d] | (1u << k));
    return tall;
}();

struct CharPattern
{
    char16_t ch;
    std::string_view pattern;
};

// Each table's rows by ASCII code, made once: the symbols are ASCII, and a
// search per character was most of Code 39's encoding time.
// Each row's wide elements are kept as bits (bit k for element k), so that
// a character's elements need no parsing of its pattern.
template <size_t N>
struct CharIndex
{
    std::array<uint8_t, 128> row{};
    std::array<uint16_t, N> wide{};
    std::array<uint8_t, N> wideCount{};

    constexpr explicit CharIndex(const std::array<CharPattern, N> &table)
    {
        for (uint8_t &r : row)
            r = 0xFF;
        for (size_t i = 0; i < N; ++i) {
            row[table[i].ch] = uint8_t(i);
            for (size_t k = 0; k < table[i].pattern.size(); ++k)
                if (table[i].pattern[k] == '1') {
                    wide[i] = uint16_t(wide[i] | (1u << k));
                    ++wideCount[i];
                }
        }
    }
};

constexpr std::array<CharPattern, 44> kCode39 = {{
    {u'0', "000110100"}, {u'1', "100100001"}, {u'2', "001100001"}, {u'3', "101100000"}, {u'4', "000110001"},
    {u'5', "100110000"}, {u'6', "001110000"}, {u'7', "000100101"}, {u'8', "100100100"}, {u'9', "001100100"},
    {u'A', "100001001"}, {u'B', "001001001"}, {u'C', "101001000"}, {u'D', "000011001"}, {u'E', "100011000"},
    {u'F', "001011000"}, {u'G', "000001101"}, {u'H', "100001100"}, {u'I', "001001100"}, {u'J', "000011100"},
    {u'K', "100000011"}, {u'L', "001000011"}, {u'M', "101000010"}, {u'N', "000010011"}, {u'O', "100010010"},
    {u'P', "001010010"}, {u'Q', "000000111"}, {u'R', "100000110"}, {u'S', "001000110"}, {u'T', "000010110"},
    {u'U', "110000001"}, {u'V', "011000001"}, {u'W', "111000000"}, {u'X', "010010001"}, {u'Y', "110010000"},
    {u'Z', "011010000"}, {u'-', "010000101"}, {u'.', "110000100"}, {u' ', "011000100"}, {u'*', "010010100"},
    {u'$', "010101000"}, {u'/', "010100010"}, {u'+', "010001010"}, {u'%', "000101010"},
}};

constexpr CharIndex<44> kCode39Index(kCode39);

constexpr std::array<CharPattern, 20> kCodabar = {{
    {u'0', "0000011"}, {u'1', "0000110"}, {u'2', "0001001"}, {u'3', "1100000"}, {u'4', "0010010"},
    {u'5', "1000010"}, {u'6', "0100001"}, {u'7', "0100100"}, {u'8', "0110000"}, {u'9', "1001000"},
    {u'-', "0001100"}, {u'$', "0011000"}, {u':', "1000101"}, {u'/', "1010001"}, {u'.', "1010100"},
    {u'+', "0010101"}, {u'A', "0011010"}, {u'B', "0101001"}, {u'C', "0001011"}, {u'D', "0001110"},
}};

constexpr CharIndex<20> kCodabarIndex(kCodabar);

// Validation keeps other characters out; should one slip through it weighs
// nothing rather than an arbitrary code.
int digitValue(QChar c)
{
    return rtl::isAsciiDigit(c) ? c.unicode() - u'0' : 0;
}

// The row of c, or aPrevious for a character the table lacks.
template <size_t N>
size_t lookupRow(const CharIndex<N> &index, QChar c, size_t aPrevious)
{
    char16_t u = c.unicode();
    if (u >= u'a' && u <= u'z')
        u = char16_t(u - (u'a' - u'A'));
    else if (u >= 128)
        u = c.toUpper().unicode(); // a few letters beyond ASCII upper-case into it
    if (u >= 128)
        return aPrevious;
    const size_t row = index.row[u];
    return row < N ? row : aPrevious;
}

constexpr uint64_t kBarWord = 0x3131313131313131ull;   // '1'
constexpr uint64_t kSpaceWord = 0x3030303030303030ull; // '0'

// One element of a wide/narrow symbology; Short when no element is wider
// than BarModuleWriter::kShort.
template <bool Short>
char *putElement(char *p, uint64_t word, int64_t count)
{
    if constexpr (Short)
        return BarModuleWriter::putShort(p, word, count);
    std::memset(p, int(word & 0xFF), size_t(count));
    return p + count;
}

// Characters of a wide/narrow symbology by their rows: aElements elements
// each, bars and spaces alternating from a bar, then aGap columns of space.
// The columns must have been reserved.
template <bool Short>
char *putCharacters(char *p, const uint16_t *wideMasks, const uint8_t *rows, size_t count, int aElements,
                    int64_t narrow, int64_t wide, int64_t gap)
{
    for (size_t i = 0; i < count; ++i) {
        const unsigned mask = wideMasks[rows[i]];
        for (int k = 0; k < aElements; ++k)
            p = putElement<Short>(p, k % 2 == 0 ? kBarWord : kSpaceWord, (mask >> k) & 1 ? wide : narrow);
        p = putElement<Short>(p, kSpaceWord, gap);
    }
    return p;
}

// The rows of aCount characters (worked out by the caller) as columns, in
// one reservation of their exact width.
template <size_t N>
void writeCharacters(BarModuleWriter &w, const CharIndex<N> &index, const uint8_t *rows, size_t count, int aElements,
                     int64_t gap)
{
    const int64_t narrow = w.narrow(), wide = w.wide();
    int64_t total = 0;
    for (size_t i = 0; i < count; ++i) {
        const int64_t wides = index.wideCount[rows[i]];
        total += wides * wide + (aElements - wides) * narrow + gap;
    }
    char *p = w.columns().Reserve(total);
    if (!p)
        return;
    if (std::max({narrow, wide, gap}) <= BarModuleWriter::kShort)
        putCharacters<true>(p, index.wide.data(), rows, count, aElements, narrow, wide, gap);
    else
        putCharacters<false>(p, index.wide.data(), rows, count, aElements, narrow, wide, gap);
    w.columns().Commit(total);
}

// Modules of a fixed-module symbology, gathered before they become columns.
struct ModuleBuffer
{
    std::array<char, 128> modules;
    size_t size = 0;

    // At most 95 modules (EAN-13): the digits the symbologies take are
    // counted, whatever the data's length.
    void put(std::string_view aModules)
    {
        if (aModules.empty()) // no pattern yet, before a first digit
            return;
        std::memcpy(modules.data() + size, aModules.data(), aModules.size());
        size += aModules.size();
    }
    void write(BarModuleWriter &w) const { w.WriteModules(std::string_view(modules.data(), size)); }
};

void writeDigits(ModuleBuffer &b, const QString &data, qsizetype from, qsizetype to, char set,
                 std::string_view &pattern)
{
    for (qsizetype i = from; i < to && i < data.size(); ++i) {
        pattern = digitModules(set, data[i], pattern);
        b.put(pattern);
    }
}

// UPC-A and EAN-8: a check digit by weights 3-1 from the left, then two
// halves of aHalf digits, odd parity on the left, right-hand codes after
// the centre guard.
void encodeTwoHalves(BarCodeSymbol &s, BarModuleWriter &w, qsizetype aHalf)
{
    if (s.CalcCheckDigit) {
        if (s.Data.size() == 2 * aHalf)
            s.Data.truncate(2 * aHalf - 1);
        s.Data += QChar(u'0' + ppCheckDigit31(s.Data));
    }
    std::string_view pattern;
    ModuleBuffer b;
    b.put("101");
    writeDigits(b, s.Data, 0, aHalf, 'A', pattern);
    b.put("01010");
    writeDigits(b, s.Data, aHalf, 2 * aHalf, 'C', pattern);
    b.put("101");
    b.write(w);
}

// The check digit of the UPC-A form of the first six digits, worked out in
// place: the expansion as a text cost more than the whole symbol.
int upceCheckDigit(const QString &data)
{
    if (data.size() < 6)
        return ppCheckDigit31(ppExpandUPCE(data));
    int d[6];
    for (qsizetype i = 0; i < 6; ++i)
        d[i] = digitValue(data.at(i));
    // Number system 0, then the digits with the zeros the last one inserts.
    int e[11] = {0};
    auto put = [&](std::initializer_list<int> digits) {
        int k = 1;
        for (int v : digits)
            e[k++] = v;
    };
    switch (d[5]) {
    case 0:
    case 1:
    case 2: put({d[0], d[1], d[5], 0, 0, 0, 0, d[2], d[3], d[4]}); break;
    case 3: put({d[0], d[1], d[2], 0, 0, 0, 0, 0, d[3], d[4]}); break;
    case 4: put({d[0], d[1], d[2], d[3], 0, 0, 0, 0, 0, d[4]}); break;
    default: put({d[0], d[1], d[2], d[3], d[4], 0, 0, 0, 0, d[5]}); break;
    }
    int sum = 0;
    for (int i = 0; i < 11; ++i)
        sum += e[i] * (i % 2 == 0 ? 3 : 1);
    return (10 - sum % 10) % 10;
}

void encodeUPCE(BarCodeSymbol &s, BarModuleWriter &w)
{
    if (s.CalcCheckDigit) {
        const QChar check(u'0' + upceCheckDigit(s.Data));
        if (s.Data.size() > 6)
            s.Data.truncate(6);
        s.Data += check;
    }
    if (s.Data.size() < 7)
        return; // no check character to choose the parity
    const std::string_view parity = kUPCEParity[size_t(digitValue(s.Data.at(6)))];
    std::string_view pattern;
    ModuleBuffer b;
    b.put("101");
    for (qsizetype i = 0; i < 6; ++i) {
        pattern = digitModules(parity[size_t(i)], s.Data.at(i), pattern);
        b.put(pattern);
    }
    b.put("010101");
    b.write(w);
}

void encodeEAN13(BarCodeSymbol &s, BarModuleWriter &w)
{
    if (s.CalcCheckDigit) {
        if (s.Data.size() == 13)
            s.Data.truncate(12);
        s.Data += QChar(u'0' + ppEAN13CheckDigit(s.Data));
    }
    const std::string_view parity = kEAN13Parity[size_t(digitValue(s.Data.at(0)))];
    std::string_view pattern;
    ModuleBuffer b;
    b.put("101");
    for (qsizetype i = 1; i < 7 && i < s.Data.size(); ++i) {
        pattern = digitModules(parity[size_t(i - 1)], s.Data.at(i), pattern);
        b.put(pattern);
    }
    b.put("01010");
    writeDigits(b, s.Data, 7, 13, 'C', pattern);
    b.put("101");
    b.write(w);
}

template <bool Short>
void putInt2of5(char *p, const QString &data, size_t pairs, int64_t narrow, int64_t wide)
{
    for (int i = 0; i < 4; ++i)
        p = putElement<Short>(p, i % 2 == 0 ? kBarWord : kSpaceWord, narrow);
    unsigned bars = kTwoOfFiveWide[0], spaces = kTwoOfFiveWide[0];
    const QChar *d = data.constData();
    for (size_t i = 0; i < pairs; ++i) {
        if (rtl::isAsciiDigit(d[2 * i]))
            bars = kTwoOfFiveWide[size_t(d[2 * i].unicode() - u'0')];
        if (rtl::isAsciiDigit(d[2 * i + 1]))
            spaces = kTwoOfFiveWide[size_t(d[2 * i + 1].unicode() - u'0')];
        for (unsigned k = 0; k < 5; ++k) {
            p = putElement<Short>(p, kBarWord, (bars >> k) & 1 ? wide : narrow);
            p = putElement<Short>(p, kSpaceWord, (spaces >> k) & 1 ? wide : narrow);
        }
    }
    p = putElement<Short>(p, kBarWord, wide);
    p = putElement<Short>(p, kSpaceWord, narrow);
    putElement<Short>(p, kBarWord, narrow);
}

void encodeInt2of5(BarCodeSymbol &s, BarModuleWriter &w)
{
    if (s.CalcCheckDigit && s.Data.size() % 2 == 1) {
        int sum = 0;
        for (qsizetype i = 0; i < s.Data.size(); ++i)
            sum += digitValue(s.Data.at(i)) * (i % 2 == 0 ? 3 : 1);
        s.Data += QChar(u'0' + (10 - sum % 10) % 10);
    }
    // Every digit has two wide elements of five: the width is known before
    // a column is written.
    const int64_t narrow = w.narrow(), wide = w.wide();
    const size_t pairs = size_t(s.Data.size()) / 2;
    const int64_t total = 4 * narrow + int64_t(pairs) * (4 * wide + 6 * narrow) + wide + 2 * narrow;
    char *p = w.columns().Reserve(total);
    if (!p)
        return;
    if (std::max(narrow, wide) <= BarModuleWriter::kShort)
        putInt2of5<true>(p, s.Data, pairs, narrow, wide);
    else
        putInt2of5<false>(p, s.Data, pairs, narrow, wide);
    w.columns().Commit(total);
}

void encodeCode39(BarCodeSymbol &s, BarModuleWriter &w)
{
    // Framed by asterisks unless the data brings them.
    const bool open = !s.Data.startsWith(u'*'), close = !s.Data.endsWith(u'*');
    const size_t count = size_t(s.Data.size()) + open + close;
    BarScratch<uint8_t, 256> rows(count);
    size_t n = 0, row = 0;
    const size_t star = lookupRow(kCode39Index, u'*', 0);
    if (open)
        rows[n++] = uint8_t(row = star);
    for (QChar c : std::as_const(s.Data))
        rows[n++] = uint8_t(row = lookupRow(kCode39Index, c, row));
    if (close)
        rows[n++] = uint8_t(star);
    writeCharacters(w, kCode39Index, rows.data(), n, 9, w.gap());
}

void encodeCodabar(BarCodeSymbol &s, BarModuleWriter &w)
{
    BarScratch<uint8_t, 256> rows(size_t(s.Data.size()));
    size_t n = 0, row = 0;
    for (QChar c : std::as_const(s.Data))
        rows[n++] = uint8_t(row = lookupRow(kCodabarIndex, c, row));
    writeCharacters(w, kCodabarIndex, rows.data(), n, 7, w.narrow());
}

// Two kinds of equal-width elements drawn from blocks: each kind is drawn
// once, and each element is then one copy of 32 bytes whose spill the next
// element overwrites. Wider elements are filled run by run.
class TwoBlocks
{
public:
    // Element kind k is aBar[k] columns of aColumn[k], then aSpace[k] of
    // '0'; both kinds are equally wide.
    TwoBlocks(const char (&aColumn)[2], const int64_t (&aBar)[2], const int64_t (&aSpace)[2])
        : m_column{aColumn[0], aColumn[1]}
        , m_bar{aBar[0], aBar[1]}
        , m_space{aSpace[0], aSpace[1]}
        , m_pitch(aBar[0] + aSpace[0])
        , m_blocks(m_pitch <= 32)
    {
        if (!m_blocks)
            return;
        for (size_t k = 0; k < 2; ++k) {
            std::memset(m_block[k].data(), m_column[k], size_t(m_bar[k]));
            std::memset(m_block[k].data() + m_bar[k], '0', size_t(32 - m_bar[k]));
        }
    }
    int64_t pitch() const { return m_pitch; }
    template <class Sequence>
    char *put(char *p, Sequence &&aSequence) const
    {
        if (m_blocks) {
            aSequence([&p, this](bool k) {
                std::memcpy(p, m_block[k].data(), 32);
                p += m_pitch;
            });
        } else {
            aSequence([&p, this](bool k) {
                p = BarModuleWriter::fillRun(p, m_column[k], m_bar[k]);
                p = BarModuleWriter::fillRun(p, '0', m_space[k]);
            });
        }
        return p;
    }

private:
    char m_column[2];
    int64_t m_bar[2], m_space[2];
    int64_t m_pitch;
    bool m_blocks;
    std::array<std::array<char, 32>, 2> m_block;
};

// Four bit cells per digit, most significant first: "100" for 0, "110" for
// 1; "110" starts the symbol and "100100" ends it.
void encodeMSI(BarCodeSymbol &s, BarModuleWriter &w)
{
    const int64_t n = w.narrow();
    const TwoBlocks cells({'1', '1'}, {n, 2 * n}, {2 * n, n});
    const int64_t count = 1 + 4 * (int64_t(s.Data.size()) + (s.CalcCheckDigit ? 1 : 0)) + 2;
    const int64_t total = count * cells.pitch();
    char *p = w.columns().Reserve(total);
    if (!p)
        return;
    p = cells.put(p, [&s](auto &&aCell) {
        aCell(true);
        // The check digit by Luhn's weights, the rightmost digit doubled;
        // it is printed but not kept in the data.
        int sum = 0;
        bool doubled = s.Data.size() % 2 == 1;
        for (QChar c : std::as_const(s.Data)) {
            const int d = digitValue(c);
            const int v = doubled ? (d * 2 > 9 ? d * 2 - 9 : d * 2) : d;
            sum += v;
            doubled = !doubled;
            for (int b = 3; b >= 0; --b)
                aCell(((d >> b) & 1) != 0);
        }
        if (s.CalcCheckDigit) {
            const int check = (10 - sum % 10) % 10;
            for (int b = 3; b >= 0; --b)
                aCell(((check >> b) & 1) != 0);
        }
        aCell(false);
        aCell(false);
    });
    w.columns().Commit(total);
}

// Postnet's bars in order, tall or short, each to be followed by the same
// space: the frame bar, the digits, the check digit (the closing frame bar
// is the caller's). Before the first digit nothing draws; after it, a
// character that is not a digit repeats the digit before it.
template <class Put>
void putPostnet(const QString &data, Put &&aPut)
{
    aPut(true);
    int sum = 0;
    int tall = -1;
    for (QChar c : data) {
        if (c == u'-')
            continue;
        if (rtl::isAsciiDigit(c)) {
            const int d = c.unicode() - u'0';
            tall = kPostnetTall[size_t(d)];
            sum += d;
        }
        if (tall < 0)
            continue;
        for (unsigned k = 0; k < 5; ++k)
            aPut(((unsigned(tall) >> k) & 1) != 0);
    }
    const unsigned check = kPostnetTall[size_t((10 - sum % 10) % 10)];
    for (unsigned k = 0; k < 5; ++k)
        aPut(((check >> k) & 1) != 0);
}

void encodePostnet(BarCodeSymbol &s, BarModuleWriter &w)
{
    const int64_t bar = w.narrow();
    const int64_t space = w.postnetSpace();
    // The elements are counted first, so that the columns go out in one pass
    // without a check per element.
    int64_t elements = 2 + 5;
    bool started = false;
    for (QChar c : std::as_const(s.Data)) {
        if (c == u'-')
            continue;
        started = started || rtl::isAsciiDigit(c);
        if (started)
            elements += 5;
    }
    // Short and tall bars, each with its space.
    const TwoBlocks bars({'1', '2'}, {bar, bar}, {space, space});
    const int64_t total = elements * bars.pitch() - space;
    char *p = w.columns().Reserve(total);
    if (!p)
        return;
    p = bars.put(p, [&s](auto &&aBar) { putPostnet(s.Data, aBar); });
    BarModuleWriter::fillRun(p, '2', bar);
    w.columns().Commit(total);
}

void encodeFIM(BarCodeSymbol &s, BarModuleWriter &w)
{
    std::string_view pattern;
    switch (s.Data.at(0).toUpper().unicode()) {
    case u'A': pattern = "110010011"; break;
    case u'B': pattern = "101101101"; break;
    case u'C': pattern = "110101011"; break;
    default: return;
    }
    ModuleBuffer b;
    for (char c : pattern) {
        b.put({&c, 1});
        b.put("0");
    }
    b.write(w);
}

// Data of blanks and control characters alone draws nothing.
bool hasVisibleData(const QString &data)
{
    for (QChar c : data)
        if (c.unicode() > u' ')
            return true;
    return false;
}

} // namespace

bool BarColumns::grow(int64_t count)
{
    if (count > kMaxColumns - m_size) {
        m_overflowed = true;
        m_size = 0;
        return false;
    }
    const int64_t wanted =
        std::min(kMaxColumns, std::max({m_size + count, int64_t(m_buffer.size()) * 2, int64_t(1024)}));
    m_buffer.resize(size_t(wanted + kSlack));
    return true;
}

void BarColumns::assign(const BarColumns &other)
{
    clear();
    if (other.m_size > int64_t(m_buffer.size()))
        m_buffer.resize(size_t(other.m_size + kSlack));
    std::copy_n(other.m_buffer.data(), other.m_size, m_buffer.data());
    m_size = other.m_size;
    m_overflowed = other.m_overflowed;
}

int32_t ppInchTenThousandths(int32_t aMMThousandths)
{
    // The millimetre's inches as the units of measure take them, single
    // precision promoted, so that the four decimals are the ones shown.
    constexpr double inchPerMM = double(0.03937f);
    return ppRound(aMMThousandths / 1000.0 * inchPerMM * 10000.0);
}

int64_t ppInchColumns(int64_t aTenThousandths, int aResolution, double aRatio)
{
    // Whole ten-thousandths rather than a Single of inches: 0.01 inch as a
    // Single is 0.0099999998, which put every exact half (0.01 inch at 150
    // dots, a ratio of 2.5 at 100) just below it and rounded it down, one
    // column short of what four decimals and halves to even give. The
    // product is exact, and a half divided by 10000 stays an exact half.
    const double columns = double(aTenThousandths) * aResolution * aRatio / 10000.0;
    // Past the buffer's ceiling the exact count no longer matters, only that
    // it overflows; this also keeps huge ratios away from ppRound's clamp.
    if (!(columns < double(BarColumns::kMaxColumns) * 2))
        return std::isnan(columns) ? 0 : BarColumns::kMaxColumns * 2;
    return std::max<int64_t>(0, ppRound(columns));
}

int64_t ppElementColumns(int32_t aBarWidth, int aResolution, double aRatio)
{
    return ppInchColumns(ppInchTenThousandths(aBarWidth), aResolution, aRatio);
}

BarModuleWriter::BarModuleWriter(const BarCodeSymbol &aSymbol, int aResolution, BarColumns &aColumns)
    : m_columns(aColumns)
{
    // A report prints a few symbol settings over and over, and rounding
    // them anew took a short symbol a fifth of its encoding time.
    struct Widths
    {
        bool valid = false;
        int32_t barWidth = 0;
        int resolution = 0;
        uint32_t ratioBits = 0;
        int64_t narrow = 0, wide = 0, gap = 0, postnetSpace = 0;
    };
    thread_local Widths last;
    const uint32_t ratioBits = std::bit_cast<uint32_t>(aSymbol.WideBarRatio);
    if (!last.valid || last.barWidth != aSymbol.BarWidth || last.resolution != aResolution ||
        last.ratioBits != ratioBits) {
        Widths w;
        w.valid = true;
        w.barWidth = aSymbol.BarWidth;
        w.resolution = aResolution;
        w.ratioBits = ratioBits;
        const int32_t inches = ppInchTenThousandths(aSymbol.BarWidth);
        w.narrow = ppInchColumns(inches, aResolution, 1.0);
        w.wide = ppInchColumns(inches, aResolution, double(aSymbol.WideBarRatio));
        w.gap = ppInchColumns(inches, aResolution, 2.0);
        w.postnetSpace = ppRound(double(w.narrow) * 1.375);
        last = w;
    }
    m_narrow = last.narrow;
    m_wide = last.wide;
    m_gap = last.gap;
    m_postnetSpace = last.postnetSpace;
}

void DigitPattern(char aSet, QChar aDigit, std::string &aPattern)
{
    if (!rtl::isAsciiDigit(aDigit))
        return;
    const std::string_view a = kSetA[size_t(digitValue(aDigit))];
    aPattern.assign(a);
    if (aSet == 'A')
        return;
    for (char &c : aPattern)
        c = c == '1' ? '0' : '1';
    if (aSet == 'B')
        std::reverse(aPattern.begin(), aPattern.end());
}

bool ppIsUPCEANType(TppBarCodeType aType)
{
    switch (aType) {
    case TppBarCodeType::bcUPC_A:
    case TppBarCodeType::bcUPC_E:
    case TppBarCodeType::bcEAN_13:
    case TppBarCodeType::bcEAN_8: return true;
    default: return false;
    }
}

int ppCheckDigit31(const QString &aDigits)
{
    int sum = 0;
    for (qsizetype i = 0; i < aDigits.size(); ++i)
        sum += digitValue(aDigits[i]) * (i % 2 == 0 ? 3 : 1);
    return (10 - sum % 10) % 10;
}

int ppEAN13CheckDigit(const QString &aDigits)
{
    int sum = 0;
    for (qsizetype i = 0; i < aDigits.size(); ++i)
        sum += digitValue(aDigits[i]) * (i % 2 == 1 ? 3 : 1);
    return (10 - sum % 10) % 10;
}

int ppLuhnCheckDigit(const QString &aDigits)
{
    int sum = 0;
    bool doubled = true; // the rightmost digit is doubled
    for (qsizetype i = aDigits.size() - 1; i >= 0; --i, doubled = !doubled) {
        int v = digitValue(aDigits[i]);
        if (doubled) {
            v *= 2;
            if (v > 9)
                v -= 9;
        }
        sum += v;
    }
    return (10 - sum % 10) % 10;
}

QString ppExpandUPCE(const QString &aSixDigits)
{
    QString d = aSixDigits.left(6);
    if (d.size() < 6)
        return d;
    switch (digitValue(d[5])) {
    case 0: d.insert(2, u"00000"); break;
    case 1: d.insert(2, u"10000"); break;
    case 2: d.insert(2, u"20000"); break;
    case 3: d.insert(3, u"00000"); break;
    case 4: d.insert(4, u"00000"); break;
    default: d.insert(5, u"0000"); break;
    }
    return (u'0' + d).left(11);
}

void EncodeBarCode(BarCodeSymbol &aSymbol, int aResolution, BarColumns &aColumns, BarCodeError *aError)
{
    aColumns.clear();
    if (!hasVisibleData(aSymbol.Data) || !aSymbol.CodeOK)
        return;
    BarModuleWriter w(aSymbol, aResolution, aColumns);
    switch (aSymbol.BarCodeType) {
    case TppBarCodeType::bcUPC_A: encodeTwoHalves(aSymbol, w, 6); break;
    case TppBarCodeType::bcUPC_E: encodeUPCE(aSymbol, w); break;
    case TppBarCodeType::bcEAN_13: encodeEAN13(aSymbol, w); break;
    case TppBarCodeType::bcEAN_8: encodeTwoHalves(aSymbol, w, 4); break;
    case TppBarCodeType::bcInt2of5: encodeInt2of5(aSymbol, w); break;
    case TppBarCodeType::bcCode128: EncodeCode128(aSymbol, w, aError); break;
    case TppBarCodeType::bcCode39: encodeCode39(aSymbol, w); break;
    case TppBarCodeType::bcPostnet: encodePostnet(aSymbol, w); break;
    case TppBarCodeType::bcFIM: encodeFIM(aSymbol, w); break;
    case TppBarCodeType::bcCodabar: encodeCodabar(aSymbol, w); break;
    case TppBarCodeType::bcMSI: encodeMSI(aSymbol, w); break;
    }
    if (!aSymbol.CodeOK)
        aColumns.clear();
}

void EncodeAddOn(const BarCodeSymbol &aSymbol, int aResolution, BarColumns &aAddOnColumns)
{
    aAddOnColumns.clear();
    const QString &code = aSymbol.AddOnCode;
    if (!ppIsUPCEANType(aSymbol.BarCodeType) || (code.size() != 2 && code.size() != 5))
        return;
    for (QChar c : code)
        if (!rtl::isAsciiDigit(c))
            return;
    std::string_view parity;
    if (code.size() == 2) {
        parity = kAddOn2Parity[size_t((digitValue(code[0]) * 10 + digitValue(code[1])) % 4)];
    } else {
        const int sum = (digitValue(code[0]) + digitValue(code[2]) + digitValue(code[4])) * 3 +
                        (digitValue(code[1]) + digitValue(code[3])) * 9;
        parity = kAddOn5Parity[size_t(sum % 10)];
    }
    BarModuleWriter w(aSymbol, aResolution, aAddOnColumns);
    std::string_view pattern;
    ModuleBuffer b;
    b.put("1011");
    for (qsizetype i = 0; i < code.size(); ++i) {
        if (i > 0)
            b.put("01");
        pattern = digitModules(parity[size_t(i)], code[i], pattern);
        b.put(pattern);
    }
    b.write(w);
}

BarCodeGeometry MeasureBarCode(const BarCodeLayout &aLayout, int64_t aColumns, int64_t aAddOnColumns)
{
    using Type = TppBarCodeType;
    const bool vertical = aLayout.Orientation == TppBarCodeOrientation::orTopToBottom ||
                          aLayout.Orientation == TppBarCodeOrientation::orBottomToTop;
    const int along = vertical ? aLayout.VerticalResolution : aLayout.HorizontalResolution;
    // Every length in inches as whole ten-thousandths, as the modules are.
    const auto pixels = [](int32_t aMMThousandths, int aResolution) {
        return ppRound(double(ppInchTenThousandths(aMMThousandths)) * aResolution / 10000.0);
    };
    BarCodeGeometry g;
    g.ModuleWidth = ppElementColumns(aLayout.BarWidth, along);
    const int64_t n = aColumns;
    if (ppIsUPCEANType(aLayout.BarCodeType))
        g.QuietZone = ppInchColumns(ppInchTenThousandths(aLayout.BarWidth), aLayout.HorizontalResolution, 9.0);
    else if (aLayout.BarCodeType == Type::bcInt2of5)
        g.QuietZone = ppRound(double(n) * 0.03);
    g.Width = n;
    if (aLayout.BarCodeType != Type::bcPostnet)
        g.Width += 2 * g.QuietZone;
    if (aAddOnColumns > 0)
        g.Width += aAddOnColumns + 9 * g.ModuleWidth;
    if (!aLayout.AutoSize) {
        const int32_t across = vertical ? aLayout.mmWidth : aLayout.mmHeight;
        g.Height = pixels(across, aLayout.VerticalResolution);
        return g;
    }
    const double W = double(g.Width);
    switch (aLayout.BarCodeType) {
    case Type::bcCode128:
    case Type::bcCode39:
    case Type::bcCodabar: g.Height = ppRound(W * 0.25); break;
    case Type::bcEAN_13:
    case Type::bcEAN_8: g.Height = ppRound(double(n) * 0.85); break;
    case Type::bcInt2of5: g.Height = ppRound(W * 0.6); break;
    case Type::bcPostnet: g.Height = ppRound(aLayout.VerticalResolution * 0.125); break;
    case Type::bcFIM: g.Height = ppRound(20.0 * double(g.ModuleWidth)); break;
    case Type::bcMSI: g.Height = ppRound(W * 0.2); break;
    case Type::bcUPC_A:
    case Type::bcUPC_E: {
        const int32_t tall = ppRound(double(aLayout.BarWidth) * 73.85);
        g.Height = pixels(tall, aLayout.HorizontalResolution);
        break;
    }
    }
    g.Height = std::max<int64_t>(g.Height, 5);
    return g;
}

} // namespace report
