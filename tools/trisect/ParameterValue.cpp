/*
 * Sets a plug-in parameter from the text of a --set assignment, in the parameter's own units where
 * that is possible. applySet splits the text, resolveParameter finds the index, and Setter::run
 * tries in turn an @ value, the plug-in's own reading of the text, a halving search for a number
 * and a scan for a matching display text. Ranges are learnt by setting the parameter to its ends
 * and reading the display, always under a Probe that puts the values back. The value chosen is
 * therefore set only after the Probe has gone out of scope.
 */
#include "tools/trisect/ParameterValue.h"

#include "tools/trisect/Cli.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace cli {

namespace {

std::string trim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

std::string lower(std::string s)
{
    // tolower is undefined for negative values, which the bytes of UTF-8 text can be where char is
    // signed; hence the cast.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Numbers convert only within one kind. Thousand is the bare "k", a multiplier that fits any
// parameter.
enum class Kind { Frequency, Time, Level, Percent, Ratio, Thousand };

struct Unit {
    const char* name; // lower case
    Kind kind;
    double scale; // of the kind's base unit (Hz, s, dB, %)
};

// unitNamed lowers the text and compares whole names, so entries must be in lower case and their
// order does not matter.
const Unit kUnits[] = {
    {"hz", Kind::Frequency, 1.0}, {"khz", Kind::Frequency, 1e3},   {"s", Kind::Time, 1.0},
    {"sec", Kind::Time, 1.0},     {"ms", Kind::Time, 1e-3},        {"msec", Kind::Time, 1e-3},
    {"us", Kind::Time, 1e-6},     {"\xc2\xb5s", Kind::Time, 1e-6}, {"db", Kind::Level, 1.0},
    {"dbfs", Kind::Level, 1.0},   {"%", Kind::Percent, 1.0},       {":1", Kind::Ratio, 1.0},
    {"k", Kind::Thousand, 1e3},
};

// Answers a pointer into the static table, or null for an unknown or empty unit.
const Unit* unitNamed(const std::string& text)
{
    const std::string t = lower(trim(text));
    for (const auto& u : kUnits)
        if (t == u.name)
            return &u;
    return nullptr;
}

const char* kindText(Kind k)
{
    switch (k) {
    case Kind::Frequency:
        return "a frequency";
    case Kind::Time:
        return "a time";
    case Kind::Level:
        return "a level";
    case Kind::Percent:
        return "a percentage";
    case Kind::Ratio:
        return "a ratio";
    default:
        return "a number";
    }
}

// What the plug-in shows for a parameter: its display text and, when that is
// a number, the number in the parameter's unit.
struct Shown {
    std::string text;
    bool numeric = false;
    double value = 0.0;
    // Half of the last decimal place shown, in the parameter's unit: 0.005 for "0.50".
    double halfStep = 0.0;
};

// Close enough that the display cannot tell the two apart.
bool sameNumber(double wanted, const Shown& s)
{
    if (!s.numeric)
        return false;
    // The difference of two equal infinities is not a number, so infinities are compared directly.
    if (std::isinf(wanted) || std::isinf(s.value))
        return wanted == s.value;
    // A display of "0.50" stands for 0.504 but not for 0.506. The small extra terms absorb
    // floating-point rounding at the edge of the step.
    return std::fabs(wanted - s.value) <= s.halfStep * (1.0 + 1e-6) + 1e-9 * std::fabs(s.value);
}

std::string numberText(double v)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

std::string listed(const std::vector<std::string>& items, const char* last)
{
    std::string s;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Only the last item gets the word before it: three items give "a, b or c", two give "a or
        // b".
        if (i > 0)
            s += i + 1 == items.size() ? std::string(" ") + last + " " : std::string(", ");
        s += items[i];
    }
    return s;
}

// Parameters set while the host looks at what the plug-in shows are put
// back as they were (a plug-in may move others along with one), and the host
// events that caused are dropped.
class Probe {
public:
    // Saves the value of every parameter, not only the one being probed, and notes whether events
    // were waiting already.
    explicit Probe(host::Plugin& p) : p_(p), hadEvents_(!p.events().empty())
    {
        for (int i = 0; i < p.numParams(); ++i)
            saved_.push_back(p.getParameter(i));
    }
    ~Probe()
    {
        // Putting one parameter back may move another, so the values are checked again, up to
        // three times. The limit ends the loop for a plug-in whose parameters never settle.
        for (int pass = 0; pass < 3; ++pass) {
            bool changed = false;
            for (int i = 0; i < p_.numParams(); ++i)
                if (p_.getParameter(i) != saved_[static_cast<std::size_t>(i)]) {
                    p_.setParameter(i, saved_[static_cast<std::size_t>(i)]);
                    changed = true;
                }
            if (!changed)
                break;
        }
        // Events that were waiting before the probe must not be lost, so the queue is cleared only
        // if it was empty then.
        if (!hadEvents_)
            p_.clearEvents();
    }
    // A copy would put the values back a second time, at a moment nobody expects.
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

private:
    host::Plugin& p_;
    bool hadEvents_;
    std::vector<float> saved_;
};

// What the parameter shows at @0 and @1.
struct Range {
    Shown atZero, atOne;
    bool known() const { return atZero.numeric && atOne.numeric; }
    // Compares the texts, so it also holds for displays that are not numbers.
    bool flat() const { return atZero.text == atOne.text; }
    // Means something only when known() holds, and so do low() and high(). A display going from
    // 100 at @0 to 0 at @1 falls, and its low end is then atOne.
    bool rising() const { return atOne.value >= atZero.value; }
    const Shown& low() const { return rising() ? atZero : atOne; }
    const Shown& high() const { return rising() ? atOne : atZero; }
};

// Handles one assignment: the constructor finds the parameter's unit, and run() sets the value or
// throws CliError. It holds a reference to the plug-in, which must outlive it.
class Setter {
public:
    Setter(host::Plugin& p, int index, const std::string& assignment, const std::string& asked,
           const SetOptions& options)
        : p_(p), index_(index), assignment_(assignment), asked_(trim(asked)), options_(options)
    {
        // The label comes first; without one, the unit is read off the current display, so "440
        // Hz" gives "Hz". Messages must then not add the unit a second time.
        const std::string label = trim(p.parameterLabel(index));
        if (!label.empty()) {
            unit_ = label;
        } else if (WrittenNumber n; readWrittenNumber(p.parameterDisplay(index), n)) {
            unit_ = n.unit;
            unitInDisplay_ = true;
        }
    }

