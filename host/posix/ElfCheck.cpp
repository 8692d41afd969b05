#include "host/ForeignModule.h"

#include <elf.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace host {

namespace {

std::string machineName(unsigned machine)
{
    switch (machine) {
    case EM_386:
        return "x86 (32-bit)";
    case EM_X86_64:
        return "x86-64";
    case EM_ARM:
        return "ARM (32-bit)";
    case EM_AARCH64:
        return "ARM 64-bit (aarch64)";
    case EM_PPC:
        return "PowerPC";
    case EM_PPC64:
        return "PowerPC 64-bit";
    case EM_RISCV:
        return "RISC-V";
    case EM_MIPS:
        return "MIPS";
    case EM_S390:
        return "IBM Z (s390)";
    default:
        return "machine " + std::to_string(machine);
    }
}

#if defined(__x86_64__)
constexpr unsigned kThisMachine = EM_X86_64;
#elif defined(__i386__)
constexpr unsigned kThisMachine = EM_386;
#elif defined(__aarch64__)
constexpr unsigned kThisMachine = EM_AARCH64;
#elif defined(__arm__)
constexpr unsigned kThisMachine = EM_ARM;
#elif defined(__riscv)
constexpr unsigned kThisMachine = EM_RISCV;
#elif defined(__powerpc64__)
constexpr unsigned kThisMachine = EM_PPC64;
#else
constexpr unsigned kThisMachine = EM_NONE; // unknown: the machine is not compared
#endif

constexpr unsigned char kThisClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;

bool littleEndianHost()
{
    const std::uint16_t one = 1;
    unsigned char first = 0;
    std::memcpy(&first, &one, 1);
    return first == 1;
}

} // namespace

std::string foreignModuleReason(const std::string& path)
{
    unsigned char h[20] = {};
    std::ifstream f(path, std::ios::binary);
    if (!f.read(reinterpret_cast<char*>(h), sizeof h))
        return {};
    if (std::memcmp(h, ELFMAG, SELFMAG) != 0)
        return {};
    const unsigned char cls = h[EI_CLASS];
    const unsigned char data = h[EI_DATA];
    // e_machine (offset 18) in the file's own byte order.
    const unsigned machine =
        data == ELFDATA2MSB ? (unsigned{h[18]} << 8 | h[19]) : (unsigned{h[19]} << 8 | h[18]);
    const std::string bits = cls == ELFCLASS64 ? "64-bit" : cls == ELFCLASS32 ? "32-bit" : "unknown class";
    const std::string built = "built for " + machineName(machine) + " (" + bits + ")";
    const std::string here = ", this host is " + machineName(kThisMachine) + " (" +
                             (kThisClass == ELFCLASS64 ? "64-bit" : "32-bit") + ")";
    if ((kThisMachine != EM_NONE && machine != kThisMachine) || cls != kThisClass)
        return built + here;
    if ((data == ELFDATA2LSB) != littleEndianHost())
        return built + " with the other byte order" + here;
    return {};
}

} // namespace host
