/*
 * Converts points, sizes and rectangles to and from text. Reading splits the text into a flat list
 * of numbers and checks only how many there are, so braces merely separate and "1,2" reads like
 * "{1,2}". Both directions use the classic locale, which keeps the decimal point a dot whatever
 * the user's settings.
 */
#include "engine/math/geometry_text.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace engine {
namespace {

// The numbers of a text such as "{{1,2},{3,4}}", read without the locale.
std::vector<float> numbersIn(const std::string& text) {
    std::vector<float> numbers;
    std::string token;
    auto flush = [&] {
        // Neighbouring separators such as "},{" yield no number between them.
        if (token.empty()) return;
        std::istringstream in(token);
        in.imbue(std::locale::classic());
        float value = 0;
        in >> value;
        // An unreadable token still counts, as 0: "{?,2}" gives (0,2), not a zero point.
        numbers.push_back(in.fail() ? 0.0f : value);
        token.clear();
    };
    for (char c : text) {
        if (c == '{' || c == '}' || c == ',' || c == ' ') {
            flush();
        } else {
            token += c;
        }
    }
    // Text may end without a separator.
    flush();
    return numbers;
}

// Streams print six significant digits by default, so 1234567 becomes 1.23457e+06.
std::string number(float value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

}  // namespace

Vec2 pointFromString(const std::string& text) {
    auto n = numbersIn(text);
    return n.size() == 2 ? Vec2(n[0], n[1]) : Vec2();
}

Size sizeFromString(const std::string& text) {
    auto n = numbersIn(text);
    return n.size() == 2 ? Size(n[0], n[1]) : Size();
}

Rect rectFromString(const std::string& text) {
    auto n = numbersIn(text);
    return n.size() == 4 ? Rect(n[0], n[1], n[2], n[3]) : Rect();
}

std::string toString(const Vec2& p) {
    return "{" + number(p.x) + "," + number(p.y) + "}";
}
std::string toString(const Size& s) {
    return "{" + number(s.width) + "," + number(s.height) + "}";
}
std::string toString(const Rect& r) {
    return "{" + toString(r.origin) + "," + toString(r.size) + "}";
}

}  // namespace engine
