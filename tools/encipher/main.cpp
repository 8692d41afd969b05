// trisect_encipher KEY INPUT OUTPUT
// Enciphers INPUT with CAST-256 under the 128-bit KEY (32 hex digits) in code
// book mode, zero-padded to whole 16-byte blocks, and writes OUTPUT.
#include "description/Cast256Cipher.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Gives the digit's value, 0 to 15, or -1 for any other character, so a caller must test for a
// negative before using it: 'c' is 2 + 10 = 12.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s KEY INPUT OUTPUT\n", argv[0]);
        return 2;
    }
    const char* keyText = argv[1];
    // With the length fixed at 32, the indexes 2 * i and 2 * i + 1 below, at most 31, stay inside
    // the text.
    if (std::strlen(keyText) != 32) {
        std::fprintf(stderr, "%s: the key must be 32 hexadecimal digits\n", argv[0]);
        return 2;
    }
    std::uint8_t key[16];
    for (int i = 0; i < 16; ++i) {
        const int hi = hexDigit(keyText[2 * i]);
        const int lo = hexDigit(keyText[2 * i + 1]);
        if (hi < 0 || lo < 0) {
            std::fprintf(stderr, "%s: the key must be 32 hexadecimal digits\n", argv[0]);
            return 2;
        }
        // The first digit of a pair is the high half: "3f" gives 3 * 16 + 15 = 63.
        key[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }

    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[2]);
        return 1;
    }
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::vector<std::uint8_t> plain((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());

    Cast256Cipher cipher;
    cipher.setKey(key, 128);
    // sealed can be longer than plain because of the padding, so the write below takes its own
    // size.
    const std::vector<std::uint8_t> sealed = cipher.encipher(plain.data(), plain.size());

    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(sealed.data()), static_cast<std::streamsize>(sealed.size()));
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[3]);
        return 1;
    }
    return 0;
}