    void run()
    {
        if (asked_.empty())
            throw bad("no value given (" + forms() + ")");
        if (asked_[0] == '@') {
            setNormalized();
            return;
        }
        WrittenNumber n;
        numeric_ = readWrittenNumber(asked_, n);
        std::string sent = asked_;
        if (numeric_) {
            std::string why;
            // Converted before the plug-in sees the text, so a unit of the wrong kind is refused
            // without touching the parameter.
            if (!convertUnit(n.value, n.unit, unit_, target_, why))
                throw bad(why);
            converted_ = !n.unit.empty() && lower(n.unit) != lower(unit_);
            // A plug-in may not read a foreign unit, so "2 kHz" for a parameter in Hz is sent as
            // "2000". Otherwise the text goes out as the user wrote it.
            if (converted_)
                sent = numberText(target_);
        }
        // That the plug-in accepts the text does not prove that it took the number, so the display
        // is read back and compared.
        if (p_.string2parameter(index_, sent)) {
            const Shown now = shown();
            if (!numeric_ || !now.numeric || sameNumber(target_, now)) {
                done("read by the plug-in");
                return;
            }
            // The plug-in reads the number but shows another: outside its range,
            // or its own step.
            const Range r = range();
            if (r.known() && outside(r)) {
                outOfRange(r);
                return;
            }
            if (!r.known())
                warn("--set " + assignment_ + ": parameter " + title() + " shows " + withUnit(now.text) +
                     "; its range cannot be known from what it shows (" + endsText(r) + ")");
            done("read by the plug-in");
            return;
        }
        // From here on the plug-in has not read the text, and the value must be found through the
        // display.
        const Range r = range();
        if (numeric_ && r.known()) {
            if (r.flat())
                throw bad("the plug-in does not read it, and the parameter shows " + withUnit(r.atZero.text) +
                          " whatever it is set to");
            if (outside(r)) {
                outOfRange(r);
                return;
            }
            findNumber(r);
            return;
        }
        // Also reached with a number when the ends of the range do not both show numbers, as a
        // list of choices may mix the two.
        findText(r);
    }

private:
    std::string title() const { return std::to_string(index_) + " '" + trim(p_.parameterName(index_)) + "'"; }

