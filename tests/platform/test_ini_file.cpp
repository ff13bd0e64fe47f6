/*
 * Checks the settings-file layer from its number and text helpers up to whole files on disk. The
 * helper tests run tables of literal rows through the parsing, formatting and truncating functions
 * and compare exact results. The fixture tests work on a path in a temporary directory: they seed
 * or create the file, go through a t_ini_file, call update(), and compare the bytes that end up on
 * disk. Errors in writing are expected from update(), not from the write calls before it.
 */
#include "platform/ini_file.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <QDir>
#include <QLocale>
#include <gtest/gtest.h>

#include "tests/test_support.h"

using test_support::file_exists;
using test_support::read_file;
using test_support::temp_dir;
using test_support::write_file;

// Decimal text must fit a signed 32-bit value, while hexadecimal may use all 32 bits and is taken
// as a bit pattern: 0xFFFFFFFF gives -1 and 0x80000000 the minimum. A 33rd bit, as in 0x100000000,
// is refused, and so is a sign before or after a hexadecimal prefix. Spaces around the number and
// leading zeros do no harm.
TEST(IniInteger, ReadsDecimalAndBothHexadecimalForms) {
    struct row {
        const char* text;
        // An empty optional means the text was refused, which keeps "not a number" apart from a
        // real 0.
        std::optional<std::int32_t> expected;
    };
    const std::vector<row> rows = {
        {"65535", 65535},
        {"-12", -12},
        {"+7", 7},
        {"00012", 12},
        {" 42 ", 42},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"0x0000FF00", 0x0000FF00},
        {"0XfF", 255},
        {"$FF", 255},
        {"$ff", 255},
        {"$0", 0},
        {"0xFFFFFFFF", -1},
        {"0x80000000", std::numeric_limits<std::int32_t>::min()},
        // Not whole numbers.
        {"", std::nullopt},
        {"green", std::nullopt},
        {"12a", std::nullopt},
        {"1.5", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        // "0x" alone has only two characters, so it is read as decimal.
        {"0x", std::nullopt},
        {"$", std::nullopt},
        {"0x1G", std::nullopt},
        {"$-1", std::nullopt},
        {"-0x10", std::nullopt},
        {"0x100000000", std::nullopt},
    };
    for (const row& r : rows) EXPECT_EQ(platform::parse_ini_integer(r.text), r.expected) << r.text;
}

