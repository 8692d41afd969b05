// Parameter access, texts, stored programs and chunks of CPluginBasis.
#include "plugin/CPluginBasis.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

void CPluginBasis::setParameter(vst::int32 index, float value)
{
    if (!opcodes || index < 0 || index >= opcodes->getCount())
        return;
    if (index >= numMappedParams) {
        opcodes->setPhysical(index, value);
    } else {
        opcodes->setNormalized(index, value);
        value = opcodes->normalize(index, opcodes->denormalize(index, value));
    }
    if (editor)
        editor->setParameter(index, value);
}

float CPluginBasis::getParameter(vst::int32 index)
{
    if (!opcodes)
        return 0.0f;
    return index < numMappedParams ? opcodes->getNormalized(index) : opcodes->getPhysical(index);
}

void CPluginBasis::setParameterAutomated(vst::int32 index, float value)
{
    AudioEffectX::setParameterAutomated(index, value);
}

void CPluginBasis::getParameterLabel(vst::int32 index, char* label)
{
    const ParameterRecord* r = opcodes ? opcodes->getRecord(index) : nullptr;
    vst::copyText(label, r ? r->label : "", vst::kTextBufferBytes);
}

void CPluginBasis::getParameterDisplay(vst::int32 index, char* text)
{
    const float v = opcodes ? opcodes->getPhysical(index) : 0.0f;
    std::snprintf(text, vst::kTextBufferBytes, "%.2f", v);
}

void CPluginBasis::getParameterName(vst::int32 index, char* text)
{
    const ParameterRecord* r = opcodes ? opcodes->getRecord(index) : nullptr;
    if (r && r->friendlyName[0])
        vst::copyText(text, r->friendlyName, vst::kTextBufferBytes);
    else
        std::snprintf(text, vst::kTextBufferBytes, "Param %d", static_cast<int>(index));
}

bool CPluginBasis::string2parameter(vst::int32 index, char* text)
{
    if (!text || !opcodes)
        return true;
    for (char* c = text; *c; ++c)
        if (*c == ',')
            *c = '.';
    float v = 0.0f;
    if (std::sscanf(text, "%f", &v) == 1)
        opcodes->setPhysical(index, v);
    return true;
}

void CPluginBasis::initPrograms()
{
    freePrograms();
    programBytes = valuesPerProgram * 4 + nameLength;
    programStorage = new unsigned char[static_cast<std::size_t>(programCount * programBytes)]();
    programRows = new unsigned char**[programCount];
    for (int p = 0; p < programCount; ++p) {
        programRows[p] = new unsigned char*[valuesPerProgram + 1];
        for (int i = 0; i < valuesPerProgram; ++i)
            programRows[p][i] = programStorage + p * programBytes + i * 4;
        programRows[p][nameSlot] = programStorage + p * programBytes + valuesPerProgram * 4;
        storeProgram(p);
        vst::copyText(reinterpret_cast<char*>(programRows[p][nameSlot]), "Default",
                      static_cast<std::size_t>(nameLength));
    }
    loadFactoryBank();
    curProgram = 0;
    loadProgram(0);
}

void CPluginBasis::freePrograms()
{
    if (programRows)
        for (int p = 0; p < programCount; ++p)
            delete[] programRows[p];
    delete[] programRows;
    programRows = nullptr;
    delete[] programStorage;
    programStorage = nullptr;
}

void CPluginBasis::storeProgram(int program)
{
    if (!programRows || program < 0 || program >= programCount)
        return;
    for (int i = 0; i < valuesPerProgram; ++i) {
        const float v = getParameter(i);
        std::memcpy(programRows[program][i], &v, 4);
        swapValue(programRows[program][i]);
    }
}

void CPluginBasis::loadProgram(int program)
{
    if (!programRows || !opcodes || program < 0 || program >= programCount)
        return;
    opcodes->beginLoad();
    for (int i = 0; i < valuesPerProgram; ++i) {
        unsigned char b[4];
        std::memcpy(b, programRows[program][i], 4);
        swapValue(b);
        float v;
        std::memcpy(&v, b, 4);
        setParameter(i, v);
    }
    opcodes->endLoad();
}

void CPluginBasis::loadFactoryBank() {}

void CPluginBasis::setProgram(vst::int32 program)
{
    if (program < 0 || program >= programCount)
        return;
    storeProgram(curProgram);
    curProgram = program;
    loadProgram(program);
}

void CPluginBasis::setProgramName(char* name)
{
    if (programRows && name)
        vst::copyText(reinterpret_cast<char*>(programRows[curProgram][nameSlot]), name,
                      static_cast<std::size_t>(nameLength));
}

void CPluginBasis::getProgramName(char* name)
{
    getProgramNameOf(name, curProgram);
}

void CPluginBasis::getProgramNameOf(char* text, int program)
{
    if (!programRows || program < 0 || program >= programCount) {
        *text = 0;
        return;
    }
    vst::copyText(text, reinterpret_cast<const char*>(programRows[program][nameSlot]),
                  static_cast<std::size_t>(nameLength));
}

vst::int32 CPluginBasis::getChunk(void** data, bool isPreset)
{
    if (!programStorage || !data)
        return 0;
    storeProgram(curProgram);
    *data = isPreset ? programStorage + curProgram * programBytes : programStorage;
    return isPreset ? programBytes : programBytes * programCount;
}

vst::int32 CPluginBasis::setChunk(void* data, vst::int32 byteSize, bool isPreset)
{
    if (!programStorage || !data)
        return 0;
    if (isPreset && byteSize == programBytes)
        std::memcpy(programStorage + curProgram * programBytes, data,
                    static_cast<std::size_t>(programBytes));
    else if (!isPreset && byteSize == programBytes * programCount)
        std::memcpy(programStorage, data, static_cast<std::size_t>(byteSize));
    else
        return 0;
    for (int p = 0; p < programCount; ++p)
        reinterpret_cast<char*>(programRows[p][nameSlot])[nameLength - 1] = 0;
    loadProgram(curProgram);
    return 0;
}
