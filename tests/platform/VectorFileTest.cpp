// The vector value file: "first last", then one value per line, CR LF.
#include "platform/core/VectorFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;

namespace {
// Builds a TVector from a list. The index starts at 1 because TVector is one-based, so three
// values fill positions 1 to 3.
TVector<double> vectorOf(std::initializer_list<double> values) {
    TVector<double> v(values.size());
    size_t i = 1;
    for (double x : values) v[i++] = x;
    return v;
}
} // namespace

TEST(VectorFile, ThreeReadingsWithTwoDecimals) {
    // The header holds the first and last index. Each value follows with the given number of
    // decimals, every line ending in CR LF.
    EXPECT_EQ(encodeVectorValues(vectorOf({12.34, 12.41, 12.38}), 1, 3, 2), "1 3\r\n12.34\r\n12.41\r\n12.38\r\n");
}

TEST(VectorFile, FixedPointValues) {
    struct Case {
        double value;
        int precision;
        const char* text;
    };
    // Ties round away from zero: 0.125 at two decimals gives 0.13, and 2.5 at zero decimals gives
    // 3 with no decimal point.
    const Case cases[] = {
        {-3.456, 2, "-3.46"}, {0.125, 2, "0.13"},  {-0.125, 2, "-0.13"}, {2.5, 0, "3"},     {-2.5, 0, "-3"},
        {7, 2, "7.00"},       {1234567.891, 1, "1234567.9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(encodeVectorValues(vectorOf({c.value}), 1, 1, c.precision), std::string("1 1\r\n") + c.text + "\r\n");
    }
}

TEST(VectorFile, RangeIsOrderedAndClipped) {
    const TVector<double> v = vectorOf({1, 2, 3, 4, 5});
    EXPECT_EQ(encodeVectorValues(v, 1, 0, 2), "1 1\r\n1.00\r\n");      // last 0: swapped, first raised to 1
    EXPECT_EQ(encodeVectorValues(v, 4, 2, 0), "2 4\r\n2\r\n3\r\n4\r\n"); // swapped
    // The last index is clipped to the vector's 5 elements.
    EXPECT_EQ(encodeVectorValues(v, 1, 9, 0), "1 5\r\n1\r\n2\r\n3\r\n4\r\n5\r\n");
    // A first index below 1 is raised to 1.
    EXPECT_EQ(encodeVectorValues(v, -3, 1, 0), "1 1\r\n1\r\n");
}

TEST(VectorFile, PrecisionOutsideItsRange) {
    const TVector<double> v = vectorOf({1.5});
    // A precision of -3 gives two decimals, and 25 gives twenty.
    EXPECT_EQ(encodeVectorValues(v, 1, 1, -3), "1 1\r\n1.50\r\n");
    EXPECT_EQ(encodeVectorValues(v, 1, 1, 25), "1 1\r\n1.50000000000000000000\r\n");
    // Scientific notation in fields of 13 and 26 characters.
    EXPECT_EQ(encodeVectorValues(v, 1, 1, -1), "1 1\r\n 1.500000E+00\r\n");
    // 5 bytes for "1 1\r\n", a 26-character field, and 2 for the CR LF.
    EXPECT_EQ(encodeVectorValues(v, 1, 1, -2).size(), 5u + 26u + 2u);
}

TEST(VectorFile, StoreOnFileReportsWhetherTheFileWasWritten) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("v.csv");
    // True once the file is written, with the same bytes as encodeVectorValues.
    EXPECT_TRUE(StoreOnFile(vectorOf({1, -2}), 1, 2, 2, path.toStdString()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("1 2\r\n1.00\r\n-2.00\r\n"));
    // The folder "none" does not exist and is not created, so nothing is written and the result is
    // false.
    EXPECT_FALSE(StoreOnFile(vectorOf({1}), 1, 1, 2, QDir(dir.path()).filePath("none/v.csv").toStdString()));
}