    std::string normalizedForm() const { return "--set " + std::to_string(index_) + "=@0.5"; }

    std::string forms() const
    {
        return "a value in the parameter's units, or a normalized host value such as " + normalizedForm();
    }

    CliError bad(const std::string& why) const
    {
        return CliError("bad value '" + asked_ + "' for parameter " + title() + ": " + why);
    }

    // A display text with the parameter's unit after it, unless the display
    // carries it already.
    std::string withUnit(const std::string& text) const
    {
        return unit_.empty() || unitInDisplay_ ? text : text + " " + unit_;
    }

    Shown read(const std::string& text) const
    {
        Shown s;
        s.text = trim(text);
        WrittenNumber n;
        if (!readWrittenNumber(s.text, n))
            return s;
        // A display in another unit of the parameter's kind ("1.2 kHz" for Hz)
        // is read in the parameter's.
        std::string why;
        // Converting 1.0 gives the factor for both the value and its half step: "1.2 kHz" for a
        // parameter in Hz becomes 1200 with a half step of 50.
        double scale = 1.0;
        // With a unit that cannot be converted the display counts as text only; the number must
        // not be compared in the wrong unit.
        if (!n.unit.empty() && !convertUnit(1.0, n.unit, unit_, scale, why))
            return s;
        s.numeric = true;
        s.value = n.value * scale;
        s.halfStep = n.halfStep * scale;
        return s;
    }

    Shown shown() const { return read(p_.parameterDisplay(index_)); }

    // Leaves the parameter at x, so callers hold a Probe while they use it.
    Shown shownAt(double x)
    {
        p_.setParameter(index_, static_cast<float>(x));
        return shown();
    }

    Range range()
    {
        const Probe probe(p_);
        Range r;
        r.atZero = shownAt(0.0);
        r.atOne = shownAt(1.0);
        return r;
    }

    std::string rangeText(const Range& r) const { return r.low().text + " to " + withUnit(r.high().text); }

    std::string endsText(const Range& r) const
    {
        return "'" + r.atZero.text + "' at @0, '" + r.atOne.text + "' at @1";
    }

    bool outside(const Range& r) const
    {
        // A number that the end's display cannot tell from the end itself is still inside: with an
        // end shown as "20000", 20000.3 is accepted.
        return (target_ < r.low().value && !sameNumber(target_, r.low())) ||
               (target_ > r.high().value && !sameNumber(target_, r.high()));
    }

    void outOfRange(const Range& r)
    {
        const bool below = target_ < r.low().value;
        const std::string where = converted_ ? numberText(target_) + " " + unit_ + " is outside" : "outside";
        if (!options_.clamp)
            throw bad(where + " the range it takes now, " + rangeText(r) +
                      " (--clamp sets the nearest end; " + normalizedForm() + " is a normalized host value)");
        // Picks the end nearest to the number on falling displays too. Too high a number on a
        // falling display has both sides false, which are equal, and so gives @0, where the
        // highest value is.
        const bool zero = below == r.rising();
        const Shown& end = zero ? r.atZero : r.atOne;
        p_.setParameter(index_, zero ? 0.0f : 1.0f);
        warn("--set " + assignment_ + " is " + (below ? "below" : "above") + " the range of parameter " +
             title() + ", " + rangeText(r) + "; set " + withUnit(end.text));
        done("clamped");
    }

    void setNormalized()
    {
        double v = 0.0;
        if (!readDecimal(asked_.substr(1), v))
            throw bad("@ takes a normalized host value from 0 to 1, e.g. " + normalizedForm());
        if (v < 0.0 || v > 1.0) {
            if (!options_.clamp)
                throw bad("normalized host values go from @0 to @1 (--clamp sets the nearest end)");
            v = std::clamp(v, 0.0, 1.0);
            warn("--set " + assignment_ + " is outside @0 to @1; set @" + numberText(v));
        }
        p_.setParameter(index_, static_cast<float>(v));
        done("a normalized host value");
    }