// Values carry at most 15 significant digits, so 123456789.123456789 keeps nine before the
// separator and six after it. The exponent form starts where 15 digits no longer reach:
// 999999999999999 is written out, 1e15 becomes 1E15. At the small end 0.00001 is still written
// out, but 1.5e-6 is not. Negative zero loses its sign.
TEST(IniReal, FormatsInTheGeneralForm) {
    struct row {
        double value;
        const char* point_text;
        const char* comma_text;
    };
    const std::vector<row> rows = {
        {100, "100", "100"},
        {12.5, "12.5", "12,5"},
        {-12.5, "-12.5", "-12,5"},
        {0, "0", "0"},
        {-0.0, "0", "0"},
        {315.5, "315.5", "315,5"},
        {-2084, "-2084", "-2084"},
        {0.1, "0.1", "0,1"},
        {1.0 / 3, "0.333333333333333", "0,333333333333333"},
        {2.0 / 3, "0.666666666666667", "0,666666666666667"},
        {123456789.123456789, "123456789.123457", "123456789,123457"},
        {999999999999999, "999999999999999", "999999999999999"},
        {0.00001, "0.00001", "0,00001"},
        {0.000015, "0.000015", "0,000015"},
        {1e15, "1E15", "1E15"},
        {1.5e20, "1.5E20", "1,5E20"},
        {1.5e-6, "1.5E-6", "1,5E-6"},
        {-1e300, "-1E300", "-1E300"},
        {4.9e-324, "4.94065645841247E-324", "4,94065645841247E-324"},
        {std::numeric_limits<double>::infinity(), "INF", "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF", "-INF"},
        {std::nan(""), "NAN", "NAN"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(platform::format_ini_real(r.value, "."), r.point_text) << r.point_text;
        // Only the separator may differ between the two texts; whole numbers, INF and NAN come out
        // the same for both.
        EXPECT_EQ(platform::format_ini_real(r.value, ","), r.comma_text) << r.comma_text;
    }
}

// A single point or comma is read as the decimal separator whichever one is passed in, so "12.5"
// with "," is still 12.5. The separator U+066B (bytes D9 AB) is refused when "," was given, and
// two separators in one number are refused too. Numbers beyond the range of a double fail instead
// of turning into infinity or zero, as 1E400 and 1E-400 show. INF and NAN, which format_ini_real
// can write, are not read back.
TEST(IniReal, ReadsNumbersInTheGivenSeparatorOnly) {
    struct row {
        const char* text;
        const char* point;
        std::optional<double> expected;
    };
    const std::vector<row> rows = {
        {"12,5", ",", 12.5},
        {"12.5", ".", 12.5},
        {"-7", ",", -7},
        {"+4", ".", 4},
        {" 3 ", ".", 3},
        {".5", ".", 0.5},
        {"5.", ".", 5},
        {"1,5E20", ",", 1.5e20},
        {"1.5e-6", ".", 1.5e-6},
        {"2E+3", ".", 2000},
        // A file written under a locale with the other separator, or with a third one.
        {"12.5", ",", 12.5},
        {"12,5", ".", 12.5},
        {"-306,534368", ".", -306.534368},
        {"1,5E20", ".", 1.5e20},
        {"12,5", "\xD9\xAB", 12.5},
        {"12\xD9\xAB" "5", ",", std::nullopt},
        {"1,2,3", ",", std::nullopt},
        {"1.2,3", ",", std::nullopt},
        {"1,2.3", ".", std::nullopt},
        {"", ".", std::nullopt},
        {"-", ".", std::nullopt},
        {".", ".", std::nullopt},
        {"E5", ".", std::nullopt},
        {"1E", ".", std::nullopt},
        {"1E+", ".", std::nullopt},
        {"INF", ".", std::nullopt},
        {"NAN", ".", std::nullopt},
        {"0x10", ".", std::nullopt},
        {"1E400", ".", std::nullopt},
        {"-1E400", ".", std::nullopt},
        {"1E-400", ".", std::nullopt},
        {"12 5", ".", std::nullopt},
    };
    for (const row& r : rows) EXPECT_EQ(platform::parse_ini_real(r.text, r.point), r.expected) << r.text;
}

TEST(IniReal, ReadsBackWhatItWrites) {
    const std::vector<double> values = {100,     12.5,   -77.5, 83.375,   1.0 / 3, 1.5e20,
                                        1.5e-6,  -2206,  95000, 0.00001,  1e15,    -123.456e-10,
                                        7.25e14, 4.9e-324};
    for (const char* point : {".", ",", "\xD9\xAB"}) {
        for (double v : values) {
            const std::optional<double> back = platform::parse_ini_real(platform::format_ini_real(v, point), point);
            // Stops the test here, because dereferencing an empty optional below would be
            // undefined.
            ASSERT_TRUE(back.has_value()) << v;
            // Rounding to 15 digits can shift a value by up to 5e-15 of its size, so exact
            // equality would be too strict. For 4.9e-324 the tolerance itself underflows to 0, and
            // that value has to come back exactly.
            EXPECT_NEAR(*back, v, std::fabs(v) * 1e-14) << v << " " << point;
        }
    }
}

// The limit is 1023 bytes, not characters, and a character that would cross it is dropped whole.
// With 1021 letters a two-byte character ends at 1023 and stays; with 1022 it would end at 1024,
// so the result is 1022 bytes.
TEST(IniText, IsCutAtACharacterBoundary) {
    const std::string e_acute = "\xC3\xA9";
    const std::string euro = "\xE2\x82\xAC";
    const std::string clef = "\xF0\x9D\x84\x9E";
    struct row {
        std::string text;
        std::size_t expected_size;
    };
    const std::vector<row> rows = {
        {std::string(10, 'a'), 10},
        {std::string(1023, 'a'), 1023},
        {std::string(2000, 'a'), 1023},
        {std::string(1022, 'a') + e_acute, 1022},
        {std::string(1021, 'a') + e_acute, 1023},
        {std::string(1021, 'a') + euro, 1021},
        {std::string(1022, 'a') + euro, 1022},
        {std::string(1020, 'a') + clef, 1020},
        {std::string(1019, 'a') + clef, 1023},
        // Not UTF-8: no character boundary near the limit, so the limit holds.
        {std::string(1020, 'a') + std::string(10, '\x80'), 1023},
    };
    for (const row& r : rows) {
        const std::string cut = platform::truncate_utf8(r.text, platform::ini_max_text);
        EXPECT_EQ(cut.size(), r.expected_size);
        // The size alone would not show changed bytes; the result must be an unaltered prefix.
        EXPECT_EQ(cut, r.text.substr(0, r.expected_size));
    }
}

class IniFile : public testing::Test {
protected:
    temp_dir dir;
    // Uses dir, so it must stay declared after it: members are initialized in declaration order.
    std::string name = dir.file("test.ini");
};

// Sections and keys keep the order of their first write. B stays one block although writes to A
// come between its keys.
TEST_F(IniFile, ANewFileGetsSectionsAndKeysInTheOrderWritten) {
    {
        platform::t_ini_file ini(name, QLocale::c());
        EXPECT_FALSE(ini.exists());
        ini.write_integer("B", "second", 2);
        ini.write_integer("B", "first", -1);
        ini.write_string("A", "Size X", "text with spaces");
        ini.write_bool("B", "flag", true);
        ini.write_float("A", "real", 12.5);
        // Names match without regard to case, so this replaces the -1 under "first" in place and
        // keeps the spelling used first.
        ini.write_integer("b", "FIRST", 1);
        ini.update();
    }
    EXPECT_EQ(read_file(name),
              "[B]\nsecond=2\nfirst=1\nflag=1\n\n\n"
              "[A]\nSize X=text with spaces\nreal=12.5\n");
}

TEST_F(IniFile, ReadsValuesAndDefaults) {
    write_file(name,
               "[S]\nnumber=0x10\nempty=\nbad=ten\ntext=  padded value  \nflag=5\noff=0\n"
               "real=1,5\nDup=first\ndup=second\n");
    // The German locale makes the comma the decimal separator, which the last expectation, "0,25",
    // depends on.
    const platform::t_ini_file ini(name, QLocale(QLocale::German));
    EXPECT_TRUE(ini.exists());
    EXPECT_EQ(ini.read_integer("S", "number", 3), 16);
    EXPECT_EQ(ini.read_integer("s", "NUMBER", 3), 16);
    // A key that is present but empty yields the default as an integer, yet an empty string as
    // text, not the default.
    EXPECT_EQ(ini.read_integer("S", "empty", 3), 3);
    EXPECT_EQ(ini.read_integer("S", "bad", 3), 3);
    EXPECT_EQ(ini.read_integer("S", "missing", 3), 3);
    EXPECT_EQ(ini.read_integer("T", "number", 3), 3);
    EXPECT_EQ(ini.read_string("S", "empty", "default"), "");
    EXPECT_EQ(ini.read_string("S", "missing", "default"), "default");
    EXPECT_EQ(ini.read_string("S", "text", ""), "padded value");
    // Dup and dup are the same key; the first line in the file wins.
    EXPECT_EQ(ini.read_string("S", "dup", ""), "first");
    // Any nonzero number counts as true here, not just 1.
    EXPECT_TRUE(ini.read_bool("S", "flag", false));
    EXPECT_FALSE(ini.read_bool("S", "off", true));
    // Asked with both defaults, to show that unreadable text yields the default and not a fixed
    // value.
    EXPECT_TRUE(ini.read_bool("S", "bad", true));
    EXPECT_FALSE(ini.read_bool("S", "bad", false));
    EXPECT_EQ(ini.text_to_float(ini.read_string("S", "real", "")), 1.5);
    EXPECT_EQ(ini.float_to_text(0.25), "0,25");
}

TEST_F(IniFile, LongTextReadsAsItsFirst1023Bytes) {
    // The two-byte character takes bytes 1023 and 1024, across the limit, so reading drops it and
    // returns 1022 bytes.
    const std::string long_text = std::string(1022, 'x') + "\xC3\xA9" + std::string(50, 'y');
    write_file(name, "[S]\nlong=" + long_text + "\n");
    platform::t_ini_file ini(name);
    EXPECT_EQ(ini.read_string("S", "long", ""), std::string(1022, 'x'));
    // The stored value itself is kept whole.
    ini.write_integer("S", "other", 1);
    ini.update();
    EXPECT_NE(read_file(name).find(long_text), std::string::npos);
}

TEST_F(IniFile, KeepsTheExistingOrderUnknownKeysAndComments) {
    // The expected text below shows what is normalized: two blank lines before a section with its
    // comment, one before a commented key. A comment directly above a section or key stays with
    // it, and the closing remark stays last, even after the added section.
    write_file(name,
               "; settings of my calendar\n"
               "\n"
               "[Later]\n"
               "z=26\n"
               "a=1\n"
               "\n"
               "; the main section\n"
               "[Main]\n"
               "; why k is 5\n"
               "k=5\n"
               "unknown=kept\n"
               "\n"
               "; closing remark\n");
    {
        platform::t_ini_file ini(name);
        ini.write_integer("Main", "k", 6);
        // Finds [Main] despite the case, and the new key goes to the end of that section.
        ini.write_integer("main", "new", 7);
        ini.write_integer("Added", "x", 8);
        ini.write_integer("Later", "a", 2);
        ini.update();
    }
    const std::string expected =
        "; settings of my calendar\n"
        "\n"
        "\n"
        "[Later]\n"
        "z=26\n"
        "a=2\n"
        "\n"
        "\n"
        "; the main section\n"
        "[Main]\n"
        "\n"
        "; why k is 5\n"
        "k=6\n"
        "unknown=kept\n"
        "new=7\n"
        "\n"
        "\n"
        "[Added]\n"
        "x=8\n"
        "\n"
        "; closing remark\n";
    EXPECT_EQ(read_file(name), expected);

    // A second round changes nothing.
    {
        // The written layout must be stable: reading it and writing it again may not pile up blank
        // lines or move comments.
        platform::t_ini_file ini(name);
        EXPECT_EQ(ini.read_integer("Main", "k", 0), 6);
        ini.write_integer("Main", "k", 6);
        ini.update();
    }
    EXPECT_EQ(read_file(name), expected);
}

TEST_F(IniFile, KeepsAUtf8SignatureAndReadsUtf8Text) {
    // The signature must not hide the first section header from the reader, and it must survive
    // the rewrite. The literal is split before "e" because e is a hexadecimal digit and would be
    // taken into the \x9F escape.
    write_file(name, "\xEF\xBB\xBF[S]\nname=Gr\xC3\xBC\xC3\x9F" "e\n");
    {
        platform::t_ini_file ini(name);
        EXPECT_EQ(ini.read_string("S", "name", ""), "Gr\xC3\xBC\xC3\x9F" "e");
        ini.write_string("S", "other", "\xE2\x82\xAC");
        ini.update();
    }
    EXPECT_EQ(read_file(name), "\xEF\xBB\xBF[S]\nname=Gr\xC3\xBC\xC3\x9F" "e\nother=\xE2\x82\xAC\n");
}

TEST_F(IniFile, ALineBreakInATextCannotAddKeys) {
    {
        platform::t_ini_file ini(name);
        // The value is cut at its first line break. Written as it is, the rest would become a line
        // of its own and be read as the key Injected.
        ini.write_string("S", "path", "/tmp/a\nInjected=1\r\nb");
        ini.update();
    }
    // Opened anew, so that the expectations see what reached the disk.
    const platform::t_ini_file ini(name);
    EXPECT_EQ(ini.read_string("S", "path", ""), "/tmp/a");
    EXPECT_EQ(ini.read_string("S", "Injected", "absent"), "absent");
}

TEST_F(IniFile, AnUnwritablePathRaisesTheErrorAndLeavesWhatWasThere) {
    // Tests may run as root, who may write anywhere: a directory in the file's place and a
    // missing directory cannot be written by anyone.
    const std::string as_directory = dir.file("taken.ini");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(as_directory)));
    write_file(as_directory + "/inside", "keep me");
    const std::string in_missing_dir = dir.file("no such dir/test.ini");
    for (const std::string& path : {as_directory, in_missing_dir}) {
        platform::t_ini_file ini(path);
        // Stays outside the try block, since the error is expected from update() alone.
        ini.write_integer("S", "k", 1);
        try {
            ini.update();
            // Without this, an update() that returned normally would let the test pass.
            ADD_FAILURE() << "no error for " << path;
        } catch (const platform::t_ini_write_error& e) {
            EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
        }
    }
    EXPECT_EQ(read_file(as_directory + "/inside"), "keep me");
    // update() must not create the missing parent directory on its own.
    EXPECT_FALSE(file_exists(dir.file("no such dir")));
    // No half-written file is left behind.
    EXPECT_EQ(QDir(QString::fromStdString(dir.path())).entryList(QDir::Files).size(), 0);
}

TEST_F(IniFile, ASuccessfulWriteReplacesTheFileWhole) {
    write_file(name, "[S]\nk=1\n");
    platform::t_ini_file ini(name);
    ini.write_integer("S", "k", 2);
    ini.update();
    EXPECT_EQ(read_file(name), "[S]\nk=2\n");
    // The target must be the one file listed, with no temporary file beside it.
    EXPECT_EQ(QDir(QString::fromStdString(dir.path())).entryList(QDir::Files),
              QStringList{"test.ini"});
}
