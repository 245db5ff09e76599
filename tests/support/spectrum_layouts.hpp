#pragma once
// One measured-spectrum file for every data-format code 0 to 36, written in the layout the
// engine reads for that code, with the channels and counts the file holds. The engine's
// reader test and the front end's reader test both read these files and compare what they
// get with the numbers written here, so that the two readers are held to the same channels.
//
// Header only and free of both programs' code: the engine's tests and the front end's tests
// include it alike.

#include <cstdint>
#include <string>
#include <vector>

namespace layout_cases {

struct Case {
    std::string name;  // for the trace
    int code;
    std::string file;           // the data file's bytes
    int channels;               // the channel count the code gives the file; -1: no channels
    std::vector<float> counts;  // channel 1 first; channels past its end hold 0
    bool problem = false;       // the file ends or breaks before the layout does
};

// The count of channel j (from 1) in these files: distinct, exact in single precision.
inline float count(int j) {
    return static_cast<float>(7 * j + (j % 13) * 100 + 3);
}
inline std::string text(float v) {
    std::string s = std::to_string(static_cast<long long>(v));
    return s;
}
inline std::string counted(int j) {
    return text(count(j));
}
inline std::vector<float> counts(int n, int from = 1) {
    std::vector<float> v;
    for (int j = from; j < from + n; ++j) v.push_back(count(j));
    return v;
}
inline std::string heads(int n, const std::string& what = "header line") {
    std::string s;
    for (int i = 1; i <= n; ++i) s += what + " " + std::to_string(i) + " of the head\n";
    return s;
}
// Counts `first` .. `first` + n - 1, `perLine` a line, separated by `sep`.
inline std::string rows(int n, int perLine, int first = 1, const std::string& sep = " ") {
    std::string s;
    for (int i = 0; i < n; ++i) {
        s += counted(first + i);
        s += (i + 1) % perLine == 0 || i + 1 == n ? "\n" : sep;
    }
    return s;
}
// n lines of a first column that is not a count and the count of channel j after it.
inline std::string pairs(int n, int first = 1, const std::string& sep = " ") {
    std::string s;
    for (int j = first; j < first + n; ++j) s += std::to_string(9000 + j) + sep + counted(j) + "\n";
    return s;
}
// n lines of two numbers that are not counts and then the count.
inline std::string triples(int n) {
    std::string s;
    for (int j = 1; j <= n; ++j) s += "0.5 " + std::to_string(j) + " " + counted(j) + "\n";
    return s;
}
// Data lines with a seven-character label, ten counts each; the last line holds `last`.
inline std::string labelled(int full, int last) {
    std::string s;
    int j = 1;
    for (int l = 0; l <= full; ++l) {
        const int k = l < full ? 10 : last;
        std::string label = std::to_string(10 * l);
        label = std::string(4 - std::min<std::size_t>(4, label.size()), ' ') + label + " | ";
        s += label;
        for (int i = 0; i < k; ++i) s += " " + counted(j++);
        s += "\n";
    }
    return s;
}
// 4-byte little-endian integers.
inline std::string records(const std::vector<std::int32_t>& values) {
    std::string s;
    for (std::int32_t v : values) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int b = 0; b < 4; ++b) s += static_cast<char>((u >> (8 * b)) & 0xFF);
    }
    return s;
}
inline std::string binary(int n) {
    // Live time 6000 x 20 ms in record 4.
    std::vector<std::int32_t> r = {0x00010002, 7, 8, 6000, 0x41424344, 0x45464748, 9, 0};
    for (int j = 1; j <= n; ++j) r.push_back(static_cast<std::int32_t>(count(j)) * 11);
    return records(r);
}
inline std::vector<float> binaryCounts(int n) {
    std::vector<float> v;
    for (int j = 1; j <= n; ++j)
        v.push_back(static_cast<float>(static_cast<std::int32_t>(count(j)) * 11));
    return v;
}
// A line with `field` in columns 38 to 43.
inline std::string pnlFirstLine(const std::string& field) {
    std::string s = "PNL spectrum, live time:";
    s.resize(37, ' ');
    return s + field + " s\n";
}