    // The value whose display shows the number asked for: the middle of the
    // values that show it, found by halving on a display that rises (or
    // falls) steadily from @0 to @1.
    void findNumber(const Range& r)
    {
        // Negative means not found yet. The ends are tried first, so that a number shown there
        // gets exactly 0 or 1 and not a value close by.
        double x = -1.0;
        if (sameNumber(target_, r.atZero))
            x = 0.0;
        else if (sameNumber(target_, r.atOne))
            x = 1.0;
        Shown under, over;
        if (x < 0.0) {
            // Puts the parameters back at the end of this block, and also when notSteady is thrown
            // out of it.
            const Probe probe(p_);
            // Turns a falling display into a rising one for the comparisons, so a single search
            // serves both.
            const double sign = r.rising() ? 1.0 : -1.0;
            auto atLeast = [&](double at) {
                const Shown s = shownAt(at);
                if (!s.numeric)
                    throw notSteady(s, at);
                return sign * s.value >= sign * target_ || sameNumber(target_, s);
            };
            auto atMost = [&](double at) {
                const Shown s = shownAt(at);
                if (!s.numeric)
                    throw notSteady(s, at);
                return sign * s.value <= sign * target_ || sameNumber(target_, s);
            };
            double lo = 0.0, hi = 1.0;
            // Each pass halves the interval, so the width of 1e-9 is reached after 30 passes and
            // 40 is only an upper limit.
            for (int i = 0; i < 40 && hi - lo > 1e-9; ++i) {
                const double mid = 0.5 * (lo + hi);
                (atLeast(mid) ? hi : lo) = mid;
            }
            // The lowest position found whose display has reached the number; the second search
            // finds the highest that has not passed it.
            const double first = hi;
            lo = 0.0;
            hi = 1.0;
            for (int i = 0; i < 40 && hi - lo > 1e-9; ++i) {
                const double mid = 0.5 * (lo + hi);
                (atMost(mid) ? lo : hi) = mid;
            }
            const double last = lo;
            // If a display shows 10 times x rounded to a whole number, 3 appears from about 0.25
            // to 0.35 and x becomes 0.30. The middle stays clear of both edges, where rounding to
            // float could show a neighbour.
            if (first <= last) {
                x = 0.5 * (first + last);
                // Halving relies on a steady display, so the result is checked before it is used.
                if (const Shown s = shownAt(x); !sameNumber(target_, s))
                    throw notSteady(s, x);
            } else {
                // The two searches crossed, so the display jumps over the number. With steps of 2
                // and 3 asked for, these are the texts 2 and 4.
                under = shownAt(last);
                over = shownAt(first);
            }
        }
        if (x < 0.0)
            throw bad("no value of the parameter shows it; the nearest show " + withUnit(under.text) +
                      " and " + withUnit(over.text));
        p_.setParameter(index_, static_cast<float>(x));
        done("found at @" + numberText(x));
    }

    CliError notSteady(const Shown& s, double at) const
    {
        return bad(
            "the plug-in does not read it, and its display does not rise or fall steadily from @0 to @1 "
            "(it shows '" +
            s.text + "' at @" + numberText(at) + "); give a normalized host value such as " +
            normalizedForm());
    }

