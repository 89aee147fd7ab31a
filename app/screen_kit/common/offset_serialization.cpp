/*
 * Writes a position as JSON and reads it back strictly. Both directions rest on one rule: a
 * coordinate is a real number, with a fraction or an exponent. numberText() gives finite values
 * that form, and fromJson() refuses an integer such as 1.
 */
#include "offset_serialization.h"

#include <charconv>
#include <cmath>
#include <json/json_reader.h>
#include <nlohmann/json.hpp>

namespace diary {

QString OffsetSerialization::numberText(double value) {
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Negative zero compares equal to zero, so only the sign bit can tell which text to write.
    if (value == 0)
        return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    // The shortest digits, then laid out as fixed point from 1e-6 up to 1e21, else with an exponent.
    char buffer[64];
    // Without a precision, to_chars gives the fewest digits that read back as the same value. For
    // 1234.5 that is 1.2345e+03, taken apart below into the digits 12345 and the exponent 3.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string sci(buffer, result.ptr);
    const auto e = sci.find('e');
    std::string mantissa = sci.substr(0, e);
    const int exponent = std::stoi(sci.substr(e + 1));
    const bool negative = mantissa[0] == '-';
    if (negative)
        mantissa.erase(0, 1);
    std::string digits;
    for (char c : mantissa)
        if (c != '.')
            digits += c;

    std::string out;
    if (exponent >= -6 && exponent < 21) {
        if (exponent < 0) {
            // 0.05 has digit 5 and exponent -2, so one zero goes in between: 0.05.
            out = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        } else if (static_cast<int>(digits.size()) <= exponent + 1) {
            // 100 has the single digit 1 and exponent 2: two zeros are added, then .0 to keep it a
            // real number, giving 100.0.
            out = digits +
                  std::string(static_cast<std::size_t>(exponent + 1 - static_cast<int>(digits.size())), '0') +
                  ".0";
        } else {
            // The point falls inside the digits: 12345 with exponent 3 splits after four digits
            // into 1234.5.
            out = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                  digits.substr(static_cast<std::size_t>(exponent + 1));
        }
    } else {
        out = digits.substr(0, 1);
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        out += exponent < 0 ? "e-" : "e+";
        // Written from the integer, so the exponent loses its padding zero: 1.5e-07 becomes
        // 1.5e-7.
        out += std::to_string(std::abs(exponent));
    }
    return QString::fromStdString((negative ? "-" : "") + out);
}

QString OffsetSerialization::toJson(QPointF offset) {
    return QStringLiteral("{\"dx\": ") + numberText(offset.x()) + QStringLiteral(", \"dy\": ") +
           numberText(offset.y()) + QStringLiteral("}");
}

QPointF OffsetSerialization::fromJson(const QString& text) {
    nlohmann::ordered_json json;
    try {
        json = platform::readJson(text.toUtf8());
    } catch (const platform::JsonError& e) {
        throw OffsetFormatError(std::string("Not a position: ") + e.what());
    }
    auto coordinate = [&](const char* key) {
        // The key is tested before json[key] is used, because that operator would insert a null
        // for a missing key.
        if (!json.is_object() || !json.contains(key) || !json[key].is_number_float())
            throw OffsetFormatError(std::string("The position's ") + key + " is not a real number");
        return json[key].get<double>();
    };
    // Read one after the other, so when both coordinates are bad the error names dx.
    const double dx = coordinate("dx");
    const double dy = coordinate("dy");
    return {dx, dy};
}

} // namespace diary