// Every code's file. Codes 26 and 28 are peak-area files without channels; code 17 is no
// layout the engine reads.
inline std::vector<Case> all() {
    std::vector<Case> c;
    const std::string raw_head = "Spectrum title\nLCharge 10 uC\nLtime 95.5 secs, RTime 100 secs\n";
    c.push_back({"single column, times in channels 1 and 2", 0, rows(512, 1), 512, counts(512)});
    c.push_back({"raw listing, 52 data lines", 1, raw_head + "-------\n" + labelled(51, 2), 512,
                 counts(512)});
    c.push_back({"raw listing, 103 data lines", 1, raw_head + "-------\n" + labelled(102, 4), 1024,
                 counts(1024)});
    c.push_back({"normalised listing", 2, "title\n-second\nthird\n-------\n" + labelled(51, 2), 512,
                 counts(512)});
    c.push_back({"13 head lines, single column", 3, heads(13) + rows(512, 1), 512, counts(512)});
    c.push_back({"128 lines of 8", 4, rows(1024, 8), 1024, counts(1024)});
    c.push_back({"512 pairs", 5, pairs(512), 512, counts(512)});
    {
        // A pair line of one number takes the next line's first number as its count.
        std::string f = pairs(3) + "9004\n" + pairs(600, 5);
        std::vector<float> v = counts(3);
        v.push_back(9005);
        for (int j = 6; j <= 513; ++j) v.push_back(count(j));
        c.push_back({"512 pairs, one line of one number", 5, f, 512, v});
    }
    c.push_back({"1024 single column", 6, rows(1024, 1), 1024, counts(1024)});
    c.push_back({"1024 single column, text after 10 lines", 6,
                 rows(10, 1) + "end of data\n" + rows(20, 1, 11), 1024, counts(10), true});
    c.push_back({"256 lines of 4, commas", 7, rows(1024, 4, 1, ", "), 1024, counts(1024)});
    c.push_back(
        {"13 head lines, 1024 single column", 8, heads(13) + rows(1024, 1), 1024, counts(1024)});
    c.push_back({"13 head lines, 256 pairs", 9, heads(13) + pairs(256, 1, "\t"), 256, counts(256)});
    c.push_back({"64 lines of 4", 10, rows(256, 4), 256, counts(256)});
    c.push_back({"2048 pairs", 11, pairs(2048), 2048, counts(2048)});
    c.push_back({"8192 pairs: the first 2048", 11, pairs(8192), 2048, counts(2048)});
    c.push_back({"8192 pairs to the end of the file", 12, pairs(8192), 8192, counts(8192)});
    c.push_back({"pairs up to a text line", 12, pairs(300) + "end of data\n" + pairs(5, 301), 300,
                 counts(300)});
    c.push_back({"13 head lines, 256 pairs", 13, heads(13) + pairs(256), 256, counts(256)});
    c.push_back({"binary 512", 14, binary(512), 512, binaryCounts(512)});
    c.push_back({"binary 1024", 15, binary(1024), 1024, binaryCounts(1024)});
    c.push_back({"live time line, 4 head lines, 1024 pairs", 16,
                 pnlFirstLine("   123") + heads(4) + pairs(1024), 1024, counts(1024)});
    c.push_back({"not read", 17, rows(1024, 1), -1, {}});
    {
        std::string f;
        for (int i = 1; i <= 512; ++i) f += std::to_string(i) + "\n";
        c.push_back({"512 numbers dropped, 512 pairs", 18, f + pairs(512), 512, counts(512)});
    }
    c.push_back({"1024 pairs", 19, pairs(1024), 1024, counts(1024)});
    c.push_back(
        {"head count 3, 128 triples", 20, "3\nsecond\nthird\n" + triples(128), 128, counts(128)});
    {
        std::vector<float> v = counts(1022);
        v.push_back(0);
        v.push_back(0);
        c.push_back({"10 head lines, 102 lines of 10, one of 2", 21,
                     heads(10) + rows(1020, 10) + rows(2, 2, 1021), 1024, v});
    }
    c.push_back({"binary 2048", 22, binary(2048), 2048, binaryCounts(2048)});
    c.push_back({"binary 2048, as 22", 23, binary(2048), 2048, binaryCounts(2048)});
    c.push_back(
        {"head count 1, 512 triples", 24, "1 head line\n" + triples(512), 512, counts(512)});
    c.push_back({"2048 numbers, 4 a line", 25, rows(2048, 4), 2048, counts(2048)});
    c.push_back({"2048 numbers, single column", 25, rows(2048, 1), 2048, counts(2048)});
    c.push_back({"peak-area file", 26, "no channels\n", -1, {}});
    c.push_back({"raw listing of 1024", 27,
                 "title\nLtime 300.5 secs\nChannel\n-------\n" + labelled(102, 4), 1024,
                 counts(1024)});
    c.push_back({"peak-area file", 28, "no channels\n", -1, {}});
    c.push_back({"64 lines of 16", 29, rows(1024, 16), 1024, counts(1024)});
    c.push_back({"256 single column", 30, rows(256, 1), 256, counts(256)});
    c.push_back({"32768 single column", 31, rows(32768, 1), 32768, counts(32768)});
    for (int code : {32, 33, 34}) {
        c.push_back({"40 points up to a text line", code, pairs(40) + "end of data\n5 5\n", 40,
                     counts(40)});
    }
    c.push_back({"700 numbers", 35, rows(700, 1), 700, counts(700)});
    {
        // Each read takes a line's first number and drops the rest of the line.
        std::vector<float> v;
        for (int j = 1; j <= 700; j += 3) v.push_back(count(j));
        c.push_back({"700 numbers, 3 a line", 35, rows(700, 3), static_cast<int>(v.size()), v});
    }
    c.push_back({"3 head lines, 51 lines of 10, one of 2", 36,
                 heads(3) + rows(510, 10) + rows(2, 2, 511), 512, counts(512)});
    // Free-form number forms: exponents with E, D or a bare sign, repeats, a null value, a
    // slash that ends a read and text after the numbers a read needs.
    c.push_back(
        {"number forms", 7,
         "1.5E2 2.5d1 3 4 extra words\n5.,.25e1,7+1 , 8\n2*9 10 11\n12 /\n" + rows(1008, 4, 13),
         1024, [] {
             std::vector<float> v = {150, 25, 3, 4, 5, 2.5f, 70, 8, 9, 9, 10, 11, 12, 0, 0, 0};
             for (int j = 13; j <= 1024 - 4; ++j) v.push_back(count(j));
             return v;
         }()});
    return c;
}

}  // namespace layout_cases