    // A text the display shows (any case): the middle of the values that
    // show it, or @0 or @1 when they are among them.
    void findText(const Range& r)
    {
        constexpr int kPoints = 256;
        const std::string want = lower(asked_);
        auto matches = [&](const std::string& shownText) {
            const std::string t = lower(trim(shownText));
            // The text matches with or without the unit, so both "12" and "12 dB" find a display
            // of "12" labelled dB.
            return t == want || (!unit_.empty() && lower(withUnit(t)) == want);
        };
        std::vector<std::string> texts;
        bool anyNumeric = false;
        double x = -1.0;
        {
            const Probe probe(p_);
            // Point 0 is @0 and point 255 is @1, so both ends are among the points tried.
            auto at = [](int k) { return static_cast<double>(k) / (kPoints - 1); };
            int first = -1, last = -1;
            for (int k = 0; k < kPoints; ++k) {
                const Shown s = shownAt(at(k));
                anyNumeric = anyNumeric || s.numeric;
                if (std::find(texts.begin(), texts.end(), s.text) == texts.end())
                    texts.push_back(s.text);
                // Keeps only the first unbroken run: with matches at points 10 to 12 and at 40,
                // the last stays 12. The middle of two separate runs could show another text.
                if (matches(s.text) && (first < 0 || last == k - 1)) {
                    first = first < 0 ? k : first;
                    last = k;
                }
            }
            if (first >= 0) {
                // The edges between the points, halved down.
                auto edge = [&](double inside, double outside) {
                    // `inside` moves only to positions that show the text, so the edge returned is
                    // one of them.
                    for (int i = 0; i < 30; ++i) {
                        const double mid = 0.5 * (inside + outside);
                        (matches(shownAt(mid).text) ? inside : outside) = mid;
                    }
                    return inside;
                };
                const double from = first == 0 ? 0.0 : edge(at(first), at(first - 1));
                const double to = last == kPoints - 1 ? 1.0 : edge(at(last), at(last + 1));
                // An end is preferred to the middle, and @0 to @1. A switch that changes at 0.5
                // thus gets exactly 0 for its first text and 1 for its second.
                x = from == 0.0 ? 0.0 : to == 1.0 ? 1.0 : 0.5 * (from + to);
            }
        }
        if (x >= 0.0) {
            p_.setParameter(index_, static_cast<float>(x));
            done("found at @" + numberText(x));
            return;
        }
        if (r.known() && !r.flat())
            throw bad("the plug-in does not read it; give a number from " + rangeText(r) +
                      ", or a normalized host value such as " + normalizedForm());
        // The texts are offered as choices only when none is a number and there are at most 12; a
        // longer list would not help the user.
        if (anyNumeric || texts.size() > 12)
            throw bad("the plug-in does not read it, and its range cannot be known from what it shows (" +
                      endsText(r) + "); give a normalized host value such as " + normalizedForm());
        throw bad("the plug-in does not read it; give " + listed(texts, "or") +
                  ", or a normalized host value such as " + normalizedForm());
    }

    void done(const std::string& how) const
    {
        // Checked first, so that the setting's line is put together only when it will be shown.
        if (verbosity() == Verbosity::Verbose) {
            const auto lines = settingLines(p_, {index_});
            note("set " + (lines.empty() ? title() : lines[0]) + " (from '" + asked_ + "', " + how + ")");
        }
    }

    host::Plugin& p_;
    int index_;
    std::string assignment_;
    std::string asked_;
    SetOptions options_;
    std::string unit_; // the parameter's unit: its label, else what its display writes after the number
    bool unitInDisplay_ = false;
    bool numeric_ = false;
    bool converted_ = false; // the value came in another unit than the parameter's
    double target_ = 0.0;    // the number asked for, in unit_
};

int resolveParameter(const host::Plugin& plugin, const std::string& name, bool ignoreUnknown)
{
    const int count = plugin.numParams();
    long long number = 0;
    // A whole number is always taken as an index, so a parameter whose name is a number can be
    // reached only by its index.
    if (readWholeNumber(name, number)) {
        if (number >= 0 && number < count)
            return static_cast<int>(number);
        // Answers -1 in place of an error, and the caller must then leave the plug-in alone.
        if (ignoreUnknown)
            return -1;
        throw CliError(
            "no parameter " + trim(name) + " (the plug-in has " +
            (count > 0 ? "parameters 0 to " + std::to_string(count - 1) : std::string("no parameters")) +
            ")");
    }
    const std::string want = lower(trim(name));
    std::vector<std::string> found;
    int index = -1;
    // Goes through all parameters even after a match, to catch names that are used twice. An empty
    // name matches nothing, not even a parameter without a name.
    for (int i = 0; i < count && !want.empty(); ++i)
        if (lower(trim(plugin.parameterName(i))) == want) {
            found.push_back(std::to_string(i));
            index = index < 0 ? i : index;
        }
    // Refused even with ignoreUnknown, since the name is known and only the choice is open.
    if (found.size() > 1)
        throw CliError("parameter name '" + trim(name) + "' is ambiguous: parameters " +
                       listed(found, "and") + " have it (name one by index, e.g. --set " + found[0] +
                       "=VALUE)");
    if (index < 0 && !ignoreUnknown)
        throw CliError("unknown parameter '" + name + "' (trisect info lists the parameters)");
    return index;
}

} // namespace

