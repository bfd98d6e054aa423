#include "engine/decimal.h"

#include <array>
#include <cstddef>
#include <iterator>
#include <limits>
#include <system_error>

#include "engine/decimal_view.h"
#include "engine/double_chars.h"

namespace velmora {

namespace {

constexpr Wide kExactPowers = std::size(kPowersOfTen) - 1;

void SetInteger(DecimalView& number) {
    if (number.Length() > 19) return;
    std::uint64_t value = 0;
    for (const char c : number.head) value = value * 10 + static_cast<unsigned>(c - '0');
    for (const char c : number.tail) value = value * 10 + static_cast<unsigned>(c - '0');
    number.integer = value;
}

}  // namespace

DecimalView Scan(std::string_view text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end && *p == ' ') ++p;
    DecimalView number;
    number.negative = p != end && *p == '-';
    if (number.negative) ++p;

    // The digits are taken into an integer as they are passed (wrapping around harmlessly when
    // there are too many), so that a short number needs no second pass; a digit is a character
    // from '0' to '9', whose distance from '0' is at most 9 unsigned.
    std::uint64_t value = 0;
    const auto digits = [&] {
        for (; p != end; ++p) {
            const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
            if (digit > 9) break;
            value = value * 10 + digit;
        }
    };
    const char* const intBegin = p;
    digits();
    const char* const intEnd = p;
    const char* fracBegin = p;
    if (p != end && *p == '.') {
        fracBegin = ++p;
        digits();
    }
    const char* const fracEnd = p;
    // No digit at all reads as zero, and so does a minus sign alone.
    if (intBegin == intEnd && fracBegin == fracEnd) return {};

    return ViewOfDigits(
        number.negative, std::string_view(intBegin, static_cast<std::size_t>(intEnd - intBegin)),
        std::string_view(fracBegin, static_cast<std::size_t>(fracEnd - fracBegin)), value);
}

DecimalView ViewOfDigits(bool negative, std::string_view whole, std::string_view fraction,
                         std::uint64_t wrapped) {
    DecimalView number{.negative = negative};
    const char* const intBegin = whole.data();
    const char* const intEnd = intBegin + whole.size();
    const char* const fracBegin = fraction.data();
    const char* const fracEnd = fracBegin + fraction.size();
    // The digits run from the first non-zero one to the last, skipping the point; the zeros after
    // the last one go into the exponent, so that equal numbers read alike.
    const char* first = intBegin;
    while (first != intEnd && *first == '0') ++first;
    const bool wholeIsZero = first == intEnd;
    if (wholeIsZero) {
        first = fracBegin;
        while (first != fracEnd && *first == '0') ++first;
        if (first == fracEnd) return {.negative = number.negative};
    }
    const char* last = fracEnd;
    while (last != fracBegin && last[-1] == '0') --last;
    std::ptrdiff_t trailing = fracEnd - last;
    if (last == fracBegin) {
        last = intEnd;
        while (last[-1] == '0') --last;
        number.head = std::string_view(first, static_cast<std::size_t>(last - first));
        number.exponent = intEnd - last;
        trailing += intEnd - last;
    } else {
        if (wholeIsZero) {
            number.head = std::string_view(first, static_cast<std::size_t>(last - first));
        } else {
            number.head = std::string_view(first, static_cast<std::size_t>(intEnd - first));
            number.tail = std::string_view(fracBegin, static_cast<std::size_t>(last - fracBegin));
        }
        number.exponent = -(last - fracBegin);
    }
    if (number.Length() + static_cast<std::size_t>(trailing) <= 19) {
        number.integer = wrapped / kPowersOfTenInteger[static_cast<std::size_t>(trailing)];
    } else {
        SetInteger(number);
    }
    return number;
}

DecimalView View(const Decimal& number) {
    DecimalView view;
    view.negative = number.negative;
    view.exponent = number.exponent;
    std::string_view digits = number.digits;
    // The readers leave no zeros at either end; only a Decimal built otherwise needs trimming.
    if (digits.empty() || digits.front() == '0' || digits.back() == '0') {
        const std::size_t first = digits.find_first_not_of('0');
        if (first == std::string_view::npos) return {.negative = number.negative};
        digits.remove_prefix(first);
        const std::size_t last = digits.find_last_not_of('0');
        view.exponent += static_cast<Wide>(digits.size() - 1 - last);
        digits = digits.substr(0, last + 1);
    }
    view.head = digits;
    SetInteger(view);
    return view;
}

double ToDouble(const DecimalView& number) {
    if (number.Length() == 0) return number.negative ? -0.0 : 0.0;
    double value = 0.0;
    const Wide exponent = number.exponent;
    const auto size = static_cast<Wide>(number.Length());
    // One unsigned comparison covers -22 <= exponent <= 22.
    if (size <= 15 && static_cast<UnsignedWide>(exponent + kExactPowers) <= 2 * kExactPowers) {
        // The digits as an integer and the power of ten are both exact, so one multiplication or
        // division rounds correctly (Clinger's fast path).
        const auto m = static_cast<double>(static_cast<std::int64_t>(number.integer));
        const auto e = static_cast<int>(exponent);
        value = e < 0 ? m / kPowersOfTen[-e] : m * kPowersOfTen[e];
    } else if (size + exponent > 400) {
        // Far beyond the doubles' range either way, whatever the digits.
        value = std::numeric_limits<double>::max();
    } else if (size + exponent < -400) {
        value = 0.0;
    } else {
        const std::string text =
            number.Digits() + "e" + std::to_string(static_cast<std::int64_t>(exponent));
        const auto [end, ec] = ReadDouble(text.data(), text.data() + text.size(), value,
                                          std::chars_format::scientific);
        if (ec == std::errc::result_out_of_range) {
            value = size + exponent > 0 ? std::numeric_limits<double>::max() : 0.0;
        }
    }
    return number.negative ? -value : value;
}

Decimal ReadDecimal(std::string_view text) {
    const DecimalView view = Scan(text);
    Decimal number;
    number.negative = view.negative;
    if (view.Length() == 0) return number;
    number.digits.reserve(view.Length());
    number.digits.append(view.head);
    number.digits.append(view.tail);
    number.exponent = static_cast<std::int64_t>(view.exponent);
    return number;
}

double ToDouble(const Decimal& number) {
    return ToDouble(View(number));
}

}  // namespace velmora
