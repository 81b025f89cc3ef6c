// Build-time generator of the pinyin initial table used by GetPY.
// Input: the kMandarin field of Unihan_Readings.txt (Unicode's Unihan database, Debian package
// unicode-data); the first reading of each character gives its initial. Output: a C++ source
// with a sorted array of (code point << 5 | letter index).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The first letter of a pinyin reading, toned vowels folded to their base letter.
char initialOf(const std::string &reading)
{
    if (reading.empty())
        return 0;
    const unsigned char c0 = static_cast<unsigned char>(reading[0]);
    if (c0 < 0x80) {
        const char c = static_cast<char>(c0);
        if (c >= 'a' && c <= 'z')
            return static_cast<char>(c - 'a' + 'A');
        if (c >= 'A' && c <= 'Z')
            return c;
        return 0;
    }
    uint32_t cp = 0;
    if ((c0 & 0xE0) == 0xC0 && reading.size() >= 2)
        cp = ((c0 & 0x1F) << 6) | (static_cast<unsigned char>(reading[1]) & 0x3F);
    else if ((c0 & 0xF0) == 0xE0 && reading.size() >= 3)
        cp = ((c0 & 0x0F) << 12) | ((static_cast<unsigned char>(reading[1]) & 0x3F) << 6)
             | (static_cast<unsigned char>(reading[2]) & 0x3F);
    struct Fold { uint32_t cp; char letter; };
    static const Fold folds[] = {
        {0x00E0, 'A'}, {0x00E1, 'A'}, {0x0101, 'A'}, {0x01CE, 'A'},
        {0x00E8, 'E'}, {0x00E9, 'E'}, {0x00EA, 'E'}, {0x0113, 'E'}, {0x011B, 'E'},
        {0x1EBF, 'E'}, {0x1EC1, 'E'},
        {0x00EC, 'I'}, {0x00ED, 'I'}, {0x012B, 'I'}, {0x01D0, 'I'},
        {0x00F2, 'O'}, {0x00F3, 'O'}, {0x014D, 'O'}, {0x01D2, 'O'},
        {0x00F9, 'U'}, {0x00FA, 'U'}, {0x00FC, 'U'}, {0x016B, 'U'}, {0x01D4, 'U'},
        {0x01D6, 'U'}, {0x01D8, 'U'}, {0x01DA, 'U'}, {0x01DC, 'U'},
        {0x0144, 'N'}, {0x0148, 'N'}, {0x01F9, 'N'}, {0x1E3F, 'M'},
    };
    for (const Fold &f : folds) {
        if (f.cp == cp)
            return f.letter;
    }
    return 0;
}

uint32_t parseCodePoint(const std::string &field)
{
    if (field.size() < 3 || field[0] != 'U' || field[1] != '+')
        return 0;
    return static_cast<uint32_t>(std::stoul(field.substr(2), nullptr, 16));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: gen_pinyin Unihan_Readings.txt out.cpp\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "gen_pinyin: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::vector<uint32_t> entries;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t t1 = line.find('\t');
        const size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
        if (t2 == std::string::npos || line.compare(t1 + 1, t2 - t1 - 1, "kMandarin") != 0)
            continue;
        std::string reading = line.substr(t2 + 1);
        const size_t blank = reading.find(' ');
        if (blank != std::string::npos)
            reading.resize(blank);
        const char letter = initialOf(reading);
        const uint32_t cp = parseCodePoint(line.substr(0, t1));
        if (letter == 0 || cp == 0)
            continue;
        entries.push_back((cp << 5) | static_cast<uint32_t>(letter - 'A'));
    }
    if (entries.size() < 1000) {
        std::cerr << "gen_pinyin: too few kMandarin readings in " << argv[1] << "\n";
        return 1;
    }
    std::sort(entries.begin(), entries.end());
    FILE *out = std::fopen(argv[2], "w");
    if (!out) {
        std::cerr << "gen_pinyin: cannot write " << argv[2] << "\n";
        return 1;
    }
    std::fprintf(out, "// Generated from Unihan kMandarin readings by gen_pinyin; do not edit.\n");
    std::fprintf(out, "#include <cstdint>\n#include <cstddef>\nnamespace zarvo::pinyin {\n");
    std::fprintf(out, "extern const uint32_t kTable[];\nextern const std::size_t kTableSize;\n");
    std::fprintf(out, "const uint32_t kTable[] = {\n");
    for (size_t i = 0; i < entries.size(); ++i)
        std::fprintf(out, "0x%x,%s", entries[i], (i % 10 == 9) ? "\n" : "");
    std::fprintf(out, "\n};\nconst std::size_t kTableSize = %zu;\n}\n", entries.size());
    std::fclose(out);
    return 0;
}
