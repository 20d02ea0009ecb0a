/*
 * Converts doubles and integers to and from text without depending on the C locale. FormatFloat
 * splits a picture into ';' sections and parses the chosen one into a Section. toDecimal turns the
 * value into 17 significant decimal digits, and roundFixed rounds that digit string, so ties are
 * decided on decimal digits rather than in binary. FloatToStr and FormatStreamReal print through
 * std::to_chars, which ignores the locale. The Try parsers check the grammar by hand and return
 * nothing on any mismatch, and StrToInt and StrToFloat turn that nothing into an EConvertError
 * that quotes the untrimmed text.
 */
#include "NumberFormat.h"

#include "Errors.h"

#include <cctype>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace platform {

void setProcessNumberFormat() { std::setlocale(LC_NUMERIC, "C"); }

namespace {

// Decimal digits of |value| with 17 significant digits: enough to hold a
// double exactly, so a later decimal rounding sees the true tie cases.
struct Decimal {
    std::string digits; // no leading zeros, at least one digit
    int exponent = 0;   // value = 0.d1d2d3... x 10^exponent
    bool negative = false;
};

// Prints |value| with 16 digits after the point, drops the point and adds one to the exponent to
// fit the 0.d1d2... form. For 2.5, "2.5000000000000000e+00" gives digits "25000000000000000" and
// exponent 1. Negative zero counts as not negative.
Decimal toDecimal(double value) {
    Decimal d;
    d.negative = std::signbit(value) && value != 0.0;
    double a = std::fabs(value);
    if (a == 0.0) {
        d.digits = "0";
        d.exponent = 1;
        return d;
    }
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 16);
    std::string s(buf, res.ptr);
    auto e = s.find('e');
    std::string mant = s.substr(0, e);
    int exp10 = std::atoi(s.c_str() + e + 1);
    for (char c : mant)
        if (c != '.') d.digits.push_back(c);
    d.exponent = exp10 + 1;
    return d;
}

// Rounds the decimal to `decimals` places after the point, half away from
// zero; returns the integer and fraction digit strings.
void roundFixed(const Decimal& d, int decimals, std::string& intPart, std::string& fracPart) {
    // Position of the last kept digit, counted in d.digits from 0.
    std::string all = d.digits;
    int point = d.exponent; // digits before the decimal point
    // Pad so that the digit string covers everything up to `decimals`.
    if (point < 1) {
        // Values below 1 get zeros in front so that an integer digit exists. For 0.05, digits
        // "50000000000000003" with exponent -1 become "0050000000000000003" with point 1.
        all.insert(0, static_cast<size_t>(1 - point), '0');
        point = 1;
    }
    int keep = point + decimals;
    if (static_cast<int>(all.size()) < keep + 1) all.append(static_cast<size_t>(keep + 1 - all.size()), '0');
    // Only the one digit after the last kept digit decides, and because the sign is handled
    // separately this rounds half away from zero. For 0.05 with one decimal, keep is 2 and all[2]
    // is '5', so "00" becomes "01", read as 0.1.
    bool roundUp = all[static_cast<size_t>(keep)] >= '5';
    all.resize(static_cast<size_t>(keep));
    if (roundUp) {
        int i = keep - 1;
        while (i >= 0) {
            if (all[static_cast<size_t>(i)] == '9') {
                all[static_cast<size_t>(i)] = '0';
                --i;
            } else {
                ++all[static_cast<size_t>(i)];
                break;
            }
        }
        // A carry through every digit adds a leading 1 and widens the integer part: 9.96 with one
        // decimal turns "99" into "00" and then "100" with point 2, which reads as 10.0.
        if (i < 0) {
            all.insert(all.begin(), '1');
            ++point;
        }
    }
    intPart = all.substr(0, static_cast<size_t>(point));
    fracPart = all.substr(static_cast<size_t>(point));
    size_t nz = intPart.find_first_not_of('0');
    // An all-zero integer part becomes empty; FormatFloat uses that empty string for its zero test
    // and for minInt padding.
    intPart = nz == std::string::npos ? std::string() : intPart.substr(nz);
}

// minInt counts the '0's before the point ('#' adds nothing). maxFrac counts every place after the
// point, and minFrac is the place of the last '0' there, so "0.0#0#" gives minFrac 3 and maxFrac
// 4.
struct Section {
    std::string prefix, suffix;
    int minInt = 0;
    int minFrac = 0, maxFrac = 0;
    bool hasPoint = false;
    bool thousands = false;
};

