// Trisect's parameter table: 20 host parameters and four internal entries.
#pragma once

#include "description/TrisectParameters.h"
#include "plugin/COpcodesBasis.h"

class APTrisectOpcodes : public COpcodesBasis {
public:
    APTrisectOpcodes() : COpcodesBasis(kNumTableEntries) {}
};
