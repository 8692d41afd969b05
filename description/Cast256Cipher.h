// CAST-256 block cipher (RFC 2612): 128-bit blocks, keys of 128 to 256 bits.
// Used to decipher the UI description compiled into the module and, by the
// build tool, to encipher it. Blocks are independent (electronic code book).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Cast256Cipher {
public:
    static constexpr int kBlockBytes = 16;

    Cast256Cipher() = default;
    // Sets up the key schedule. `bits` is 128, 160, 192, 224 or 256 and the key
    // has bits / 8 bytes, first byte most significant; shorter keys are padded
    // with zero bytes to 256 bits. Answers false (and loads nothing) otherwise.
    bool setKey(const std::uint8_t* key, int bits);
    bool hasKey() const { return keyLoaded; }

    // One block in place; the four words are big-endian in the 16 bytes.
    void encryptBlock(std::uint8_t* block) const;
    void decryptBlock(std::uint8_t* block) const;

    // Whole buffers in code book mode: the last short block is filled with zero
    // bytes and processed in full, so the result is a multiple of 16 bytes long.
    std::vector<std::uint8_t> encipher(const std::uint8_t* data, std::size_t size) const;
    std::vector<std::uint8_t> decipher(const std::uint8_t* data, std::size_t size) const;

private:
    std::uint8_t kr[12][4] = {};  // rotation amounts, 5 bits each
    std::uint32_t km[12][4] = {}; // masking words
    bool keyLoaded = false;
};