// Quoted text, up to the matching quote or to the end if unclosed, is literal. The first run of
// '0', '#', '.' and ',' is the number; text before it goes to prefix, and text after it goes to
// suffix, even later digit characters. For "#,##0.00 kg" this gives thousands, minInt 1, two
// fraction places and suffix " kg".
Section parseSection(std::string_view pic) {
    Section s;
    bool inNumber = false, afterNumber = false, afterPoint = false;
    for (size_t i = 0; i < pic.size(); ++i) {
        char c = pic[i];
        if (c == '"' || c == '\'') {
            size_t j = pic.find(c, i + 1);
            if (j == std::string_view::npos) j = pic.size();
            std::string lit(pic.substr(i + 1, j - i - 1));
            (inNumber || afterNumber ? s.suffix : s.prefix) += lit;
            if (inNumber) { inNumber = false; afterNumber = true; }
            i = j;
            continue;
        }
        bool numberChar = c == '0' || c == '#' || c == '.' || c == ',';
        if (numberChar && !afterNumber) {
            inNumber = true;
            if (c == '.') {
                if (!s.hasPoint) s.hasPoint = true;
                afterPoint = true;
            } else if (c == ',') {
                if (!afterPoint) s.thousands = true;
            } else if (afterPoint) {
                ++s.maxFrac;
                if (c == '0') s.minFrac = s.maxFrac;
            } else if (c == '0') {
                ++s.minInt;
            }
            continue;
        }
        if (inNumber) { inNumber = false; afterNumber = true; }
        (afterNumber ? s.suffix : s.prefix).push_back(c);
    }
    return s;
}

// A ';' inside quotes does not split. There is always at least one section.
std::vector<std::string_view> splitSections(std::string_view pic) {
    std::vector<std::string_view> out;
    size_t start = 0;
    char quote = 0;
    for (size_t i = 0; i < pic.size(); ++i) {
        char c = pic[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';') {
            out.push_back(pic.substr(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(pic.substr(start));
    return out;
}

// Inserts a comma wherever a positive multiple of three digits remains to the right: "1234567"
// becomes "1,234,567".
std::string groupThousands(const std::string& digits) {
    std::string out;
    int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        out.push_back(digits[static_cast<size_t>(i)]);
        int left = n - 1 - i;
        if (left > 0 && left % 3 == 0) out.push_back(',');
    }
    return out;
}

std::string trimView(std::string_view t, bool leading, bool trailing) {
    size_t b = 0, e = t.size();
    if (leading)
        while (b < e && static_cast<unsigned char>(t[b]) <= ' ') ++b;
    if (trailing)
        while (e > b && static_cast<unsigned char>(t[e - 1]) <= ' ') --e;
    return std::string(t.substr(b, e - b));
}

} // namespace

// The negative section prints no minus sign of its own. For -1234.5 under "#,##0.00;(#,##0.00)",
// the second section gives "(1,234.50)". The zero section is chosen from the rounded result, so
// -0.001 under "0.00;(0.00);zero" prints "zero".
std::string FormatFloat(std::string_view picture, double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    auto sections = splitSections(picture);
    Section sec = parseSection(sections[0]);
    bool useNegSection = value < 0 && sections.size() > 1 && !sections[1].empty();
    if (useNegSection) sec = parseSection(sections[1]);

    Decimal d = toDecimal(value);
    std::string intPart, fracPart;
    roundFixed(d, sec.maxFrac, intPart, fracPart);
    // Zeros beyond minFrac are dropped: under "0.0#", 2.50 prints "2.5" and 2.00 prints "2.0".
    while (static_cast<int>(fracPart.size()) > sec.minFrac && !fracPart.empty() && fracPart.back() == '0')
        fracPart.pop_back();
    // A value that rounds to zero loses its minus sign: -0.001 under "0.00" prints "0.00".
    bool isZero = intPart.empty() && fracPart.find_first_not_of('0') == std::string::npos;
    if (isZero && sections.size() > 2 && !sections[2].empty()) {
        sec = parseSection(sections[2]);
        roundFixed(toDecimal(0.0), sec.maxFrac, intPart, fracPart);
        while (static_cast<int>(fracPart.size()) > sec.minFrac && !fracPart.empty() && fracPart.back() == '0')
            fracPart.pop_back();
        useNegSection = false;
    }
    // With only '#' before the point there is no leading zero: 0.5 under "#.#" prints ".5".
    if (static_cast<int>(intPart.size()) < sec.minInt)
        intPart.insert(0, static_cast<size_t>(sec.minInt) - intPart.size(), '0');
    if (sec.thousands) intPart = groupThousands(intPart);

    std::string out;
    if (d.negative && !useNegSection && !isZero) out.push_back('-');
    out += sec.prefix;
    out += intPart;
    if (!fracPart.empty()) {
        out.push_back('.');
        out += fracPart;
    }
    // With no prefix and no digits left, as for 0.3 under "#", a single 0 is printed.
    if (out.empty() || out == "-" ) out += "0";
    out += sec.suffix;
    return out;
}

// Rounds to 15 significant digits and strips trailing zeros. An exponent of 15 or more, or a
// magnitude below 0.00001, gives a bare "E" exponent ("1E-7", "1.5E15"). Otherwise the number is
// written in plain digits: 1200 has mantissa "12", padded to "1200", and 0.000012 becomes "0.0000"
// followed by "12".
std::string FloatToStr(double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    if (value == 0.0) return "0";
    // 15 significant digits, then the shortest text of that rounded value.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    std::string s(buf, r.ptr);
    auto e = s.find('e');
    int exp10 = std::atoi(s.c_str() + e + 1);
    std::string mant;
    bool neg = s[0] == '-';
    for (char c : s.substr(neg ? 1 : 0, e - (neg ? 1 : 0)))
        if (c != '.') mant.push_back(c);
    while (mant.size() > 1 && mant.back() == '0') mant.pop_back();
    std::string out = neg ? "-" : "";
    double a = std::fabs(value);
    if (exp10 >= 15 || a < 0.00001) {
        out += mant.substr(0, 1);
        if (mant.size() > 1) out += "." + mant.substr(1);
        out += "E";
        out += exp10 < 0 ? "-" : "";
        out += std::to_string(std::abs(exp10));
        return out;
    }
    if (exp10 >= 0) {
        std::string ip = mant.substr(0, std::min<size_t>(mant.size(), static_cast<size_t>(exp10) + 1));
        if (ip.size() < static_cast<size_t>(exp10) + 1) ip.append(static_cast<size_t>(exp10) + 1 - ip.size(), '0');
        out += ip;
        if (mant.size() > static_cast<size_t>(exp10) + 1) out += "." + mant.substr(static_cast<size_t>(exp10) + 1);
    } else {
        out += "0.";
        out.append(static_cast<size_t>(-exp10 - 1), '0');
        out += mant;
    }
    return out;
}

std::string FormatStreamReal(double value) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 6);
    return std::string(buf, r.ptr);
}

