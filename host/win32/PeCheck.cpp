#include "host/ForeignModule.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace host {
namespace {

constexpr unsigned kMachineI386 = 0x014C;
constexpr unsigned kMachineAmd64 = 0x8664;
constexpr unsigned kMachineArm = 0x01C4;
constexpr unsigned kMachineArm64 = 0xAA64;

std::string machineName(unsigned machine)
{
    switch (machine) {
    case kMachineI386:
        return "x86 (32-bit)";
    case kMachineAmd64:
        return "x86-64";
    case kMachineArm:
        return "ARM (32-bit)";
    case kMachineArm64:
        return "ARM 64-bit (aarch64)";
    default:
        return "machine " + std::to_string(machine);
    }
}

#if defined(__x86_64__) || defined(_M_X64)
constexpr unsigned kThisMachine = kMachineAmd64;
#elif defined(__i386__) || defined(_M_IX86)
constexpr unsigned kThisMachine = kMachineI386;
#elif defined(__aarch64__) || defined(_M_ARM64)
constexpr unsigned kThisMachine = kMachineArm64;
#else
constexpr unsigned kThisMachine = 0; // unknown: the machine is not compared
#endif

unsigned little16(const unsigned char* p) { return unsigned{p[0]} | unsigned{p[1]} << 8; }

} // namespace

std::string foreignModuleReason(const std::string& path)
{
    std::ifstream f(std::filesystem::path(reinterpret_cast<const char8_t*>(path.c_str())), std::ios::binary);
    unsigned char dos[64] = {};
    if (!f.read(reinterpret_cast<char*>(dos), sizeof dos))
        return {};
    if (std::memcmp(dos,
                    "\x7F"
                    "ELF",
                    4) == 0)
        return "an ELF shared object, built for Linux or another Unix, not for Windows";
    if (dos[0] != 'M' || dos[1] != 'Z')
        return {};
    const std::uint32_t peOffset = dos[60] | dos[61] << 8 | dos[62] << 16 | std::uint32_t{dos[63]} << 24;
    unsigned char pe[6] = {};
    if (!f.seekg(peOffset) || !f.read(reinterpret_cast<char*>(pe), sizeof pe) ||
        std::memcmp(pe, "PE\0\0", 4) != 0)
        return {};
    const unsigned machine = little16(pe + 4);
    if (kThisMachine != 0 && machine != kThisMachine)
        return "built for " + machineName(machine) + ", this host is " + machineName(kThisMachine);
    return {};
}

} // namespace host
