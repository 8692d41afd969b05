// One control of the UI description, as the reader yields it and the editor
// and the control factory use it.
#pragma once

#include <cstdint>

struct ControlRecord {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = -1; // -1: taken from the bitmap by the factory
    std::int32_t height = -1;
    std::int32_t tag = 0;           // number of records held before this one
    std::int32_t parameter = -1;    // bound parameter index, -1 none
    std::int32_t backgroundId = -1; // resource ids, -1 none
    std::int32_t handleId = -1;
    std::int32_t handleOverId = -1;
    std::int32_t backgroundOverId = -1;
    std::int32_t groupValue = -1; // radio-group value, -1 none
    std::int32_t fontSize = -1;
    std::int32_t container = -1; // container number, -1 none
    std::int32_t drawMode = 0;
    float alpha = 1.0f;
    float base = 2.0f; // logarithm base of logarithmic knobs
    char groupName[64] = {};
    char name[64] = {};
    char type[64] = {}; // the element name
    char style[64] = {};
    char buttonText[64] = {};
    char toolTip[256] = {};   // escapes already converted (Latin-1)
    char fgColor[32] = {};    // "r,g,b,a"
    char bgColor[32] = {};    // "r,g,b,a" or "SystemColorBack"
    bool bNormalized = false; // set by the editor and the factory
    bool bIdleRefresh = false;
    bool bHasToolTip = false;
};