std::string IntToStr(long long value) { return std::to_string(value); }

// Only leading blanks are trimmed, so "12 " fails on the space. After an optional sign, "$" or
// "0x" selects hex, and a prefix with no digits after it fails.
std::optional<int32_t> TryStrToInt(std::string_view text) {
    std::string t = trimView(text, true, false);
    if (t.empty()) return std::nullopt;
    size_t i = 0;
    bool neg = false;
    if (t[i] == '+' || t[i] == '-') {
        neg = t[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < t.size() && t[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= t.size()) return std::nullopt;
    long long v = 0;
    for (; i < t.size(); ++i) {
        char c = t[i];
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return std::nullopt;
        v = v * base + digit;
        // Stopping just above 2^32 keeps v from overflowing however many digits follow; every
        // value past this bound is out of range anyway.
        if (v > 0x100000000LL) return std::nullopt;
    }
    if (base == 16 && v <= 0xFFFFFFFFLL) {
        // Hex texts give the 32-bit pattern, as the class library does.
        // The sign negates that pattern in 32 bits, so "-$80000000" is
        // -2147483648 and "-$FFFFFFFF" is 1.
        uint32_t bits = static_cast<uint32_t>(v);
        if (neg) bits = 0u - bits;
        return static_cast<int32_t>(bits);
    }
    if (neg) v = -v;
    // "-2147483648" passes; "2147483648" fails, and so does hex 0x100000000.
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(v);
}

int32_t StrToInt(std::string_view text) {
    if (auto v = TryStrToInt(text)) return *v;
    throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}

// Both ends are trimmed. At least one digit must appear before or after the point, so "5." and
// ".5" pass, while ".", "inf" and "1e" fail.
std::optional<double> TryStrToFloat(std::string_view text) {
    std::string t = trimView(text, true, true);
    if (t.empty()) return std::nullopt;
    // Accept: [sign] digits [. digits] [(e|E) [sign] digits], at least one digit.
    size_t i = 0;
    if (t[i] == '+' || t[i] == '-') ++i;
    size_t digits = 0;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) { ++i; ++digits; }
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) { ++i; ++digits; }
    }
    if (digits == 0) return std::nullopt;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        size_t ed = 0;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) { ++i; ++ed; }
        if (ed == 0) return std::nullopt;
    }
    if (i != t.size()) return std::nullopt;
    const char* b = t.c_str();
    // from_chars does not accept a leading '+'.
    if (*b == '+') ++b;
    double v = 0;
    auto r = std::from_chars(b, t.c_str() + t.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        // Underflow gives 0, overflow is not a valid value.
        if (std::strtod(t.c_str(), nullptr) == 0.0) return 0.0;
        return std::nullopt;
    }
    if (r.ec != std::errc() || r.ptr != t.c_str() + t.size()) return std::nullopt;
    return v;
}

double StrToFloat(std::string_view text) {
    if (auto v = TryStrToFloat(text)) return *v;
    throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
}

} // namespace platform
