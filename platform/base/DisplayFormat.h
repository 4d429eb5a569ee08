#pragma once

#include "base/DateTime.h"

#include <string>
#include <string_view>
#include <vector>

namespace base {

// The one display format of the system: what db::Field's display text, the grids and their
// footers, the data-aware controls, the listings and the reports write. A mask is read once and
// applied to many values.
// Numbers follow the suite's float masks: up to three sections "positive;negative;zero"; '0' a
// digit always shown, '#' a digit shown when significant, '.' the decimal point, ',' anywhere in
// the integer part asks for thousands groups; other characters and quoted texts are kept
// ("Total:,0", " ,0.00;- ,0.00"). A negative value in a mask with a negative section is written
// without its sign. Dates take d, dd, m, mm, yyyy, yy, h, hh, n, nn, s, ss ("mm" after an hour is
// minutes). The output always uses the decimal comma and '.' between groups, never the locale.
class DisplayFormat {
public:
    DisplayFormat() = default;
    explicit DisplayFormat(std::string_view mask);

    const std::string& mask() const { return mask_; }
    bool empty() const { return mask_.empty(); }

    // An empty mask writes the plain decimal form ("1234,5").
    std::string number(double value) const;
    // An empty mask writes "dd/mm/yyyy", with " hh:mm:ss" when the time is not midnight.
    std::string date(const base::DateTime& value) const;

    // The decimals the positive section always shows (what a spreadsheet cell format keeps);
    // -1 when the mask sets none.
    int fixedDecimals() const;
    bool hasTimeParts() const;

private:
    struct Section {
        std::string prefix;
        std::string suffix;
        int integerZeros = 0;
        int fixedDecimals = 0;
        int optionalDecimals = 0;
        bool groups = false;
        bool hasDigits = false;
    };
    static Section parseSection(std::string_view text);
    static std::string apply(const Section& s, double magnitude);

    std::string mask_;
    std::vector<Section> sections_;
};

} // namespace base
