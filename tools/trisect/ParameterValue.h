// --set NAME=VALUE: the parameter NAME means and the value VALUE asks for.
//
// VALUE is in the units the plug-in shows (2k, 1.5 kHz, 250ms, 5s, -3dB,
// 4:1, or a text such as "Mid") or, written @X, a normalized host value X
// from 0 to 1. A plug-in that reads text (effString2Parameter) is given the
// value in the unit of its label; the value it then shows must be the one
// asked for. For one that reads none, the host looks for the normalized
// value whose display shows it. A parameter's range is what it shows at
// @0 and @1, with the other parameters as they are; a value outside it is an
// error, or with clamp its nearest end and a warning.
#pragma once

#include "host/Plugin.h"

#include <string>

namespace cli {

// A number as a value or a display text writes it, and the unit after it.
struct WrittenNumber {
    double value = 0.0;    // +-infinity for "inf", "-inf"
    double halfStep = 0.0; // half a unit of the last digit written: how exactly it is known
    std::string unit;      // the text after the number, blanks trimmed
};

// A decimal (digits, '.', exponent; "inf" and "-inf" too) at the start of
// text and the unit after it; false when text does not start with one.
bool readWrittenNumber(const std::string& text, WrittenNumber& out);

// number written in writtenUnit, in the parameter's shownUnit: units of one
// kind convert (k, Hz, kHz; s, ms, us; dB; %; N:1 for a ratio shown without
// unit); an empty written unit or the shown one itself leaves the number as
// it is. False, with why ("a time, and it shows Hz"), for units that do not
// fit.
bool convertUnit(double number, const std::string& writtenUnit, const std::string& shownUnit, double& out,
                 std::string& why);

struct SetOptions {
    bool ignoreUnknown = false; // a name the plug-in lacks: skipped, -1 returned
    bool clamp = false;         // a value outside the range: its nearest end, with a warning
};

// Applies one --set NAME=VALUE. NAME is an index or a name (case-insensitive;
// a name several parameters have is an error listing their indices). Bad
// names and values throw CliError; the message names the parameter, the
// range and a form that works. Returns the parameter's index.
int applySet(host::Plugin& plugin, const std::string& assignment, const SetOptions& options = {});

} // namespace cli
