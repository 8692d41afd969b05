// What the description's parameter records are defined into: the plug-in's
// parameter table (COpcodesBasis), wherever it lives.
#pragma once

struct ParameterRecord;

class ParameterTable {
public:
    virtual ~ParameterTable() = default;
    // Applies the first n records at their own indices. keepValues: a 4-byte
    // entry keeps its definition and value, a data block its data.
    virtual void defineAll(const ParameterRecord* records, int n, bool keepValues) = 0;
};
