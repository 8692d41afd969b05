// libFuzzer target: program and bank chunks and typed texts from an untrusted
// host. The first byte chooses the call; the rest is its data.
#include "plugin/APTrisectPlugIn.h"
#include "vst2/VstPlugIn.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

vst::VstIntPtr quietHost(vst::AEffect*, vst::int32 opcode, vst::int32, vst::VstIntPtr, void*, float)
{
    return opcode == vst::audioMasterVersion ? vst::kVstVersion : 0;
}

class Instance : public TrisectVstPlugIn {
public:
    Instance() : TrisectVstPlugIn(quietHost)
    {
        initialize();
        setBlockSize(64);
        resume();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Instance* plugIn = new Instance;
    if (size == 0)
        return 0;
    const std::uint8_t op = data[0];
    ++data;
    --size;

    std::vector<std::uint8_t> bytes(data, data + size);
    switch (op % 4) {
    case 0: // a program chunk, padded or cut to its size
        bytes.resize(144);
        plugIn->setChunk(bytes.data(), 144, true);
        break;
    case 1: // a bank chunk, likewise
        bytes.resize(1440);
        plugIn->setChunk(bytes.data(), 1440, false);
        break;
    case 2: // a chunk of any size
        plugIn->setChunk(bytes.empty() ? nullptr : bytes.data(), static_cast<vst::int32>(bytes.size()),
                         (op & 4) != 0);
        break;
    default: { // a typed text for one parameter (also beyond the host's 20)
        std::string text(reinterpret_cast<const char*>(data), size);
        text.resize(std::strlen(text.c_str()));
        const int index = (op >> 2) % 26 - 1;
        plugIn->string2parameter(index, text.data());
        break;
    }
    }

    // Whatever was taken must leave the instance usable.
    char buffer[256];
    for (int i = -1; i <= 24; ++i) {
        plugIn->getParameterDisplay(i, buffer);
        plugIn->getParameterName(i, buffer);
        plugIn->getParameterLabel(i, buffer);
        (void)plugIn->getParameter(i);
    }
    plugIn->getProgramName(buffer);
    void* chunk = nullptr;
    (void)plugIn->getChunk(&chunk, false);
    float in[2][64] = {}, out[2][64] = {};
    float* ins[2] = {in[0], in[1]};
    float* outs[2] = {out[0], out[1]};
    plugIn->processReplacing(ins, outs, 64);
    return 0;
}