bool readWrittenNumber(const std::string& text, WrittenNumber& out)
{
    const std::string t = trim(text);
    std::size_t i = 0;
    const bool negative = !t.empty() && t[0] == '-';
    if (!t.empty() && (t[0] == '-' || t[0] == '+'))
        ++i;
    // Handled apart from the digits because levels are often shown as "-inf dB", which has no last
    // digit and so no half step.
    if (lower(t.substr(i, 3)) == "inf") {
        std::size_t end = i + 3;
        if (lower(t.substr(end, 5)) == "inity")
            end += 5;
        out.value = (negative ? -1.0 : 1.0) * std::numeric_limits<double>::infinity();
        out.halfStep = 0.0;
        out.unit = trim(t.substr(end));
        return true;
    }
    std::size_t digits = 0, decimals = 0;
    for (; i < t.size() && isDigit(t[i]); ++i)
        ++digits;
    if (i < t.size() && t[i] == '.')
        for (++i; i < t.size() && isDigit(t[i]); ++i)
            ++decimals;
    // At least one digit is needed on either side of the point: ".5" and "5." pass, "." and "-" do
    // not.
    if (digits + decimals == 0)
        return false;
    long exponent = 0;
    // An "e" is an exponent only when digits follow, with or without a sign; in any other case it
    // begins the unit.
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-'))
            ++j;
        if (j < t.size() && isDigit(t[j])) {
            exponent = std::strtol(t.c_str() + i + 1, nullptr, 10);
            for (i = j; i < t.size() && isDigit(t[i]); ++i) {
            }
        }
    }
    // The scan above decides where the number ends, not strtod, which would also read hexadecimal:
    // "0x10" is 0 with the unit "x10".
    const std::string number = t.substr(0, i);
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(number.c_str(), &end);
    // Refuses numbers too large for a double, and text that strtod reads only in part.
    if (end != number.c_str() + number.size() || errno == ERANGE || !std::isfinite(v))
        return false;
    out.value = v;
    // The exponent shifts the last decimal place: "1.25e3" has two decimals and exponent 3, so its
    // last digit counts tens and the half step is 5.
    out.halfStep = 0.5 * std::pow(10.0, static_cast<double>(exponent) - static_cast<double>(decimals));
    out.unit = trim(t.substr(i));
    return true;
}

bool convertUnit(double number, const std::string& writtenUnit, const std::string& shownUnit, double& out,
                 std::string& why)
{
    const std::string written = lower(trim(writtenUnit));
    const std::string shownName = trim(shownUnit);
    // Equal names need no table entry, so a unit trisect does not know still works when the
    // plug-in shows the same one.
    if (written.empty() || written == lower(shownName)) {
        out = number;
        return true;
    }
    const Unit* w = unitNamed(written);
    const Unit* s = unitNamed(shownName);
    const std::string shows = shownName.empty() ? std::string("plain numbers") : shownName;
    if (!w) {
        why = "'" + trim(writtenUnit) + "' is no unit trisect knows (the parameter shows " + shows + ")";
        return false;
    }
    if (w->kind == Kind::Thousand) {
        // 2k: for a frequency 2 kHz, else a thousand times the number.
        out = s && s->kind == Kind::Frequency ? number * 1e3 / s->scale : number * 1e3;
        return true;
    }
    if (s && s->kind == w->kind) {
        // 50 ms for a parameter in seconds is 50 * 0.001 / 1 = 0.05.
        out = number * w->scale / s->scale;
        return true;
    }
    if (w->kind == Kind::Ratio && shownName.empty()) {
        out = number; // 4:1 for a ratio shown as 4
        return true;
    }
    why = std::string(kindText(w->kind)) + ", and the parameter shows " + shows;
    return false;
}

int applySet(host::Plugin& plugin, const std::string& assignment, const SetOptions& options)
{
    // Splits at the first "=", so the value may hold further ones, but a name containing "=" has
    // to be given by index.
    const auto eq = assignment.find('=');
    if (eq == std::string::npos || eq == 0)
        throw usageError("--set needs NAME=VALUE or INDEX=VALUE, got '" + assignment + "'");
    const int index = resolveParameter(plugin, assignment.substr(0, eq), options.ignoreUnknown);
    // The unknown name was to be ignored; nothing has been set, and the caller sees that from the
    // -1.
    if (index < 0)
        return -1;
    Setter(plugin, index, assignment, assignment.substr(eq + 1), options).run();
    return index;
}

} // namespace cli
